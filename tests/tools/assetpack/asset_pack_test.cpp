// Runs the real brightvale-assetpack (and the real rsvg-convert) on the small fixture beside this file.
#include "tools/assetpack/PngFile.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. Spawn passes it on so that the tools run with the
// test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the bytes as they are for comparisons. A file that cannot be opened reads as
// an empty string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces an existing file and creates missing folders, so tests use it both to add sources and
// to change them.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

struct ToolRun {
    // Stays -1 when the program could not be started or was ended by a signal, which keeps a crash
    // apart from an ordinary failure exit.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Starts `args` (argv[0] looked up in PATH unless it is a path) and collects its exit code and output.
ToolRun Spawn(const std::vector<std::string>& args, const fs::path& scratch) {
    // argv needs writable strings, so the pointers lead into this copy, which must stay alive and
    // unchanged until the program has been started.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Output goes to files instead of pipes, so a talkative program cannot block on a full pipe
    // while waitpid waits for it. Each run truncates them, so the texts belong to the latest run.
    const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ToolRun run;
    // posix_spawnp returns an error number directly and 0 on success; there is a child to wait for
    // only in the second case.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = Read(out);
    run.err = Read(err);
    return run;
}

// Modification time and size of every file below `root`.
std::map<std::string, std::pair<fs::file_time_type, uintmax_t>> Snapshot(const fs::path& root) {
    // The keys are relative paths with forward slashes, such as "sprites/ui_0.png". Including the
    // time reveals a file rewritten with identical bytes, which a comparison of contents would
    // miss.
    std::map<std::string, std::pair<fs::file_time_type, uintmax_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[e.path().lexically_relative(root).generic_string()] = {e.last_write_time(), e.file_size()};
    return files;
}

class AssetPackTest : public ::testing::Test {
protected:
    // Each test works on its own copy of the fixture, so it may edit or delete sources freely.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "assetpack-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so pattern holds the real folder name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        _src = _root / "assets";
        _out = _root / "build" / "assets";
        // Pack passes no cache folder to the tool; the tests expect it here, beside the output.
        _cache = _root / "build" / "asset-cache";
        fs::copy(BV_ASSETPACK_FIXTURE, _src, fs::copy_options::recursive);
        // Kept out of the fixture folder itself, where CMake would take it for a test folder.
        Write(_src / "CMakeLists.txt", "# never packaged\n");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(_root, ec);
    }

