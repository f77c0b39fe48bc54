/*
 * Forwards show, hide and size requests to one cross-promotion view. Init records the ad types and
 * starts the view; IsReadyForShow then answers from that record alone, while IsExecutionNow asks
 * the view. When the view is missing, a show request logs an error and still calls a non-empty
 * close callback, so its caller is not left waiting.
 */
#include "ads/crosspromo/InHouseAdsImplementation.h"

#include "ads/crosspromo/BackFillImplementation.h"
#include "ads/crosspromo/CrossPromoAdsView.h"
#include "ads/crosspromo/CrossPromoLocalizator.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace ads {

InHouseAdsImplementation::InHouseAdsImplementation(CrossPromoAdsView* crossPromoAdsView)
    : _crossPromoAdsView(crossPromoAdsView) {}

CrossPromoAdsView* InHouseAdsImplementation::ViewOrLog(const char* operation) const {
    CrossPromoAdsView* view = _crossPromoAdsView.Get();
    if (!view) engine::Log::Error(ImplId() + " - " + operation + ": the cross-promotion view is missing");
    return view;
}

void InHouseAdsImplementation::Init(const std::vector<AdsType>& adsTypes) {
    // Recorded before the view is looked up, so readiness does not depend on the view being
    // present.
    _initedAdsTypes = adsTypes;
    _inited = true;
    if (auto* view = ViewOrLog("Init")) view->Init();
}

// The callback is moved only when there is a view, so the other branch still holds it and reports
// false.
void InHouseAdsImplementation::ShowReward(BoolCallback closeCallback) {
    if (auto* view = ViewOrLog("ShowReward"))
        view->ShowReward(std::move(closeCallback));
    else if (closeCallback)
        closeCallback(false);
}

void InHouseAdsImplementation::ShowRewardedInterstitial(BoolCallback closeCallback) {
    if (auto* view = ViewOrLog("ShowRewardedInterstitial"))
        view->ShowRewardedInterstitial(std::move(closeCallback));
    else if (closeCallback)
        closeCallback(false);
}

// An interstitial has no result to report, so its callback only signals the end.
void InHouseAdsImplementation::ShowInterstitial(Callback closeCallback) {
    if (auto* view = ViewOrLog("ShowInterstitial"))
        view->ShowInterstitial(std::move(closeCallback));
    else if (closeCallback)
        closeCallback();
}

void InHouseAdsImplementation::ShowBanner() {
    if (auto* view = ViewOrLog("ShowBanner")) view->ShowBanner();
}

void InHouseAdsImplementation::HideBanner() {
    if (auto* view = ViewOrLog("HideBanner")) view->HideBanner();
}

engine::Vec2 InHouseAdsImplementation::GetBannerSize() const {
    // Read directly rather than through ViewOrLog, so a size query without a view gives zero and
    // logs nothing.
    auto* view = _crossPromoAdsView.Get();
    return view ? view->GetBannerSize() : engine::Vec2{0, 0};
}

bool InHouseAdsImplementation::IsReadyForShow(AdsType adsType) const {
    return _inited && std::find(_initedAdsTypes.begin(), _initedAdsTypes.end(), adsType) != _initedAdsTypes.end();
}

bool InHouseAdsImplementation::IsExecutionNow(AdsType adsType) const {
    auto* view = _crossPromoAdsView.Get();
    return view && view->IsWindowActive(adsType);
}

void BackFillImplementation::Init(const std::vector<AdsType>& adsTypes) {
    InHouseAdsImplementation::Init(adsTypes);
    engine::Log::Info("CrossPromo lang - " + CrossPromoLocalizator().CurrentLangCode().value_or(""));
}

} // namespace ads
