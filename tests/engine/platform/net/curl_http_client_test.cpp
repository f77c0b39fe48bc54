/*
 * Runs the curl HTTP client against a small server on the loopback interface and checks how each
 * kind of ending is reported. Get returns a request that finishes on its own, so the tests poll it
 * with a deadline and then read its result, body and error. The server records what reached it,
 * which is how the tests show that a refused address or header never went out. Other tests cover
 * the address rules, redirects, the body limit, timeouts, aborting, and the end of the client
 * itself.
 */
#include "engine/core/Log.h"
#include "engine/platform/desktop/CurlHttpClient.h"
#include "support/LoopbackHttpServer.h"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using bvtest::LoopbackHttpServer;
using bvtest::LoopbackRequest;
using bvtest::LoopbackResponse;
using engine::CurlHttpClient;
using engine::HttpRequest;
using engine::HttpRequestOptions;
using engine::HttpResult;
using testing::HasSubstr;

namespace {

// Generous: a request that should end fast but hangs fails on its result, not on time.
bool WaitDone(const HttpRequest& request, double seconds = 10) {
    // The steady clock keeps the deadline right when the system time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!request.IsDone() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked once more after the loop, so a request that finishes just at the deadline still counts
    // as done.
    return request.IsDone();
}

// Waits until the server has seen the requests. Tests that abort need this, because otherwise they
// might stop a request that had not left yet.
bool WaitRequests(const LoopbackHttpServer& server, size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.RequestCount() < count && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.RequestCount() >= count;
}

// Options with a short timeout, so that a broken exchange ends before WaitDone gives up and the
// test sees a result.
HttpRequestOptions Quick(double timeout = 5) {
    HttpRequestOptions o;
    o.timeoutSeconds = timeout;
    return o;
}

class CurlHttpClientTest : public testing::Test {
protected:
    void SetUp() override { engine::Log::SetConsole(false); }

    // Starts a request and waits for it to end. It uses EXPECT because googletest allows the fatal
    // ASSERT only in functions that return void; the caller's check of the result then fails as
    // well.
    std::shared_ptr<HttpRequest> Fetch(const std::string& url, const HttpRequestOptions& options = Quick()) {
        auto request = client->Get(url, options);
        EXPECT_TRUE(WaitDone(*request)) << url;
        return request;
    }

    // Declared before the client, so it is destroyed after it: the client ends its requests while
    // the server is still there. The client is held by pointer so that a test can destroy it
    // early.
    LoopbackHttpServer server;
    std::unique_ptr<CurlHttpClient> client = std::make_unique<CurlHttpClient>();
};

TEST_F(CurlHttpClientTest, SuccessDeliversBodyAndSendsQueryAndHeaders) {
    server.Handle("/hello", LoopbackResponse::Text("hi there"));
    HttpRequestOptions options = Quick();
    options.headers["X-Game"] = "brightvale";
    auto request = Fetch(server.Url("/hello?store=google&v=2"), options);

    EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Body(), "hi there");
    EXPECT_EQ(request->Error(), "");
    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].path, "/hello");
    EXPECT_EQ(received[0].query, "store=google&v=2");
    // The server lists header names in lower case, whatever case they were sent in.
    EXPECT_EQ(received[0].headers.at("x-game"), "brightvale");
}

TEST_F(CurlHttpClientTest, HttpErrorStatusIsProtocolErrorWithCode) {
    // Each round registers the same path again, and the new answer replaces the old one.
    for (int status : {400, 404, 500, 503}) {
        server.Handle("/status", LoopbackResponse::Text("problem", status));
        auto request = Fetch(server.Url("/status"));
        EXPECT_EQ(request->Result(), HttpResult::ProtocolError) << status;
        EXPECT_EQ(request->ResponseCode(), status);
        EXPECT_THAT(request->Error(), HasSubstr(std::to_string(status)));
    }
    // No handler exists for this path, so the 404 comes from the server itself.
    auto missing = Fetch(server.Url("/nowhere"));
    EXPECT_EQ(missing->Result(), HttpResult::ProtocolError);
    EXPECT_EQ(missing->ResponseCode(), 404);
}