    // Extra arguments follow the standard ones. The case with an output inside the source relies
    // on this: its second --out has to override the first.
    ToolRun Pack(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{std::string(BV_BIN_DIR) + "/brightvale-assetpack",
                                      "--src",
                                      _src.string(),
                                      "--out",
                                      _out.string(),
                                      "--jobs",
                                      "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Spawn(args, _root);
    }

    // Parsing throws if the manifest is missing or malformed, so call this after a successful
    // Pack.
    json Manifest() { return json::parse(Read(_out / "sprites" / "sprites.json")); }

    engine::Bitmap Png(const fs::path& p) {
        engine::Bitmap image;
        std::string error;
        // A non-fatal check, because gtest's ASSERT macros need a function that returns void.
        // After a failure the caller gets whatever the loader left in the image.
        EXPECT_TRUE(assetpack::LoadPng(p, image, error)) << p << ": " << error;
        return image;
    }

    // The SVG rasterised independently of the tool, at the same zoom.
    engine::Bitmap Reference(const std::string& svg, double zoom) {
        // Each call overwrites the same file, which is fine because the pixels are loaded before
        // returning.
        const fs::path png = _root / "reference.png";
        const ToolRun r = Spawn({"rsvg-convert", "--zoom", std::to_string(zoom), "--format", "png", "--output",
                                 png.string(), (_src / "art" / svg).string()},
                                _root);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return Png(png);
    }

    fs::path _root, _src, _out, _cache;
};

// Checks the manifest against sizes worked out by hand. Trim is the offset of the kept rect within
// the canvas, and pivot and border are measured from that rect. For ui/badge the pivot is 0.25 *
// 200 - 40 = 10 across and 1 * 160 - 20 = 140 down.
TEST_F(AssetPackTest, ManifestDescribesEverySprite) {
    const ToolRun run = Pack();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json m = Manifest();
    EXPECT_EQ(m["version"], 1);

    struct Expected {
        std::string name, file;
        std::array<int, 2> size, canvas, trim;
        std::array<double, 2> pivot;
        double pixelsPerUnit;
        std::array<int, 4> border;
    };
    const Expected table[] = {
        // 20/10 clear units at zoom 2; pivot (0.25, 1) of the 200x160 canvas, from the trimmed corner.
        {"ui/badge", "sprites/ui_0.png", {100, 80}, {200, 160}, {40, 20}, {10, 140}, 50, {0, 0, 0, 0}},
        // Borders are authored from the canvas edges and come out relative to the trimmed rect.
        {"ui/panel", "sprites/ui_0.png", {72, 72}, {80, 80}, {4, 4}, {36, 36}, 50, {8, 8, 8, 8}},
        {"ui/tile", "sprites/ui_0.png", {16, 16}, {16, 16}, {0, 0}, {8, 8}, 50, {0, 0, 0, 0}},
        // A subfolder keeps its parent's zoom and pixels per unit and sets its own pivot; its own page.
        {"ui/icons/dot", "sprites/ui_icons_0.png", {20, 20}, {40, 40}, {10, 10}, {10, 30}, 50, {0, 0, 0, 0}},
        // Not atlased, not trimmed: a file of its own at the full canvas.
        {"backgrounds/sky", "sprites/backgrounds/sky.png", {64, 32}, {64, 32}, {0, 0}, {32, 16}, 100, {0, 0, 0, 0}},
    };
    // Together with the lookups below, this also catches a sprite that should not be there.
    EXPECT_EQ(m["sprites"].size(), std::size(table));
    for (const auto& e : table) {
        SCOPED_TRACE(e.name);
        // Fatal on purpose: the lookup on the next line needs the key to exist, as a const json
        // object cannot insert a missing one.
        ASSERT_TRUE(m["sprites"].contains(e.name));
        const json& s = m["sprites"][e.name];
        EXPECT_EQ(s["file"], e.file);
        // Only width and height are compared, as the position on a shared page is up to the
        // packer. The atlas test checks the positions.
        EXPECT_EQ(s["rect"][2], e.size[0]);
        EXPECT_EQ(s["rect"][3], e.size[1]);
        EXPECT_EQ(s["canvas"], json(e.canvas));
        EXPECT_EQ(s["trim"], json(e.trim));
        EXPECT_DOUBLE_EQ(s["pivot"][0].get<double>(), e.pivot[0]);
        EXPECT_DOUBLE_EQ(s["pivot"][1].get<double>(), e.pivot[1]);
        EXPECT_DOUBLE_EQ(s["pixelsPerUnit"].get<double>(), e.pixelsPerUnit);
        EXPECT_EQ(s["border"], json(e.border));
        EXPECT_TRUE(fs::is_regular_file(_out / e.file));
    }
    // This sprite has a file to itself, so its whole rect is known, origin included.
    EXPECT_EQ(m["sprites"]["backgrounds/sky"]["rect"], json({0, 0, 64, 32}));
}

// The art folder is input for the sprites and must not be copied itself. The CMakeLists.txt looked
// for here is the one SetUp writes into the source.
TEST_F(AssetPackTest, CopiesPlainFilesAndFontsButNotArtOrBuildFiles) {
    const ToolRun run = Pack({"--font", "Body.ttf=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Read(_out / "scenes" / "start.json"), Read(_src / "scenes" / "start.json"));
    EXPECT_EQ(Read(_out / "fonts" / "Body.ttf"), Read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    EXPECT_FALSE(fs::exists(_out / "CMakeLists.txt"));
    EXPECT_FALSE(fs::exists(_out / "art"));
}

TEST_F(AssetPackTest, AtlasRectsAreApartAndHoldTheSpritePixels) {
    ASSERT_EQ(Pack().exitCode, 0);
    const json m = Manifest();
    const engine::Bitmap page = Png(_out / "sprites" / "ui_0.png");

    struct Placed {
        std::string name;
        bool trimmedAllRound; // clear ring; otherwise the edge pixels are repeated into it
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::vector<Placed> placed{{"ui/badge", true}, {"ui/panel", true}, {"ui/tile", false}};
    for (auto& p : placed) {
        const json& r = m["sprites"][p.name]["rect"];
        p.x = r[0], p.y = r[1], p.w = r[2], p.h = r[3];
        SCOPED_TRACE(p.name);
        // A pixel must remain free on each side of the page, because the comparison below reads a
        // one-pixel ring around the rect.
        EXPECT_GE(p.x, 1);
        EXPECT_GE(p.y, 1);
        EXPECT_LE(p.x + p.w, page.width - 1);
        EXPECT_LE(p.y + p.h, page.height - 1);
    }
    // Grown by one pixel each, no two touch: two pixels of padding between sprites.
    for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            // Being apart along one axis is enough. A sprite at x 1 with width 16 covers columns 1
            // to 16, so a neighbour to its right may start at 19 at the earliest; columns 17 and
            // 18 give each of them its own ring pixel.
            EXPECT_TRUE(a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y || b.y + b.h + 2 <= a.y)
                << a.name << " and " << b.name;
        }
    }

    for (const auto& p : placed) {
        SCOPED_TRACE(p.name);
        const json& s = m["sprites"][p.name];
        const engine::Bitmap ref = Reference(p.name + ".svg", 2);
        // Confirms that the reference has the scale of the manifest's canvas before pixels are
        // compared by position.
        ASSERT_EQ(ref.width, s["canvas"][0].get<int>());
        // The reference shows the whole canvas while the page holds the trimmed rect, so the trim
        // offset maps one onto the other.
        const int ox = s["trim"][0], oy = s["trim"][1];
        // The page around and inside the rect against the independent raster: inside must match (clear pixels
        // may carry a neighbour's colour against dark fringes, so only their alpha counts); the one-pixel ring
        // is clear for trimmed sides and repeats the edge pixel for untrimmed ones.
        int mismatches = 0;
        // Runs from -1 to the size inclusive to take in the ring: a 16x16 sprite is checked over
        // 18x18 pixels.
        for (int y = -1; y <= p.h; ++y) {
            for (int x = -1; x <= p.w; ++x) {
                const bool ring = x < 0 || y < 0 || x == p.w || y == p.h;
                const uint8_t* got = page.Pixel(p.x + x, p.y + y);
                if (ring && p.trimmedAllRound) {
                    mismatches += got[3] != 0;
                    continue;
                }
                // Clamping maps a ring position to the nearest edge pixel: for a width of 16, x =
                // -1 reads column 0 and x = 16 reads column 15.
                const uint8_t* want = ref.Pixel(ox + std::clamp(x, 0, p.w - 1), oy + std::clamp(y, 0, p.h - 1));
                // Counted instead of asserted per pixel, so a bad sprite gives one failure with a
                // total.
                mismatches += want[3] == 0 ? got[3] != 0 : !std::equal(want, want + 4, got);
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Goes through the life of an incremental build in one output folder: no change, a changed SVG, a
// changed plain file, then deleted sources. Each step builds on the state the previous one left,
// so their order matters.
TEST_F(AssetPackTest, IncrementalRunsTouchOnlyWhatChanged) {
    ASSERT_EQ(Pack().exitCode, 0);
    const auto outBefore = Snapshot(_out);
    const auto cacheBefore = Snapshot(_cache);

    // Nothing changed: nothing is written, nothing is said.
    const ToolRun again = Pack();
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "");
    // Equal times and sizes show that the second run did not rewrite files even with the same
    // contents.
    EXPECT_EQ(Snapshot(_out), outBefore);
    EXPECT_EQ(Snapshot(_cache), cacheBefore);

    // One changed SVG repacks its own folder only.
    Write(_src / "art/ui/icons/dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
  <rect x="5" y="5" width="10" height="10" fill="#4a90d9"/></svg>)");
    ASSERT_EQ(Pack().exitCode, 0);
    // Not const because operator[] is used on it. A missing file gives an empty entry, which fails
    // the equality checks below instead of throwing.
    auto outAfter = Snapshot(_out);
    EXPECT_NE(outAfter["sprites/ui_icons_0.png"], outBefore.at("sprites/ui_icons_0.png"));
    EXPECT_EQ(outAfter["sprites/ui_0.png"], outBefore.at("sprites/ui_0.png"));
    EXPECT_EQ(outAfter["sprites/backgrounds/sky.png"], outBefore.at("sprites/backgrounds/sky.png"));
    EXPECT_EQ(outAfter["scenes/start.json"], outBefore.at("scenes/start.json"));
    // The square is 10 units wide, 20 pixels at zoom 2, so (5, 5) lies within it when it is packed
    // into the page's corner. Index 2 is the blue byte, d9 in #4a90d9.
    EXPECT_EQ(Png(_out / "sprites/ui_icons_0.png").Pixel(5, 5)[2], 0xd9); // the new colour is on the page

    // A changed plain file is copied again; deleted sources take their outputs with them.
    Write(_src / "scenes/start.json", R"({ "name": "Start", "children": [ { "name": "Logo" } ] })");
    fs::remove_all(_src / "art" / "backgrounds");
    fs::remove(_src / "art/ui/icons/dot.svg");
    ASSERT_EQ(Pack().exitCode, 0);
    EXPECT_EQ(Read(_out / "scenes/start.json"), Read(_src / "scenes/start.json"));
    // The emptied folder has to go too, not just the image that was in it.
    EXPECT_FALSE(fs::exists(_out / "sprites/backgrounds"));
    EXPECT_FALSE(fs::exists(_out / "sprites/ui_icons_0.png"));
    EXPECT_TRUE(fs::exists(_out / "sprites/ui_0.png"));
    const json m = Manifest();
    EXPECT_FALSE(m["sprites"].contains("backgrounds/sky"));
    EXPECT_FALSE(m["sprites"].contains("ui/icons/dot"));
    EXPECT_TRUE(m["sprites"].contains("ui/badge"));

    fs::remove(_src / "scenes/start.json");
    // The same holds for plain files: with its source gone, the copied scene and its folder must
    // disappear.
    ASSERT_EQ(Pack().exitCode, 0);
    EXPECT_FALSE(fs::exists(_out / "scenes"));
}

// No SVG changes here, only the settings beside one, so a cached raster may not be reused on the
// strength of the SVG alone. The dot is 20 units wide: 40 pixels at scale 2, 60 at scale 3. The
// badge lies in the parent folder and must keep its 200x160.
TEST_F(AssetPackTest, ChangedSettingsRasteriseAgainAtTheNewSize) {
    ASSERT_EQ(Pack().exitCode, 0);
    Write(_src / "art/ui/icons/art.json", R"({ "pivot": [0.5, 1.0], "scale": 3 })");
    ASSERT_EQ(Pack().exitCode, 0);
    EXPECT_EQ(Manifest()["sprites"]["ui/icons/dot"]["canvas"], json({60, 60}));
    EXPECT_EQ(Manifest()["sprites"]["ui/badge"]["canvas"], json({200, 160}));
}

TEST_F(AssetPackTest, FaultsFailWithOneLineNamingTheFile) {
    struct Case {
        const char* what;
        std::string file; // written relative to the source folder ("" writes nothing)
        std::string content;
        std::vector<std::string> extraArgs;
        std::vector<std::string> expected; // all must be in the error line
    };
    const Case cases[] = {
        {"svg rsvg rejects",
         "art/ui/broken.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"",
         {},
         {"art/ui/broken.svg: error:", "parse error"}},
        {"svg that is not xml", "art/ui/icons/text.svg", "hello", {}, {"art/ui/icons/text.svg: error:"}},
        {"art.json syntax",
         "art/ui/art.json",
         "{\n  \"scale\": 2,\n  \"sprites\": { \"badge\" {} }\n}",
         {},
         {"art/ui/art.json:3:24: error: invalid JSON"}},
        {"art.json wrong value",
         "art/ui/art.json",
         R"({"sprites": {"panel": {"border": [1, 2, 3]}}})",
         {},
         {"art/ui/art.json: error: at /sprites/panel/border:"}},
        {"art.json unknown key", "art/ui/art.json", R"({"scael": 2})", {}, {"art/ui/art.json: error: at /scael:"}},
        {"art.json names no sprite",
         "art/ui/art.json",
         R"({"sprites": {"badg": {}}})",
         {},
         {"art/ui/art.json: error: at /sprites/badg:", "ui/badg"}},
        {"border wider than the canvas",
         "art/ui/art.json",
         R"({"scale": 2, "sprites": {"panel": {"border": [50, 0, 40, 0]}}})",
         {},
         {"art/ui/panel.svg: error: border"}},
        {"missing font", "", "", {"--font", "Title.otf=/nonexistent/Title.otf"}, {"/nonexistent/Title.otf: error:"}},
        {"output inside the source",
         "",
         "",
         {"--out", (_src / "packed").string()},
         {"packed: error: must lie outside the asset source folder"}},
        {"font name leaving fonts/",
         "",
         "",
         {"--font", "../x.ttf=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
         {"'../x.ttf'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the sources so that one case's broken file cannot fail the next. The output and
        // cache folders are kept from case to case.
        fs::remove_all(_src);
        fs::copy(BV_ASSETPACK_FIXTURE, _src, fs::copy_options::recursive);
        if (!c.file.empty()) Write(_src / c.file, c.content);
        const ToolRun run = Pack(c.extraArgs);
        // Exactly 1 means a reported error; a crash would show up as -1.
        EXPECT_EQ(run.exitCode, 1);
        // One newline means a single, terminated line, so neither a second message nor a tool's
        // raw output may slip through.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (const auto& text : c.expected) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    }
}

// An old manifest beside a new page would cut sprites out at outdated positions. The test
// therefore expects no manifest at all after the failure, and a complete one once the settings are
// repaired.
TEST_F(AssetPackTest, AFailedRunLeavesNoManifestPointingAtRepackedPages) {
    ASSERT_EQ(Pack().exitCode, 0);
    // The new sprite moves what is on the ui page; the bad border fails the run after the page is written.
    Write(_src / "art/ui/wide.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="10">
  <rect width="60" height="10" fill="#e85d75"/></svg>)");
    Write(_src / "art/ui/art.json",
          R"({"scale": 2, "pixelsPerUnit": 50, "sprites": {"panel": {"border": [60, 0, 60, 0]}}})");
    ASSERT_EQ(Pack().exitCode, 1);
    EXPECT_FALSE(fs::exists(_out / "sprites/sprites.json"));

    Write(_src / "art/ui/art.json", R"({"scale": 2, "pixelsPerUnit": 50})");
    ASSERT_EQ(Pack().exitCode, 0);
    EXPECT_TRUE(Manifest()["sprites"].contains("ui/wide"));
}

// A failure must not be remembered as a result: after the file is corrected, the next run has to
// rasterise it. At scale 2 the 8-unit square gives a 16x16 canvas, which shows the new contents
// were used.
TEST_F(AssetPackTest, AFailedSvgIsRetriedOnceFixed) {
    Write(_src / "art/ui/late.svg", "<svg");
    ASSERT_EQ(Pack().exitCode, 1);
    Write(_src / "art/ui/late.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">
  <rect width="8" height="8" fill="#e85d75"/></svg>)");
    const ToolRun run = Pack();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Manifest()["sprites"]["ui/late"]["canvas"], json({16, 16}));
}

} // namespace
