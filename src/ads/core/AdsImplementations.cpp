#include "ads/core/AdsImplementations.h"

namespace ads {

ImplList AdsImplementations::Create(services::Container&) { return {}; }

} // namespace ads