// Every failure below the HTTP level has to end as ConnectionError with some text, and without the
// part of the body that did arrive.
TEST_F(CurlHttpClientTest, TransportFailuresAreConnectionErrors) {
    LoopbackResponse silent;
    silent.mode = LoopbackResponse::Mode::CloseWithoutAnswer;
    server.Handle("/silent", silent);
    LoopbackResponse partial = LoopbackResponse::Text(std::string(10000, 'x'));
    partial.mode = LoopbackResponse::Mode::PartialBodyThenClose;
    // The server breaks off after 1000 of 10000 bytes, so the client has received a status and
    // some data when the connection ends.
    partial.partialBytes = 1000;
    server.Handle("/partial", partial);
    const std::string closed = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/x";
    const std::string closedTls = "https://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/x";

    const struct {
        const char* name;
        std::string url;
    } cases[] = {
        {"connection refused", closed},
        {"https, connection refused", closedTls},
        {"closed without an answer", server.Url("/silent")},
        {"partial body, then closed", server.Url("/partial")},
        // Plain HTTP on the other end: the TLS handshake fails, nothing falls back to http.
        {"https to a plain http server", "https://127.0.0.1:" + std::to_string(server.Port()) + "/hello"},
    };
    for (const auto& c : cases) {
        auto request = Fetch(c.url);
        EXPECT_EQ(request->Result(), HttpResult::ConnectionError) << c.name;
        EXPECT_FALSE(request->Error().empty()) << c.name;
        EXPECT_EQ(request->Body(), "") << c.name;
    }
    // Only /silent and /partial delivered a request; the two refused connections went to closed
    // ports.
    EXPECT_EQ(server.RequestCount(), 2u); // the https attempt never got as far as a request
}

// The limit is inclusive: 65536 bytes pass and 65537 fail. A body over it is dropped completely,
// not cut off at the limit.
TEST_F(CurlHttpClientTest, BodyCapEndsAsDataProcessingError) {
    constexpr size_t cap = 64 * 1024;
    const std::string atCap(cap, 'a'), overCap(cap + 1, 'b'), huge(1024 * 1024, 'c');
    const struct {
        const char* name;
        // Refers to the strings above instead of copying them; they outlive the table.
        const std::string& body;
        bool chunked;
        HttpResult expected;
    } cases[] = {
        {"exactly the cap", atCap, false, HttpResult::Success},
        {"exactly the cap, chunked", atCap, true, HttpResult::Success},
        {"one byte over", overCap, false, HttpResult::DataProcessingError},
        {"one byte over, chunked", overCap, true, HttpResult::DataProcessingError},
        {"1 MiB, chunked", huge, true, HttpResult::DataProcessingError},
    };
    for (const auto& c : cases) {
        LoopbackResponse response = LoopbackResponse::Text(c.body);
        // A chunked answer does not announce its total length, so the limit has to be enforced
        // while data comes in and cannot rest on the Content-Length header.
        response.chunked = c.chunked;
        server.Handle("/big", response);
        HttpRequestOptions options = Quick();
        options.maxBodyBytes = cap;
        auto request = Fetch(server.Url("/big"), options);
        EXPECT_EQ(request->Result(), c.expected) << c.name << ": " << request->Error();
        if (c.expected == HttpResult::Success) {
            EXPECT_EQ(request->Body().size(), cap) << c.name;
        } else {
            // The message names the limit in bytes: 64 * 1024 is 65536.
            EXPECT_THAT(request->Error(), HasSubstr("larger than 65536 bytes")) << c.name;
            EXPECT_EQ(request->Body(), "") << c.name;
        }
    }
}

TEST_F(CurlHttpClientTest, SlowAnswerTimesOut) {
    server.Handle("/slow", LoopbackResponse::Text("late").After(5));
    // The server holds its answer back far longer than the 0.2 seconds allowed, so the timeout has
    // to end the request.
    auto request = Fetch(server.Url("/slow"), Quick(0.2));
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_THAT(request->Error(), HasSubstr("timed out"));
}

