/*
 * Plays scripted Unity Ads answers without a network. Requests are recorded, read the current
 * script, and post their listener calls to the worker, while windows and banner strips are opened
 * directly on the stage by the calling thread. A placement must have been loaded before it can be
 * shown, and a banner needs its strip from LoadBanner before ShowBanner or HideBanner does
 * anything. The mutex covers what both threads touch, such as the set of loaded placements.
 */
#include "sdk/unityads/SandboxUnityAdsSdk.h"

#include "engine/core/Engine.h"
#include "sdk/sandbox/SandboxStage.h"
#include "sdk/sandbox/SandboxWorker.h"

#include <cmath>

namespace sdk::unityads {

const char* InitializationErrorName(InitializationError error) {
    switch (error) {
    case InitializationError::InternalError:
        return "INTERNAL_ERROR";
    case InitializationError::InvalidArgument:
        return "INVALID_ARGUMENT";
    case InitializationError::AdBlockerDetected:
        return "AD_BLOCKER_DETECTED";
    default:
        return "UNKNOWN";
    }
}

const char* LoadErrorName(LoadError error) {
    switch (error) {
    case LoadError::InitializeFailed:
        return "INITIALIZE_FAILED";
    case LoadError::InternalError:
        return "INTERNAL_ERROR";
    case LoadError::InvalidArgument:
        return "INVALID_ARGUMENT";
    case LoadError::NoFill:
        return "NO_FILL";
    case LoadError::Timeout:
        return "TIMEOUT";
    default:
        return "UNKNOWN";
    }
}

const char* ShowErrorName(ShowError error) {
    switch (error) {
    case ShowError::NotInitialized:
        return "NOT_INITIALIZED";
    case ShowError::NotReady:
        return "NOT_READY";
    case ShowError::VideoPlayerError:
        return "VIDEO_PLAYER_ERROR";
    case ShowError::InvalidArgument:
        return "INVALID_ARGUMENT";
    case ShowError::NoConnection:
        return "NO_CONNECTION";
    case ShowError::AlreadyShowing:
        return "ALREADY_SHOWING";
    case ShowError::InternalError:
        return "INTERNAL_ERROR";
    default:
        return "UNKNOWN";
    }
}

namespace {
constexpr double kInitLatency = 0.2;

// A 50 dp banner, 90 dp on a tablet (a diagonal over 6.5 inches), in screen pixels.
int BannerHeightPixels() {
    // A dpi of zero or less counts as 160, where one dp is one pixel. A 1080 x 1920 screen at 480
    // dpi measures 2.25 x 4 inches, a diagonal of about 4.6, so the strip is 3 * 50 = 150 pixels;
    // 1920 x 1080 at 160 dpi is about 13.8 inches and gets 90.
    const float dpi = engine::Screen::Dpi() > 0 ? engine::Screen::Dpi() : 160.f;
    const float w = static_cast<float>(engine::Screen::Width()) / dpi;
    const float h = static_cast<float>(engine::Screen::Height()) / dpi;
    return static_cast<int>(std::lround(dpi / 160.f * (std::sqrt(w * w + h * h) > 6.5f ? 90.f : 50.f)));
}
} // namespace

SandboxUnityAdsSdk::SandboxUnityAdsSdk(SandboxScript script, SandboxStage* stage,
                                       std::map<std::string, std::string> placementFormats)
    : _script(std::move(script)), _stage(stage), _worker(std::make_shared<SandboxWorker>()),
      _placementFormats(std::move(placementFormats)) {
    if (stage) stage->Attach(_worker);
}

// The worker stops first because queued work holds a plain pointer to this object. The strip
// belongs to the stage and would outlive the SDK if it were not removed here.
SandboxUnityAdsSdk::~SandboxUnityAdsSdk() {
    Shutdown();
    if (_strip != 0)
        if (SandboxStage* stage = _stage.Get()) stage->RemoveBanner(_strip);
}

// Stop waits for a callback that is running and drops the queued ones. Later requests are still
// recorded, but their listeners hear nothing because Post ignores them.
void SandboxUnityAdsSdk::Shutdown() { _worker->Stop(); }

void SandboxUnityAdsSdk::Record(const std::string& what, const std::string& placementId) {
    std::lock_guard<std::mutex> guard(_lock);
    _requests.push_back({what, placementId});
}

// Needs no lock, since the map is not changed after construction.
std::string SandboxUnityAdsSdk::FormatOf(const std::string& placementId) const {
    auto it = _placementFormats.find(placementId);
    return it == _placementFormats.end() ? std::string("interstitial") : it->second;
}

void SandboxUnityAdsSdk::Initialize(const std::string& gameId, bool testMode, InitializationListener listener) {
    Record("initialize", gameId);
    _testMode = testMode;
    _worker->Post(kInitLatency, [this, listener = std::move(listener)] {
        // Set before the listener is called, so code reacting to completion already sees
        // IsInitialized as true.
        _initialized = true;
        if (listener.complete) listener.complete();
    });
}

void SandboxUnityAdsSdk::Load(const std::string& placementId, LoadListener listener) {
    Record("load", placementId);
    // The script is copied at the time of the request, so a SetScript during the latency does not
    // change the answer to this load.
    const SandboxAdScript script = Script(FormatOf(placementId));
    _worker->Post(script.latencySeconds, [this, placementId, script, listener = std::move(listener)] {
        if (script.fill) {
            {
                std::lock_guard<std::mutex> guard(_lock);
                // Entered before the loaded callback, so a Show made in response finds the ad.
                // Being a set, it holds one ad per placement: two loads without a show between
                // them still allow only one show.
                _loaded.insert(placementId);
            }
            if (listener.loaded) listener.loaded(placementId);
        } else if (listener.failed) {
            listener.failed(placementId, LoadError::NoFill, script.loadErrorMessage);
        }
    });
}

void SandboxUnityAdsSdk::Show(const std::string& placementId, ShowListener listener) {
    Record("show", placementId);
    const std::string format = FormatOf(placementId);
    const SandboxAdScript script = Script(format);
    bool loaded = false;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // Showing uses up the loaded ad, even when one of the later checks makes the show fail;
        // the placement then has to be loaded again.
        loaded = _loaded.erase(placementId) > 0;
    }
    // Failures go through the worker too, so the listener is not called from inside Show on the
    // caller's thread.
    auto fail = [this, placementId, listener](ShowError error, std::string message) {
        _worker->Post(0, [placementId, listener, error, message] {
            if (listener.failed) listener.failed(placementId, error, message);
        });
    };
    SandboxStage* stage = _stage.Get();
    // The order decides which error is reported: a placement that was not loaded gives NotReady
    // even when the script also asks for a failing show or there is no stage.
    if (!loaded) return fail(ShowError::NotReady, "Placement " + placementId + " is not ready.");
    if (script.showFails) return fail(ShowError::VideoPlayerError, script.showErrorMessage);
    if (!stage) return fail(ShowError::InternalError, "No window to show on.");

