#include "ads/core/AdsWindowHost.h"

namespace ads {

BV_REFLECT(AdsWindowHost) {}

} // namespace ads
