// The autoplay script language and the tool's run against the real game, headless.
#include "support/EngineFixture.h"
#include "tools/autoplay/AutoplayScript.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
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

TEST(AutoplayScript, AFreshInstallMayBeAReleaseBuildOnAGivenDevice) {
    const auto r = ParseScript("fresh-install\nfresh-install release device 0b7e4c1a9d2f4e6a8c3b5d7f9a1c2e40\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.steps.size(), 2u);
    EXPECT_FALSE(r.steps[0].releaseBuild);
    EXPECT_EQ(r.steps[0].deviceId, "");
    EXPECT_TRUE(r.steps[1].releaseBuild);
    EXPECT_EQ(r.steps[1].deviceId, "0b7e4c1a9d2f4e6a8c3b5d7f9a1c2e40");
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
        {"fresh-install now\n", "1: fresh-install takes nothing"},
        {"fresh-install device\n", "1: fresh-install takes nothing"},
        {"fresh-install device ../x\n", "1: fresh-install takes nothing"},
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
// These runs are about the game: by default the sandbox consent platform asks for no consent.
constexpr const char* kNoConsentQuestion = R"({"consent": {"consentRequired": false}})";

int RunTool(const std::string& script, const std::string& out, std::string& output, std::string data = {},
            const std::string& size = "360x640", const std::string& sandbox = kNoConsentQuestion) {
    enginetest::TempDir dir;
    if (data.empty()) data = dir.Path() + "/data";
    dir.Write("s.autoplay", script);
    // The ad service's priority download goes to a closed loopback port, never outside.
    std::ifstream in(std::string(BV_ASSET_DIR) + "/settings.json");
    nlohmann::json settings = nlohmann::json::parse(in);
    settings["remotePriorityBaseUrl"] = "http://127.0.0.1:9";
    dir.Write("overlay/settings.json", settings.dump());
    dir.Write("overlay/sandbox-sdks.json", sandbox);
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
        "finger_trash|save_count|global_city_count|"
        "(midle|premium)_progress|(midle|premium)(group|item)|unlock_new_(midle|premium)_item|crowns|presents|"
        "newpresent|"
        "LockReward[0-9]+_doll_[01]group_index[0-9]+|Qr7Vx2Lp9Hz4Wn6Tb");
    for (const auto& k : keys) EXPECT_TRUE(std::regex_match(k, allowed)) << "a key the table does not name: " << k;
}

namespace {
std::string ReadScript(const char* name) {
    std::ifstream in(std::string(BV_SOURCE_DIR) + "/tests/tools/autoplay/" + name);
    std::stringstream script;
    script << in.rdbuf();
    return script.str();
}
// A stored value as text, empty when the key is absent.
std::string StoredValue(const std::string& dataFolder, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2((dataFolder + "/prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}
} // namespace

// The first-run tutorial as a child plays it: every step from the girls' list to the rating's OK, pressing only
// the decoys the hand points at (a decoy that is not shown fails the script), ends stored with the couple rated.
TEST(AutoplayTool, TheTutorialPlaysFromAFreshInstallPressingOnlyWhereTheHandPoints) {
    enginetest::TempDir out, data;
    std::string output;
    ASSERT_EQ(RunTool(ReadScript("tutorial.autoplay"), out.Path(), output, data.Path()), 0) << output;
    EXPECT_EQ(StoredValue(data.Path(), "Tutor_Complete"), "1");
    EXPECT_EQ(StoredValue(data.Path(), "TutorStep"), "0");
    EXPECT_EQ(StoredValue(data.Path(), "FirstLaunch"), "1") << "the tutorial started a couple";
    EXPECT_NE(StoredValue(data.Path(), "ManItems1").find("Jacket_b1_denim"), std::string::npos)
        << "the rated outfit is the tutorial's";
}

TEST(AutoplayTool, TheSkipButtonEndsTheTutorialAndFreesTheScreen) {
    enginetest::TempDir out, data;
    std::string output;
    ASSERT_EQ(RunTool(ReadScript("skip_tutorial.autoplay"), out.Path(), output, data.Path()), 0) << output;
    EXPECT_EQ(StoredValue(data.Path(), "Tutor_Complete"), "1");
    EXPECT_EQ(StoredValue(data.Path(), "TutorStep"), "0");
}

// A fresh install in the middle of a script: the game starts again from its first scene on an empty data folder
// (the first run's skipped tutorial shows again), and the first run's store is left as it was.
TEST(AutoplayTool, AFreshInstallStartsTheGameAgainOnAnEmptyDataFolder) {
    enginetest::TempDir out, data;
    std::string output;
    ASSERT_EQ(RunTool("wait 6s\ntap BtnSkipTutor\nwait 0.3s\nexpect-inactive BtnSkipTutor\nfresh-install\n"
                      "wait 0.2s\nexpect-active Preloader\nwait 6s\nexpect-active BtnSkipTutor\n",
                      out.Path(), output, data.Path()),
              0)
        << output;
    EXPECT_EQ(StoredValue(data.Path(), "Tutor_Complete"), "1");
    EXPECT_EQ(StoredValue(data.Path() + "/fresh-install-1", "Tutor_Complete"), "") << "a new install's tutorial runs";
}

// A reward unlock with the backfill's rewarded ad, a rating, the jury show played to a crown and the presents
// screen, all by taps: the store's keys read as a file.
TEST(AutoplayTool, AnUnlockTheJuryShowAndThePresentsLeaveTheirKeys) {
    std::ifstream in(std::string(BV_SOURCE_DIR) + "/tests/tools/autoplay/progress_show.autoplay");
    std::stringstream script;
    script << in.rdbuf();
    enginetest::TempDir out, data;
    std::string output;
    // A small phone keeps the long run quick; screenshot pixels in the script are those of 540x960.
    // No network fills: the rewarded ad is the backfill's, after the full wait.
    ASSERT_EQ(RunTool(script.str(), out.Path(), output, data.Path(), "540x960",
                      R"({"consent": {"consentRequired": false}, "admob": {"all": {"fill": false}},)"
                      R"( "kidoz": {"all": {"fill": false}}, "unityads": {"all": {"fill": false}}})"),
              0)
        << output;
    EXPECT_TRUE(std::filesystem::exists(out.Path() + "/presents.png"));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data.Path() + "/prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::map<std::string, std::pair<int, int>> ints; // key -> (kind, value)
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv WHERE typeof(value) = 'integer'", -1, &st, nullptr),
        SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
        ints[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = {sqlite3_column_int(st, 1),
                                                                           sqlite3_column_int(st, 2)};
    sqlite3_finalize(st);
    sqlite3_close(db);

    const std::pair<const char*, int> expected[] = {
        {"LockReward4_doll_0group_index2", 1}, // the girl's fifth eyes, opened by the rewarded ad
        {"crowns", 1},
        {"presents", 1},   // this outfit earns more than fifteen stars
        {"newpresent", 0}, // shown on the presents screen
        {"new_item_unlock", 1},
        {"amountrate", 4}, // written as a whole number by the end button
    };
    for (const auto& [key, value] : expected) {
        ASSERT_TRUE(ints.count(key)) << "missing integer key " << key;
        EXPECT_EQ(ints[key].first, 0) << key << " is stored as an integer";
        EXPECT_EQ(ints[key].second, value) << key;
    }
    EXPECT_FALSE(ints.count("LockReward4_doll_0group_index0")) << "only the unlocked button's key";
}

namespace {
std::vector<char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

// Dressed and left with the back key (which quits at once, before any rating): the next start shows
// the outfit on the couple's card and on the dolls.
TEST(AutoplayTool, AnOutfitLeftWithTheBackKeyIsThereAtTheNextStart) {
    enginetest::TempDir out, data;
    std::string output;
    // A new couple on the first city, left at once: its card picture shows the default outfit.
    const std::string makeCouple =
        "wait 5.7s\ntap BtnSkipTutor\nwait 0.3s\ntap Girl0\nwait 0.3s\ntap BtnYes\nwait 0.3s\ntap Boy0\nwait 0.3s\n"
        "tap BtnYes\nwait 0.3s\ntap BtnGo\nwait 0.3s\ntap BtnCity0\nwait 0.3s\ntap BtnOk\n"
        "wait 1s\nkey Escape\n";
    ASSERT_EQ(RunTool(makeCouple, out.Path(), output, data.Path()), 0) << output;
    const std::string picture = data.Path() + "/DollImage_1";
    const std::vector<char> before = FileBytes(picture);
    ASSERT_FALSE(before.empty()) << "the new couple's card picture";

    // Continued (a start shows no interstitial in its launch grace), the boy in a striped T-shirt, back key.
    const std::string continueCouple = "wait 5.7s\ntap Podium0\nwait 0.3s\n"
                                       "tap BtnCity0\nwait 0.3s\ntap BtnOk\nwait 1s\n";
    ASSERT_EQ(RunTool(continueCouple + "tap BtnBoy\nwait 0.5s\ntap BtnItemGroup2\nwait 0.5s\ntap BtnItem1\nwait 0.3s\n"
                                       "expect-active Tshirt_b3_stripes(Clone)\nkey Escape\n",
                      out.Path(), output, data.Path()),
              0)
        << output;
    EXPECT_NE(output.find("the game quit"), std::string::npos) << output;
    EXPECT_NE(FileBytes(picture), before) << "the card shows the outfit as it was left";

    ASSERT_EQ(RunTool(continueCouple + "expect-active Tshirt_b3_stripes(Clone)\n", out.Path(), output, data.Path()), 0)
        << output;
}
