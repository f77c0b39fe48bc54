/*
 * Exchanges named commands with the host application. Requests store their callback and send a
 * command name; the host's answer arrives later through a reflected handler, which calls the
 * stored callback, raises an event, or does both. The service has to be registered as a receiver,
 * which Awake does, before such answers can reach it. Login, rating and domain requests keep one
 * callback each, while language requests keep a list.
 */
#include "services/bridge/ExternalCmdsService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace services {

// Handlers are registered under strings, so renaming a method does not rename its message. The
// spelling of these strings has to match what the host sends.
BV_REFLECT(ExternalCmdsService) {
    t.Handler("Recieve", &ExternalCmdsService::Recieve);
    t.Handler("SetUserAutentificatedState", &ExternalCmdsService::SetUserAutentificatedState);
    t.Handler("UserLogined", &ExternalCmdsService::UserLogined);
    t.Handler("UserUnlogined", &ExternalCmdsService::UserUnlogined);
    t.Handler("OnAutentificationClose", &ExternalCmdsService::OnAutentificationClose);
    t.Handler("SetRateAvailiableState", &ExternalCmdsService::SetRateAvailiableState);
    t.Handler("RateAvailiable", &ExternalCmdsService::RateAvailiable);
    t.Handler("RateUnavailiable", &ExternalCmdsService::RateUnavailiable);
    t.Handler("SetCurrentLanguage", &ExternalCmdsService::SetCurrentLanguage);
    t.Handler("SetDomain", &ExternalCmdsService::SetDomain);
    t.Handler("SdkInited", &ExternalCmdsService::SdkInited);
    t.Handler("SdkIsNotInited", &ExternalCmdsService::SdkIsNotInited);
    t.Handler("OnAdsInterstitialOpen", &ExternalCmdsService::OnAdsInterstitialOpen);
    t.Handler("OnAdsInterstitialClose", &ExternalCmdsService::OnAdsInterstitialClose);
    t.Handler("OnAdsInterstitialFailed", &ExternalCmdsService::OnAdsInterstitialFailed);
    t.Handler("OnAdsRewardOpen", &ExternalCmdsService::OnAdsRewardOpen);
    t.Handler("OnAdsRewardRecieved", &ExternalCmdsService::OnAdsRewardRecieved);
    t.Handler("OnAdsRewardClose", &ExternalCmdsService::OnAdsRewardClose);
    t.Handler("OnAdsRewardFailed", &ExternalCmdsService::OnAdsRewardFailed);
}

namespace {
// Only the exact lower-case word counts: "True", "1" and an empty text all read as false.
bool IsTrue(const std::string& text) { return text == "true"; }
} // namespace

void ExternalCmdsService::Awake() { engine::Engine::Get().Host().AddReceiver(HostReceiverName, *this); }

void ExternalCmdsService::OnDestroy() {
    // TryGet allows for the engine being gone already when the component is destroyed during
    // shutdown.
    if (auto* e = engine::Engine::TryGet()) e->Host().RemoveReceiver(HostReceiverName, *this);
}

// The callback stays stored after the call, so a repeated answer from the host calls it again
// until another request replaces it.
void ExternalCmdsService::Answer(const BoolCallback& callback, bool value) {
    if (callback) callback(value);
}

void ExternalCmdsService::Send(ExternalSendingCmdId cmdId) {
    const std::string_view name = ExternalSendingCmdIdName(cmdId);
    // An id without a name is logged and not sent, so a callback stored for it would get no
    // answer.
    if (name.empty()) {
        engine::Log::Error("ExternalCmdsService: no command " + std::to_string(static_cast<int32_t>(cmdId)));
        return;
    }
    engine::Engine::Get().Host().CallHost(std::string(name));
}

void ExternalCmdsService::GetAutentificationState(BoolCallback result) {
    // Stored before sending, so a host that answers during the call already finds it. A second
    // request made before the answer replaces the first callback, which then hears nothing.
    _getAutentificationStateCallback = std::move(result);
    Send(ExternalSendingCmdId::GetAutentificationState);
}

void ExternalCmdsService::TryToLogin(BoolCallback result) {
    _tryToLoginCallback = std::move(result);
    Send(ExternalSendingCmdId::ShowAutentification);
}

void ExternalCmdsService::GetRateAvailiableState(BoolCallback result) {
    _getRateAvailiableStateCallback = std::move(result);
    Send(ExternalSendingCmdId::GetRateAvailiableState);
}

