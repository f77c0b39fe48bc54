/*
 * Collects the facts about a desktop Linux host once, in the constructor, and returns copies of
 * them from Facts. The device id comes from a file in the data folder: it is read, checked with
 * IsUuid and, if it does not pass, replaced by a new one that is written back. Model, system name
 * and locale come from a DMI file, uname and the environment, each with a fixed fallback. The
 * setters in the header overwrite the same stored facts, so later Facts calls show the change.
 */
#include "engine/platform/desktop/DesktopDeviceInfo.h"

#include "engine/core/Log.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/random.h>
#include <sys/utsname.h>

namespace engine {
namespace {

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    // Both ends are indexes, hence the + 1: in " a\n" first and last are both 1, which gives a
    // length of 1.
    return std::string(s.substr(first, last - first + 1));
}

bool AllOf(std::string_view s, int (*pred)(int)) {
    // The loop variable is unsigned because the ctype predicates are undefined for negative
    // values, which a plain char above 127 could become.
    for (unsigned char c : s)
        if (!pred(c)) return false;
    return true;
}

std::string ReadIdFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    // A missing file, an empty one and a blank first line all end as an empty string, which
    // LoadOrCreateId takes for a first run.
    std::string line;
    std::getline(in, line);
    return Trim(line);
}

// Written beside and renamed over, so a crash leaves either the old file or the new one.
bool WriteIdFile(const std::string& path, const std::string& id) {
    const std::string temp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(temp, std::ios::trunc);
        if (!out) return false;
        out << id << '\n';
        // Output is buffered, so a full disk may show only at the flush; checking after it keeps a
        // cut-off file from replacing the old one.
        out.flush();
        if (!out) return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::string LoadOrCreateId(const std::string& dataFolder) {
    if (dataFolder.empty()) {
        Log::Error("DesktopDeviceInfo: no data folder, the device id lasts for this run only");
        return DesktopDeviceInfo::NewUuid();
    }
    std::string folder = dataFolder;
    if (folder.back() != '/') folder += '/';
    const std::string path = folder + DesktopDeviceInfo::IdFileName;
    std::string id = ReadIdFile(path);
    if (DesktopDeviceInfo::IsUuid(id)) return id;
    // Only text that fails the check is logged here; an empty result is normal on a first run.
    // Either way the file is then overwritten.
    if (!id.empty()) Log::Error("DesktopDeviceInfo: '" + path + "' holds no device id, making a new one");
    id = DesktopDeviceInfo::NewUuid();
    if (!WriteIdFile(path, id))
        Log::Error("DesktopDeviceInfo: cannot write '" + path + "', the device id lasts for this run only");
    return id;
}

} // namespace

DesktopDeviceInfo::DesktopDeviceInfo(const std::string& dataFolder) {
    _facts.uniqueId = LoadOrCreateId(dataFolder);
    _facts.model = ModelFromFile("/sys/devices/virtual/dmi/id/product_name");
    _facts.operatingSystem = OperatingSystemName();
    _facts.osLevel = 0;
    _facts.dpi = 160;
    _facts.locale = LocaleFromEnvironment();
    _facts.safeArea = {};
}

DeviceFacts DesktopDeviceInfo::Facts() const { return _facts; }

std::string DesktopDeviceInfo::LocaleFromPosix(std::string_view posix) {
    // language[_territory][.codeset][@modifier]
    const std::string_view name = posix.substr(0, posix.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return "en-US";
    // For "de_DE.UTF-8" the name is "de_DE" and sep is 2, so language is "de" and region "DE".
    const size_t sep = name.find_first_of("_-");
    std::string language(name.substr(0, sep));
    std::string region(sep == std::string_view::npos ? std::string_view() : name.substr(sep + 1));
    if (language.size() < 2 || language.size() > 3 || !AllOf(language, [](int c) { return std::isalpha(c); }))
        return "en-US";
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A bare language is valid without a region, unlike "de_", whose empty region fails the checks
    // below.
    if (sep == std::string_view::npos) return language;
    // A region is two letters or three digits, so "es_419" gives "es-419". With any other region
    // the language is dropped too: "fr_FRA" gives "en-US", not "fr".
    const bool letters = region.size() == 2 && AllOf(region, [](int c) { return std::isalpha(c); });
    const bool digits = region.size() == 3 && AllOf(region, [](int c) { return std::isdigit(c); });
    if (!letters && !digits) return "en-US";
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return language + "-" + region;
}

std::string DesktopDeviceInfo::LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides, even if it can't be used: LC_ALL=C
        // gives "en-US" although LANG may hold "de_DE".
        if (value && value[0] != '\0') return LocaleFromPosix(value);
    }
    return "en-US";
}

std::string DesktopDeviceInfo::ModelFromFile(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    line = Trim(line);
    return line.empty() ? "Desktop" : line;
}

std::string DesktopDeviceInfo::OperatingSystemName() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

bool DesktopDeviceInfo::IsUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Dashes sit between groups of 8, 4, 4, 4 and 12 hex digits, 32 digits and 4 dashes in
        // all. Either letter case passes, and the version and variant bits are not checked.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

std::string DesktopDeviceInfo::NewUuid() {
    unsigned char bytes[16];
    // An error and a short read are handled alike: all 16 bytes are drawn again from
    // random_device.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        std::random_device rd;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(rd());
    }
    // The mask keeps the low four bits and the OR sets the high ones: 0xab becomes 0x4b. In the
    // variant byte six bits stay random, so 0xff becomes 0xbf.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    // 36 characters and the closing null.
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return out;
}

} // namespace engine