    SandboxStage::FullscreenAd ad;
    ad.network = "UnityAds";
    ad.format = format == "rewarded" ? "Rewarded" : "Interstitial";
    ad.rewarded = format == "rewarded";
    ad.lengthSeconds = script.lengthSeconds;
    ad.closableAfter = script.closableAfter;
    ad.closesItself = script.closesItself;
    ad.losesWindow = script.losesWindow;
    // The stage calls these on the main thread; the listener hears them on the worker.
    auto earned = std::make_shared<bool>(false);
    const bool grants = script.grantsReward;
    // Shared with onClosed, which reads it when the ad ends. With grantsReward off it stays false
    // even if the ad runs its full length.
    ad.onRewardEarned = [earned, grants] { *earned = grants; };
    const bool rewarded = ad.rewarded;
    ad.onClosed = [this, placementId, listener, earned, rewarded] {
        // An interstitial counts as Completed however early it is closed. A rewarded ad of 30
        // seconds closed after 10 has earned nothing and is Skipped; run to the end, it is
        // Completed if the script grants the reward.
        const ShowCompletionState state =
            !rewarded || *earned ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
        _worker->Post(0, [placementId, listener, state] {
            if (listener.completed) listener.completed(placementId, state);
        });
    };
    if (!stage->OpenFullscreen(std::move(ad))) return fail(ShowError::AlreadyShowing, "Another ad is on screen.");
    // Queued only once the window is open, so a refused show reports a failure and no start. A
    // completion posted later at the same clock time has a higher sequence number and runs after
    // it.
    _worker->Post(0, [placementId, listener] {
        if (listener.started) listener.started(placementId);
    });
}

