#include "shell/presentation/backg.h"

namespace app {

BV_REFLECT(backg) {}

void backg::Start() { BG = GetObject(); }

} // namespace app
