#pragma once
// Delivers a host's messages (IHostChannel) to the receivers registered by name, on the main thread
// at the start of a frame, and passes the game's calls out to the host. Only a registered receiver
// is reachable, and only through a handler its type declares (BV_REFLECT's Handler) that takes no
// argument or one text. A message for anything else, an argument that is longer than
// MaxArgumentBytes, is not UTF-8 or holds control characters, or that a handler does not take, is
// refused with an error-log line and a refusal sent back to the host; nothing is called.
// Without a channel (no host) calls out are ignored and nothing arrives.
#include "engine/core/Ref.h"
#include "engine/platform/HostChannel.h"

#include <map>
#include <string>

namespace engine {

class Component;

class HostMessenger {
public:
    // Hosts answer with short texts (a language, a domain, "true"); longer ones are refused.
    static constexpr size_t MaxArgumentBytes = 256;

    explicit HostMessenger(IHostChannel* channel = nullptr) : _channel(channel) {}

    [[nodiscard]] bool HasHost() const { return _channel != nullptr; }
    void CallHost(const std::string& function);
    // `receiver` answers messages for `name` from now on (a later one replaces it).
    void AddReceiver(const std::string& name, Component& receiver);
    // Ends `receiver`'s registration under `name` (another receiver's stays).
    void RemoveReceiver(const std::string& name, const Component& receiver);

    // Takes every waiting message from the channel and delivers each.
    void DeliverWaiting();
    // Checks and delivers one message; false when it was refused.
    bool Deliver(const HostMessage& message);

private:
    void Refuse(const std::string& reason);
    IHostChannel* _channel;
    std::map<std::string, Ref<Component>> _receivers;
};

} // namespace engine
