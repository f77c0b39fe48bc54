/*
 * Plays the ad SDK from a script: a load takes a snapshot of the script, records the request and
 * posts its answer to the worker, and a filled load hands out an ad that opens itself on the
 * stage. Stage callbacks are turned into worker posts, so the adapter hears its events there. Ads
 * and banners hold the SDK weakly and do nothing once it is gone. The SDK's lock guards the script
 * and the records, while each ad, each banner's events and the app-state listener have locks of
 * their own. Shutdown ends the pause subscription and then stops the worker.
 */
#include "sdk/admob/SandboxAdmobSdk.h"

#include "engine/core/Engine.h"
#include "sdk/sandbox/SandboxStage.h"
#include "sdk/sandbox/SandboxWorker.h"

#include <algorithm>
#include <cmath>

namespace sdk::admob {

// Load uses this name both as the key into the script and as the format kept in the request
// record, so a changed spelling would miss the script entries written for it.
const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::RewardedInterstitial:
        return "rewardedInterstitial";
    case AdFormat::AppOpen:
        return "appOpen";
    }
    // Reached only by a value outside the enum.
    return "interstitial";
}

const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

namespace {
// The wording drawn on the stage, kept apart from AdFormatName, whose strings serve as keys.
const char* Label(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return "Interstitial";
    case AdFormat::Rewarded:
        return "Rewarded";
    case AdFormat::RewardedInterstitial:
        return "Rewarded interstitial";
    case AdFormat::AppOpen:
        return "App open";
    }
    return "";
}
// Seconds between Initialize and its callback; the script has no say in it.
constexpr double kInitLatency = 0.2;
} // namespace

// A loaded full-screen ad: shown once on the stage; its events go out on the worker.
class SandboxAdmobSdk::FullscreenAd final : public IFullscreenAd {
public:
    FullscreenAd(std::weak_ptr<SandboxAdmobSdk> sdk, AdFormat format, SandboxAdScript script)
        : _sdk(std::move(sdk)), _format(format), _script(std::move(script)) {}

    // Turns false as soon as Show is accepted, even if that show then fails to open.
    bool CanShowAd() const override {
        std::lock_guard<std::mutex> guard(_lock);
        return !_shown && !_destroyed;
    }
    void SetEvents(FullscreenEvents events) override {
        std::lock_guard<std::mutex> guard(_lock);
        _events = std::move(events);
    }
    void ClearEvents() override { SetEvents({}); }
    void Destroy() override {
        std::lock_guard<std::mutex> guard(_lock);
        _destroyed = true;
    }

    // Claims the ad under the lock, then either opens it on the stage or raises failedToOpen. A
    // second show, or one after Destroy, returns without raising an event.
    void Show(std::function<void()> onUserEarnedReward) override {
        auto sdk = _sdk.lock();
        if (!sdk) return;
        {
            // Test and mark happen under one lock, so two calls can't both pass. The lock ends
            // here because Events() takes the same non-recursive mutex.
            std::lock_guard<std::mutex> guard(_lock);
            if (_shown || _destroyed) return;
            _shown = true;
        }
        SandboxStage* stage = sdk->_stage.Get();
        // The callbacks below capture this strong pointer, so the ad outlives the adapter's own
        // reference for as long as the stage or the worker still holds one of them.
        auto self = std::static_pointer_cast<FullscreenAd>(shared_from_this_ad());
        // Without a stage the scripted error code is still used, but the message is replaced by
        // the one about the window.
        if (_script.showFails || !stage) {
            const AdError error{_script.showErrorCode, stage ? _script.showErrorMessage : "No window to show on."};
            Raise([self, error] {
                if (auto e = self->Events().failedToOpen) e(error);
            });
            return;
        }
        SandboxStage::FullscreenAd ad;
        ad.network = "Admob";
        ad.format = Label(_format);
        ad.rewarded = _format == AdFormat::Rewarded || _format == AdFormat::RewardedInterstitial;
        ad.lengthSeconds = _script.lengthSeconds;
        ad.closableAfter = _script.closableAfter;
        ad.closesItself = _script.closesItself;
        ad.losesWindow = _script.losesWindow;
        const bool grants = _script.grantsReward;
        // The reward is a separate event from closing. A script with grantsReward off lets the ad
        // run its course without calling onUserEarnedReward, which is how a show without a reward
        // is played.
        ad.onRewardEarned = [self, grants, onUserEarnedReward] {
            if (!grants || !onUserEarnedReward) return;
            self->Raise(onUserEarnedReward);
        };
        ad.onClosed = [self] {
            self->Raise([self] {
                if (auto e = self->Events().closed) e();
            });
        };
        // The stage can refuse the ad. It has been marked as shown by then, so a retry needs a
        // freshly loaded ad.
        if (!stage->OpenFullscreen(std::move(ad))) {
            Raise([self] {
                if (auto e = self->Events().failedToOpen) e(AdError{2, "Another ad is on screen."});
            });
            return;
        }
        Raise([self] {
            if (auto e = self->Events().opened) e();
        });
    }

