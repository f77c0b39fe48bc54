#pragma once
// The persistent data folder: where the key-value store, the device id, downloaded documents and
// picture files live between runs.
#include <string>

namespace engine {

// "$XDG_DATA_HOME/<org>/<app>/", or "$HOME/.local/share/<org>/<app>/" when XDG_DATA_HOME is unset,
// empty or relative (the folder SDL_GetPrefPath picks). With an empty `org` the org level is left
// out. With an override set, the override is returned instead (org and app are not appended).
// The folder is created if missing (mode 0700). Always ends in '/'. Returns "" and logs an error
// when it cannot be determined or created.
std::string PersistentDataFolder(const std::string& org, const std::string& app);

// Process-wide: makes PersistentDataFolder return `path` (a trailing '/' is added). An empty path
// removes the override. For the autoplay tool's --data option and for tests.
void SetPersistentDataFolderOverride(const std::string& path);
[[nodiscard]] std::string PersistentDataFolderOverride();

} // namespace engine
