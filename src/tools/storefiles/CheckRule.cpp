/*
 * Applies a store rule in two steps over the same names: one moves files from the destination into
 * the store folder, the other tests that they are there.
 */
#include "tools/storefiles/CheckRule.h"

namespace storefiles {

namespace fs = std::filesystem;

namespace {
// A rule names files inside the folders, never a way out of them.
void CheckName(const std::string& name) {
    const fs::path p(name);
    bool escapes = name.empty() || p.is_absolute();
    // Any ".." part is refused, even in "a/../b", which would end up inside.
    for (const auto& part : p) escapes = escapes || part == "..";
    if (escapes) throw StoreFilesError("A rule names the file '" + name + "', which is not inside its folder");
}
} // namespace

void CheckRule::CheckAndFill(const fs::path& dirSrcPath, const fs::path& dirDstPath) const {
    for (const std::string& name : fileNames) {
        CheckName(name);
        std::error_code ec;
        const fs::path src = dirSrcPath / name;
        const fs::path dst = dirDstPath / name;
        // A file already in the store folder wins, and the destination's copy is left alone. With
        // symlink_status even a dangling link counts as present.
        if (fs::exists(fs::symlink_status(src, ec)) || !fs::is_regular_file(fs::symlink_status(dst, ec))) continue;
        // A name may include sub-folders. An error here is not tested, because the rename then
        // fails and reports it.
        fs::create_directories(src.parent_path(), ec);
        fs::rename(dst, src, ec);
        if (ec)
            throw StoreFilesError("Can't move '" + dst.generic_string() + "' to '" + src.generic_string() +
                                  "': " + ec.message());
    }
}

void CheckRule::CheckBeforeBuild(const fs::path& dirSrcPath, const std::string& dirSrcName,
                                 const WarningSink& warn) const {
    for (const std::string& name : fileNames) {
        CheckName(name);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(dirSrcPath / name, ec))) continue;
        if (stopIfNotExist) throw StoreFilesError("You miss '" + name + "' it necceserily!");
        if (warn) warn("Are you miss '" + name + "'? Please put it into '" + dirSrcName + "'");
    }
}

} // namespace storefiles
