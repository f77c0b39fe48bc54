#pragma once
// The general cheat panel's report of the application, the device and the display: what the
// platform tells, written line by line; values the platform does not have read "n/a" or "Unknown".
#include <string>
#include <vector>

namespace cheats {

struct GeneralReport {
    std::string appId = "n/a";
    std::string version = "n/a";
    std::string engineName = "Brightvale";
    std::string engineVersion = "n/a";
    std::string systemLanguage = "Unknown";
    std::string platform = "Unknown";
    std::string companyName = "n/a";
    std::string productName = "n/a";
    std::string internetReachability = "NotReachable";
    std::string buildGuid = "n/a";
    std::string installMode = "Unknown";
    std::string installerName = "n/a";
    std::string batteryLevel = "n/a";
    std::string batteryStatus = "Unknown";
    std::string deviceModel = "n/a";
    std::string deviceType = "Unknown";
    std::string deviceName = "n/a";
    std::string operatingSystem = "n/a";
    int processorCount = 0;
    std::string npotSupport = "Unknown";
    std::string processorFrequency = "n/a";
    std::string deviceUniqueIdentifier = "n/a";
    int sdkLevel = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    std::string screenOrientation = "Unknown";
    std::string graphicsUvStartsAtTop = "n/a";
    std::string graphicsDeviceName = "n/a";
    std::string graphicsDeviceType = "n/a";
    std::string graphicsMemorySize = "n/a";
    std::string graphicsDeviceId = "n/a";

    // The facts of the running game (engine, platform, settings); the application's id and name come
    // from its configuration, given by the caller.
    [[nodiscard]] static GeneralReport FromPlatform();

    [[nodiscard]] std::vector<std::string> Lines() const;
    // The lines joined by line breaks.
    [[nodiscard]] std::string Text() const;
};

} // namespace cheats
