#pragma once
// The channel to a host that embeds the game (a portal's web page, or on desktop a host process
// that started the game). Outgoing: calls of the host's functions by name. Incoming: messages that
// ask for one operation of a named scene object, with at most one text argument. The engine's
// HostMessenger checks and delivers them on the main thread.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct HostMessage {
    std::string target;                  // name the receiver registered under
    std::string operation;               // handler name
    std::optional<std::string> argument; // none, or one text (possibly empty)
    std::string refused;                 // set by a channel for a message it could not read
};

class IHostChannel {
public:
    virtual ~IHostChannel() = default;
    // Asks the host to run its function `name`, without arguments. Nothing comes back here.
    virtual void CallHost(const std::string& name) = 0;
    // Messages that arrived since the last call, oldest first. Called on the main thread.
    virtual std::vector<HostMessage> TakeMessages() = 0;
    // Tells the host that a message of its was refused and why.
    virtual void ReportRefusal(const std::string& reason) = 0;
};

} // namespace engine
