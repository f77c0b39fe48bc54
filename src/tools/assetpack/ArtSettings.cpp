/*
 * Turns art.json texts into settings and merges them along a sprite's folder path. ParseArtJson
 * checks values through a Reader that records a fault and carries on, so one run can report
 * several. Parsed files enter the tree through Add, and Resolve layers them from the root folder
 * down. Resolve also notes which sprite entries matched, and ReportUnusedEntries reads those
 * notes, so it must run after all sprites are resolved.
 */
#include "tools/assetpack/ArtSettings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace assetpack {
namespace {

using nlohmann::json;

// JSON pointer tokens escape '~' and '/'.
std::string PointerToken(const std::string& key) {
    std::string out;
    // Going character by character keeps the '~' of a fresh "~1" from being escaped again: "a/b~c"
    // becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Checks the values of one file. A refused value comes back as nullopt, the same as an unset key,
// and the recorded error keeps Ok() false from then on. It holds references, so the path and the
// error list must outlive it.
class Reader {
public:
    Reader(const std::filesystem::path& file, std::vector<std::string>& errors) : _file(file), _errors(errors) {}

    void Fail(const std::string& place, const std::string& message) {
        _errors.push_back(_file.string() + ": error: at " + (place.empty() ? "/" : place) + ": " + message);
        _ok = false;
    }
    [[nodiscard]] bool Ok() const { return _ok; }

    std::optional<double> PositiveNumber(const json& v, const std::string& place) {
        // The type test comes first because get<double>() throws on a string or an object.
        if (!v.is_number() || !(v.get<double>() > 0.0) || !std::isfinite(v.get<double>())) {
            Fail(place, "expected a number greater than 0");
            return std::nullopt;
        }
        return v.get<double>();
    }

    std::optional<bool> Bool(const json& v, const std::string& place) {
        if (!v.is_boolean()) {
            Fail(place, "expected true or false");
            return std::nullopt;
        }
        return v.get<bool>();
    }

    std::optional<std::array<double, 2>> Pivot(const json& v, const std::string& place) {
        // Only the shape is checked: values below 0 or above 1 pass, so a pivot may lie outside
        // the canvas.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
            !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>())) {
            Fail(place, "expected [x, y] numbers (normalised, 0,0 is the top-left corner)");
            return std::nullopt;
        }
        return std::array<double, 2>{v[0].get<double>(), v[1].get<double>()};
    }

    std::optional<std::array<int, 4>> Border(const json& v, const std::string& place) {
        bool good = v.is_array() && v.size() == 4;
        // Testing `good` in the loop condition keeps a value that is not a four-element array from
        // being indexed. The range is checked as long long, before the narrowing to int below.
        for (size_t i = 0; good && i < 4; ++i)
            good = v[i].is_number_integer() && v[i].get<long long>() >= 0 && v[i].get<long long>() <= 65535;
        if (!good) {
            Fail(place, "expected [left, top, right, bottom] whole pixels, none negative");
            return std::nullopt;
        }
        return std::array<int, 4>{v[0].get<int>(), v[1].get<int>(), v[2].get<int>(), v[3].get<int>()};
    }

private:
    const std::filesystem::path& _file;
    std::vector<std::string>& _errors;
    bool _ok = true;
};

