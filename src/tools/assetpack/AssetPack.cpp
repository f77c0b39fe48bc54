/*
 * Builds the packaged asset folder from a source tree, redoing only the work whose inputs or
 * outputs changed since the last run. Run takes the steps in a fixed order, and from the file
 * copies on a step starts only if nothing has failed before it. _old holds the record of the
 * previous run; _now starts as its copy, is updated as work succeeds, and is saved even when a
 * step fails. A sprite goes from source file to raster, trimmed bitmap, place on a page and, last,
 * manifest entry.
 */
#include "tools/assetpack/AssetPack.h"

#include "tools/assetpack/ArtSettings.h"
#include "tools/assetpack/AtlasPacker.h"
#include "tools/assetpack/FileSync.h"
#include "tools/assetpack/PackState.h"
#include "tools/assetpack/PngFile.h"
#include "tools/assetpack/Rasteriser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

namespace assetpack {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Neither this limit nor the padding is part of a folder's signature, so a change to one needs a
// new kPackVersion to reach folders that are already packed.
constexpr int kMaxPage = 2048;
// Half of this, 1 pixel, is also what Blit gets as its extrusion width.
constexpr int kPadding = 2;
// Bump when the packing or pixel treatment changes, so every folder is packed again once.
constexpr const char* kPackVersion = "pack-1";

// The settings hold their defaults from the scan until ReadArtSettings resolves them.
struct SpriteSource {
    fs::path file;
    bool svg = false;
    SpriteSettings settings;
};

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for a negative char, which a
    // non-ASCII byte can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsHidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return !name.empty() && name[0] == '.';
}

std::string FolderOf(const std::string& sprite) {
    const auto slash = sprite.rfind('/');
    return slash == std::string::npos ? std::string() : sprite.substr(0, slash);
}

// Flattens a folder into a file name prefix, "ui/icons" to "ui_icons". Different folders can give
// the same prefix, which PackFolders checks before it writes a page.
std::string PageBase(const std::string& folder) {
    if (folder.empty()) return "art";
    std::string base = folder;
    std::replace(base.begin(), base.end(), '/', '_');
    return base;
}

// Xors in each byte and then multiplies, letting the unsigned value wrap at 64 bits. The result is
// stored and compared across runs, so a change here makes each folder pack again once.
std::string Hash(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminator.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return buffer;
}

// A font's packaged name must stay a plain file name inside fonts/.
bool PlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string Describe(const fs::path& p, const std::string& message) { return p.string() + ": error: " + message; }

// Both normalised and absolute. Outputs inside the source would be packed again on the next run.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    // Whole path components are compared, so "/a/src2" is not within "/a/src". If `outer` is used
    // up first, `inner` lies at or below it, and equal paths count as within. A trailing slash
    // leaves an empty last component in `outer`, which the second test accepts.
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return o == outer.end() || (std::next(o) == outer.end() && o->empty());
}

class Packer {
public:
    explicit Packer(const Options& o) : _o(o) {}

