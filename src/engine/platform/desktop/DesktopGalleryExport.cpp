/*
 * Finds the user's pictures folder and manages picture files in album folders below it.
 * ReservePicture claims a name by creating an empty file and returns its path, so the picture is
 * to be written over that file. Publish then only logs, as the file is already in its final place,
 * while Abandon deletes it. A failed reservation returns an empty path and puts the reason in
 * error.
 */
#include "engine/platform/desktop/DesktopGalleryExport.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

std::string DesktopGalleryExport::PicturesFromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // The first line with the key settles the result: if its value is unquoted, the text
        // yields nothing and later lines are not read.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
        value = value.substr(1, value.size() - 2);
        // The file's only form: "$HOME/..." or an absolute path.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // With home "/home/u", "$HOME/Bilder" has become "/home/u/Bilder" by now. A relative path
        // is refused, since it would depend on the working directory.
        if (value.empty() || value.front() != '/') return {};
        return value;
    }
    return {};
}

std::string DesktopGalleryExport::FindPicturesFolder(const std::function<const char*(const char*)>& env) {
    const char* home = env("HOME");
    const std::string homeDir = home && *home ? home : "/tmp";
    // A relative value is passed over like an unset one, and the search moves on to the config
    // file.
    if (const char* dir = env("XDG_PICTURES_DIR"); dir && *dir == '/') return dir;
    const char* config = env("XDG_CONFIG_HOME");
    const std::string configDir = config && *config == '/' ? config : homeDir + "/.config";
    std::ifstream in(configDir + "/user-dirs.dirs");
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        if (std::string dir = PicturesFromUserDirs(text.str(), homeDir); !dir.empty()) return dir;
    }
    return homeDir + "/Pictures";
}

std::string DesktopGalleryExport::ReservePicture(const std::string& album, const std::string& extension,
                                                 std::string& error) {
    // An album is one plain folder name: a name that walks elsewhere is refused.
    if (album.empty() || album == "." || album == ".." || album.find('/') != std::string::npos) {
        error = "no album named " + Log::Quote(album);
        return {};
    }
    // Held to the end of the function, so workers sharing this object create folders and pick
    // names one at a time. Other processes are kept out by O_EXCL below.
    const std::lock_guard<std::mutex> hold(_lock);
    const fs::path folder = fs::path(_pictures) / album;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "can't make " + Log::Quote(folder.string()) + ": " + ec.message();
        return {};
    }
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    // Pictures reserved within the same second share a stamp: the first gets no suffix, the next
    // "_2", then "_3", up to "_999". After that the reservation fails.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = std::string("DressUp_") + stamp + (n > 1 ? "_" + std::to_string(n) : "") + extension;
        const fs::path path = folder / name;
        // O_EXCL: the name is ours only if no file had it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            // The empty file stays behind and keeps the name taken until it is filled or
            // abandoned.
            return path.string();
        }
        // Only a taken name is worth another try; an error such as a missing permission would meet
        // the next name as well.
        if (errno != EEXIST) {
            error = "can't write in " + Log::Quote(folder.string()) + ": " + std::strerror(errno);
            return {};
        }
    }
    error = "no free picture name in " + Log::Quote(folder.string());
    return {};
}

void DesktopGalleryExport::Publish(const std::string& path) { Log::Info("Picture saved: " + Log::Quote(path)); }

void DesktopGalleryExport::Abandon(const std::string& path) {
    // The error code overload does not throw, and its result is ignored, so a file that is already
    // gone does no harm.
    std::error_code ec;
    fs::remove(path, ec);
}

} // namespace engine