TEST_F(CurlHttpClientTest, RefusedAddressesEndAtOnceWithoutConnecting) {
    const std::string port = std::to_string(server.Port());
    server.Handle("/hello", LoopbackResponse::Text("hi"));
    const struct {
        std::string url;
        bool allowInsecureLoopback;
    } cases[] = {
        {"http://example.invalid/hello", true},
        {"http://10.0.0.1/hello", true},
        {"http://127.0.0.1.example.invalid/hello", true},
        {"http://127.0.0.1@example.invalid/hello", true},
        {"http://localhost.example.invalid/hello", true},
        {"http://127.0.0.1:" + port + "/hello", false},
        {"http://localhost:" + port + "/hello", false},
        {"ftp://127.0.0.1:" + port + "/hello", true},
        {"gopher://127.0.0.1:" + port + "/hello", true},
        {"file:///etc/hostname", true},
        {"127.0.0.1:" + port + "/hello", true}, // no scheme: nothing is guessed
        {"", true},
        {"not an address", true},
        {"https://a.test/\nINFO fake line", true}, // the refusal names it on one line
    };
    for (const auto& c : cases) {
        HttpRequestOptions options = Quick();
        options.allowInsecureLoopback = c.allowInsecureLoopback;
        auto request = client->Get(c.url, options);
        // Checked without waiting: a refused request comes back from Get already finished.
        ASSERT_TRUE(request->IsDone()) << c.url;
        EXPECT_EQ(request->Result(), HttpResult::ConnectionError) << c.url;
        EXPECT_THAT(request->Error(), HasSubstr("refused")) << c.url;
        // The address may contain line breaks and is quoted in the error, so they must not get
        // through and start a line of their own in a log.
        EXPECT_EQ(request->Error().find_first_of("\r\n"), std::string::npos) << request->Error();
    }
    // Some rows point at the running server and its registered path, so a count of zero shows they
    // were stopped before connecting.
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(CurlHttpClientRules, LoopbackOnlyForPlainHttp) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/priority.json", true},
        {"HTTPS://Example.com/", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.200.3.4/x", true},
        {"http://localhost/x", true},
        {"http://LocalHost:1234/x", true},
        {"http://[::1]:8080/x", true},
        {"http://[::2]/x", false},
        {"http://[::ffff:10.0.0.1]/x", false},
        {"http://128.0.0.1/x", false},
        {"http://example.com/x", false},
        {"https:/", false},
        {"market://details?id=x", false},
    };
    // An empty reason means the address is accepted, so emptiness is compared with the expected
    // verdict.
    for (const auto& c : cases) EXPECT_EQ(CurlHttpClient::RefusalReason(c.url, true).empty(), c.allowed) << c.url;
    EXPECT_FALSE(CurlHttpClient::RefusalReason("http://127.0.0.1/x", false).empty());
    EXPECT_TRUE(CurlHttpClient::RefusalReason("https://example.com/", false).empty());
}

// The handlers form a chain, r4 to r3 to r2 to r1 to final, so the starting point sets the number
// of redirects: r3 needs three and arrives, r4 needs four and fails. The chain mixes relative and
// absolute targets and several status codes.
TEST_F(CurlHttpClientTest, RedirectsFollowedUpToThreeUnderTheSameRules) {
    server.Handle("/final", LoopbackResponse::Text("arrived"));
    server.Handle("/r1", LoopbackResponse::Redirect("/final"));
    server.Handle("/r2", LoopbackResponse::Redirect(server.Url("/r1"), 301));
    server.Handle("/r3", LoopbackResponse::Redirect("/r2", 307));
    server.Handle("/r4", LoopbackResponse::Redirect("/r3", 303));
    server.Handle("/away", LoopbackResponse::Redirect("http://example.invalid/final"));
    server.Handle("/ftp", LoopbackResponse::Redirect("ftp://127.0.0.1:" + std::to_string(server.Port()) + "/final"));
    server.Handle("/nowhere", LoopbackResponse::Text("", 302)); // no Location

    auto three = Fetch(server.Url("/r3"));
    EXPECT_EQ(three->Result(), HttpResult::Success) << three->Error();
    EXPECT_EQ(three->Body(), "arrived");
    // The targets in order prove that each hop was really requested. This has to be read before
    // the next fetch adds more.
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/r3", "/r2", "/r1", "/final"}));

    auto four = Fetch(server.Url("/r4"));
    EXPECT_EQ(four->Result(), HttpResult::ProtocolError);
    // Running out of redirects is a protocol error, since the server did answer; a target that
    // breaks the address rules is a connection error.
    EXPECT_THAT(four->Error(), HasSubstr("redirects"));

    // The first address is fine in both cases and only the target is not, so the rules must be
    // applied again at each hop.
    for (const char* path : {"/away", "/ftp"}) {
        auto refused = Fetch(server.Url(path));
        EXPECT_EQ(refused->Result(), HttpResult::ConnectionError) << path;
        EXPECT_THAT(refused->Error(), HasSubstr("redirect refused")) << path;
    }
    auto noLocation = Fetch(server.Url("/nowhere"));
    EXPECT_EQ(noLocation->Result(), HttpResult::ProtocolError);
    // Without a Location there is nowhere to go, so the 302 itself is the final answer.
    EXPECT_EQ(noLocation->ResponseCode(), 302);
}

