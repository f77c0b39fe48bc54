/*
 * Answers each show request within the call itself, so a caller must be ready for its callback
 * before it asks.
 */
#include "ads/core/ADummyAdsImplementation.h"

#include <cctype>

namespace ads {

std::string ADummyAdsImplementation::PriorityId() const {
    std::string id = ImplId();
    // The cast to unsigned char matters because tolower is undefined for negative char values.
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id + "_dummy";
}

void ADummyAdsImplementation::ShowReward(BoolCallback closeCallback) {
    if (closeCallback) closeCallback(false);
}

void ADummyAdsImplementation::ShowRewardedInterstitial(BoolCallback closeCallback) {
    if (closeCallback) closeCallback(false);
}

void ADummyAdsImplementation::ShowInterstitial(Callback closeCallback) {
    if (closeCallback) closeCallback();
}

} // namespace ads