    // Held by the SDK's weak self so that Show can hand itself to the stage.
    std::weak_ptr<IFullscreenAd> weakSelf;

private:
    std::shared_ptr<IFullscreenAd> shared_from_this_ad() const { return weakSelf.lock(); }
    // Hands out a copy, so a handler runs with the lock free and may itself call SetEvents or
    // ClearEvents. The copy is taken when the worker gets to the event, so events cleared before
    // that are not called.
    FullscreenEvents Events() const {
        std::lock_guard<std::mutex> guard(_lock);
        return _events;
    }
    // Work is dropped silently when the SDK no longer exists.
    void Raise(std::function<void()> work) const {
        if (auto sdk = _sdk.lock()) sdk->_worker->Post(0, std::move(work));
    }

    std::weak_ptr<SandboxAdmobSdk> _sdk;
    AdFormat _format;
    SandboxAdScript _script;
    mutable std::mutex _lock;
    FullscreenEvents _events;
    bool _shown = false;
    bool _destroyed = false;
};

// A banner view: a strip on the stage, loaded after the scripted latency, hidden until shown.
class SandboxAdmobSdk::BannerView final : public IBannerView {
public:
    BannerView(std::weak_ptr<SandboxAdmobSdk> sdk, AdSize size, AdPosition position)
        : _sdk(std::move(sdk)), _size(size), _position(position) {}
    // Safe to follow Destroy: RemoveStrip sets _strip to 0, and a second call then returns at
    // once.
    ~BannerView() override { RemoveStrip(); }

    void SetEvents(BannerEvents events) override {
        std::lock_guard<std::mutex> guard(_box->lock);
        _box->events = std::move(events);
    }
    void ClearLoadEvents() override {
        std::lock_guard<std::mutex> guard(_box->lock);
        _box->events.loaded = nullptr;
        _box->events.loadFailed = nullptr;
    }
    void Load(const AdRequest& request) override {
        auto sdk = _sdk.lock();
        if (!sdk) return;
        // Script takes the SDK's lock itself, so it has to be called before the guard below; the
        // mutex is not recursive.
        const SandboxAdScript script = sdk->Script("banner");
        {
            std::lock_guard<std::mutex> guard(sdk->_lock);
            sdk->_requests.push_back({"banner", "", request});
        }
        // The strip is added here on the calling thread, ahead of the loaded event. A repeated
        // load keeps the strip it has, and a load without fill adds none.
        if (script.fill && _strip == 0)
            if (SandboxStage* stage = sdk->_stage.Get()) {
                const bool top = _position == AdPosition::Top || _position == AdPosition::TopLeft ||
                                 _position == AdPosition::TopRight;
                _strip = stage->AddBanner("Test ad - Admob banner", _size.height, top);
            }
        // The view shows itself once loaded, as the real one does; the adapter hides it at once.
        // The worker holds the events only: the view itself goes on the main thread.
        sdk->_worker->Post(script.latencySeconds, [box = _box, script] {
            // Reads the events when the latency is over, so ones set or cleared after Load count.
            // They are copied out of the lock because a handler may call ClearLoadEvents, which
            // takes it too.
            BannerEvents events;
            {
                std::lock_guard<std::mutex> guard(box->lock);
                events = box->events;
            }
            if (script.fill) {
                if (events.loaded) events.loaded();
            } else if (events.loadFailed) {
                events.loadFailed(AdError{script.loadErrorCode, script.loadErrorMessage});
            }
        });
    }
    void Show() override { SetVisible(true); }
    void Hide() override { SetVisible(false); }
    void Destroy() override { RemoveStrip(); }
    int WidthInPixels() const override { return _size.width; }
    int HeightInPixels() const override { return _size.height; }

private:
    struct Box {
        std::mutex lock;
        BannerEvents events;
    };
    void SetVisible(bool visible) {
        auto sdk = _sdk.lock();
        // Before a filled load there is no strip, so Show and Hide have no effect and are not
        // remembered.
        if (!sdk || _strip == 0) return;
        if (SandboxStage* stage = sdk->_stage.Get()) stage->SetBannerVisible(_strip, visible);
    }
    void RemoveStrip() {
        if (_strip == 0) return;
        if (auto sdk = _sdk.lock())
            if (SandboxStage* stage = sdk->_stage.Get()) stage->RemoveBanner(_strip);
        _strip = 0;
    }

    std::weak_ptr<SandboxAdmobSdk> _sdk;
    AdSize _size;
    AdPosition _position;
    std::shared_ptr<Box> _box = std::make_shared<Box>();
    // The stage's handle for the strip; 0 means there is none.
    int _strip = 0; // main thread only
};

SandboxAdmobSdk::SandboxAdmobSdk(SandboxScript script, SandboxStage* stage)
    : _script(std::move(script)), _stage(stage), _worker(std::make_shared<SandboxWorker>()) {
    // The stage gets the same worker that carries the SDK's callbacks.
    if (stage) stage->Attach(_worker);
    // The application-state notifier follows the app's pause and resume.
    if (auto* e = engine::Engine::TryGet())
        _pause = e->OnPause().Subscribe(
            [this](bool paused) { RaiseAppState(paused ? AppState::Background : AppState::Foreground); });
}

