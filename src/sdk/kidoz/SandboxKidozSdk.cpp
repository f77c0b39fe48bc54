/*
 * Answers each SDK call from the script: the call is recorded, a copy of the script for its format
 * is taken, and the resulting event is posted to the worker with a delay. A filled full-screen
 * load sets a loaded flag, which the next show uses up before it opens an ad on the stage. The
 * banner works differently: its strip is made hidden during the load and then only toggled. One
 * mutex guards the requests, the script and the publisher data, while the loaded flags are atomic
 * because the worker sets them.
 */
#include "sdk/kidoz/SandboxKidozSdk.h"

#include "engine/core/Engine.h"
#include "sdk/sandbox/SandboxStage.h"
#include "sdk/sandbox/SandboxWorker.h"

#include <cmath>

namespace sdk::kidoz {

namespace {
constexpr double kInitLatency = 0.2;

// A 50 dp banner, 90 dp on a tablet (a diagonal over 6.5 inches), in screen pixels.
int BannerHeightPixels() {
    // At 160 dpi one dp is one pixel, so an unknown density falls back to that. For example,
    // 1080x1920 at 480 dpi is 2.25 by 4 inches, a diagonal of about 4.6, which gives 3 * 50 = 150
    // pixels; 1600x2560 at 320 dpi is about 9.4 inches, which gives 2 * 90 = 180.
    const float dpi = engine::Screen::Dpi() > 0 ? engine::Screen::Dpi() : 160.f;
    const float w = static_cast<float>(engine::Screen::Width()) / dpi;
    const float h = static_cast<float>(engine::Screen::Height()) / dpi;
    return static_cast<int>(std::lround(dpi / 160.f * (std::sqrt(w * w + h * h) > 6.5f ? 90.f : 50.f)));
}
} // namespace

SandboxKidozSdk::SandboxKidozSdk(SandboxScript script, SandboxStage* stage)
    : _script(std::move(script)), _stage(stage), _worker(std::make_shared<SandboxWorker>()) {
    // The stage advances the worker's clock from its own update. Without a stage, nothing here
    // drives the worker.
    if (stage) stage->Attach(_worker);
}

// The worker is stopped before the strip goes. The stage is looked up again because it may have
// been destroyed before this object.
SandboxKidozSdk::~SandboxKidozSdk() {
    Shutdown();
    if (_strip != 0)
        if (SandboxStage* stage = _stage.Get()) stage->RemoveBanner(_strip);
}

void SandboxKidozSdk::Shutdown() { _worker->Stop(); }

void SandboxKidozSdk::Record(const std::string& what) {
    std::lock_guard<std::mutex> guard(_lock);
    _requests.push_back(what);
}

// The event is captured by reference and must outlive the posted task, as the members of _events
// do. The text is moved into the task because the caller's string may be gone by then.
void SandboxKidozSdk::RaiseLater(KidozEvent& event, std::string text, double delaySeconds) {
    _worker->Post(delaySeconds, [&event, text = std::move(text)] { event.Raise(text); });
}

void SandboxKidozSdk::Init(const std::string& publisherId, const std::string& securityToken) {
    // Record takes _lock itself and the mutex is not recursive, so this call has to stay outside
    // the guarded block below.
    Record("init");
    {
        std::lock_guard<std::mutex> guard(_lock);
        _publisherId = publisherId;
        _securityToken = securityToken;
    }
    RaiseLater(_events.initSuccess, "sandbox", kInitLatency);
}

void SandboxKidozSdk::Load(const std::string& format, KidozEvent& ready, KidozEvent& failed, KidozEvent& noOffers,
                           std::atomic<bool>& loaded) {
    // The script is fixed when the load is asked for; a SetScript during the latency changes later
    // loads, not this one.
    const SandboxAdScript script = Script(format);
    _worker->Post(script.latencySeconds, [script, &ready, &failed, &noOffers, &loaded] {
        if (script.fill) {
            // Set before the event is raised, so a listener that shows the ad straight from its
            // ready handler finds it loaded.
            loaded = true;
            ready.Raise("");
        } else if (script.noOffers) {
            noOffers.Raise(script.loadErrorMessage);
        } else {
            failed.Raise(script.loadErrorMessage);
        }
    });
}

void SandboxKidozSdk::LoadInterstitial(bool) {
    Record("loadInterstitial");
    Load("interstitial", _events.interstitialReady, _events.interstitialLoadFailed, _events.interstitialNoOffers,
         _interstitialLoaded);
}

void SandboxKidozSdk::LoadRewarded(bool) {
    Record("loadRewarded");
    Load("rewarded", _events.rewardedReady, _events.rewardedLoadFailed, _events.rewardedNoOffers, _rewardedLoaded);
}

void SandboxKidozSdk::Show(const std::string& format, std::atomic<bool>& loaded, KidozEvent& opened, KidozEvent& closed,
                           KidozEvent* started, KidozEvent* done) {
    // The exchange tests and clears the flag in one step, so one load pays for one show, even if
    // that show then fails.
    if (!loaded.exchange(false)) return; // nothing to show: the SDK says nothing
    const SandboxAdScript script = Script(format);
    SandboxStage* stage = _stage.Get();
    // Kidoz has no show-failed event for its full-screen ads: a failed show closes at once.
    if (script.showFails || !stage) return RaiseLater(closed, script.showErrorMessage);
    SandboxStage::FullscreenAd ad;
    ad.network = "Kidoz";
    // A non-null `done` is what marks the ad as rewarded; ShowInterstitial passes null for both
    // optional events.
    ad.format = done ? "Rewarded" : "Interstitial";
    ad.rewarded = done != nullptr;
    ad.lengthSeconds = script.lengthSeconds;
    ad.closableAfter = script.closableAfter;
    ad.closesItself = script.closesItself;
    ad.losesWindow = script.losesWindow;
    // The stage calls this during its own tick, so the event is handed to the worker instead of
    // being raised there. With grantsReward false the ad still counts down, but no reward event
    // follows.
    if (done && script.grantsReward) ad.onRewardEarned = [this, done] { RaiseLater(*done, ""); };
    ad.onClosed = [this, &closed] { RaiseLater(closed, ""); };
    // A refused open ends with the closed event alone, without opened or started, so the adapter
    // is not left waiting.
    if (!stage->OpenFullscreen(std::move(ad))) return RaiseLater(closed, "Another ad is on screen.");
    RaiseLater(opened, "");
    if (started) RaiseLater(*started, "");
}

void SandboxKidozSdk::ShowInterstitial() {
    Record("showInterstitial");
    Show("interstitial", _interstitialLoaded, _events.interstitialOpened, _events.interstitialClosed, nullptr, nullptr);
}

void SandboxKidozSdk::ShowRewarded() {
    Record("showRewarded");
    Show("rewarded", _rewardedLoaded, _events.rewardedOpened, _events.rewardedClosed, &_events.rewardedVideoStarted,
         &_events.rewardedDone);
}

void SandboxKidozSdk::LoadBanner(bool, BannerPosition position) {
    Record("loadBanner");
    const SandboxAdScript script = Script("banner");
    // The strip is made once and kept: a later load reuses it and its first position. Left, centre
    // and right make no difference, as the strip is placed at the top or the bottom.
    if (script.fill && _strip == 0)
        if (SandboxStage* stage = _stage.Get()) {
            const bool top = position == BannerPosition::TopLeft || position == BannerPosition::Top ||
                             position == BannerPosition::TopRight;
            _strip = stage->AddBanner("Test ad - Kidoz banner", BannerHeightPixels(), top);
        }
    if (script.fill)
        RaiseLater(_events.bannerReady, "", script.latencySeconds);
    else if (script.noOffers)
        RaiseLater(_events.bannerNoOffers, script.loadErrorMessage, script.latencySeconds);
    else
        RaiseLater(_events.bannerLoadError, script.loadErrorMessage, script.latencySeconds);
}

void SandboxKidozSdk::ShowBanner() {
    Record("showBanner");
    SandboxStage* stage = _stage.Get();
    // Strip id 0 means no banner, which is also what AddBanner returns when it can't make one.
    // Without a stage a filled load still raises bannerReady, and the show ends here.
    if (_strip == 0 || !stage) return RaiseLater(_events.bannerShowError, "No banner loaded.");
    stage->SetBannerVisible(_strip, true);
}

void SandboxKidozSdk::HideBanner() {
    Record("hideBanner");
    // The strip is hidden, not removed, so ShowBanner can bring it back without another load.
    if (_strip == 0) return;
    if (SandboxStage* stage = _stage.Get()) stage->SetBannerVisible(_strip, false);
}

std::vector<std::string> SandboxKidozSdk::Requests() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _requests;
}

int SandboxKidozSdk::Count(const std::string& what) const {
    std::lock_guard<std::mutex> guard(_lock);
    int n = 0;
    // Counts exact matches. Calls are recorded on entry, so a show with nothing loaded counts too.
    for (auto& r : _requests) n += r == what ? 1 : 0;
    return n;
}

std::string SandboxKidozSdk::PublisherId() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _publisherId;
}

void SandboxKidozSdk::SetScript(SandboxScript script) {
    std::lock_guard<std::mutex> guard(_lock);
    _script = std::move(script);
}

// Returns a copy, so callers can use it after the lock is released while SetScript replaces the
// original.
SandboxAdScript SandboxKidozSdk::Script(const std::string& format) const {
    std::lock_guard<std::mutex> guard(_lock);
    return _script.Ad(kNetwork, format);
}

} // namespace sdk::kidoz
