#pragma once
// The Kidoz SDK's sandbox: the initialisation succeeds on the sandbox worker; every load answers
// there after the scripted latency with ready, a load failure or no offers; a shown ad is drawn on
// the sandbox stage as a labelled test ad, and its events (opened, video started, reward done,
// closed) are raised on the worker. The banner is a strip of the real banner height. What the
// adapter asked for is kept for tests; the security token is kept but never shown or logged.
#include "engine/core/Ref.h"
#include "sdk/kidoz/KidozSdk.h"
#include "sdk/sandbox/SandboxScript.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace sdk {
class SandboxStage;
class SandboxWorker;
} // namespace sdk

namespace sdk::kidoz {

class SandboxKidozSdk final : public IKidozSdk {
public:
    static constexpr const char* kNetwork = "kidoz";

    // `stage` may be null: nothing is drawn and a shown ad closes at once.
    SandboxKidozSdk(SandboxScript script, SandboxStage* stage);
    ~SandboxKidozSdk() override;

    [[nodiscard]] KidozEvents& Events() override { return _events; }
    void Init(const std::string& publisherId, const std::string& securityToken) override;
    void LoadInterstitial(bool autoShow) override;
    void ShowInterstitial() override;
    void LoadRewarded(bool autoShow) override;
    void ShowRewarded() override;
    void LoadBanner(bool autoShow, BannerPosition position) override;
    void ShowBanner() override;
    void HideBanner() override;
    void Shutdown() override;

    // What was asked, for tests: "init", "loadInterstitial", "showInterstitial", "loadRewarded",
    // "showRewarded", "loadBanner", "showBanner", "hideBanner".
    [[nodiscard]] std::vector<std::string> Requests() const;
    [[nodiscard]] int Count(const std::string& what) const;
    [[nodiscard]] std::string PublisherId() const;
    // Raises `event` on the worker, as the SDK would (tests).
    void RaiseLater(KidozEvent& event, std::string text, double delaySeconds = 0);
    void SetScript(SandboxScript script);
    [[nodiscard]] SandboxAdScript Script(const std::string& format) const;
    [[nodiscard]] SandboxWorker& Worker() { return *_worker; }
    [[nodiscard]] int BannerStrip() const { return _strip; }

private:
    void Record(const std::string& what);
    void Load(const std::string& format, KidozEvent& ready, KidozEvent& failed, KidozEvent& noOffers,
              std::atomic<bool>& loaded);
    void Show(const std::string& format, std::atomic<bool>& loaded, KidozEvent& opened, KidozEvent& closed,
              KidozEvent* started, KidozEvent* done);

    mutable std::mutex _lock;
    SandboxScript _script;
    engine::Ref<SandboxStage> _stage;
    KidozEvents _events; // outlives the worker, which raises them
    std::shared_ptr<SandboxWorker> _worker;
    std::vector<std::string> _requests;
    std::string _publisherId;
    std::string _securityToken;
    std::atomic<bool> _interstitialLoaded{false};
    std::atomic<bool> _rewardedLoaded{false};
    int _strip = 0; // main thread only
};

} // namespace sdk::kidoz
