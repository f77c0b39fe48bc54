/*
 * Runs the in-house full-screen windows and the banner strip for the adapters. A full-screen
 * request stores its close callback, picks a random window of its type, pauses the banners and
 * shows the window. The window's result returns through the handler for that type, which resumes
 * the banners and then calls the stored callback. Reward, rewarded interstitial and interstitial
 * each have their own callback slot, while banner windows are shown without one.
 */
#include "ads/crosspromo/CrossPromoAdsView.h"

#include "ads/crosspromo/CrossPromoAdsBannerSize.h"
#include "ads/crosspromo/CrossPromoAdsWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Graphic.h"
#include "services/config/TargetStore.h"
#include "services/presentation/Animate.h"
#include "services/presentation/ColorExtensions.h"

#include <random>
#include <utility>

namespace ads {

BV_REFLECT(CrossPromoAdsView) {
    t.Field("_colors", &CrossPromoAdsView::_colors, engine::CanBeEmpty);
    t.Field("_adsWindows", &CrossPromoAdsView::_adsWindows);
    t.Field("_dummyBg", &CrossPromoAdsView::_dummyBg, engine::CanBeNull);
    t.Field("_dummyCanvas", &CrossPromoAdsView::_dummyCanvas, engine::CanBeNull);
}

namespace {
// One generator shared by all views, created on the first pick.
std::mt19937& Generator() {
    static std::mt19937 generator = engine::NewRandomGenerator();
    return generator;
}
constexpr float kDummyFade = 0.2f;
constexpr float kDummyAlpha = 0.5f;
} // namespace

void CrossPromoAdsView::Init() {
    const auto color = BtnColor();
    // Without an entry for the target store the buttons keep their authored colours.
    if (!color) return;
    for (auto& window : _adsWindows)
        if (window) window->SetBtnColor(*color);
}

std::optional<engine::Color> CrossPromoAdsView::BtnColor() const {
    for (const auto& entry : _colors)
        if (entry._storeId == services::TargetStore::StoreId) return entry._clr;
    return std::nullopt;
}

CrossPromoAdsWindow* CrossPromoAdsView::PickWindow(AdsType type) const {
    std::vector<CrossPromoAdsWindow*> matching;
    for (const auto& window : _adsWindows)
        if (window && window->GetAdsType() == type) matching.push_back(window.Get());
    // Has to precede the draw: with an empty list, size() - 1 would wrap around to a huge index.
    if (matching.empty()) return nullptr;
    // Both bounds are inclusive, so three matching windows give an index from 0 to 2.
    std::uniform_int_distribution<size_t> pick(0, matching.size() - 1);
    return matching[pick(Generator())];
}

// Returns false only when no window matches, and then before the banners are paused, so the caller
// has nothing to resume and just answers its callback.
bool CrossPromoAdsView::OpenFullscreen(AdsType type) {
    CrossPromoAdsWindow* window = PickWindow(type);
    if (!window) {
        // Nothing to open: the request ends at once, as an unfilled ad does.
        engine::Log::Error("CrossPromoAdsView - no window for " + std::string(AdsTypeName(type)) + " in '" +
                           GetObject()->Path() + "'");
        return false;
    }
    // The view passes itself as the suspender, and ResumeBanners must pass the same one to lift
    // this pause.
    if (_adsService) _adsService->Pause(AdsType::Banner, this);
    std::function<void(bool)> onClose;
    switch (type) {
    case AdsType::Reward:
        onClose = [this](bool r) { OnRewardClosed(r); };
        break;
    case AdsType::RewardedInterstitial:
        onClose = [this](bool r) { OnRewardInterClosed(r); };
        break;
    default:
        onClose = [this](bool r) { OnInterstitialClosed(r); };
        break;
    }
    // Init comes before Show so that the close handler, link and pictures are in place when the
    // window appears.
    window->Init(nullptr, std::move(onClose));
    window->Show();
    return true;
}

void CrossPromoAdsView::ShowReward(BoolCallback closeCallback) {
    // Stored before opening, since the close handler finds the callback only in this member. If no
    // window opens, it is taken out again and told false, meaning no reward.
    _rewardCloseCallback = std::move(closeCallback);
    if (!OpenFullscreen(AdsType::Reward))
        if (auto callback = std::exchange(_rewardCloseCallback, nullptr)) callback(false);
}

void CrossPromoAdsView::ShowRewardedInterstitial(BoolCallback closeCallback) {
    _rewardInterCloseCallback = std::move(closeCallback);
    if (!OpenFullscreen(AdsType::RewardedInterstitial))
        if (auto callback = std::exchange(_rewardInterCloseCallback, nullptr)) callback(false);
}

void CrossPromoAdsView::ShowInterstitial(Callback closeCallback) {
    _interstitialCloseCallback = std::move(closeCallback);
    // An interstitial has no result to report, so its callback runs without an argument whether
    // the window closed or never opened.
    if (!OpenFullscreen(AdsType::Interstitial))
        if (auto callback = std::exchange(_interstitialCloseCallback, nullptr)) callback();
}

void CrossPromoAdsView::ResumeBanners() {
    if (_adsService) _adsService->Resume(AdsType::Banner, this);
}

// Each pending callback is taken before it runs, so it runs once.
void CrossPromoAdsView::OnRewardClosed(bool result) {
    // Resumes before the callback runs: the callback may request another full-screen window, and
    // resuming afterwards would undo the pause that request made.
    ResumeBanners();
    if (auto callback = std::exchange(_rewardCloseCallback, nullptr)) callback(result);
}

void CrossPromoAdsView::OnRewardInterClosed(bool result) {
    ResumeBanners();
    if (auto callback = std::exchange(_rewardInterCloseCallback, nullptr)) callback(result);
}

void CrossPromoAdsView::OnInterstitialClosed(bool) {
    ResumeBanners();
    if (auto callback = std::exchange(_interstitialCloseCallback, nullptr)) callback();
}

void CrossPromoAdsView::ShowBanner() {
    for (auto& window : _adsWindows) {
        if (!window || window->GetAdsType() != AdsType::Banner) continue;
        const std::string& name = window->GetObject()->Name();
        // The length test comes first because size() - 4 would wrap around for a shorter name.
        // "Strip_Top" has 9 characters, so the comparison starts at index 5 and matches.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, "_Top") != 0) continue;
        // Passing no close callback means HideBanner can close the window without reporting to
        // anyone.
        window->Init(nullptr, nullptr);
        window->Show();
    }
}

void CrossPromoAdsView::HideBanner() {
    for (auto& window : _adsWindows)
        if (window && window->GetAdsType() == AdsType::Banner) window->Close();
}

engine::Vec2 CrossPromoAdsView::GetBannerSize() const {
    for (const auto& window : _adsWindows) {
        // The first active banner window decides the answer; if it has no size component the
        // result is (0, 0), and later windows are not tried.
        if (!window || window->GetAdsType() != AdsType::Banner || !window->GetObject()->ActiveInHierarchy()) continue;
        auto* size = window->GetObject()->GetComponentInChildren<CrossPromoAdsBannerSize>(true);
        if (!size) return {0, 0};
        return {static_cast<float>(engine::Screen::Width()), size->HeightInPixels()};
    }
    return {0, 0};
}

bool CrossPromoAdsView::IsWindowActive(AdsType adsType) const {
    for (const auto& window : _adsWindows)
        if (window && window->GetAdsType() == adsType && window->GetObject()->ActiveInHierarchy()) return true;
    return false;
}

void CrossPromoAdsView::EnableDummy() {
    if (auto* canvas = _dummyCanvas.Get()) canvas->SetActive(true);
    engine::Ref<engine::Image> bg = _dummyBg;
    if (!bg) return;
    // Made transparent at once, so the fade starts from zero and not from the alpha the image had
    // before; only the alpha changes.
    bg->color = services::ColorExtensions::WithAlpha(bg->color, 0);
    // The fade outlives this call, so it captures its own copy of the reference and tests it at
    // each step. At t = 0.5 the alpha is 0.25.
    StartRoutine(services::Animate::DoRealTime(kDummyFade, [bg](float, float t) {
        if (bg) bg->color = services::ColorExtensions::WithAlpha(bg->color, kDummyAlpha * t);
    }));
}

void CrossPromoAdsView::DisableDummy() {
    if (auto* bg = _dummyBg.Get()) bg->color = services::ColorExtensions::WithAlpha(bg->color, 0);
    if (auto* canvas = _dummyCanvas.Get()) canvas->SetActive(false);
}

} // namespace ads
