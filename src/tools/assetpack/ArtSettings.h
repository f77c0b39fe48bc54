#pragma once
// Per-folder sprite settings read from art.json files under assets/art, and their resolution for one sprite:
// the nearest folder that sets a key wins, and a sprite's own entry beats every folder-wide key.
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assetpack {

// The settings one sprite is built with; the defaults hold where no art.json says otherwise.
struct SpriteSettings {
    double pixelsPerUnit = 100.0;
    double scale = 1.0;                    // output pixels per SVG user unit
    std::array<double, 2> pivot{0.5, 0.5}; // normalised in the untrimmed canvas, (0,0) top-left
    std::array<int, 4> border{0, 0, 0, 0}; // 9-slice l, t, r, b in output pixels, measured from the canvas edges
    bool trim = true;
    bool atlas = true;
};

// What one art.json sets; unset keys inherit.
struct ArtJson {
    struct SpriteEntry {
        std::optional<std::array<double, 2>> pivot;
        std::optional<std::array<int, 4>> border;
        std::optional<double> scale;
        std::optional<bool> trim;
    };

    std::filesystem::path file; // for messages
    std::string folder;         // relative to art/, generic separators, "" for art/ itself
    std::optional<double> pixelsPerUnit;
    std::optional<double> scale;
    std::optional<std::array<double, 2>> pivot;
    std::optional<bool> trim;
    std::optional<bool> atlas;
    std::map<std::string, SpriteEntry> sprites; // key: sprite path relative to `folder`
};

// Parses one art.json. On failure returns false and appends one line per fault naming `file` and the place in
// the document (line and column for syntax, a JSON pointer for a wrong key or value).
bool ParseArtJson(const std::string& text, const std::filesystem::path& file, const std::string& folder, ArtJson& out,
                  std::vector<std::string>& errors);

class ArtSettingsTree {
public:
    void Add(ArtJson json);

    // Settings of `sprite` (path relative to art/, no extension); marks the sprite entries it used.
    [[nodiscard]] SpriteSettings Resolve(const std::string& sprite);

    // One error per sprite entry that named no existing sprite (usually a typo).
    void ReportUnusedEntries(std::vector<std::string>& errors) const;

private:
    std::map<std::string, ArtJson> _byFolder;
    std::map<std::string, std::vector<std::string>> _used; // folder -> entry keys that matched
};

} // namespace assetpack
