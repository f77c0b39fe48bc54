#pragma once
// The consent service as the game and the ad adapters see it.
#include "engine/core/Signal.h"

namespace consent {

class IConsentService {
public:
    virtual ~IConsentService() = default;
    // Raised when the consent status may have changed.
    virtual engine::Signal<>& OnUpdate() = 0;
    [[nodiscard]] virtual bool IsNeedForThisStore() const = 0;
    [[nodiscard]] virtual bool IsNeedRevokeButton() const = 0;
    // Shows the consent form again.
    virtual void Revoke() = 0;
};

} // namespace consent
