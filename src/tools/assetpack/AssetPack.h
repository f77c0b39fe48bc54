#pragma once
// The build-time asset step: turns the source assets/ folder into the packaged folder the game reads.
//
//  - Every file outside assets/art (but CMakeLists.txt and dot files) is copied to the same relative path,
//    only when it changed; outputs this step copied earlier whose source is gone are removed.
//  - Every assets/art/<folder>/.../<name>.svg or .png becomes the sprite "<folder>/.../<name>": SVGs are
//    rasterised by rsvg-convert at the folder's scale, trimmed of transparent margins, and each folder's sprites are
//    packed into atlas pages "sprites/<folder_path>_<n>.png" (or written one PNG per sprite,
//    "sprites/<name>.png", where the folder says "atlas": false).
//  - "sprites/sprites.json" describes every sprite: page file, rect on the page, pivot in pixels from the trimmed
//    top-left, pixels per unit, 9-slice border (relative to the trimmed rect), untrimmed canvas and trim offset.
//  - Requested font files are copied to "fonts/<NAME>".
//
// The cache folder keeps rasterised SVGs and a record of what was written, so a run with nothing changed writes
// nothing and only a changed folder is repacked. Outputs the step never recorded are never deleted.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace assetpack {

struct Options {
    std::filesystem::path source; // the repository's assets/
    std::filesystem::path output; // the packaged folder
    std::filesystem::path cache;  // empty: <output>/../asset-cache
    int jobs = 0;                 // rsvg-convert processes at once; 0: the core count, at most 8
    std::vector<std::pair<std::string, std::filesystem::path>> fonts; // NAME -> font file to copy
    std::string rasteriser = "rsvg-convert";
};

struct Report {
    int copied = 0;     // files copied or updated
    int removed = 0;    // outputs removed because their source went away
    int rasterised = 0; // SVGs turned into PNG this run
    int packedFolders = 0;
    bool manifestWritten = false;
    std::vector<std::string> warnings;
    std::vector<std::string> errors; // one line each, naming the file; empty means success

    [[nodiscard]] bool Ok() const { return errors.empty(); }
    [[nodiscard]] bool ChangedAnything() const {
        return copied || removed || rasterised || packedFolders || manifestWritten;
    }
};

// Runs the whole step. Never throws for bad content: every fault is a line in `errors`.
[[nodiscard]] Report RunAssetPack(const Options& options);

} // namespace assetpack
