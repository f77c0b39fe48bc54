#pragma once
// The Unity Ads SDK's sandbox: the initialisation completes on the sandbox worker; every load is
// answered there after the scripted latency; a shown placement is drawn on the sandbox stage as a
// labelled test ad, and its listener hears start, failure and completion (skipped unless a
// rewarded ad ran its length) on the worker. The banner is a strip of the real banner height.
// What the adapter asked for is kept for tests.
#include "engine/core/Ref.h"
#include "sdk/sandbox/SandboxScript.h"
#include "sdk/unityads/UnityAdsSdk.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace sdk {
class SandboxStage;
class SandboxWorker;
} // namespace sdk

namespace sdk::unityads {

class SandboxUnityAdsSdk final : public IUnityAdsSdk {
public:
    static constexpr const char* kNetwork = "unityads";

    // Which format each placement is ("interstitial", "rewarded"), as the network's dashboard
    // knows; an unknown placement plays as an interstitial. `stage` may be null: nothing is drawn
    // and a show fails.
    SandboxUnityAdsSdk(SandboxScript script, SandboxStage* stage, std::map<std::string, std::string> placementFormats);
    ~SandboxUnityAdsSdk() override;

    [[nodiscard]] std::string Version() const override { return "4.9.2-sandbox"; }
    void Initialize(const std::string& gameId, bool testMode, InitializationListener listener) override;
    [[nodiscard]] bool IsInitialized() const override { return _initialized; }
    void Load(const std::string& placementId, LoadListener listener) override;
    void Show(const std::string& placementId, ShowListener listener) override;
    void SetBannerPosition(BannerPosition position) override;
    void LoadBanner(const std::string& placementId, BannerLoadOptions options) override;
    void ShowBanner(const std::string& placementId, BannerShowOptions options) override;
    void HideBanner(bool destroy) override;
    void Shutdown() override;

    // What was asked, for tests: "initialize", "load", "show", "loadBanner", "showBanner", "hideBanner".
    struct Request {
        std::string what;
        std::string placementId;
    };
    [[nodiscard]] std::vector<Request> Requests() const;
    [[nodiscard]] int Count(const std::string& what) const;
    [[nodiscard]] bool TestMode() const { return _testMode; }
    void SetScript(SandboxScript script);
    [[nodiscard]] SandboxAdScript Script(const std::string& format) const;
    [[nodiscard]] SandboxWorker& Worker() { return *_worker; }
    [[nodiscard]] int BannerStrip() const { return _strip; }

private:
    [[nodiscard]] std::string FormatOf(const std::string& placementId) const;
    void Record(const std::string& what, const std::string& placementId);

    mutable std::mutex _lock;
    SandboxScript _script;
    engine::Ref<SandboxStage> _stage;
    std::shared_ptr<SandboxWorker> _worker;
    std::map<std::string, std::string> _placementFormats;
    std::set<std::string> _loaded; // placements with an ad to show
    std::vector<Request> _requests;
    std::atomic<bool> _initialized{false};
    std::atomic<bool> _testMode{false};
    BannerPosition _bannerPosition = BannerPosition::BottomCenter;
    int _strip = 0; // main thread only
    std::function<void()> _hidden;
};

} // namespace sdk::unityads
