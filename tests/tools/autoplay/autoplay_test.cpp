// The autoplay script language and the tool's run against the real game, headless.
#include "support/EngineFixture.h"
#include "tools/autoplay/AutoplayScript.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sqlite3.h>
#include <sstream>
#include <sys/wait.h>

using autoplay::ParseScript;
using autoplay::Step;

TEST(AutoplayScript, ParsesEveryStep) {
    const auto r = ParseScript(R"(# a comment

wait 2.5s
wait 30f
tap BtnPlay
tap 540,960
drag 100,200 -> 300,400 0.3s
drag Item Strip by -500,0 0.4s
hold Card Number 2 0.8s
key Escape
shot 01-start
expect-active Preloader
expect-inactive Dialog
)");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.steps.size(), 11u);
    EXPECT_EQ(r.steps[0].kind, Step::Kind::WaitSeconds);
    EXPECT_FLOAT_EQ(r.steps[0].seconds, 2.5f);
    EXPECT_EQ(r.steps[0].line, 3);
    EXPECT_EQ(r.steps[1].frames, 30);
    EXPECT_EQ(r.steps[2].name, "BtnPlay");
    EXPECT_EQ(r.steps[3].kind, Step::Kind::TapPoint);
    EXPECT_EQ(r.steps[3].from, (engine::Vec2{540, 960}));
    EXPECT_EQ(r.steps[4].to, (engine::Vec2{300, 400}));
    EXPECT_FLOAT_EQ(r.steps[4].seconds, 0.3f);
    EXPECT_EQ(r.steps[5].kind, Step::Kind::DragName);
    EXPECT_EQ(r.steps[5].name, "Item Strip");
    EXPECT_EQ(r.steps[5].to, (engine::Vec2{-500, 0}));
    EXPECT_EQ(r.steps[6].name, "Card Number 2") << "names may hold spaces";
    EXPECT_EQ(r.steps[7].key, engine::KeyCode::Escape);
    EXPECT_EQ(r.steps[8].name, "01-start");
    EXPECT_EQ(r.steps[10].kind, Step::Kind::ExpectInactive);
}

TEST(AutoplayScript, ABadLineIsNamed) {
    struct Case {
        const char* script;
        const char* expect;
    };
    const Case cases[] = {
        {"wait 2.5\n", "1: wait takes a time"},
        {"wait 1s\nfly away\n", "2: unknown step 'fly'"},
        {"drag 1,2 3,4 1s\n", "1: drag takes"},
        {"drag Strip by 1s\n", "1: drag takes"},
        {"hold Thing\n", "1: hold takes NAME 0.8s"},
        {"key Banana\n", "1: unknown key"},
        {"shot ../../etc/x\n", "1: shot takes a plain label"},
        {"tap\n", "1: tap takes"},
        // Times and points the runner could not count with.
        {"wait infs\n", "1: wait takes a time"},
        {"wait 1e39s\n", "1: wait takes a time"},
        {"wait 99999999999f\n", "1: wait takes a time"},
        {"drag 1,2 -> inf,4 1s\n", "1: drag takes"},
    };
    for (const auto& c : cases) {
        const auto r = ParseScript(c.script);
        EXPECT_EQ(r.error.rfind(c.expect, 0), 0u) << c.script << " -> " << r.error;
    }
}

