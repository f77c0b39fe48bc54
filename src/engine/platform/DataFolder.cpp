/*
 * Works out the data folder from the override or the environment, creates its missing levels and
 * returns it, or logs an error and returns an empty string. The override is shared by all threads
 * and is read and written under one mutex.
 */
#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

namespace engine {
namespace {

std::mutex g_overrideMutex;
std::string g_override;

std::string WithSlash(std::string path) {
    // An empty path stays empty instead of becoming "/", which is what lets an empty override
    // count as none.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// mkdir -p with 0700 for the levels we create; existing levels keep their mode.
bool MakeFolders(const std::string& path) {
    // Each '/' and the end of the path close a level: "/a/b/" makes "/a", then "/a/b". Parts
    // ending in '/' (the root, doubled or trailing slashes) are skipped.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (part.empty() || part.back() == '/') continue;
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            Log::Error("Cannot create the data folder '" + part + "': " + std::strerror(errno));
            return false;
        }
    }
    // EEXIST is also reported when a plain file has the name, so the finished path is checked to
    // be a folder.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Log::Error("The data folder '" + path + "' is not a folder");
        return false;
    }
    return true;
}

} // namespace

std::string PersistentDataFolder(const std::string& org, const std::string& app) {
    // This is a copy taken under the lock, so an override changed meanwhile by another thread does
    // not affect this call.
    std::string folder = PersistentDataFolderOverride();
    if (folder.empty() && app.empty()) {
        Log::Error("No data folder: the application name is empty");
        return {};
    }
    if (folder.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && xdg[0] == '/') {
            folder = WithSlash(xdg);
        } else {
            const char* home = std::getenv("HOME");
            if (!home || home[0] == '\0') {
                Log::Error("No data folder: neither XDG_DATA_HOME nor HOME is set");
                return {};
            }
            folder = WithSlash(home) + ".local/share/";
        }
        if (!org.empty()) folder += org + "/";
        folder += app + "/";
    }
    return MakeFolders(folder) ? folder : std::string();
}

void SetPersistentDataFolderOverride(const std::string& path) {
    std::lock_guard lock(g_overrideMutex);
    g_override = WithSlash(path);
}

std::string PersistentDataFolderOverride() {
    std::lock_guard lock(g_overrideMutex);
    return g_override;
}

} // namespace engine
