#pragma once
// What the asset step wrote last time, kept in the cache folder: the base of incremental runs and the only list
// of outputs it will ever delete.
#include "tools/assetpack/FileSync.h"
#include "tools/assetpack/ImageOps.h"

#include <filesystem>
#include <map>
#include <string>

namespace assetpack {

struct RasterRecord {
    Stamp source;       // the SVG when it was rasterised
    double scale = 1.0; // the zoom it was rasterised at
};

struct PlacedSprite {
    std::string file; // page or single file, relative to the output folder
    PixelRect rect;   // on that file
    int canvasWidth = 0;
    int canvasHeight = 0;
    int trimX = 0;
    int trimY = 0;
};

struct GroupRecord {
    std::string signature;                // inputs the folder was packed from
    std::map<std::string, Stamp> outputs; // files written, relative to the output folder
    std::map<std::string, PlacedSprite> sprites;
};

struct PackState {
    std::map<std::string, Stamp> copied;         // output path (relative) -> its source when copied
    std::map<std::string, RasterRecord> rasters; // sprite name -> cached raster
    std::map<std::string, GroupRecord> groups;   // art folder -> its packing

    // A missing or unreadable record gives an empty state (everything is rebuilt); `warning` says why.
    static PackState Load(const std::filesystem::path& file, std::string& warning);
    [[nodiscard]] std::string Serialise() const;
};

} // namespace assetpack
