#pragma once
// The channel to a host that embeds the game (a game portal's page): commands out, answers and
// notifications back. Answers arrive later, on the main thread, when the host calls back.
#include "engine/core/Signal.h"
#include "services/bridge/ExternalRecieveCmdId.h"
#include "services/bridge/ExternalSendingCmdId.h"

#include <functional>
#include <string>

namespace services {

class IExternalCmdsService {
public:
    using BoolCallback = std::function<void(bool)>;
    using TextCallback = std::function<void(const std::string&)>;

    virtual ~IExternalCmdsService() = default;

    // Every incoming command (and the language and domain answers) with its text.
    virtual engine::Signal<ExternalRecieveCmdId, const std::string&>& OnExternalCmdRecieved() = 0;
    virtual void Send(ExternalSendingCmdId cmdId) = 0;
    virtual void GetAutentificationState(BoolCallback result) = 0;
    virtual void TryToLogin(BoolCallback result) = 0;
    virtual void GetRateAvailiableState(BoolCallback result) = 0;
    virtual void ShowRateNativeDialog() = 0;
    // Callers accumulate: every one is called on each language answer.
    virtual void GetCurrentLang(TextCallback result) = 0;
    virtual void GetCurrentDomain(TextCallback domain) = 0;
};

} // namespace services