// "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..." -> "syntax error ...".
std::string ParseReason(const std::string& what) {
    // A message without a column loses only its bracketed prefix, and one without either comes
    // back whole.
    auto column = what.find("column ");
    if (column != std::string::npos) {
        auto colon = what.find(": ", column);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    auto bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

} // namespace

bool ParseArtJson(const std::string& text, const std::filesystem::path& file, const std::string& folder, ArtJson& out,
                  std::vector<std::string>& errors) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // Line and column of the byte where parsing stopped.
        size_t end = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        int line = 1, column = 1;
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        errors.push_back(file.string() + ":" + std::to_string(line) + ":" + std::to_string(column) +
                         ": error: invalid JSON: " + ParseReason(e.what()));
        return false;
    }

    Reader r(file, errors);
    // A syntax error returns before this and leaves `out` untouched; later faults leave it partly
    // filled, so it is usable only when the result is true.
    out = ArtJson{};
    out.file = file;
    out.folder = folder;
    if (!doc.is_object()) {
        r.Fail("", "expected an object");
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        const std::string place = "/" + PointerToken(key);
        if (key == "pixelsPerUnit") {
            out.pixelsPerUnit = r.PositiveNumber(value, place);
        } else if (key == "scale") {
            out.scale = r.PositiveNumber(value, place);
        } else if (key == "pivot") {
            out.pivot = r.Pivot(value, place);
        } else if (key == "trim") {
            out.trim = r.Bool(value, place);
        } else if (key == "atlas") {
            out.atlas = r.Bool(value, place);
        } else if (key == "sprites") {
            if (!value.is_object()) {
                r.Fail(place, "expected an object of sprite names");
                continue;
            }
            for (const auto& [name, entry] : value.items()) {
                const std::string entryPlace = place + "/" + PointerToken(name);
                if (!entry.is_object()) {
                    r.Fail(entryPlace, "expected an object");
                    continue;
                }
                ArtJson::SpriteEntry s;
                for (const auto& [k, v] : entry.items()) {
                    const std::string p = entryPlace + "/" + PointerToken(k);
                    if (k == "pivot")
                        s.pivot = r.Pivot(v, p);
                    else if (k == "border")
                        s.border = r.Border(v, p);
                    else if (k == "scale")
                        s.scale = r.PositiveNumber(v, p);
                    else if (k == "trim")
                        s.trim = r.Bool(v, p);
                    else
                        r.Fail(p, "unknown key (a sprite takes pivot, border, scale, trim)");
                }
                out.sprites[name] = s;
            }
        } else {
            // Refusing unknown keys turns a misspelt setting into an error instead of a value that
            // is quietly inherited.
            r.Fail(place, "unknown key (art.json takes pixelsPerUnit, scale, pivot, trim, atlas, sprites)");
        }
    }
    return r.Ok();
}

void ArtSettingsTree::Add(ArtJson json) {
    // Copied before the move below empties `json`. A second file for the same folder replaces the
    // first.
    std::string folder = json.folder;
    _byFolder[folder] = std::move(json);
}

SpriteSettings ArtSettingsTree::Resolve(const std::string& sprite) {
    // Folders from art/ itself down to the sprite's own folder.
    std::vector<std::string> chain{""};
    // For "ui/icons/star" the chain becomes "", "ui", "ui/icons"; the last segment is the sprite
    // itself and is left out.
    for (size_t slash = sprite.find('/'); slash != std::string::npos; slash = sprite.find('/', slash + 1))
        chain.push_back(sprite.substr(0, slash));

    SpriteSettings s;
    for (const auto& folder : chain) {
        auto it = _byFolder.find(folder);
        if (it == _byFolder.end()) continue;
        const ArtJson& a = it->second;
        if (a.pixelsPerUnit) s.pixelsPerUnit = *a.pixelsPerUnit;
        if (a.scale) s.scale = *a.scale;
        if (a.pivot) s.pivot = *a.pivot;
        if (a.trim) s.trim = *a.trim;
        if (a.atlas) s.atlas = *a.atlas;
    }
    // Entries need a pass of their own. In a single loop a deeper folder's general key would
    // overwrite an entry from a shallower file: if the root file gives "ui/star" scale 2 and the
    // file in "ui" sets scale 3 for its folder, the sprite must end with 2.
    for (const auto& folder : chain) {
        auto it = _byFolder.find(folder);
        if (it == _byFolder.end()) continue;
        // The + 1 skips the slash: within "ui", the sprite "ui/icons/star" is looked up as
        // "icons/star".
        const std::string key = folder.empty() ? sprite : sprite.substr(folder.size() + 1);
        auto entry = it->second.sprites.find(key);
        if (entry == it->second.sprites.end()) continue;
        // Noted even if a deeper entry then overrides its values, so an overridden entry is not
        // reported as naming no sprite.
        _used[folder].push_back(key);
        const auto& e = entry->second;
        if (e.pivot) s.pivot = *e.pivot;
        if (e.border) s.border = *e.border;
        if (e.scale) s.scale = *e.scale;
        if (e.trim) s.trim = *e.trim;
    }
    return s;
}

void ArtSettingsTree::ReportUnusedEntries(std::vector<std::string>& errors) const {
    for (const auto& [folder, a] : _byFolder) {
        auto used = _used.find(folder);
        for (const auto& [key, entry] : a.sprites) {
            // A folder without a single match has no record in _used, so all its entries are
            // reported.
            if (used != _used.end() && std::find(used->second.begin(), used->second.end(), key) != used->second.end())
                continue;
            const std::string full = folder.empty() ? key : folder + "/" + key;
            errors.push_back(a.file.string() + ": error: at /sprites/" + PointerToken(key) + ": no sprite named '" +
                             full + "' (expected an .svg or .png of that name below this folder)");
        }
    }
}

} // namespace assetpack
