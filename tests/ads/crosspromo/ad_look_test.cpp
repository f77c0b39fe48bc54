// The in-house ad windows look unlike the game: none of their pictures is one of the game's own
// (its candy buttons, play glyph, panels, loading bar), so a child can't take an ad's link for the game's Go
// button; and each window keeps its "Ad" mark.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

void Walk(const nlohmann::json& j, const std::function<void(const nlohmann::json&)>& f) {
    f(j);
    if (j.is_object() || j.is_array())
        for (const auto& v : j) Walk(v, f);
}

TEST(InHouseAdLook, AdWindowsUseTheAdsPicturesAndCarryTheAdMark) {
    const std::filesystem::path templates = std::filesystem::path(BV_SOURCE_DIR) / "assets" / "templates" / "ads";
    for (const char* name : {"AdsService.json", "CrossPromoFullScreen.json"}) {
        SCOPED_TRACE(name);
        const auto j = ReadJson(templates / name);
        int marks = 0;
        Walk(j, [&](const nlohmann::json& v) {
            if (!v.is_object()) return;
            if (auto s = v.find("sprite"); s != v.end() && s->is_string()) {
                const std::string sprite = *s;
                EXPECT_NE(sprite.rfind("ui/", 0), 0u) << "'" << sprite << "' is one of the game's own pictures";
                EXPECT_NE(sprite.rfind("ui_dressup/", 0), 0u) << "'" << sprite << "' is one of the game's own pictures";
            }
            if (auto t = v.find("text"); t != v.end() && t->is_string() && *t == "Ad") ++marks;
        });
        EXPECT_GT(marks, 0) << "no \"Ad\" mark";
    }
}

} // namespace
