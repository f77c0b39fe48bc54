#pragma once
// The Google ad SDK's sandbox: every load is answered on the sandbox worker after the scripted
// latency, with an ad or the scripted error; a shown ad is drawn by the engine on the sandbox
// stage as an unmistakable test ad, and its events (opened, failed to open, reward, closed) come
// back on the worker, as the real SDK's do. Banners are labelled strips of the real banner height.
// What the adapter asked for (the request configuration, each request's extras) is kept for tests.
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "sdk/admob/AdmobSdk.h"
#include "sdk/sandbox/SandboxScript.h"

#include <memory>
#include <mutex>
#include <vector>

namespace sdk {
class SandboxStage;
class SandboxWorker;
} // namespace sdk

namespace sdk::admob {

class SandboxAdmobSdk final : public IAdmobSdk, public std::enable_shared_from_this<SandboxAdmobSdk> {
public:
    static constexpr const char* kNetwork = "admob";

    // `stage` may be null: nothing is drawn and a show fails to open.
    SandboxAdmobSdk(SandboxScript script, SandboxStage* stage);
    ~SandboxAdmobSdk() override;

    [[nodiscard]] std::string Version() const override { return "sandbox"; }
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(std::function<void()> onInitialized) override;
    void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded,
              Orientation orientation = Orientation::Portrait) override;
    [[nodiscard]] AdSize AnchoredAdaptiveBannerSize(int widthPixels) const override;
    BannerViewPtr CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
    void SetAppStateListener(std::function<void(AppState)> listener) override;
    void Shutdown() override;

    // What was asked, for tests.
    struct Request {
        std::string format; // "interstitial", ..., "banner"
        std::string adUnitId;
        AdRequest request;
    };
    [[nodiscard]] std::vector<Request> Requests() const;
    [[nodiscard]] std::optional<RequestConfiguration> Configuration() const;
    [[nodiscard]] int Initializations() const;
    // The script in force; a test may change it between loads.
    void SetScript(SandboxScript script);
    [[nodiscard]] SandboxAdScript Script(const std::string& format) const;
    [[nodiscard]] SandboxWorker& Worker() { return *_worker; }
    [[nodiscard]] SandboxStage* Stage() const { return _stage.Get(); }
    // Raises the app-state change as the device would (tests; the engine's pause does the same).
    void RaiseAppState(AppState state);

private:
    class FullscreenAd;
    class BannerView;
    friend class FullscreenAd;
    friend class BannerView;

    mutable std::mutex _lock;
    SandboxScript _script;
    engine::Ref<SandboxStage> _stage;
    std::shared_ptr<SandboxWorker> _worker;
    std::optional<RequestConfiguration> _configuration;
    std::vector<Request> _requests;
    int _initializations = 0;
    // Shared with the worker's work, which must never hold the SDK itself.
    struct AppStateBox {
        std::mutex lock;
        std::function<void(AppState)> listener;
    };
    std::shared_ptr<AppStateBox> _appState = std::make_shared<AppStateBox>();
    engine::Subscription _pause;
};

} // namespace sdk::admob
