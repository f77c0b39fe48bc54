/*
 * Turns the files kept per store into the contents of one destination folder, in a fixed order:
 * check, clear, copy. OnDisk converts project paths to disk paths and refuses malformed ones. The
 * check looks for links and overlaps before it changes anything, then creates missing folders and
 * moves hand-placed files back to their store folders. The clearing takes its list of paths to
 * delete from all the store folders, and the copy brings in the chosen store's files.
 */
#include "tools/storefiles/AMultiTargetDirectoryUpdater.h"

#include <algorithm>
#include <set>

namespace storefiles {

namespace fs = std::filesystem;
using services::StoreId;

namespace {

// The parts of a project path, empty ones skipped; none when it is not a valid project path.
std::vector<std::string> Parts(const std::string& projectPath) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= projectPath.size()) {
        // The last part has no slash after it, so npos is cut to the length; start then passes the
        // end and the loop stops. "Assets//A/" gives "Assets" and "A".
        const size_t end = std::min(projectPath.find('/', start), projectPath.size());
        if (end > start) parts.push_back(projectPath.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

[[noreturn]] void StrangePath(const std::string& path) {
    throw StoreFilesError("Yu try to create dir with strange path '" + path +
                          "'! Must have one sub dir and begins from 'Assets'!");
}

std::vector<std::string> CheckedParts(const std::string& path) {
    const std::vector<std::string> parts = Parts(path);
    // "Assets" alone is refused too, so neither the destination nor a store folder can be the
    // whole assets folder.
    if (parts.size() < 2 || parts[0] != "Assets") StrangePath(path);
    // "." and ".." would reach outside the folders the tool may touch; so would a backslash.
    for (const std::string& p : parts)
        if (p == "." || p == ".." || p.find('\\') != std::string::npos) StrangePath(path);
    return parts;
}

// Compares part by part, not as text, so "a/bc" is not inside "a/b". Equal paths count as inside.
bool Inside(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return false;
    return true;
}

} // namespace

AMultiTargetDirectoryUpdater::AMultiTargetDirectoryUpdater(fs::path projectRoot, WarningSink warn)
    : _root(std::move(projectRoot)), _warn(std::move(warn)) {}

std::vector<StoreId> AMultiTargetDirectoryUpdater::Stores() {
    std::vector<StoreId> stores;
    // Walks the numeric values from 0 up to STORE_DISTRIBUTION, so an id above that would get no
    // folder, check or clearing.
    for (int i = 0; i <= static_cast<int>(StoreId::STORE_DISTRIBUTION); ++i) {
        const auto id = static_cast<StoreId>(i);
        std::string name(services::StoreIdName(id));
        // Lowercased so that an id named "none" in any letter case is skipped below.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (id != StoreId::DEFAULT && name != "none") stores.push_back(id);
    }
    return stores;
}

std::string AMultiTargetDirectoryUpdater::StoreDir(StoreId storeId) const {
    return DirSrcPlatformRoot() + "/" + std::string(services::StoreIdName(storeId));
}

fs::path AMultiTargetDirectoryUpdater::OnDisk(const std::string& projectPath) const {
    const std::vector<std::string> parts = CheckedParts(projectPath);
    fs::path p = _root / "assets";
    // Starts at 1 because the lowercase folder already stands for parts[0].
    for (size_t i = 1; i < parts.size(); ++i) p /= parts[i];
    return p;
}

void AMultiTargetDirectoryUpdater::CreateDir(const std::string& projectPath) const {
    std::error_code ec;
    fs::create_directories(OnDisk(projectPath), ec);
    if (ec) throw StoreFilesError("Can't create '" + projectPath + "': " + ec.message());
}

void AMultiTargetDirectoryUpdater::CheckNoEscape() const {
    // The destination must stay at index 0: the overlap test below compares it with every other
    // entry.
    std::vector<std::pair<std::string, fs::path>> folders = {{DirDst(), OnDisk(DirDst())}};
    for (StoreId s : Stores()) folders.emplace_back(StoreDir(s), OnDisk(StoreDir(s)));
    const fs::path assets = _root / "assets";
    for (const auto& [name, folder] : folders) {
        // Every step from assets/ down to the folder is a real folder (or not made yet).
        fs::path p = assets;
        // A step that does not exist yet just reads as no link, so ec is not tested in this loop.
        // symlink_status reads the link itself, not its target.
        std::error_code ec;
        for (const auto& part : folder.lexically_relative(assets)) {
            p /= part;
            if (fs::is_symlink(fs::symlink_status(p, ec)))
                throw StoreFilesError("'" + name + "' is reached through the symbolic link '" + p.generic_string() +
                                      "': refused, store files stay inside the project");
        }
        if (!fs::is_directory(fs::symlink_status(folder, ec))) continue;
        // The iterator lists links but by default does not descend into them, so a link shows up
        // as an entry.
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_symlink(ec))
                throw StoreFilesError("'" + name + "' holds the symbolic link '" + it->path().generic_string() +
                                      "': refused, store files stay inside the project");
        // A walk that broke off may have missed a link, so it is refused as well.
        if (ec) throw StoreFilesError("Can't read '" + name + "': " + ec.message());
    }
    // The destination is cleared: it must not hold a store folder, nor be inside one.
    for (size_t i = 1; i < folders.size(); ++i)
        if (Inside(folders[i].second, folders[0].second) || Inside(folders[0].second, folders[i].second))
            throw StoreFilesError("The destination '" + folders[0].first + "' and the store folder '" +
                                  folders[i].first + "' overlap: refused");
}

void AMultiTargetDirectoryUpdater::CheckOnValid(StoreId storeId) {
    // Comes first because the steps after it create folders and move files.
    CheckNoEscape();
    CreateDir(DirDst());
    for (StoreId s : Stores()) CreateDir(StoreDir(s));
    const fs::path dst = OnDisk(DirDst());
    const std::vector<CheckRule> rules = CheckRules();
    // The rules of all stores run, not just the target's. When building for Google Play, a
    // hand-placed agconnect-services.json that no store folder holds would otherwise escape the
    // clearing and stay in the destination.
    for (const CheckRule& rule : rules) rule.CheckAndFill(OnDisk(StoreDir(rule.storeId)), dst);
    std::error_code ec;
    // The loop above has already created the folders of Stores(), so this mainly catches DEFAULT.
    if (storeId == StoreId::DEFAULT || !fs::is_directory(OnDisk(StoreDir(storeId)), ec))
        throw StoreFilesError("You are not have a dir '" + StoreDir(storeId) +
                              "'! Please create it and put service files if it needs!");
    for (const CheckRule& rule : rules)
        if (rule.storeId == storeId) rule.CheckBeforeBuild(OnDisk(StoreDir(storeId)), StoreDir(storeId), _warn);
}

void AMultiTargetDirectoryUpdater::ClearTargetFilesFromDestination() {
    // Repeated here because this method can also be called without CheckOnValid.
    CheckNoEscape();
    // A set, since several stores can hold the same relative path. Files are matched by path
    // alone, not by content: a/x.json in any store folder removes a/x.json from the destination.
    std::set<std::string> relative;
    for (StoreId s : Stores()) {
        const fs::path folder = OnDisk(StoreDir(s));
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec)) relative.insert(it->path().lexically_relative(folder).generic_string());
    }
    const fs::path dst = OnDisk(DirDst());
    std::error_code ec;
    // Only regular files go; a folder with the same name as a store's file stays.
    for (const std::string& rel : relative)
        if (fs::is_regular_file(fs::symlink_status(dst / rel, ec))) fs::remove(dst / rel, ec);
    if (!fs::is_directory(dst, ec)) return;

    // Paths are collected first and removed after the walk, so the iterator does not step through
    // a changing tree.
    std::vector<fs::path> garbage, folders;
    for (auto it = fs::recursive_directory_iterator(dst, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec)) {
            folders.push_back(it->path());
            continue;
        }
        const std::string name = it->path().filename().string();
        // A fragment matches anywhere in the name. A name with two of them, such as
        // ".DS_Store.meta", is listed twice; the second removal finds nothing and does no harm.
        for (const std::string& t : garbadageFileNamesTemplates)
            if (name.find(t) != std::string::npos) garbage.push_back(it->path());
    }
    for (const fs::path& g : garbage) fs::remove(g, ec);
    // Deepest first, so that a folder emptied by its children's removal goes too.
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        // Counts path parts: dst/a/b has one more than dst/a, so it is handled first and dst/a may
        // be empty by its turn.
        return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
    });
    // Folders that still hold something stay. The walk does not list dst itself, so it remains
    // even when empty.
    for (const fs::path& f : folders)
        if (fs::is_empty(f, ec)) fs::remove(f, ec);
}

