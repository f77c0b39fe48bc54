/*
 * Converts the record of the last run between JSON text and the three maps of PackState. Serialise
 * and Load mirror each other key by key, so a field added to one has to be added to the other, and
 * a changed layout calls for a new kVersion. Reading is all or nothing: a record that fails
 * part-way yields an empty state rather than the entries read so far.
 */
#include "tools/assetpack/PackState.h"

#include <nlohmann/json.hpp>

namespace assetpack {
namespace {

using nlohmann::json;

constexpr int kVersion = 1;

// A stamp is stored by position, size first: size 120 and mtime 5 become [120,5], and StampFrom
// reads them back in that order.
json ToJson(const Stamp& s) { return json::array({s.size, s.mtime}); }
Stamp StampFrom(const json& j) { return {j.at(0).get<std::uintmax_t>(), j.at(1).get<std::int64_t>()}; }

} // namespace

PackState PackState::Load(const std::filesystem::path& file, std::string& warning) {
    PackState state;
    std::string text;
    if (!ReadText(file, text)) return state;
    try {
        const json doc = json::parse(text);
        if (doc.at("version").get<int>() != kVersion) {
            warning = file.string() + ": older cache record, rebuilding everything";
            return state;
        }
        // at() throws on a missing key and get() on a wrong type, so the single catch below covers
        // the whole layout.
        for (const auto& [k, v] : doc.at("copied").items()) state.copied[k] = StampFrom(v);
        for (const auto& [k, v] : doc.at("rasters").items())
            state.rasters[k] = {StampFrom(v.at("source")), v.at("scale").get<double>()};
        for (const auto& [k, v] : doc.at("groups").items()) {
            GroupRecord g;
            g.signature = v.at("signature").get<std::string>();
            for (const auto& [o, s] : v.at("outputs").items()) g.outputs[o] = StampFrom(s);
            for (const auto& [name, p] : v.at("sprites").items()) {
                PlacedSprite ps;
                ps.file = p.at("file").get<std::string>();
                const auto& r = p.at("rect");
                ps.rect = {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()};
                ps.canvasWidth = p.at("canvas").at(0).get<int>();
                ps.canvasHeight = p.at("canvas").at(1).get<int>();
                ps.trimX = p.at("trim").at(0).get<int>();
                ps.trimY = p.at("trim").at(1).get<int>();
                g.sprites[name] = ps;
            }
            state.groups[k] = std::move(g);
        }
    } catch (const json::exception& e) {
        warning = file.string() + ": unreadable cache record (" + e.what() + "), rebuilding everything";
        // Not `state`: it may already hold copied files and rasters when a later group turns out
        // to be damaged.
        return PackState{};
    }
    return state;
}

std::string PackState::Serialise() const {
    json doc;
    doc["version"] = kVersion;
    // Set even when the map is empty, because Load asks for the key with at() and would reject a
    // record without it.
    doc["copied"] = json::object();
    for (const auto& [k, v] : copied) doc["copied"][k] = ToJson(v);
    doc["rasters"] = json::object();
    for (const auto& [k, v] : rasters) doc["rasters"][k] = {{"source", ToJson(v.source)}, {"scale", v.scale}};
    doc["groups"] = json::object();
    for (const auto& [k, g] : groups) {
        json j;
        j["signature"] = g.signature;
        j["outputs"] = json::object();
        for (const auto& [o, s] : g.outputs) j["outputs"][o] = ToJson(s);
        j["sprites"] = json::object();
        // The outer braces become an object since their elements are pairs starting with a string;
        // the inner lists of numbers become arrays, read back by index.
        for (const auto& [name, p] : g.sprites)
            j["sprites"][name] = {{"file", p.file},
                                  {"rect", {p.rect.x, p.rect.y, p.rect.w, p.rect.h}},
                                  {"canvas", {p.canvasWidth, p.canvasHeight}},
                                  {"trim", {p.trimX, p.trimY}}};
        doc["groups"][k] = std::move(j);
    }
    return doc.dump(1) + "\n";
}

} // namespace assetpack
