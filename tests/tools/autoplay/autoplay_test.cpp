// The autoplay script language and the tool's run against the real game, headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "support/EngineFixture.h"
#include "tools/autoplay/AutoplayScript.h"

using autoplay::ParseScript;
using autoplay::Step;

TEST(AutoplayScript, ParsesEveryStep) {
    const auto r = ParseScript(R"(# a comment

wait 2.5s
wait 30f
tap BtnPlay
tap 540,960
drag 100,200 -> 300,400 0.3s
hold Card Number 2 0.8s
key Escape
shot 01-start
expect-active Preloader
expect-inactive Dialog
)");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.steps.size(), 10u);
    EXPECT_EQ(r.steps[0].kind, Step::Kind::WaitSeconds);
    EXPECT_FLOAT_EQ(r.steps[0].seconds, 2.5f);
    EXPECT_EQ(r.steps[0].line, 3);
    EXPECT_EQ(r.steps[1].frames, 30);
    EXPECT_EQ(r.steps[2].name, "BtnPlay");
    EXPECT_EQ(r.steps[3].kind, Step::Kind::TapPoint);
    EXPECT_EQ(r.steps[3].from, (engine::Vec2{540, 960}));
    EXPECT_EQ(r.steps[4].to, (engine::Vec2{300, 400}));
    EXPECT_FLOAT_EQ(r.steps[4].seconds, 0.3f);
    EXPECT_EQ(r.steps[5].name, "Card Number 2") << "names may hold spaces";
    EXPECT_EQ(r.steps[6].key, engine::KeyCode::Escape);
    EXPECT_EQ(r.steps[7].name, "01-start");
    EXPECT_EQ(r.steps[9].kind, Step::Kind::ExpectInactive);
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
        {"hold Thing\n", "1: hold takes NAME 0.8s"},
        {"key Banana\n", "1: unknown key"},
        {"shot ../../etc/x\n", "1: shot takes a plain label"},
        {"tap\n", "1: tap takes"},
    };
    for (const auto& c : cases) {
        const auto r = ParseScript(c.script);
        EXPECT_EQ(r.error.rfind(c.expect, 0), 0u) << c.script << " -> " << r.error;
    }
}

namespace {
int RunTool(const std::string& script, const std::string& out, std::string& output) {
    enginetest::TempDir dir;
    dir.Write("s.autoplay", script);
    // The ad service's priority download goes to a closed loopback port, never outside.
    std::ifstream in(std::string(BV_ASSET_DIR) + "/settings.json");
    nlohmann::json settings = nlohmann::json::parse(in);
    settings["remotePriorityBaseUrl"] = "http://127.0.0.1:9";
    dir.Write("overlay/settings.json", settings.dump());
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ") + BV_BIN_DIR + "/brightvale-autoplay --script " +
                            dir.Path() + "/s.autoplay --size 360x640 --out " + out + " --data " + dir.Path() + "/data --overlay " + dir.Path() + "/overlay 2>&1";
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
    EXPECT_EQ(RunTool("wait 0.2s\nexpect-active Preloader\nshot first\nwait 5.5s\nexpect-active Couples\n", out.Path(), output), 0)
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
