#pragma once
// Drives the consent platform: refreshes the consent information at start (retrying every
// UPDATE_CONSENT_ERROR_DELAY seconds until it succeeds), keeps a consent form loaded whenever the
// platform has one, shows it once on its own when consent is required, and again on Revoke.
// Platform callbacks arrive on the platform's thread and are handed to the main thread before they
// touch anything; one that arrives after this object is gone is dropped.
//
// Its log lines read "AdmobConsentManager - " and the text (info level).
#include "consent/IConsentImplementation.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "sdk/consent/ConsentPlatform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace consent {

class AdmobConsentImplementation final : public IConsentImplementation {
public:
    static constexpr float UPDATE_CONSENT_ERROR_DELAY = 15.0f;
    static constexpr float LOAD_FORM_ERROR_DELAY = 15.0f;

    using Completion = std::function<void(bool success, const std::string& error)>;

    // The platform outlives this object.
    explicit AdmobConsentImplementation(sdk::consent::IConsentPlatform& platform);
    ~AdmobConsentImplementation() override;

    [[nodiscard]] std::string ScriptName() const { return "AdmobConsentManager"; }

    engine::Signal<>& OnUpdateStatus() override { return _onUpdateStatus; }
    [[nodiscard]] bool IsNeedRevokeButton() const override;
    void Init(services::IMainThreadExecutor& mainThreadExecutor, engine::Component& coroutinePlayer) override;
    void Revoke() override;
    [[nodiscard]] std::string DebugStatus() const override;
    void DebugReset() override;
    void DebugUpdate() override;
    void DebugLoadForm() override;
    void DebugShowForm() override;

    void UpdateConsentInfo(Completion onComplete);
    void LoadConsentForm(Completion onLoad);
    void ShowConsentForm(Completion onShow);

    [[nodiscard]] bool IsFormLoaded() const { return consentForm != nullptr; }
    [[nodiscard]] sdk::consent::IConsentPlatform& Platform() const { return *_platform; }

private:
    void ScriptLog(std::string_view text) const;
    void OnConsentInfoUpdated(const sdk::consent::MaybeError& error);
    void OnLoadConsentForm(sdk::consent::ConsentFormPtr form, const sdk::consent::MaybeError& error);
    void OnShowConsentFrom(const sdk::consent::MaybeError& error);
    void ToMainThread(std::function<void()> action);
    engine::Routine CorStart();

    sdk::consent::ConsentFormPtr consentForm;
    services::IMainThreadExecutor* mainThreadExecutor = nullptr;
    engine::Ref<engine::Component> coroutinePlayer;
    engine::Signal<> _onUpdateStatus;
    Completion onUpdateConsentInfo, onLoadConsentForm, onShowConsentFrom;

    sdk::consent::IConsentPlatform* _platform;
    engine::RoutineHandle _corStart;
    engine::Lifetime _life;
};

} // namespace consent
