#pragma once
// Device facts on a desktop Linux host.
#include "engine/platform/Device.h"

#include <string>
#include <string_view>

namespace engine {

class DesktopDeviceInfo final : public IDeviceInfo {
public:
    // `dataFolder` (normally PersistentDataFolder(...)) keeps the file "device_id": a random UUID
    // made on the first run and read back afterwards. Without a usable folder the id is made
    // afresh for this run and an error is logged.
    explicit DesktopDeviceInfo(const std::string& dataFolder);

    [[nodiscard]] DeviceFacts Facts() const override;

    // The host knows the window's dpi and safe area; defaults are 160 and a zero rect (whole screen).
    void SetDpi(float dpi) { _facts.dpi = dpi; }
    // Another device's id for this run (the autoplay tool playing a given test device).
    void SetUniqueId(std::string id) { _facts.uniqueId = std::move(id); }
    void SetSafeArea(RectF safeArea) { _facts.safeArea = safeArea; }

    // "de_DE.UTF-8" -> "de-DE", "pt_BR@x" -> "pt-BR", "fr" -> "fr"; "C", "POSIX", "" or anything
    // unreadable -> "en-US".
    [[nodiscard]] static std::string LocaleFromPosix(std::string_view posixLocale);
    // The messages locale: the first non-empty of LC_ALL, LC_MESSAGES and LANG, through LocaleFromPosix.
    [[nodiscard]] static std::string LocaleFromEnvironment();
    // The first line of `path` (a DMI product name), or "Desktop" when missing or blank.
    [[nodiscard]] static std::string ModelFromFile(const std::string& path);
    // "Linux <kernel release>".
    [[nodiscard]] static std::string OperatingSystemName();
    [[nodiscard]] static bool IsUuid(std::string_view text);
    [[nodiscard]] static std::string NewUuid();

    static constexpr const char* IdFileName = "device_id";

private:
    DeviceFacts _facts;
};

} // namespace engine
