#pragma once
// The consent platform as the consent service calls it: a refresh of the consent information, the
// status and whether ads may be requested, and a consent form to load and show. Written from what
// the consent service needs; on a device it sits over the platform SDK, on desktop over the sandbox.
//
// Completion callbacks arrive on a thread of the platform, never on the caller's: the caller hands
// them to its main thread. Queries answer at once on any thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk::consent {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
[[nodiscard]] const char* ConsentStatusName(ConsentStatus status);

struct FormError {
    int code = 0;
    std::string message;
};
using MaybeError = std::optional<FormError>;

struct DebugSettings {
    bool debugGeographyEnabled = false;
    std::vector<std::string> testDeviceHashedIds;
};

struct RequestParameters {
    bool tagForUnderAgeOfConsent = false;
    DebugSettings debugSettings;
};

// A loaded form; shown at most once (a shown form is used up).
class IConsentForm {
public:
    virtual ~IConsentForm() = default;
    // Main thread. The callback comes when the user has dismissed the form (or it failed to show).
    virtual void Show(std::function<void(MaybeError)> onDismissed) = 0;
};
using ConsentFormPtr = std::shared_ptr<IConsentForm>;

class IConsentPlatform {
public:
    virtual ~IConsentPlatform() = default;

    virtual void RequestConsentInfoUpdate(const RequestParameters& parameters,
                                          std::function<void(MaybeError)> onDone) = 0;
    [[nodiscard]] virtual ConsentStatus Status() const = 0;
    [[nodiscard]] virtual bool CanRequestAds() const = 0;
    [[nodiscard]] virtual bool IsConsentFormAvailable() const = 0;
    // The callback gets the form, or none and the error.
    virtual void LoadConsentForm(std::function<void(ConsentFormPtr, MaybeError)> onLoaded) = 0;
    // Forgets the decision kept on the device; the status reads Unknown until the next refresh.
    virtual void Reset() = 0;
    // No callback runs after this returns (called by the owner of the callbacks before it goes).
    virtual void Shutdown() = 0;
};

} // namespace sdk::consent
