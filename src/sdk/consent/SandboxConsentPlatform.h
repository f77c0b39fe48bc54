#pragma once
// The consent platform's sandbox: behaves as the platform does where the consent service can feel
// it. The region and the failures come from the sandbox script; the decision the player gives on
// the sandbox form is kept on the device (a small file in the persistent data folder), as the
// platform keeps it, so a second run starts with it. Callbacks arrive on the sandbox worker.
//
// A decision either way ("Consent", "Do not consent", or the options page) is a gathered decision:
// the status reads Obtained and ads may be requested (without consent they are limited ads).
#include "engine/core/Ref.h"
#include "sdk/consent/ConsentPlatform.h"
#include "sdk/sandbox/SandboxScript.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace sdk {
class SandboxStage;
class SandboxWorker;
} // namespace sdk

namespace sdk::consent {

class SandboxConsentPlatform final : public IConsentPlatform,
                                     public std::enable_shared_from_this<SandboxConsentPlatform> {
public:
    // `decisionFile`: where the decision is kept (empty: not kept). `stage` may be null (no form is
    // then shown: a show ends with an error).
    SandboxConsentPlatform(SandboxConsentScript script, std::string decisionFile, SandboxStage* stage,
                           std::string appName = "This app");
    ~SandboxConsentPlatform() override;

    void RequestConsentInfoUpdate(const RequestParameters& parameters, std::function<void(MaybeError)> onDone) override;
    [[nodiscard]] ConsentStatus Status() const override;
    [[nodiscard]] bool CanRequestAds() const override;
    [[nodiscard]] bool IsConsentFormAvailable() const override;
    void LoadConsentForm(std::function<void(ConsentFormPtr, MaybeError)> onLoaded) override;
    void Reset() override;
    void Shutdown() override;

    // The decision kept now: "", "consent" or "refuse".
    [[nodiscard]] std::string Decision() const;
    // Refreshes and form loads asked for so far.
    [[nodiscard]] int Refreshes() const;
    [[nodiscard]] int FormLoads() const;
    [[nodiscard]] SandboxWorker& Worker() { return *_worker; }

private:
    class Form;
    void ShowForm(std::function<void(MaybeError)> onDismissed);
    void Store(const std::string& decision);

    mutable std::mutex _lock;
    SandboxConsentScript _script;
    std::string _decisionFile;
    std::string _appName;
    std::string _decision;
    // A refresh succeeded since start or the last reset; shared with the worker's work.
    std::shared_ptr<std::atomic<bool>> _refreshed = std::make_shared<std::atomic<bool>>(false);
    int _refreshes = 0;
    int _formLoads = 0;
    engine::Ref<SandboxStage> _stage;
    std::shared_ptr<SandboxWorker> _worker;
};

} // namespace sdk::consent
