/*
 * Checks the scripted HTTP client, which answers from registered responses without a network and
 * has no clock of its own. A delayed answer arrives only when the test calls Advance, which passes
 * time and counts as one frame, so waiting code can be stepped exactly. The tests also cover the
 * order in which answers are looked up, the record of requests, and endings that match those of
 * the curl client.
 */
#include "engine/platform/testing/ScriptedHttpClient.h"

#include <gtest/gtest.h>

using engine::HttpRequestOptions;
using engine::HttpResult;
using engine::ScriptedHttpClient;
using engine::ScriptedResponse;

namespace {

TEST(ScriptedHttpClient, AnswersRegisteredUrlsAtOnceOrAfterTheirDelay) {
    ScriptedHttpClient http;
    http.Respond("https://a/now", ScriptedResponse::Ok("now"));
    // Zero seconds but two frames: this answer depends on the number of Advance calls, not on the
    // time they pass.
    http.Respond("https://a/frames", ScriptedResponse::Ok("frames").After(0, 2));
    http.Respond("https://a/seconds", ScriptedResponse::Ok("seconds").After(1.0));
    http.Respond("https://a/missing", ScriptedResponse::Status(404).After(0.1));

    auto now = http.Get("https://a/now");
    auto frames = http.Get("https://a/frames");
    auto seconds = http.Get("https://a/seconds");
    auto missing = http.Get("https://a/missing");
    ASSERT_TRUE(now->IsDone());
    EXPECT_EQ(now->Body(), "now");
    // The immediate answer is already delivered, so only the three delayed ones are pending.
    EXPECT_EQ(http.PendingCount(), 3u);

    // After 0.4 seconds and one frame, the 0.1 second answer is due; the others still lack a frame
    // or 0.6 seconds.
    http.Advance(0.4);
    EXPECT_FALSE(frames->IsDone());
    EXPECT_FALSE(seconds->IsDone());
    ASSERT_TRUE(missing->IsDone());
    EXPECT_EQ(missing->Result(), HttpResult::ProtocolError);
    EXPECT_EQ(missing->ResponseCode(), 404);

    // The second frame releases the frame-based answer, while the time stands at 0.8 of 1.0
    // seconds.
    http.Advance(0.4);
    ASSERT_TRUE(frames->IsDone());
    EXPECT_EQ(frames->Body(), "frames");
    EXPECT_FALSE(seconds->IsDone());

    // 0.4, 0.4 and 0.2 add up to exactly the delay, which is enough for delivery.
    http.Advance(0.2);
    ASSERT_TRUE(seconds->IsDone());
    EXPECT_EQ(seconds->Result(), HttpResult::Success);
    EXPECT_EQ(http.PendingCount(), 0u);
}

TEST(ScriptedHttpClient, HandlerAnswersTheRestAndRequestsAreRecorded) {
    ScriptedHttpClient http;
    // With neither a registered answer nor a handler the request fails at once, so a forgotten
    // address shows up as an error instead of a hang.
    auto unknown = http.Get("https://a/unknown");
    ASSERT_TRUE(unknown->IsDone());
    EXPECT_EQ(unknown->Result(), HttpResult::ConnectionError);

    http.Respond("https://a/fixed", ScriptedResponse::Ok("fixed"));
    // The handler is asked only for addresses without a registered answer, so /fixed keeps its
    // own.
    http.SetHandler([](const ScriptedHttpClient::Call& call) { return ScriptedResponse::Ok("handled " + call.url); });
    HttpRequestOptions options;
    options.timeoutSeconds = 3;
    EXPECT_EQ(http.Get("https://a/fixed")->Body(), "fixed");
    EXPECT_EQ(http.Get("https://a/other", options)->Body(), "handled https://a/other");

    // The failed request is recorded too, which puts the two later ones at indexes 1 and 2.
    ASSERT_EQ(http.Requests().size(), 3u);
    EXPECT_EQ(http.Requests()[1].url, "https://a/fixed");
    EXPECT_EQ(http.Requests()[2].url, "https://a/other");
    EXPECT_EQ(http.Requests()[2].options.timeoutSeconds, 3);
}

TEST(ScriptedHttpClient, AbortAndBodyCapEndLikeTheRealClient) {
    ScriptedHttpClient http;
    http.Respond("https://a/slow", ScriptedResponse::Ok("late").After(5));
    http.Respond("https://a/big", ScriptedResponse::Ok(std::string(100, 'x')));

    auto slow = http.Get("https://a/slow");
    slow->Abort();
    // The abort takes effect at the next Advance, so callers see a request that is not done right
    // after Abort, as they may with the curl client.
    EXPECT_FALSE(slow->IsDone());
    // Far less than the delay of 5 seconds, so only the abort can have ended it.
    http.Advance(0.016);
    ASSERT_TRUE(slow->IsDone());
    EXPECT_EQ(slow->Result(), HttpResult::Aborted);

    HttpRequestOptions capped;
    // One byte below the body's 100 fails and drops the body; a limit of exactly 100 succeeds, so
    // the limit is inclusive here as well.
    capped.maxBodyBytes = 99;
    auto big = http.Get("https://a/big", capped);
    ASSERT_TRUE(big->IsDone());
    EXPECT_EQ(big->Result(), HttpResult::DataProcessingError);
    EXPECT_EQ(big->Body(), "");
    capped.maxBodyBytes = 100;
    EXPECT_EQ(http.Get("https://a/big", capped)->Result(), HttpResult::Success);
}

} // namespace
