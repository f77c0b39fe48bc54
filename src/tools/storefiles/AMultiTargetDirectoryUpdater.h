#pragma once
// Keeps one folder of service files per store and, before a build for a store, makes a destination
// folder hold exactly that store's files. A subclass names the folders and the rules.
//
// Folders are project paths: they begin with "Assets" and use "/" (the project's "Assets" is this
// repository's assets/ folder: "Assets/StoreFiles" is <project>/assets/StoreFiles). Nothing outside
// the destination and the store folders is ever touched: a path with "." or ".." parts is refused
// as a strange path, and a destination or store folder that holds (or is reached through) a
// symbolic link, or that lies inside another of them, is refused before anything is changed.
#include "tools/storefiles/CheckRule.h"

#include <filesystem>
#include <string>
#include <vector>

namespace storefiles {

class AMultiTargetDirectoryUpdater {
public:
    explicit AMultiTargetDirectoryUpdater(std::filesystem::path projectRoot, WarningSink warn = {});
    virtual ~AMultiTargetDirectoryUpdater() = default;

    [[nodiscard]] virtual std::string DirDst() const = 0;
    [[nodiscard]] virtual std::string DirSrcPlatformRoot() const = 0;
    [[nodiscard]] virtual std::vector<CheckRule> CheckRules() const = 0;

    // File-name fragments of files that never belong in the destination.
    std::vector<std::string> garbadageFileNamesTemplates = {".DS_Store", ".meta"};

    // Checks, clears the destination of every store's files and copies the store's folder into it.
    void UpdateContentForTarget(services::StoreId storeId);
    // The checks alone (they create missing folders and move hand-placed files back).
    void CheckOnValid(services::StoreId storeId);
    // Removes every store's files, the garbage files and the emptied folders from the destination.
    void ClearTargetFilesFromDestination();

    // The store folder's project path ("<root>/STORE_HUAWEI").
    [[nodiscard]] std::string StoreDir(services::StoreId storeId) const;
    // Every store that has a folder: all but DEFAULT.
    [[nodiscard]] static std::vector<services::StoreId> Stores();
    // A project path on disk.
    [[nodiscard]] std::filesystem::path OnDisk(const std::string& projectPath) const;

private:
    // Creates the folder with its parents (strange paths refused).
    void CreateDir(const std::string& projectPath) const;
    // Refuses symbolic links and overlapping folders anywhere it would work.
    void CheckNoEscape() const;
    void CopyDir(const std::filesystem::path& from, const std::filesystem::path& to) const;
    std::filesystem::path _root;
    WarningSink _warn;
};

} // namespace storefiles