    Report Run() {
        // IsWithin compares components literally, so "." and ".." have to be resolved first.
        _src = fs::absolute(_o.source).lexically_normal();
        _out = fs::absolute(_o.output).lexically_normal();
        _cache = _o.cache.empty() ? (_out.parent_path() / "asset-cache") : fs::absolute(_o.cache).lexically_normal();
        std::error_code ec;
        if (!fs::is_directory(_src, ec)) {
            _r.errors.push_back(Describe(_src, "asset source folder not found"));
            return _r;
        }
        // Tested in both directions and before a folder is created, so a refused run leaves the
        // disk as it was.
        for (const fs::path& written : {_out, _cache}) {
            if (IsWithin(written, _src) || IsWithin(_src, written)) {
                _r.errors.push_back(Describe(written, "must lie outside the asset source folder " + _src.string()));
                return _r;
            }
        }
        fs::create_directories(_out, ec);
        fs::create_directories(_cache / "raster", ec);
        if (!fs::is_directory(_out, ec) || !fs::is_directory(_cache, ec)) {
            _r.errors.push_back(Describe(fs::is_directory(_out, ec) ? _cache : _out, "cannot create folder"));
            return _r;
        }

        std::string warning;
        _old = PackState::Load(_cache / "state.json", warning);
        if (!warning.empty()) _r.warnings.push_back(warning);
        // Until a step succeeds, what is on disk is what the old record says.
        _now = _old;

        Scan();
        // Fonts have to be in _plain before CopyFiles runs, because it deletes recorded outputs
        // that _plain no longer lists.
        AddFonts();
        if (_r.Ok()) CopyFiles();
        if (_r.Ok()) ReadArtSettings();
        if (_r.Ok()) RasteriseChanged();
        if (_r.Ok()) PackFolders();
        if (_r.Ok()) WriteManifest();
        if (!_r.Ok() && _r.packedFolders > 0) {
            // Pages were rewritten but the manifest could not follow: better no manifest than one that points
            // at the old places. The next good run writes it again.
            std::error_code ec;
            fs::remove(_out / "sprites" / "sprites.json", ec);
        }
        SaveState();
        return _r;
    }

private:
    // Sorts the source tree into plain files, art settings and sprites.
    void Scan() {
        std::error_code ec;
        // With the error code a failed step ends the loop instead of throwing, and the check after
        // the loop reports it.
        for (auto it = fs::recursive_directory_iterator(_src, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path& path = it->path();
            if (IsHidden(path)) {
                // Without this the walk would go on into the hidden folder, whose contents need
                // not start with a dot themselves.
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            // Every store's own service files: only the target store's are packed, from StoreServices/.
            if (it->is_directory(ec) && path.lexically_relative(_src) == "StoreFiles") {
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file(ec)) continue;
            const fs::path rel = path.lexically_relative(_src);
            const std::string relText = rel.generic_string();
            // A file that is itself named "art" has only one component and stays a plain file.
            if (*rel.begin() == "art" && std::distance(rel.begin(), rel.end()) > 1) {
                ScanArt(path, path.lexically_relative(_src / "art"));
                continue;
            }
            if (rel.filename() == "CMakeLists.txt") continue;
            if (*rel.begin() == "sprites") {
                _r.errors.push_back(Describe(path, "sprites/ is written by the asset step; move this file elsewhere"));
                continue;
            }
            _plain[relText] = path;
        }
        if (ec) _r.errors.push_back(Describe(_src, "cannot read folder: " + ec.message()));
    }

    void ScanArt(const fs::path& path, const fs::path& rel) {
        const std::string ext = Lower(rel.extension().string());
        if (rel.filename() == "art.json") {
            std::string folder = rel.parent_path().generic_string();
            // The art.json directly in art/ gets the empty folder name, which is where Resolve
            // starts its chain.
            _artJsons[folder] = path;
            return;
        }
        if (ext != ".svg" && ext != ".png") {
            // Notes for artists (ITEMS.md and the like) live beside the art on purpose.
            if (rel.filename() != "CMakeLists.txt" && ext != ".md")
                _r.warnings.push_back(path.string() + ": warning: not an .svg or .png, ignored");
            return;
        }
        fs::path stem = rel;
        stem.replace_extension();
        const std::string name = stem.generic_string();
        // The name has lost its extension, so star.svg and star.png claim the same sprite.
        // try_emplace keeps the first one found, and the other becomes an error naming both.
        auto [it, inserted] = _sprites.try_emplace(name, SpriteSource{path, ext == ".svg", {}});
        if (!inserted)
            _r.errors.push_back(
                Describe(path, "sprite '" + name + "' is also made from " + it->second.file.string() + "; keep one"));
    }

    void AddFonts() {
        for (const auto& [name, file] : _o.fonts) {
            if (!PlainFileName(name)) {
                _r.errors.push_back("error: --font name '" + name + "' must be a plain file name");
                continue;
            }
            std::error_code ec;
            if (!fs::is_regular_file(file, ec)) {
                _r.errors.push_back(Describe(file, "font file not found (for fonts/" + name + ")"));
                continue;
            }
            const std::string rel = "fonts/" + name;
            // A font may not replace a file that the source tree already puts at the same place,
            // nor an earlier font of the same name.
            if (auto clash = _plain.find(rel); clash != _plain.end()) {
                _r.errors.push_back(Describe(clash->second, "also given as --font " + name + "; keep one"));
                continue;
            }
            _plain[rel] = fs::absolute(file);
        }
    }

    void CopyFiles() {
        for (const auto& [rel, path] : _plain) {
            std::string error;
            switch (SyncFile(path, _out / rel, error)) {
            case SyncResult::Copied:
                ++_r.copied;
                break;
            case SyncResult::Unchanged:
                break;
            case SyncResult::Failed:
                // A failed copy stays recorded if it was, so a later deletion of its source still cleans up.
                _r.errors.push_back(Describe(path, error));
                continue;
            }
            // Copied and unchanged files both arrive here; the `continue` in the switch belongs to
            // the loop and skips this line after a failure.
            if (auto s = StampOf(path)) _now.copied[rel] = *s;
        }
        // Only files recorded by an earlier run are deleted, so anything else in the output folder
        // stays. The record goes even if the file was already missing, but then it does not count
        // as removed.
        for (const auto& [rel, stamp] : _old.copied) {
            if (_plain.count(rel)) continue;
            std::error_code ec;
            if (fs::exists(_out / rel, ec)) {
                RemoveAndPrune(_out / rel, _out);
                ++_r.removed;
            }
            _now.copied.erase(rel);
        }
    }

    void ReadArtSettings() {
        for (const auto& [folder, file] : _artJsons) {
            std::string text;
            if (!ReadText(file, text)) {
                _r.errors.push_back(Describe(file, "cannot read"));
                continue;
            }
            ArtJson a;
            if (ParseArtJson(text, file, folder, a, _r.errors)) _tree.Add(std::move(a));
        }
        // Stops before resolving, because a file that failed to parse is absent from the tree and
        // its sprites would quietly get inherited settings.
        if (!_r.Ok()) return;
        for (auto& [name, sprite] : _sprites) sprite.settings = _tree.Resolve(name);
        _tree.ReportUnusedEntries(_r.errors);
    }

    fs::path CachedRaster(const std::string& name) const { return _cache / "raster" / (name + ".png"); }

    // The picture a sprite is packed from: the cached raster of an SVG, the source itself for a PNG.
    fs::path RasterOf(const std::string& name, const SpriteSource& s) const {
        return s.svg ? CachedRaster(name) : s.file;
    }

    void RasteriseChanged() {
        std::vector<RasterJob> jobs;
        std::vector<std::string> names;
        for (const auto& [name, s] : _sprites) {
            if (!s.svg) continue;
            auto stamp = StampOf(s.file);
            if (!stamp) {
                _r.errors.push_back(Describe(s.file, "cannot read"));
                continue;
            }
            auto old = _old.rasters.find(name);
            // A raster is reused only if the SVG's stamp and scale match the record and the PNG is
            // still in the cache. Trim, pivot and border are applied later and need no new raster.
            const bool fresh = old != _old.rasters.end() && old->second.source == *stamp &&
                               old->second.scale == s.settings.scale && StampOf(CachedRaster(name)).has_value();
            if (fresh) continue;
            std::error_code ec;
            fs::create_directories(CachedRaster(name).parent_path(), ec);
            jobs.push_back({s.file, CachedRaster(name), s.settings.scale});
            names.push_back(name);
            // Dropped before the work starts, so a sprite whose rasterising fails has no record
            // and is tried again on the next run.
            _now.rasters.erase(name);
        }
        // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1.
        // More than 8 workers take an explicit job count.
        const int parallel =
            _o.jobs > 0 ? _o.jobs : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
        const auto failures = Rasterise(jobs, parallel, _o.rasteriser);
        std::set<fs::path> failed;
        for (const auto& f : failures) {
            _r.errors.push_back(Describe(f.svg, f.message));
            failed.insert(f.svg);
        }
        // `jobs` and `names` were filled together, so index i means the same sprite in both.
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (failed.count(jobs[i].svg)) continue;
            const auto& s = _sprites.at(names[i]);
            if (auto stamp = StampOf(s.file)) _now.rasters[names[i]] = {*stamp, s.settings.scale};
            ++_r.rasterised;
        }
        // Rasters of sprites that are gone.
        for (auto it = _now.rasters.begin(); it != _now.rasters.end();) {
            // A sprite that is now made from a PNG loses its old raster too, since RasterOf reads
            // the source directly. erase returns the next element, so the iterator is advanced
            // only for records that stay.
            auto s = _sprites.find(it->first);
            if (s != _sprites.end() && s->second.svg) {
                ++it;
                continue;
            }
            RemoveAndPrune(CachedRaster(it->first), _cache / "raster");
            it = _now.rasters.erase(it);
        }
    }

    // Gathers what a folder's pixels depend on. Pivot, border and pixelsPerUnit are left out
    // because WriteManifest takes them from the current settings on each run, so changing them
    // repacks nothing. An SVG's new scale shows through the stamp of its new raster. Names come in
    // map order, which keeps the text the same between runs.
    std::string Signature(const std::vector<std::string>& names, bool atlas) const {
        std::string text = std::string(kPackVersion) + (atlas ? "|atlas" : "|files");
        for (const auto& name : names) {
            const auto& s = _sprites.at(name);
            const auto stamp = StampOf(RasterOf(name, s)).value_or(Stamp{});
            text += "|" + name + ":" + std::to_string(stamp.size) + ":" + std::to_string(stamp.mtime) +
                    (s.settings.trim ? ":t" : ":f");
        }
        return Hash(text);
    }

    // Catches pages that were deleted or altered after they were written, which a signature made
    // from the sources can't show.
    bool OutputsIntact(const GroupRecord& g) const {
        for (const auto& [rel, stamp] : g.outputs) {
            auto now = StampOf(_out / rel);
            if (!now || !(*now == stamp)) return false;
        }
        return true;
    }

    void PackFolders() {
        std::map<std::string, std::vector<std::string>> folders;
        for (const auto& [name, s] : _sprites) folders[FolderOf(name)].push_back(name);

        // Two folders must never write the same page ("a/b" and "a_b").
        std::map<std::string, std::string> bases;
        for (const auto& [folder, names] : folders) {
            auto [it, inserted] = bases.try_emplace(PageBase(folder), folder);
            if (!inserted)
                _r.errors.push_back(Describe(_src / "art" / folder, "its atlas pages would overwrite those of art/" +
                                                                        it->second + "; rename one folder"));
        }
        if (!_r.Ok()) return;

        std::map<std::string, GroupRecord> groups;
        for (const auto& [folder, names] : folders) {
            // Only folder-wide keys set `atlas`, so the first sprite speaks for its whole folder.
            // The list has at least one name, because a folder enters the map with its first
            // sprite.
            const bool atlas = _sprites.at(names.front()).settings.atlas;
            const std::string signature = Signature(names, atlas);
            auto old = _old.groups.find(folder);
            if (old != _old.groups.end() && old->second.signature == signature && OutputsIntact(old->second)) {
                groups[folder] = old->second;
                continue;
            }
            GroupRecord g;
            g.signature = signature;
            // A folder that fails is left out and the loop goes on, so one run reports the faults
            // of several folders.
            if (!PackFolder(folder, names, atlas, g)) continue;
            ++_r.packedFolders;
            groups[folder] = std::move(g);
        }
        if (!_r.Ok()) {
            // Keep the record of what is on disk; the faulty folders are packed again next run.
            for (auto& [folder, g] : groups) _now.groups[folder] = g;
            return;
        }

        // Old outputs go only after all folders have been packed, and are compared with the new
        // outputs of every folder. If "ui" shrinks from three pages to two, ui_2.png is removed.
        // If folder "a/b" is renamed "a_b", both records name a_b_0.png, and `keep` saves the new
        // page from being deleted on behalf of the old folder.
        std::set<std::string> keep;
        for (const auto& [folder, g] : groups)
            for (const auto& [rel, stamp] : g.outputs) keep.insert(rel);
        for (const auto& [folder, g] : _old.groups)
            for (const auto& [rel, stamp] : g.outputs)
                if (!keep.count(rel)) RemoveAndPrune(_out / rel, _out);
        _now.groups = std::move(groups);
    }

    // Loads and trims the sprites, then writes either one file for each or shared atlas pages,
    // filling `g` with stamps and places. After a false result `g` may be half filled, and the
    // caller drops it.
    bool PackFolder(const std::string& folder, const std::vector<std::string>& names, bool atlas, GroupRecord& g) {
        struct Item {
            std::string name;
            engine::Bitmap pixels; // trimmed
            PixelRect trim;
            int canvasWidth, canvasHeight;
        };
        std::vector<Item> items;
        bool ok = true;
        for (const auto& name : names) {
            const auto& s = _sprites.at(name);
            engine::Bitmap full;
            std::string error;
            if (!LoadPng(RasterOf(name, s), full, error)) {
                _r.errors.push_back(Describe(s.file, "cannot read " + RasterOf(name, s).string() + ": " + error));
                ok = false;
                continue;
            }
            const PixelRect rect = s.settings.trim ? OpaqueBounds(full) : PixelRect{0, 0, full.width, full.height};
            // The trimmed size is what counts, so a canvas larger than a page passes if its
            // visible part fits. Separate files have no such limit.
            if (atlas && !FitsPage({rect.w, rect.h}, kMaxPage, kPadding)) {
                _r.errors.push_back(Describe(s.file, std::to_string(rect.w) + "x" + std::to_string(rect.h) +
                                                         " px does not fit a " + std::to_string(kMaxPage) +
                                                         " px atlas page; give its folder \"atlas\": false"));
                ok = false;
                continue;
            }
            items.push_back({name, Crop(full, rect), rect, full.width, full.height});
        }
        // One bad sprite stops the folder before anything is written, so its old pages still match
        // the old record.
        if (!ok) return false;

        // `blame` is the path that the error message opens with: the source of a single sprite, or
        // the art folder for a shared page.
        auto save = [&](const engine::Bitmap& image, const std::string& rel, const fs::path& blame) {
            std::string error;
            std::error_code ec;
            fs::create_directories((_out / rel).parent_path(), ec);
            if (!SavePng(image, _out / rel, error)) {
                _r.errors.push_back(Describe(blame, "cannot write " + (_out / rel).string() + ": " + error));
                return false;
            }
            // Taken right after the write; OutputsIntact compares the file with this stamp on the
            // next run.
            g.outputs[rel] = StampOf(_out / rel).value_or(Stamp{});
            return true;
        };
        // The rect has the trimmed size. Canvas size and trim offset are kept beside it because
        // WriteManifest needs them to convert borders and pivots.
        auto record = [&](const Item& item, const std::string& file, int x, int y) {
            g.sprites[item.name] = {
                file, {x, y, item.trim.w, item.trim.h}, item.canvasWidth, item.canvasHeight, item.trim.x, item.trim.y};
        };

        if (!atlas) {
            for (auto& item : items) {
                const std::string rel = "sprites/" + item.name + ".png";
                BleedColour(item.pixels);
                if (!save(item.pixels, rel, _sprites.at(item.name).file)) return false;
                record(item, rel, 0, 0);
            }
            return true;
        }

        std::vector<PackSize> sizes;
        for (const auto& item : items) sizes.push_back({item.trim.w, item.trim.h});
        const PackResult packed = PackAtlas(sizes, kMaxPage, kPadding);
        std::vector<engine::Bitmap> pages;
        for (const auto& p : packed.pages) pages.emplace_back(p.width, p.height);
        // `sizes` was built in the order of `items`, so placement i belongs to item i.
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            const PackPlacement& at = packed.placements[i];
            // A flag is set where the trimmed rect touches that side of the canvas. On a canvas 64
            // wide with trim.x 0 and trim.w 60, the left flag is set and the right one is not,
            // since 0 + 60 falls short of 64.
            const Extrude extrude{item.trim.x == 0, item.trim.y == 0, item.trim.x + item.trim.w == item.canvasWidth,
                                  item.trim.y + item.trim.h == item.canvasHeight};
            Blit(pages[at.page], item.pixels, at.x, at.y, extrude, kPadding / 2);
            // This name has to be built exactly as in the save loop below, or the manifest would
            // point at a page that is not there.
            record(item, "sprites/" + PageBase(folder) + "_" + std::to_string(at.page) + ".png", at.x, at.y);
        }
        for (size_t p = 0; p < pages.size(); ++p) {
            // Done once for a whole page, after the last sprite has been placed on it.
            BleedColour(pages[p]);
            if (!save(pages[p], "sprites/" + PageBase(folder) + "_" + std::to_string(p) + ".png",
                      _src / "art" / folder))
                return false;
        }
        return true;
    }

