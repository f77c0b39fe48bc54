#pragma once
// The consent service as the cheat panel sees it.
namespace consent {

class IConsentImplementation;

class IConsentServiceDebug {
public:
    virtual ~IConsentServiceDebug() = default;
    // The current implementation, or null.
    [[nodiscard]] virtual IConsentImplementation* Implementation() const = 0;
};

} // namespace consent
