/*
 * Holds only the component's reflection block, which lists no fields.
 */
#include "services/shared/GlobalCoroutinePlayer.h"

namespace services {

BV_REFLECT(GlobalCoroutinePlayer) {}

} // namespace services