// Copies this folder's files, then calls itself for each sub-folder. Files of the same name are
// overwritten and others left alone, so leftovers have to be cleared beforehand.
void AMultiTargetDirectoryUpdater::CopyDir(const fs::path& from, const fs::path& to) const {
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        throw StoreFilesError("Source directory not found: " + fs::absolute(from).generic_string());
    fs::create_directories(to, ec);
    std::vector<fs::path> subFolders;
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        if (entry.is_directory(ec)) {
            subFolders.push_back(entry.path());
        } else if (entry.is_regular_file(ec)) {
            fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
            if (ec) throw StoreFilesError("Can't copy '" + entry.path().generic_string() + "': " + ec.message());
        }
    }
    for (const fs::path& sub : subFolders) CopyDir(sub, to / sub.filename());
}

void AMultiTargetDirectoryUpdater::UpdateContentForTarget(StoreId storeId) {
    // DEFAULT has no folder, so src stays empty; CheckOnValid throws for it before src is used.
    const fs::path src = storeId == StoreId::DEFAULT ? fs::path() : OnDisk(StoreDir(storeId));
    // Must precede the clearing: a missing required file throws here, before anything is deleted.
    CheckOnValid(storeId);
    ClearTargetFilesFromDestination();
    CopyDir(src, OnDisk(DirDst()));
}

} // namespace storefiles
