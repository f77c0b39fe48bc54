#pragma once
// A rule of the per-store build files: the files a store's folder must hold before a build for that
// store, and whether a missing one stops the build or only warns.
#include "services/config/StoreId.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace storefiles {

// An error that stops the preparation where it stands; what was moved or deleted stays so.
class StoreFilesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using WarningSink = std::function<void(const std::string&)>;

struct CheckRule {
    services::StoreId storeId = services::StoreId::DEFAULT;
    std::vector<std::string> fileNames;
    bool stopIfNotExist = false;

    // A file missing from the store folder but present in the destination was put there by hand:
    // it moves into the store folder, so that clearing the destination does not lose it.
    void CheckAndFill(const std::filesystem::path& dirSrcPath, const std::filesystem::path& dirDstPath) const;
    // Every file the rule names must be in the store folder: a missing one is an error when
    // stopIfNotExist, else a warning. `dirSrcName` is the folder as the project names it.
    void CheckBeforeBuild(const std::filesystem::path& dirSrcPath, const std::string& dirSrcName,
                          const WarningSink& warn) const;
};

} // namespace storefiles
