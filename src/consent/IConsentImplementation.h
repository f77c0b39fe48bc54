#pragma once
// What drives one consent platform for the consent service; main thread only.
#include "engine/core/Signal.h"

#include <string>

namespace engine {
class Component;
}

namespace services {
class IMainThreadExecutor;
}

namespace consent {

class IConsentImplementation {
public:
    virtual ~IConsentImplementation() = default;
    // Raised after a consent information refresh and after the form was dismissed.
    virtual engine::Signal<>& OnUpdateStatus() = 0;
    // The user has a decision that can be changed.
    [[nodiscard]] virtual bool IsNeedRevokeButton() const = 0;
    // Starts; called once. The routine host runs the start-up routine.
    virtual void Init(services::IMainThreadExecutor& mainThreadExecutor, engine::Component& coroutinePlayer) = 0;
    virtual void Revoke() = 0;
    // Multi-line status for the cheat panel.
    [[nodiscard]] virtual std::string DebugStatus() const = 0;
    virtual void DebugReset() = 0;
    virtual void DebugUpdate() = 0;
    virtual void DebugLoadForm() = 0;
    virtual void DebugShowForm() = 0;
};

} // namespace consent
