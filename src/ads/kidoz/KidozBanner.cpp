/*
 * Drives one banner through the Kidoz SDK. Init comes first: it copies the store's settings,
 * converts the position, subscribes to the events and starts a load. Events reach their handlers
 * through CallInMainThread, and a load error leads through RequestNewAdAfter back to LoadAd. Show
 * and Hide flip one flag, which GetBannerSize reads too.
 */
#include "ads/kidoz/KidozBanner.h"

#include "ads/core/AdServiceConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/config/TargetStore.h"

#include <cmath>
#include <stdexcept>

namespace ads {

namespace {
const char* TrueFalse(bool value) { return value ? "True" : "False"; }
const char* PositionName(BannerPos position) {
    switch (position) {
    case BannerPos::CENTER_LEFT:
        return "CENTER_LEFT";
    case BannerPos::CENTER_CENTER:
        return "CENTER_CENTER";
    case BannerPos::CENTER_RIGHT:
        return "CENTER_RIGHT";
    default:
        return "?";
    }
}
} // namespace

sdk::kidoz::BannerPosition KidozBanner::ConvertBannerPos_Glimmer2Kidoz(BannerPos position) {
    using P = sdk::kidoz::BannerPosition;
    switch (position) {
    case BannerPos::TOP_LEFT:
        return P::TopLeft;
    case BannerPos::TOP_CENTER:
        return P::Top;
    case BannerPos::TOP_RIGHT:
        return P::TopRight;
    case BannerPos::BOTTOM_LEFT:
        return P::BottomLeft;
    case BannerPos::BOTTOM_CENTER:
        return P::Bottom;
    case BannerPos::BOTTOM_RIGHT:
        return P::BottomRight;
    default:
        break;
    }
    throw std::invalid_argument(std::string("Strange use of '") + PositionName(position) +
                                "' (Can't convert 'Glimmer' BannerPos into 'Kidoz' BANNER_POSITION)");
}

KidozBanner::~KidozBanner() {
    Dispose();
    // The waiting routine's callback captures this, so it must not outlive the banner.
    if (!_waitForStartLoadCoroutine.IsNull()) StopCor(_waitForStartLoadCoroutine);
}

void KidozBanner::Init(engine::Component* player, services::IMainThreadExecutor* executor,
                       const services::AppConfig& appConfig) {
    const auto* store = appConfig.FindStoreConfig(services::TargetStore::StoreId);
    // A store without an entry gets default settings; the copy lets the error handler read its
    // retry delay long after Init has returned.
    _mobileStoreConfig = store ? *store : services::MobileStoreConfig{};
    SetScriptName("Kidoz - Banner");
    ScriptLog("Init");
    SetCoroutinePlayer(player);
    SetMaintThreadExecutor(executor);
    // Throws for a position with no Kidoz counterpart, before any event is subscribed or a load
    // begun.
    _bannerPosition = ConvertBannerPos_Glimmer2Kidoz(AdServiceConfig::BANNER_ORIENTATION);
    const float dpi = engine::Screen::Dpi();
    const float w = static_cast<float>(engine::Screen::Width()) / dpi;
    const float h = static_cast<float>(engine::Screen::Height()) / dpi;
    // Pixels over dpi give inches: 1080 x 1920 at 480 dpi is 2.25 by 4, a diagonal of about 4.6.
    _deviceDiagonalInInches = std::sqrt(w * w + h * h);
    if (_sdk) {
        auto& all = _sdk->Events();
        Subscribe(all.bannerReady, [this](const std::string&) {
            ScriptLog("OnLoaded");
            _isLoaded = true;
        });
        Subscribe(all.bannerLoadError, [this](const std::string& text) {
            ScriptLog("OnLoadFailed: " + engine::Log::Quote(text, '\''));
            RequestNewAdAfter(_mobileStoreConfig.Kidoz_waitLoadAfterErrorSeconds);
        });
        Subscribe(all.bannerClosed, [this](const std::string&) { ScriptLog("OnClose"); });
        Subscribe(all.bannerShowError,
                  [this](const std::string& text) { ScriptLog("OnShowFail: " + engine::Log::Quote(text, '\'')); });
        Subscribe(all.bannerNoOffers,
                  [this](const std::string& text) { ScriptLog("OnNoOffers: " + engine::Log::Quote(text, '\'')); });
    }
    // Loading comes after the subscriptions so that its ready or error event is not missed.
    LoadAd();
}

void KidozBanner::Subscribe(sdk::kidoz::KidozEvent& event, std::function<void(const std::string&)> handler) {
    const auto token = event.Add([this, handler = std::move(handler)](const std::string& text) {
        // The text is captured by value because the handler may run after the event's string is
        // gone.
        CallInMainThread([handler, text] { handler(text); });
    });
    _subscriptions.emplace_back(&event, token);
}

void KidozBanner::Dispose() {
    for (auto& [event, token] : _subscriptions) event->Remove(token);
    // Emptied so that a second call, such as the destructor's, removes nothing twice.
    _subscriptions.clear();
}

void KidozBanner::LoadAd() {
    ScriptLog("LoadAd");
    if (_sdk) _sdk->LoadBanner(false, _bannerPosition);
}

void KidozBanner::RequestNewAdAfter(int seconds) {
    // One retry at a time: errors that arrive during a wait do not add more loads.
    if (!_waitForStartLoadCoroutine.IsNull()) return;
    _waitForStartLoadCoroutine = Wait(static_cast<float>(seconds), [this] {
        // Cleared before loading, or a failure of this load could not schedule the next retry.
        _waitForStartLoadCoroutine = {};
        LoadAd();
    });
}

void KidozBanner::Show() {
    if (!IsReadyToShow() || _isShowingNominaly) {
        ScriptLog(std::string("Can't Show: ") + TrueFalse(IsReadyToShow()) + ", " + TrueFalse(!_isShowingNominaly));
        return;
    }
    ScriptLog("Show");
    if (_sdk) _sdk->ShowBanner();
    _isShowingNominaly = true;
}

void KidozBanner::Hide() {
    if (!_isShowingNominaly) {
        ScriptLog(std::string("Can't Hide: ") + TrueFalse(false));
        return;
    }
    ScriptLog("Hide");
    if (_sdk) _sdk->HideBanner();
    _isShowingNominaly = false;
}

engine::Vec2 KidozBanner::GetBannerSize() const {
    if (!_isShowingNominaly) return {0, 0};
    // Above 6.5 inches the strip is 90 dp high, otherwise 50. A dp is one pixel at 160 dpi, so a
    // 4.6 inch screen at 480 dpi gives 480 / 160 * 50 = 150 pixels.
    const float dp = _deviceDiagonalInInches > 6.5f ? 90.f : 50.f;
    return {static_cast<float>(engine::Screen::Width()), engine::Screen::Dpi() / 160.f * dp};
}

} // namespace ads