    void WriteManifest() {
        std::string body;
        for (const auto& [name, s] : _sprites) {
            // Needs PackFolders to have succeeded: _now.groups then covers each current folder,
            // and an unchanged signature means that a kept record lists the same sprites.
            const auto& g = _now.groups.at(FolderOf(name));
            const PlacedSprite& p = g.sprites.at(name);
            const SpriteSettings& set = s.settings;
            const auto& b = set.border;
            // Compared with the canvas, not the trimmed rect, as borders are measured from the
            // canvas edges. Opposite borders may meet but not overlap.
            if (b[0] + b[2] > p.canvasWidth || b[1] + b[3] > p.canvasHeight) {
                _r.errors.push_back(Describe(s.file, "border [" + std::to_string(b[0]) + ", " + std::to_string(b[1]) +
                                                         ", " + std::to_string(b[2]) + ", " + std::to_string(b[3]) +
                                                         "] does not fit its " + std::to_string(p.canvasWidth) + "x" +
                                                         std::to_string(p.canvasHeight) + " px canvas"));
                continue;
            }
            // Borders are authored from the canvas edges; the engine slices the trimmed rect.
            const int right = p.canvasWidth - p.trimX - p.rect.w;
            const int bottom = p.canvasHeight - p.trimY - p.rect.h;
            // Subtracts from each border the strip that trimming removed on its side. With a
            // canvas 100 wide, trimX 10 and a rect 70 wide, `right` is 20: a left border of 25
            // becomes 15, and a right border of 15 becomes -5, clamped to 0.
            const json border = {std::clamp(b[0] - p.trimX, 0, p.rect.w), std::clamp(b[1] - p.trimY, 0, p.rect.h),
                                 std::clamp(b[2] - right, 0, p.rect.w), std::clamp(b[3] - bottom, 0, p.rect.h)};
            // The pivot changes from a canvas fraction to pixels from the trimmed rect's corner:
            // 0.5 of a canvas 100 wide with trimX 10 gives 40. It is not clamped, so it may lie
            // outside the rect.
            const json entry = {
                {"file", p.file},
                {"rect", {p.rect.x, p.rect.y, p.rect.w, p.rect.h}},
                {"pivot", {set.pivot[0] * p.canvasWidth - p.trimX, set.pivot[1] * p.canvasHeight - p.trimY}},
                {"pixelsPerUnit", set.pixelsPerUnit},
                {"border", border},
                {"canvas", {p.canvasWidth, p.canvasHeight}},
                {"trim", {p.trimX, p.trimY}}};
            // Joined by hand to give each sprite one line; dump() does the quoting and escaping.
            // Names come in map order, so the same input gives the same text and WriteIfChanged
            // can leave the file alone.
            body += (body.empty() ? "\n    " : ",\n    ") + json(name).dump() + ": " + entry.dump();
        }
        // Checked after the loop, so all borders that do not fit are reported together and no
        // partial manifest is written.
        if (!_r.Ok()) return;
        const std::string text =
            "{\n  \"version\": 1,\n  \"sprites\": {" + body + (body.empty() ? "" : "\n  ") + "}\n}\n";
        std::string error;
        if (!WriteIfChanged(_out / "sprites" / "sprites.json", text, _r.manifestWritten, error))
            _r.errors.push_back(Describe(_out / "sprites" / "sprites.json", error));
    }

    void SaveState() {
        bool written = false;
        std::string error;
        // A failure here is added to the report as an error although the outputs are already in
        // place.
        if (!WriteIfChanged(_cache / "state.json", _now.Serialise(), written, error))
            _r.errors.push_back(Describe(_cache / "state.json", error));
    }

    // A reference, so the options must outlive the Packer; RunAssetPack uses it only within its
    // own call.
    const Options& _o;
    Report _r;
    fs::path _src, _out, _cache;
    PackState _old, _now;
    std::map<std::string, fs::path> _plain;    // output path -> source file
    std::map<std::string, fs::path> _artJsons; // folder -> art.json
    std::map<std::string, SpriteSource> _sprites;
    ArtSettingsTree _tree;
};

} // namespace

Report RunAssetPack(const Options& options) { return Packer(options).Run(); }

} // namespace assetpack
