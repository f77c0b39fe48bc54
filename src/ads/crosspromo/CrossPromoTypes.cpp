/*
 * Maps each picture kind to a fixed name; a value outside the enumeration, such as a cast integer,
 * gives "?".
 */
#include "ads/crosspromo/CrossPromoTypes.h"

namespace ads {

std::string_view CrossPromoGraphicsTypeName(CrossPromoGraphicsType type) {
    switch (type) {
    case CrossPromoGraphicsType::Splash:
        return "Splash";
    case CrossPromoGraphicsType::Banner:
        return "Banner";
    case CrossPromoGraphicsType::Icon:
        return "Icon";
    }
    return "?";
}

} // namespace ads