TEST_F(CurlHttpClientTest, RedirectToAnotherHostDropsCredentials) {
    const std::string port = std::to_string(server.Port());
    server.Handle("/same", LoopbackResponse::Redirect("/end"));
    // The same server under another host name: the port is equal, so only the name can make the
    // client treat it as a different host.
    server.Handle("/other", LoopbackResponse::Redirect("http://localhost:" + port + "/end"));
    server.Handle("/end", LoopbackResponse::Text("ok"));
    HttpRequestOptions options = Quick();
    options.headers = {{"Authorization", "Bearer secret"}, {"X-Plain", "1"}};

    Fetch(server.Url("/same"), options);
    Fetch(server.Url("/other"), options);
    const auto r = server.Requests();
    ASSERT_EQ(r.size(), 4u);
    // Each fetch makes two requests, so index 1 is /end after the redirect on the same host and
    // index 3 is /end after the change of host.
    EXPECT_EQ(r[1].headers.count("authorization"), 1u);
    EXPECT_EQ(r[3].headers.count("authorization"), 0u);
    // Only the credentials are held back; an ordinary header still follows the redirect.
    EXPECT_EQ(r[3].headers.count("x-plain"), 1u);
}

TEST_F(CurlHttpClientTest, HeaderWithLineBreakIsRefused) {
    HttpRequestOptions options = Quick();
    // Sent as it is, the line break would end this header and turn the rest of the value into a
    // header of its own.
    options.headers = {{"X-Id", "1\r\nX-Injected: yes"}};
    auto request = client->Get(server.Url("/hello"), options);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    // The request is refused as a whole; it is not sent with the header removed or shortened.
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(CurlHttpClientTest, AbortEndsAnInFlightRequest) {
    server.Handle("/slow", LoopbackResponse::Text("late").After(8));
    auto request = client->Get(server.Url("/slow"), Quick(30));
    // The request has reached the server but its answer is held back, so the abort meets a
    // transfer that is really under way.
    ASSERT_TRUE(WaitRequests(server, 1));
    EXPECT_FALSE(request->IsDone());
    request->Abort();
    // Abort only asks for the end, so the test waits for it. Five seconds is less than both the
    // server's delay and the timeout of 30, so neither of them can be what ended the request.
    ASSERT_TRUE(WaitDone(*request, 5));
    EXPECT_EQ(request->Result(), HttpResult::Aborted);
    EXPECT_EQ(request->Body(), "");
}

TEST_F(CurlHttpClientTest, SlowRequestDoesNotHoldUpOthers) {
    server.Handle("/slow", LoopbackResponse::Text("late").After(8));
    // Answers with the query, so each reply can be matched to the request it belongs to.
    server.Handle("/echo", [](const LoopbackRequest& r) { return LoopbackResponse::Text(r.query); });
    auto slow = client->Get(server.Url("/slow"), Quick(30));
    std::vector<std::shared_ptr<HttpRequest>> fast;
    // All eight are started before any is waited for, so they overlap with the slow one and with
    // each other.
    for (int i = 0; i < 8; ++i) fast.push_back(client->Get(server.Url("/echo?" + std::to_string(i)), Quick()));
    for (int i = 0; i < 8; ++i) {
        // The wait is shorter than the slow answer's delay, so requests queued up behind it would
        // fail here.
        ASSERT_TRUE(WaitDone(*fast[i], 5));
        EXPECT_EQ(fast[i]->Result(), HttpResult::Success);
        EXPECT_EQ(fast[i]->Body(), std::to_string(i));
    }
    EXPECT_FALSE(slow->IsDone());
    // Ends the slow transfer now instead of leaving it to run until the fixture is torn down.
    slow->Abort();
}

TEST_F(CurlHttpClientTest, DestroyingTheClientAbortsUnfinishedRequests) {
    server.Handle("/slow", LoopbackResponse::Text("late").After(8));
    auto first = client->Get(server.Url("/slow"), Quick(30));
    auto second = client->Get(server.Url("/slow?2"), Quick(30));
    ASSERT_TRUE(WaitRequests(server, 2));
    // The destructor must finish what is still open. The requests are shared pointers, so the test
    // can go on reading them after the client is gone.
    client.reset();
    // No waiting here: both have to be done by the time the destructor returns, as no client is
    // left to finish them later.
    ASSERT_TRUE(first->IsDone());
    ASSERT_TRUE(second->IsDone());
    EXPECT_EQ(first->Result(), HttpResult::Aborted);
    EXPECT_EQ(second->Result(), HttpResult::Aborted);
}

} // namespace
