/*
 * Loads one banner from the Unity Ads SDK, then shows or hides it on request. Init settles the
 * position and the screen diagonal and starts the single load; the SDK's answers are passed
 * through CallInMainThread before they change a flag. Two flags follow the showing: the nominal
 * one changes at once in Show and Hide and decides what they accept, while the real one follows
 * the SDK's shown and hidden events. Show is refused until the load has succeeded.
 */
#include "ads/unityads/UnityAdsBanner.h"

#include "ads/core/AdServiceConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/config/TargetStore.h"

#include <cmath>
#include <stdexcept>

namespace ads {

namespace {
const char* TrueFalse(bool value) { return value ? "True" : "False"; }
// Names the two side positions that the conversion below refuses, for its error text; other values
// come out as "?".
const char* PositionName(BannerPos position) {
    switch (position) {
    case BannerPos::CENTER_LEFT:
        return "CENTER_LEFT";
    case BannerPos::CENTER_RIGHT:
        return "CENTER_RIGHT";
    default:
        return "?";
    }
}
} // namespace

sdk::unityads::BannerPosition UnityAdsBanner::ConvertBannerPos_Glimmer2UnityAds(BannerPos position) {
    using P = sdk::unityads::BannerPosition;
    switch (position) {
    case BannerPos::TOP_LEFT:
        return P::TopLeft;
    case BannerPos::TOP_CENTER:
        return P::TopCenter;
    case BannerPos::TOP_RIGHT:
        return P::TopRight;
    case BannerPos::BOTTOM_LEFT:
        return P::BottomLeft;
    case BannerPos::BOTTOM_CENTER:
        return P::BottomCenter;
    case BannerPos::BOTTOM_RIGHT:
        return P::BottomRight;
    case BannerPos::CENTER_CENTER:
        return P::Center;
    default:
        break;
    }
    throw std::invalid_argument(std::string("Strange use of '") + PositionName(position) +
                                "' (Can't convert 'Glimmer' BannerPos into 'UnityAds' BannerPosition)");
}

void UnityAdsBanner::Init(engine::Component* player, services::IMainThreadExecutor* executor,
                          const services::AppConfig& appConfig) {
    const auto* store = appConfig.FindStoreConfig(services::StoreId::STORE_GOOGLEPLAY);
    _mobileStoreConfig = store ? *store : services::MobileStoreConfig{};
    SetScriptName("UnityAds - Banner");
    ScriptLog("Init");
    SetCoroutinePlayer(player);
    SetMaintThreadExecutor(executor);
    // Throws for a position the SDK lacks, which ends Init before anything is loaded.
    _bannerPosition = ConvertBannerPos_Glimmer2UnityAds(AdServiceConfig::BANNER_ORIENTATION);
    const float dpi = engine::Screen::Dpi();
    const float w = static_cast<float>(engine::Screen::Width()) / dpi;
    const float h = static_cast<float>(engine::Screen::Height()) / dpi;
    // Pixels divided by dpi give inches: 1080 x 1920 at 400 dpi is 2.7 x 4.8, a diagonal of about
    // 5.5.
    _deviceDiagonalInInches = std::sqrt(w * w + h * h);
    if (_sdk) _sdk->SetBannerPosition(_bannerPosition);
    LoadAd();
}

void UnityAdsBanner::LoadAd() {
    ScriptLog("LoadAd");
    if (!_sdk) return;
    sdk::unityads::BannerLoadOptions options;
    options.loaded = [this] {
        CallInMainThread([this] {
            ScriptLog("OnLoaded");
            // Not cleared afterwards, so the banner can be shown again after Hide without another
            // load.
            _isLoaded = true;
        });
    };
    options.failed = [this](std::string message) {
        CallInMainThread([this, message] { ScriptLog("OnLoadFailed: " + engine::Log::Quote(message, '\'')); });
    };
    _sdk->LoadBanner(_mobileStoreConfig.UnityAds_idBanner, std::move(options));
}

void UnityAdsBanner::Show() {
    if (!IsReadyToShow() || _isShowingNominaly) {
        // The first value tells whether the banner is loaded, the second that it is not showing
        // already: "False, True" is a banner still not loaded.
        ScriptLog(std::string("Can't Show: ") + TrueFalse(IsReadyToShow()) + ", " + TrueFalse(!_isShowingNominaly));
        return;
    }
    ScriptLog("Show");
    if (_sdk) {
        sdk::unityads::BannerShowOptions options;
        options.clicked = [] {};
        options.shown = [this] {
            CallInMainThread([this] {
                _isShowingReal = true;
                ScriptLog("real SHOWNED");
            });
        };
        options.hidden = [this] {
            CallInMainThread([this] {
                _isShowingReal = false;
                ScriptLog("real HIDDEN");
            });
        };
        _sdk->ShowBanner(_mobileStoreConfig.UnityAds_idBanner, std::move(options));
    }
    // Set on the request, not on the SDK's event, so a second Show right after this one is
    // refused.
    _isShowingNominaly = true;
}

void UnityAdsBanner::Hide() {
    if (!_isShowingNominaly) {
        ScriptLog(std::string("Can't Hide: ") + TrueFalse(false));
        return;
    }
    ScriptLog("Hide");
    if (_sdk) _sdk->HideBanner(false);
    _isShowingNominaly = false;
}

engine::Vec2 UnityAdsBanner::GetBannerSize() const {
    if (!_isShowingNominaly) return {0, 0};
    // Exactly 6.5 inches still takes the 50 dp height. One dp is one pixel at 160 dpi, so at 400
    // dpi 50 dp come to 125 pixels.
    const float dp = _deviceDiagonalInInches > 6.5f ? 90.f : 50.f;
    return {static_cast<float>(engine::Screen::Width()), engine::Screen::Dpi() / 160.f * dp};
}

} // namespace ads