void ExternalCmdsService::ShowRateNativeDialog() { Send(ExternalSendingCmdId::ShowRateNative); }

void ExternalCmdsService::GetCurrentLang(TextCallback result) {
    // Callbacks add up here instead of replacing one another, and none is removed after an answer.
    // If A asks and then B asks before any reply, two commands go out and each reply calls both.
    // An empty callback is not stored, but the request is still sent.
    if (result) _getCurrentLangCallback.push_back(std::move(result));
    Send(ExternalSendingCmdId::GetCurrentLanguage);
}

void ExternalCmdsService::GetCurrentDomain(TextCallback domain) {
    currentDomainGeted = std::move(domain);
    Send(ExternalSendingCmdId::GetCurrentDomain);
}

void ExternalCmdsService::Recieve(const std::string& cmd) {
    const auto id = ParseExternalRecieveCmdId(cmd);
    if (!id) {
        engine::Log::Error("ExternalCmdsService: Cannot parse cmd" + engine::Log::Quote(cmd, '\0'));
        return;
    }
    // This path only raises the event with an empty text. It does not call stored callbacks, even
    // for a command whose own handler below would.
    Raise(*id, "");
}

// The state can come as text here or as one of the two messages without text below; all three
// answer the same callback. The outcome of a login attempt goes to its own callback through
// OnAutentificationClose.
void ExternalCmdsService::SetUserAutentificatedState(const std::string& text) {
    Answer(_getAutentificationStateCallback, IsTrue(text));
}
void ExternalCmdsService::UserLogined() { Answer(_getAutentificationStateCallback, true); }
void ExternalCmdsService::UserUnlogined() { Answer(_getAutentificationStateCallback, false); }
void ExternalCmdsService::OnAutentificationClose(const std::string& text) { Answer(_tryToLoginCallback, IsTrue(text)); }
void ExternalCmdsService::SetRateAvailiableState(const std::string& text) {
    Answer(_getRateAvailiableStateCallback, IsTrue(text));
}
void ExternalCmdsService::RateAvailiable() { Answer(_getRateAvailiableStateCallback, true); }
void ExternalCmdsService::RateUnavailiable() { Answer(_getRateAvailiableStateCallback, false); }

void ExternalCmdsService::SetCurrentLanguage(const std::string& text) {
    // A callback may ask again (adding to the list): call the ones registered before this answer.
    const std::vector<TextCallback> callbacks = _getCurrentLangCallback;
    for (const TextCallback& callback : callbacks) callback(text);
    // Raised even when nobody asked, so listeners also hear of a language the host sends
    // unprompted. Direct callbacks run first.
    Raise(ExternalRecieveCmdId::SetCurrentLanguage, text);
}

void ExternalCmdsService::SetDomain(const std::string& text) {
    // Unlike the language list, only the latest requester is called; the event follows either way.
    if (currentDomainGeted) currentDomainGeted(text);
    Raise(ExternalRecieveCmdId::SetDomain, text);
}

// Success and failure share the Inited id and differ only in the text, so a listener must compare
// it with "Inited" and not take the event itself as success.
void ExternalCmdsService::SdkInited() { Raise(ExternalRecieveCmdId::Inited, "Inited"); }
void ExternalCmdsService::SdkIsNotInited() { Raise(ExternalRecieveCmdId::Inited, "NotInited"); }
void ExternalCmdsService::OnAdsInterstitialOpen() { Raise(ExternalRecieveCmdId::OnAdsInterstitialOpen, ""); }
void ExternalCmdsService::OnAdsInterstitialClose() { Raise(ExternalRecieveCmdId::OnAdsInterstitialClose, ""); }
void ExternalCmdsService::OnAdsInterstitialFailed() { Raise(ExternalRecieveCmdId::OnAdsInterstitialFailed, ""); }
void ExternalCmdsService::OnAdsRewardOpen() { Raise(ExternalRecieveCmdId::OnAdsRewardOpen, ""); }
void ExternalCmdsService::OnAdsRewardRecieved() { Raise(ExternalRecieveCmdId::OnAdsRewardRecieved, ""); }
void ExternalCmdsService::OnAdsRewardClose() { Raise(ExternalRecieveCmdId::OnAdsRewardClose, ""); }
// The only ad message here that passes on text from the host; the other ad events carry an empty
// string.
void ExternalCmdsService::OnAdsRewardFailed(const std::string& text) {
    Raise(ExternalRecieveCmdId::OnAdsRewardFailed, text);
}

} // namespace services
