/*
 * Drives a banner view from creation through loading, showing and hiding to its replacement.
 * `Init` stores the settings and calls `LoadAd`, whose load events are handed to the main thread:
 * success hides the view and lets `Show` work, failure destroys it and books another `LoadAd`
 * after a delay. `_isLoaded` says the view may be shown, while `_isShowingNominaly` follows the
 * last accepted `Show` or `Hide`. `Init` has to come first, because loading and retrying use the
 * settings, coroutine player and executor it sets.
 */
#include "ads/admob/AdmobBanner.h"

#include "ads/admob/AdmobRequestCreator.h"
#include "ads/core/AdServiceConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/config/TargetStore.h"

#include <stdexcept>

namespace ads {

namespace {
std::string TrueFalse(bool value) { return value ? "True" : "False"; }
// Gives text for positions the conversion rejects: the two side positions by name, another value
// as its number.
std::string PositionName(BannerPos position) {
    switch (position) {
    case BannerPos::CENTER_LEFT:
        return "CENTER_LEFT";
    case BannerPos::CENTER_RIGHT:
        return "CENTER_RIGHT";
    default:
        return std::to_string(static_cast<int>(position));
    }
}
} // namespace

AdmobBanner::AdmobBanner(sdk::admob::IAdmobSdk* sdk) : BaseAdScript(AdsType::Banner), _sdk(sdk) {}

AdmobBanner::~AdmobBanner() {
    // The waiting lambda holds `this`, so a reload still pending must be stopped before the object
    // goes.
    if (!_waitForStartLoadCoroutine.IsNull()) StopCor(_waitForStartLoadCoroutine);
}

void AdmobBanner::Init(engine::Component* player, services::IMainThreadExecutor* executor,
                       const services::AppConfig& appConfig) {
    const auto* store = appConfig.FindStoreConfig(services::TargetStore::StoreId);
    // A store without an entry gets default settings, not an error.
    _mobileStoreConfig = store ? *store : services::MobileStoreConfig{};
    SetScriptName("Admob - Banner");
    ScriptLog("Init");
    SetCoroutinePlayer(player);
    SetMaintThreadExecutor(executor);
    // Comes last because the load's events go through the executor and a failure starts a wait on
    // the coroutine player.
    LoadAd();
}

sdk::admob::AdPosition AdmobBanner::ConvertBannerPos_Glimmer2Admob(BannerPos position) {
    using P = sdk::admob::AdPosition;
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
    case BannerPos::CENTER_CENTER:
        return P::Center;
    default:
        break;
    }
    // In `LoadAd` this is thrown while the arguments are built, so `_bannerView` keeps its earlier
    // value.
    throw std::invalid_argument("Strange use of '" + PositionName(position) +
                                "' (Can't convert 'Glimmer' BannerPos into 'Admob' AdPosition)");
}

void AdmobBanner::LoadAd() {
    ScriptLog("LoadAd");
    // With no SDK no view is made and no retry is booked, so `_isLoaded` stays false and `Show`
    // just logs.
    if (!_sdk) return;
    const int width = engine::Screen::Width();
    const sdk::admob::AdSize size = _sdk->AnchoredAdaptiveBannerSize(width);
    _bannerView = _sdk->CreateBannerView(_mobileStoreConfig.Admob_idBanner, size,
                                         ConvertBannerPos_Glimmer2Admob(AdServiceConfig::BANNER_ORIENTATION));
    // Serves as an identity mark: the handlers compare it with the current view and do not read
    // through it.
    const sdk::admob::IBannerView* mine = _bannerView.get();
    sdk::admob::BannerEvents events;
    events.loaded = [this, mine] { CallInMainThread([this, mine] { OnLoaded(mine); }); };
    events.loadFailed = [this, mine](sdk::admob::AdError error) {
        // The text is copied before the hand-over, so the main-thread task does not depend on the
        // error object.
        std::string message = error.message;
        CallInMainThread([this, mine, message] { OnLoadFailed(mine, message); });
    };
    events.opened = [this] { CallInMainThread([this] { ScriptLog("OnOpened"); }); };
    events.closed = [this] { CallInMainThread([this] { ScriptLog("OnClosed"); }); };
    events.paid = [this] { CallInMainThread([this] { ScriptLog("OnAdPaid"); }); };
    // The handlers go in before the load starts, so that an early result finds them.
    _bannerView->SetEvents(std::move(events));
    _bannerView->Load(AdmobRequestCreator::Inst().CreateAdRequest(_mobileStoreConfig));
}

void AdmobBanner::OnLoaded(const sdk::admob::IBannerView* view) {
    if (_bannerView.get() != view) return; // a view that was replaced meanwhile
    ScriptLog("OnLoaded - try hide automaticaly");
    _bannerView->ClearLoadEvents();
    // A loaded Admob banner appears by itself; hiding it here keeps it off the screen until `Show`
    // is called.
    _bannerView->Hide();
    _isLoaded = true;
}

void AdmobBanner::OnLoadFailed(const sdk::admob::IBannerView* view, const std::string& message) {
    if (_bannerView.get() != view) return;
    ScriptLog("OnLoadFailed: " + engine::Log::Quote(message, '\''));
    // `RequestNewAdAfter` destroys the ad as well; that second call finds no view and returns at
    // once.
    DestroyAd();
    RequestNewAdAfter(_mobileStoreConfig.Admob_waitLoadAfterErrorSeconds);
}

void AdmobBanner::Show() {
    if (!_isLoaded || _isShowingNominaly) {
        // The log gives both conditions: a loaded banner that is already showing prints "True,
        // False".
        ScriptLog("Can't Show: " + TrueFalse(IsReadyToShow()) + ", " + TrueFalse(!_isShowingNominaly));
        return;
    }
    ScriptLog("Show");
    _bannerView->Show();
    _isShowingNominaly = true;
}

void AdmobBanner::Hide() {
    if (!_isShowingNominaly) {
        ScriptLog("Can't Hide: False");
        return;
    }
    ScriptLog("Hide");
    if (_bannerView) _bannerView->Hide();
    _isShowingNominaly = false;
}

// Takes the handlers off before destroying the view. Load results already queued for the main
// thread are dropped there, since their view no longer matches the null `_bannerView`. Both flags
// are reset, so `Show` refuses until another load succeeds.
void AdmobBanner::DestroyAd() {
    if (!_bannerView) return;
    _bannerView->SetEvents({});
    _bannerView->Destroy();
    _bannerView = nullptr;
    _isShowingNominaly = false;
    _isLoaded = false;
}

void AdmobBanner::RequestNewAdAfter(int seconds) {
    DestroyAd();
    // A pending wait is kept with its own delay: a request for 30 seconds followed by one for 5
    // still loads after the first 30.
    if (!_waitForStartLoadCoroutine.IsNull()) return;
    _waitForStartLoadCoroutine = Wait(static_cast<float>(seconds), [this] {
        // Cleared before loading; otherwise a failure of this load would look like a wait still
        // pending and book no retry.
        _waitForStartLoadCoroutine = {};
        LoadAd();
    });
}

engine::Vec2 AdmobBanner::GetBannerSize() const {
    if (!_bannerView || !_isShowingNominaly) return {0, 0};
    // A shown view of 320 by 50 pixels gives (320, 75).
    return {static_cast<float>(_bannerView->WidthInPixels()), static_cast<float>(_bannerView->HeightInPixels() + 25)};
}

// Hides a shown banner but keeps the view, its loaded state and a pending reload, so `Show` can
// bring it back.
void AdmobBanner::Dispose() {
    if (_isShowingNominaly) Hide();
}

} // namespace ads