void SandboxUnityAdsSdk::SetBannerPosition(BannerPosition position) { _bannerPosition = position; }

void SandboxUnityAdsSdk::LoadBanner(const std::string& placementId, BannerLoadOptions options) {
    Record("loadBanner", placementId);
    const SandboxAdScript script = Script("banner");
    // The strip is made during the call, not after the latency, because _strip and the stage
    // belong to the main thread. A further load keeps the existing strip.
    if (script.fill && _strip == 0)
        if (SandboxStage* stage = _stage.Get()) {
            // The position is read only here, so SetBannerPosition must come before the load that
            // makes the strip. Center, like the bottom values, ends up at the bottom.
            const bool top = _bannerPosition == BannerPosition::TopLeft ||
                             _bannerPosition == BannerPosition::TopCenter ||
                             _bannerPosition == BannerPosition::TopRight;
            _strip = stage->AddBanner("Test ad - UnityAds banner", BannerHeightPixels(), top);
        }
    _worker->Post(script.latencySeconds, [script, options = std::move(options)] {
        if (script.fill) {
            if (options.loaded) options.loaded();
        } else if (options.failed) {
            options.failed(script.loadErrorMessage);
        }
    });
}

void SandboxUnityAdsSdk::ShowBanner(const std::string& placementId, BannerShowOptions options) {
    Record("showBanner", placementId);
    SandboxStage* stage = _stage.Get();
    // Without a strip, as after a load with no fill, the call is recorded but no callback follows.
    if (_strip == 0 || !stage) return;
    stage->SetBannerVisible(_strip, true);
    _worker->Post(0, [options] {
        if (options.shown) options.shown();
    });
    // The hidden callback belongs to this show.
    std::lock_guard<std::mutex> guard(_lock);
    // Replaces the callback of an earlier show, so a hide reports only to the latest one.
    _hidden = options.hidden;
}

void SandboxUnityAdsSdk::HideBanner(bool destroy) {
    Record("hideBanner", "");
    SandboxStage* stage = _stage.Get();
    if (_strip == 0 || !stage) return;
    std::function<void()> hidden;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // Taken out of the member so that it fires once per show: a second HideBanner without a
        // new ShowBanner reports nothing.
        hidden = std::move(_hidden);
        _hidden = nullptr;
    }
    if (destroy) {
        stage->RemoveBanner(_strip);
        // Zero means no strip, which lets the next LoadBanner make a new one. A strip that is only
        // hidden keeps its id and can be shown again.
        _strip = 0;
    } else {
        stage->SetBannerVisible(_strip, false);
    }
    if (hidden) _worker->Post(0, std::move(hidden));
}

std::vector<SandboxUnityAdsSdk::Request> SandboxUnityAdsSdk::Requests() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _requests;
}

int SandboxUnityAdsSdk::Count(const std::string& what) const {
    std::lock_guard<std::mutex> guard(_lock);
    int n = 0;
    for (auto& r : _requests) n += r.what == what ? 1 : 0;
    return n;
}

void SandboxUnityAdsSdk::SetScript(SandboxScript script) {
    std::lock_guard<std::mutex> guard(_lock);
    _script = std::move(script);
}

// Takes the lock itself, and the mutex is not recursive, so callers must fetch the script before
// locking, as Load and Show do. The result is a copy that can travel to the worker.
SandboxAdScript SandboxUnityAdsSdk::Script(const std::string& format) const {
    std::lock_guard<std::mutex> guard(_lock);
    return _script.Ad(kNetwork, format);
}

} // namespace sdk::unityads
