#pragma once
// The debug view of the ad service (the cheat panel lists these adapters and drives them directly).
#include "ads/core/IAdsImplementation.h"

namespace ads {

class IAdsDebugInfo {
public:
    virtual ~IAdsDebugInfo() = default;
    // Every adapter the set builder made, used or not, in the builder's order.
    [[nodiscard]] virtual const ImplList& Implementations() const = 0;
};

} // namespace ads