namespace {
int RunTool(const std::string& script, const std::string& out, std::string& output, std::string data = {},
            const std::string& size = "360x640") {
    enginetest::TempDir dir;
    if (data.empty()) data = dir.Path() + "/data";
    dir.Write("s.autoplay", script);
    // The ad service's priority download goes to a closed loopback port, never outside.
    std::ifstream in(std::string(BV_ASSET_DIR) + "/settings.json");
    nlohmann::json settings = nlohmann::json::parse(in);
    settings["remotePriorityBaseUrl"] = "http://127.0.0.1:9";
    dir.Write("overlay/settings.json", settings.dump());
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ") + BV_BIN_DIR + "/brightvale-autoplay --script " +
                            dir.Path() + "/s.autoplay --size " + size + " --out " + out + " --data " + data +
                            " --overlay " + dir.Path() + "/overlay 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    output.clear();
    while (fgets(buf, sizeof buf, p)) output += buf;
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(AutoplayTool, PlaysTheGameAndStopsAtAStepThatCannotBeDone) {
    enginetest::TempDir out;
    std::string output;
    EXPECT_EQ(RunTool("wait 0.2s\nexpect-active Preloader\nshot first\nwait 5.5s\nexpect-active Couples\n", out.Path(),
                      output),
              0)
        << output;
    EXPECT_TRUE(std::filesystem::exists(out.Path() + "/first.png"));

    struct Case {
        const char* script;
        const char* expect;
    };
    const Case failing[] = {
        {"wait 1f\ntap NoSuchButton\n", "s.autoplay:2: no object named 'NoSuchButton'"},
        {"wait 1f\nexpect-inactive Preloader\n", ":2: 'Preloader' is active"},
        {"wait 1f\nexpect-active Couples\n", ":2: no object named 'Couples'"},
    };
    for (const auto& c : failing) {
        EXPECT_EQ(RunTool(c.script, out.Path(), output), 1) << c.script;
        EXPECT_NE(output.find(c.expect), std::string::npos) << output;
    }
}

// A popup that may or may not come (an interstitial) is answered with tap-if: nothing when no such
// object is active, a tap like tap's when one is.
TEST(AutoplayTool, TapIfTapsOnlyAnActiveObject) {
    enginetest::TempDir out;
    std::string output;
    EXPECT_EQ(RunTool("wait 5.5s\nexpect-active Couples\ntap-if NoSuchButton\ntap-if BtnYes\nexpect-inactive "
                      "BtnYes\ntap-if Girl0\nwait 0.5s\nexpect-active BtnYes\n",
                      out.Path(), output),
              0)
        << output;
    EXPECT_EQ(ParseScript("tap-if\n").error.rfind("1: tap-if takes an object name", 0), 0u);
    EXPECT_EQ(ParseScript("tap-if Close Button\n").steps.at(0).name, "Close Button");
}

// The store a first couple leaves behind, read as a file: every key is one the key table names, for couple 1 only.
TEST(AutoplayTool, OneCoupleLeavesExactlyTheKeysOfTheKeyTable) {
    std::ifstream in(std::string(BV_SOURCE_DIR) + "/tests/tools/autoplay/one_couple.autoplay");
    std::stringstream script;
    script << in.rdbuf();
    enginetest::TempDir out, data;
    std::string output;
    // Screenshot pixels in the script are those of a 1080x1920 phone.
    ASSERT_EQ(RunTool(script.str(), out.Path(), output, data.Path(), "1080x1920"), 0) << output;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data.Path() + "/prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::set<std::string> keys;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) keys.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);

    for (const char* k :
         {"alst_EquippedItemsList_couple1_cnt", "CoupleIdsLenIntList", "CoupleIds0", "couple1_girl", "couple1_boy",
          "couple1_pic", "save_achive_1", "GirlItems1", "ManItems1", "FirstLaunch", "LastSaveIndex"})
        EXPECT_TRUE(keys.count(k)) << "missing " << k;
    const std::regex allowed(
        "alst_EquippedItemsList_couple1_([0-9]+|cnt)|CoupleIds([0-9]+|LenIntList)|couple1_(boy|girl|pic)|"
        "(GirlItems|ManItems)1|save_achive_1|[A-Za-z0-9]+(_[A-Za-z0-9]+)*_1|"
        "FirstLaunch|First_L|LastSaveIndex|amountrate|break_city_|citycont|current_save|enum_boy|first_l|hasentered|"
        "is_active_doll|new_couple_pressed|number_doll|group_index|Tutor_Complete|TutorStep|muz|new_item_unlock|"
        "finger_trash|save_count|global_city_count");
    for (const auto& k : keys) EXPECT_TRUE(std::regex_match(k, allowed)) << "a key the table does not name: " << k;
}
