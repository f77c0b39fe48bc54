// The sandbox machinery the SDK stand-ins share: the worker thread and its clock, and the sandbox
// file (what it may say, what it may not).
#include "sdk/sandbox/SandboxScript.h"
#include "sdk/sandbox/SandboxWorker.h"
#include "support/EngineFixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

TEST(SandboxWorker, RunsWorkOnItsOwnThreadInDueOrderAsTheClockMoves) {
    sdk::SandboxWorker worker;
    std::mutex lock;
    std::vector<std::string> ran;
    std::atomic<bool> elsewhere{true};
    const auto caller = std::this_thread::get_id();
    // The returned work holds its own copy of the tag, since it runs after note has returned. It
    // touches ran under the lock because the worker and the test use it from different threads.
    auto note = [&](std::string what) {
        return [&, what] {
            if (std::this_thread::get_id() == caller) elsewhere = false;
            std::lock_guard<std::mutex> g(lock);
            ran.push_back(what);
        };
    };
    // Posted out of order on purpose: the result must follow the due times, with posting order
    // deciding only between the two at 0.5.
    worker.Post(1.0, note("late"));
    worker.Post(0.5, note("b"));
    worker.Post(0.5, note("c")); // same time: in the order given
    worker.Post(0, note("now"));
    // The clock does not move, yet work posted with a delay of 0 is already due and runs.
    worker.Advance(0);
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    }
    // The clock goes to 0.6, past both items at 0.5 and short of the one at 1.0, which stays as
    // the single pending item.
    worker.Advance(0.6);
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_EQ(ran, (std::vector<std::string>{"now", "b", "c"})) << "Advance waits for what fell due";
    }
    EXPECT_EQ(worker.Pending(), 1u);
    worker.Stop();
    // This would take the clock to 1.6, past the item due at 1.0, so a count still at 3 shows that
    // Stop discarded it.
    worker.Advance(1);
    EXPECT_EQ(ran.size(), 3u) << "stopped: the rest is dropped";
    worker.Post(0, note("after"));
    EXPECT_EQ(worker.Pending(), 0u);
    // The flag starts true and is only ever cleared, so one item run on the calling thread is
    // enough to fail here.
    EXPECT_TRUE(elsewhere);
}

TEST(SandboxScript, ReadsEveryKeyAndRefusesWhatItCannotUse) {
    sdk::SandboxScript s;
    std::string error;
    ASSERT_TRUE(sdk::SandboxScript::Parse(R"({
        "consent": {"consentRequired": false, "storedDecision": "refuse", "refreshErrors": 2},
        "admob": {"all": {"latencySeconds": 0.1},
                  "rewarded": {"grantsReward": false, "closableAfter": 30},
                  "interstitial": {"fill": false, "loadErrorCode": 9, "loadErrorMessage": "none"}}})",
                                          s, error))
        << error;
    EXPECT_FALSE(s.consent.consentRequired);
    EXPECT_EQ(s.consent.storedDecision, "refuse");
    EXPECT_EQ(s.consent.refreshErrors, 2);
    EXPECT_FALSE(s.Ad("admob", "rewarded").grantsReward);
    // The script asks for 30 and gets 5.0: too large a value is lowered to the bound, where a
    // negative latency in the table below fails the parse.
    EXPECT_EQ(s.Ad("admob", "rewarded").closableAfter, 5.0) << "a close is offered within 5 seconds";
    EXPECT_DOUBLE_EQ(s.Ad("admob", "rewarded").latencySeconds, 0.1) << "from \"all\"";
    EXPECT_FALSE(s.Ad("admob", "interstitial").fill);
    EXPECT_EQ(s.Ad("admob", "interstitial").loadErrorCode, 9);
    // The banner is not named in the admob section, so it must not pick up the interstitial's
    // "fill": false.
    EXPECT_TRUE(s.Ad("admob", "banner").fill);
    EXPECT_TRUE(s.Ad("unityads", "banner").fill) << "a network not named plays the defaults";

    // Each bad text is paired with a piece of the error it must give. Where the JSON can be read
    // the error holds the path to the offending value; text that breaks off has no path, so the
    // file name stands in.
    const struct {
        const char* text;
        const char* where;
    } bad[] = {
        {R"([1])", "/: not an object"},
        {R"({"consent": {"consentRequired": "yes"}})", "/consent/consentRequired"},
        {R"({"consent": {"storedDecision": "maybe"}})", "/consent/storedDecision"},
        {R"({"admob": {"popup": {}}})", "/admob/popup: not an ad format"},
        {R"({"admob": {"banner": {"latencySeconds": -1}}})", "/admob/banner/latencySeconds: must not be negative"},
        {R"({"admob": 3})", "/admob: not an object"},
        {R"({"admob": )", "sandbox-sdks.json"},
    };
    for (const auto& c : bad) {
        sdk::SandboxScript out;
        // A marker that none of the texts set: it would change if Parse reset or replaced its
        // output before finding the error.
        out.consent.refreshErrors = 7;
        EXPECT_FALSE(sdk::SandboxScript::Parse(c.text, out, error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(out.consent.refreshErrors, 7) << "left as it was";
    }
}

TEST(SandboxScript, TheDataFolderCopyComesFirstAndABrokenOneLeavesTheDefaults) {
    enginetest::TempDir folder;
    enginetest::LogCapture log;
    EXPECT_EQ(sdk::SandboxScript::Load(folder.Path(), nullptr).source, "defaults");
    folder.Write("sandbox-sdks.json", R"({"consent": {"consentRequired": false}})");
    EXPECT_FALSE(sdk::SandboxScript::Load(folder.Path(), nullptr).consent.consentRequired);
    // A number is not accepted for a boolean. The load before this one gave false, so the true
    // below is the default and not a value carried over.
    folder.Write("sandbox-sdks.json", R"({"consent": {"consentRequired": 1}})");
    const sdk::SandboxScript broken = sdk::SandboxScript::Load(folder.Path(), nullptr);
    EXPECT_TRUE(broken.consent.consentRequired);
    EXPECT_TRUE(log.HasError("/consent/consentRequired")) << "names the place";
}

} // namespace
