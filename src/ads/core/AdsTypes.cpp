/*
 * Turns ad types and panel alignments into the names of their enumerators, with one switch per
 * enumeration and no shared state.
 */
#include "ads/core/AdsTypes.h"

namespace ads {

std::string_view AdsTypeName(AdsType type) {
    switch (type) {
    case AdsType::Unknown:
        return "Unknown";
    case AdsType::Banner:
        return "Banner";
    case AdsType::Interstitial:
        return "Interstitial";
    case AdsType::Reward:
        return "Reward";
    case AdsType::RewardedInterstitial:
        return "RewardedInterstitial";
    case AdsType::AppOpen:
        return "AppOpen";
    }
    // Reached by a number outside the enumeration, such as 9 cast to AdsType.
    return "?";
}

std::string_view AlignName(Align align) {
    switch (align) {
    case Align::None:
        return "None";
    case Align::Top:
        return "Top";
    case Align::Bottom:
        return "Bottom";
    case Align::Full:
        return "Full";
    case Align::FullScreen:
        return "FullScreen";
    }
    return "?";
}

} // namespace ads
