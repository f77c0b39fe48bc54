#pragma once
// The bridge to the host (IExternalCmdsService) on its own scene object. Requests send a command
// out through the engine's host channel and keep their callback; the host answers by invoking the
// operations below by name on the receiver "ExternalCmdsService" (the engine checks and delivers
// them). Truth values are the text "true", compared exactly. Callbacks stay after an answer, so a
// second answer calls them again; a callback or event without a listener is skipped.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "services/bridge/IExternalCmdsService.h"

#include <string>
#include <vector>

namespace services {

class ExternalCmdsService : public engine::Component, public IExternalCmdsService {
    BV_COMPONENT(ExternalCmdsService, engine::Component)
public:
    // The receiver name hosts address.
    static constexpr const char* HostReceiverName = "ExternalCmdsService";

    engine::Signal<ExternalRecieveCmdId, const std::string&>& OnExternalCmdRecieved() override { return _onReceived; }
    void Send(ExternalSendingCmdId cmdId) override;
    void GetAutentificationState(BoolCallback result) override;
    void TryToLogin(BoolCallback result) override;
    void GetRateAvailiableState(BoolCallback result) override;
    void ShowRateNativeDialog() override;
    void GetCurrentLang(TextCallback result) override;
    void GetCurrentDomain(TextCallback domain) override;

    // Operations the host invokes.
    void Recieve(const std::string& cmd);
    void SetUserAutentificatedState(const std::string& text);
    void UserLogined();
    void UserUnlogined();
    void OnAutentificationClose(const std::string& text);
    void SetRateAvailiableState(const std::string& text);
    void RateAvailiable();
    void RateUnavailiable();
    void SetCurrentLanguage(const std::string& text);
    void SetDomain(const std::string& text);
    void SdkInited();
    void SdkIsNotInited();
    void OnAdsInterstitialOpen();
    void OnAdsInterstitialClose();
    void OnAdsInterstitialFailed();
    void OnAdsRewardOpen();
    void OnAdsRewardRecieved();
    void OnAdsRewardClose();
    void OnAdsRewardFailed(const std::string& text);

    void Awake() override;
    void OnDestroy() override;

private:
    void Raise(ExternalRecieveCmdId id, const std::string& text) const { _onReceived.Raise(id, text); }
    static void Answer(const BoolCallback& callback, bool value);

    engine::Signal<ExternalRecieveCmdId, const std::string&> _onReceived;
    BoolCallback _getAutentificationStateCallback;
    BoolCallback _tryToLoginCallback;
    BoolCallback _getRateAvailiableStateCallback;
    std::vector<TextCallback> _getCurrentLangCallback;
    TextCallback currentDomainGeted;
};

} // namespace services
