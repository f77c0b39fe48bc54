#pragma once
// How the sandbox SDKs behave, per network and ad format and for the consent platform. Read once
// from the sandbox file "sandbox-sdks.json": the persistent data folder's copy first, else the
// resource of that name (an overlay folder may hold one); docs/sandbox-sdks.md describes it. Every
// key may be left out; the defaults fill every ad after about a second and ask for consent on the
// first run. Tests build a script in code and hand it to the sandbox.
#include <map>
#include <string>

namespace engine {
class Resources;
}

namespace sdk {

// One ad format of one network.
struct SandboxAdScript {
    bool fill = true;            // false: every load ends with the load error below
    double latencySeconds = 1.0; // from the load request to its answer
    int loadErrorCode = 3;
    std::string loadErrorMessage = "No fill.";
    bool noOffers = false;  // with fill false, networks that tell it apart answer "no offers" instead
    bool showFails = false; // the ad fails to open when shown
    int showErrorCode = 1;
    std::string showErrorMessage = "The ad failed to show.";
    bool grantsReward = true;   // rewarded formats: earned once the ad has run its length
    double lengthSeconds = 5.0; // the countdown on the ad
    double closableAfter = 5.0; // the close button appears then; never later than 5 seconds
    bool closesItself = false;  // ends on its own at the end of its length
    bool losesWindow = false;   // its window goes without a close event (a stuck SDK)
};

struct SandboxConsentScript {
    bool consentRequired = true; // the device is in a region where consent is required
    std::string storedDecision;  // "", "consent" or "refuse": overrides the decision kept on the device
    int refreshErrors = 0;       // the first refreshes that fail
    int refreshErrorCode = 2;
    std::string refreshErrorMessage = "Error making request: network unreachable.";
    int formLoadErrors = 0; // the first form loads that fail
    int formLoadErrorCode = 1;
    std::string formLoadErrorMessage = "Form load failed.";
    double latencySeconds = 0.3; // refresh and form load answers
};

struct SandboxScript {
    // network ("admob") -> format ("interstitial", "rewarded", "rewardedInterstitial", "appOpen",
    // "banner"); a format not named plays the defaults.
    std::map<std::string, std::map<std::string, SandboxAdScript>> ads;
    SandboxConsentScript consent;
    std::string source = "defaults"; // where it was read from, for the log

    [[nodiscard]] SandboxAdScript Ad(const std::string& network, const std::string& format) const;

    static constexpr const char* kFileName = "sandbox-sdks.json";

    // The data folder's file, else the resource, else the defaults. A broken file is logged (file
    // and place) and the defaults play.
    static SandboxScript Load(const std::string& dataFolder, const engine::Resources* resources);
    // From JSON text; false with `error` naming the place of the first bad value.
    static bool Parse(const std::string& text, SandboxScript& out, std::string& error);
};

} // namespace sdk