SandboxAdmobSdk::~SandboxAdmobSdk() { Shutdown(); }

void SandboxAdmobSdk::Shutdown() {
    // The subscription's handler captures a bare this, so it must end before the object does, and
    // before the worker stops so that no pause posts to it afterwards. The destructor comes here
    // again after an explicit Shutdown, so both steps must bear repeating.
    _pause = {};
    _worker->Stop();
}

void SandboxAdmobSdk::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard<std::mutex> guard(_lock);
    _configuration = configuration;
}

void SandboxAdmobSdk::Initialize(std::function<void()> onInitialized) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        ++_initializations;
    }
    _worker->Post(kInitLatency, [onInitialized = std::move(onInitialized)] {
        if (onInitialized) onInitialized();
    });
}

void SandboxAdmobSdk::Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                           LoadCallback onLoaded, Orientation) {
    // This copy also travels with the ad, so a later SetScript changes neither the answer to this
    // load nor how its ad behaves when shown.
    const SandboxAdScript script = Script(AdFormatName(format));
    {
        std::lock_guard<std::mutex> guard(_lock);
        _requests.push_back({AdFormatName(format), adUnitId, request});
    }
    FullscreenAdPtr ad;
    if (script.fill) {
        // weak_from_this needs the SDK to be owned by a shared_ptr; otherwise the ad gets an empty
        // pointer and its Show does nothing. weakSelf has to be set before the ad is handed out,
        // and is weak so that the ad doesn't keep itself alive.
        auto made = std::make_shared<FullscreenAd>(weak_from_this(), format, script);
        made->weakSelf = made;
        ad = made;
    }
    // The posted work owns the ad until the callback has run; without fill, ad is null and the
    // callback gets the scripted error.
    _worker->Post(script.latencySeconds, [ad, script, onLoaded = std::move(onLoaded)] {
        if (!onLoaded) return;
        if (ad)
            onLoaded(ad, std::nullopt);
        else
            onLoaded(nullptr, AdError{script.loadErrorCode, script.loadErrorMessage});
    });
}

AdSize SandboxAdmobSdk::AnchoredAdaptiveBannerSize(int widthPixels) const {
    // The anchored adaptive size: the full width, and a height of 15 % of the screen's height in
    // density-independent pixels, kept between 50 and 90 of them.
    float density = 1;
    int screenHeight = 1920;
    if (auto* e = engine::Engine::TryGet()) {
        const float dpi = engine::Screen::Dpi();
        // Density is pixels per dp, with 160 dpi as 1; an unknown dpi of 0 counts as 1 as well.
        density = dpi > 0 ? dpi / 160.f : 1.f;
        screenHeight = e->ScreenSize().y;
    }
    // At 240 dpi and a height of 720 pixels, density is 1.5, so 0.15 * 720 / 1.5 = 72 dp, which
    // gives 108 pixels. At 320 dpi and 1920 pixels, 144 dp is cut to 90, which gives 180.
    const float heightDp = std::clamp(0.15f * static_cast<float>(screenHeight) / density, 50.f, 90.f);
    return {widthPixels, static_cast<int>(std::lround(heightDp * density))};
}

BannerViewPtr SandboxAdmobSdk::CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        // The unit id is recorded here under "bannerView", while the view's later load is recorded
        // as "banner" with its extras and no id.
        _requests.push_back({"bannerView", adUnitId, {}});
    }
    return std::make_shared<BannerView>(weak_from_this(), size, position);
}

void SandboxAdmobSdk::SetAppStateListener(std::function<void(AppState)> listener) {
    std::lock_guard<std::mutex> guard(_appState->lock);
    _appState->listener = std::move(listener);
}

void SandboxAdmobSdk::RaiseAppState(AppState state) {
    // Captures the box, not this. The listener is looked up when the work runs and called outside
    // the lock, so it may replace itself.
    _worker->Post(0, [box = _appState, state] {
        std::function<void(AppState)> listener;
        {
            std::lock_guard<std::mutex> guard(box->lock);
            listener = box->listener;
        }
        if (listener) listener(state);
    });
}

std::vector<SandboxAdmobSdk::Request> SandboxAdmobSdk::Requests() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _requests;
}

// Empty until SetRequestConfiguration has been called, which lets a test tell "never set" from
// "set to defaults".
std::optional<RequestConfiguration> SandboxAdmobSdk::Configuration() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _configuration;
}

int SandboxAdmobSdk::Initializations() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _initializations;
}

// Applies to loads made from now on; ads already loaded keep their copy.
void SandboxAdmobSdk::SetScript(SandboxScript script) {
    std::lock_guard<std::mutex> guard(_lock);
    _script = std::move(script);
}

SandboxAdScript SandboxAdmobSdk::Script(const std::string& format) const {
    std::lock_guard<std::mutex> guard(_lock);
    return _script.Ad(kNetwork, format);
}

} // namespace sdk::admob
