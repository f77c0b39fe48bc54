/*
 * Fills a record of strings and numbers from the engine, the build target and the standard
 * library, then writes it out as text. FromPlatform assigns just the fields it has a source for,
 * so the rest keep the defaults of their declarations. Lines reads the fields afresh on every
 * call, which lets a caller set more of them, such as appId, after FromPlatform and before asking
 * for the text.
 */
#include "cheats/GeneralReport.h"

#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/platform/Device.h"

#include <sstream>
#include <thread>

namespace cheats {

namespace {

// The final return is reached by a value outside the three named cases, such as one cast from an
// integer.
std::string Reachability(engine::NetworkReachability r) {
    switch (r) {
    case engine::NetworkReachability::NotReachable:
        return "NotReachable";
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
        return "ReachableViaCarrierDataNetwork";
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
        return "ReachableViaLocalAreaNetwork";
    }
    return "Unknown";
}

// A default stream keeps six significant digits and drops trailing zeros: 16:9 reads 1.77778 and 2
// reads 2, where std::to_string would give 2.000000.
std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

} // namespace

GeneralReport GeneralReport::FromPlatform() {
    GeneralReport r;
    engine::Engine& e = engine::Engine::Get();
#if defined(__ANDROID__)
    // Android compilers define __linux__ too, so this branch has to be tested first; otherwise a
    // phone would report LinuxPlayer and Desktop. On other targets both fields stay "Unknown".
    r.platform = "Android";
    r.deviceType = "Handheld";
#elif defined(__linux__)
    r.platform = "LinuxPlayer";
    r.deviceType = "Desktop";
#endif
    r.systemLanguage = engine::Application::SystemLanguage();
    r.companyName = e.GetSettings().String("publisherName", "n/a");
    if (e.Facilities().reachability) r.internetReachability = Reachability(e.Facilities().reachability->Reachability());
    r.installMode = e.Options().developmentBuild ? "DeveloperBuild" : "Unknown";
    if (e.Facilities().device) {
        const engine::DeviceFacts facts = e.Facilities().device->Facts();
        // An empty fact does not replace the "n/a" default. The OS level has no such check and is
        // copied as it is.
        if (!facts.model.empty()) r.deviceModel = facts.model;
        if (!facts.operatingSystem.empty()) r.operatingSystem = facts.operatingSystem;
        if (!facts.uniqueId.empty()) r.deviceUniqueIdentifier = facts.uniqueId;
        r.sdkLevel = facts.osLevel;
    }
    // The standard lets this call return 0 when the count cannot be determined.
    r.processorCount = static_cast<int>(std::thread::hardware_concurrency());
    // The software renderer draws textures of any size.
    r.npotSupport = "Full";
    const engine::Vec2i size = e.ScreenSize();
    r.screenWidth = size.x;
    r.screenHeight = size.y;
    // Derived from the size alone: 1080x1920 and a square screen are "Portrait", 1920x1080 is
    // "LandscapeLeft". A screen turned the other way round is not told apart.
    r.screenOrientation = size.y >= size.x ? "Portrait" : "LandscapeLeft";
    return r;
}

std::vector<std::string> GeneralReport::Lines() const {
    // The cast comes before the division, as 1920 / 1080 in integers would give 1. A height of
    // zero, the default, gives "n/a" instead of a division by zero.
    const std::string aspect = screenHeight > 0 ? Number(static_cast<float>(screenWidth) / screenHeight) : "n/a";
    return {
        ">>>APPLICATION INFO:",
        "AppId = " + appId,
        "version = " + version,
        engineName + "Version =" + engineVersion,
        "systemLanguage = " + systemLanguage,
        "OS = " + platform,
        "companyName = " + companyName,
        "productName = " + productName,
        "InternetActive = " + internetReachability,
        "buildGUID = " + buildGuid,
        "installMode = " + installMode,
        "installerName = " + installerName,
        "",
        ">>>SYSTEM INFO:",
        "batteryLevel = " + batteryLevel,
        "batteryStatus = " + batteryStatus,
        "deviceModel = " + deviceModel,
        "deviceType = " + deviceType,
        "deviceName = " + deviceName,
        "operatingSystem = " + operatingSystem,
        "processorCount = " + std::to_string(processorCount),
        "npotSupport = " + npotSupport,
        "processorFrequency = " + processorFrequency,
        "deviceUniqueIdentifier = " + deviceUniqueIdentifier,
        "unsupportedIdentifier = n/a",
        "Android SDK level = " + std::to_string(sdkLevel),
        "",
        ">>>VIDEO INFO:",
        "ScreenResolution = " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight),
        "AspectRatio = " + aspect,
        "ScreenOrientation = " + screenOrientation,
        "graphicsUVStartsAtTop = " + graphicsUvStartsAtTop,
        "graphicsDeviceName = " + graphicsDeviceName,
        "graphicsDeviceType = " + graphicsDeviceType,
        "graphicsMemorySize = " + graphicsMemorySize,
        "graphicsDeviceID = " + graphicsDeviceId,
    };
}

std::string GeneralReport::Text() const {
    std::string out;
    for (const auto& line : Lines()) out += line + "\n";
    return out;
}

} // namespace cheats
