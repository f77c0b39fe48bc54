// The priority document against a real HTTP server on 127.0.0.1: ordering and removal, the
// time-out signal, the offline wait, and the fallbacks to the saved and the packed copy.
#include "ads/core/RemotePriorityAndDisabling.h"
#include "ads/core/RemotePriorityUriProvider.h"
#include "ads/support/AdsTestSupport.h"
#include "engine/core/Object.h"
#include "engine/platform/desktop/CurlHttpClient.h"
#include "engine/platform/testing/FakeReachability.h"
#include "services/config/TargetStore.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using ads::ImplList;
using ads::RemotePriorityAndDisabling;
using adstest::TestAdapter;

// Names all three test adapters in the order of the fixture's list, so a result of Admob, Kidoz,
// UnityAds shows that the packed copy was applied.
constexpr const char* kPacked = R"({"ads_priority": ["admob", "kidoz_standalone", "unityads_standalone"]})";

// Holds a server answer until the test lets it go, so that timing cases depend on game frames only.
class Gate {
public:
    // The gate stays open once opened, so a second Open, as at tear-down, changes nothing.
    void Open() {
        std::lock_guard lock(_m);
        _open = true;
        _cv.notify_all();
    }
    void Wait() {
        std::unique_lock lock(_m);
        // The predicate covers an Open that came before the Wait as well as spurious wake-ups. The
        // ten-second limit keeps a server thread from hanging if nobody opens the gate.
        _cv.wait_for(lock, std::chrono::seconds(10), [&] { return _open; });
    }

private:
    std::mutex _m;
    std::condition_variable _cv;
    bool _open = false;
};

// The real client with a short request time-out, so a time-out happens within the test.
class ShortTimeoutClient final : public engine::IHttpClient {
public:
    explicit ShortTimeoutClient(double seconds) : _seconds(seconds) {}
    std::shared_ptr<engine::HttpRequest> Get(const std::string& url,
                                             const engine::HttpRequestOptions& options) override {
        // The caller's options are copied and only the time-out is replaced; the other options
        // reach the real client unchanged.
        engine::HttpRequestOptions shorter = options;
        shorter.timeoutSeconds = _seconds;
        return _client.Get(url, shorter);
    }

private:
    double _seconds;
    engine::CurlHttpClient _client;
};

// Runs the real download path against a loopback server. SetUp only writes the assets; a test
// calls Start itself, so it can change settings, packed copy or answer before the engine exists.
// Process then begins one run, and frames have to be stepped until it finishes.
class RemotePriority : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        assets.Write("settings.json", R"({"remotePriorityBaseUrl": ")" + server.Url("") + R"("})");
        assets.Write("RemotePriority/remotePriority_gp.json", kPacked);
    }
    void TearDown() override {
        // Releases a handler that is still waiting, which would otherwise hold its server thread
        // until the gate's own limit.
        gate->Open();
        EngineTest::TearDown();
    }

    // Zero leaves the time-out to the options the caller passes; a positive value puts
    // ShortTimeoutClient in between.
    void Start(double requestTimeoutSeconds = 0) {
        engine::Platform p;
        if (requestTimeoutSeconds > 0)
            p.http = std::make_unique<ShortTimeoutClient>(requestTimeoutSeconds);
        else
            p.http = std::make_unique<engine::CurlHttpClient>();
        auto reach = std::make_unique<engine::FakeReachability>();
        // The raw pointer is taken before ownership moves into the platform, so that tests can
        // switch the network on and off later. The fixture does not own it.
        reachability = reach.get();
        p.reachability = std::move(reach);
        StartEngine(std::move(p));
        host = engine::Object::Create("Host")->AddComponent<services::GlobalCoroutinePlayer>();
    }

    // Tests call this again between runs to change the answer for the next download.
    void Serve(bvtest::LoopbackResponse response) { server.Handle("/ads/ads.php", std::move(response)); }
    void ServeAfterGate(std::string body) {
        // The handler holds its own share of the gate instead of going through the fixture, so the
        // gate lives as long as the handler may use it.
        auto g = gate;
        server.Handle("/ads/ads.php", [g, body](const bvtest::LoopbackRequest&) {
            g->Wait();
            return bvtest::LoopbackResponse::Json(body);
        });
    }

    // Starts with new lists and zeroed counters, so that one test can run several downloads and
    // count each on its own.
    void Process() {
        used = std::make_shared<ImplList>();
        removed = std::make_shared<ImplList>();
        timeouts = finishes = 0;
        priority.Process(
            all, used, removed, *host, [this] { ++timeouts; }, [this] { ++finishes; });
    }
    // Frames of 1/60 s game time, with a short real pause so the transfer can progress.
    void Frames(int n) {
        // Hides the base fixture's Frames. Game time depends only on the number of steps, however
        // long the transfer really takes.
        for (int i = 0; i < n; ++i) {
            engineInstance->Step(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool RunUntilFinished() {
        // Gives up after 5000 frames, about 83 s of game time. The result is false on giving up,
        // and also if the finish callback came more than once.
        for (int i = 0; i < 5000 && finishes == 0; ++i) Frames(1);
        return finishes == 1;
    }

    // Returns ImplIds while the documents hold priority ids: "unityads_standalone" in a document
    // shows up here as "UnityAds".
    std::vector<std::string> Ids(const ImplList& list) const {
        std::vector<std::string> out;
        for (auto& i : list) out.push_back(i->ImplId());
        return out;
    }
    std::string SavedPath() const { return data.Path() + "/RemotePriority.json"; }
    // Read in binary, so that the comparison with the served body is byte for byte. A missing file
    // gives an empty string.
    std::string ReadSaved() const {
        std::ifstream in(SavedPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Spent time as the download logs it.
    float LoggedTime() const {
        // 17 is the length of "downloading time=", so the number starts right behind it; stof
        // stops at the first character that does not belong to it. The first such line wins, and
        // -1 means that none was logged.
        for (auto& l : log.infos)
            if (auto p = l.find("downloading time="); p != std::string::npos) return std::stof(l.substr(p + 17));
        return -1;
    }

    bvtest::LoopbackHttpServer server;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    enginetest::LogCapture log;
    engine::FakeReachability* reachability = nullptr;
    services::GlobalCoroutinePlayer* host = nullptr;
    std::shared_ptr<TestAdapter> admob = std::make_shared<TestAdapter>("Admob", "admob");
    std::shared_ptr<TestAdapter> kidoz = std::make_shared<TestAdapter>("Kidoz", "kidoz_standalone");
    std::shared_ptr<TestAdapter> unity = std::make_shared<TestAdapter>("UnityAds", "unityads_standalone");
    ImplList all{admob, kidoz, unity};
    std::shared_ptr<ImplList> used, removed;
    int timeouts = 0, finishes = 0;
    RemotePriorityAndDisabling priority; // the engine's, as the composition makes it
};

TEST_F(RemotePriority, DownloadedListOrdersAndRemovesAndIsSavedByteForByte) {
    // The unusual spacing, the extra member and the final newline would not survive being parsed
    // and written again, so an equal file proves that the received bytes were saved. The order is
    // also the reverse of the fixture's, so the used order can only come from the document.
    const std::string body = "{ \"ads_priority\" : [\"unityads_standalone\", \"admob\"], \"other\": 7 }\n";
    Serve(bvtest::LoopbackResponse::Json(body));
    Start();
    Process();
    ASSERT_TRUE(RunUntilFinished());

    EXPECT_EQ(Ids(*used), (std::vector<std::string>{"UnityAds", "Admob"}));
    EXPECT_EQ(Ids(*removed), (std::vector<std::string>{"Kidoz"}));
    EXPECT_EQ(timeouts, 0);
    EXPECT_TRUE(log.HasInfo("RemotePriority - APPLY: (2) [unityads_standalone, admob, ]"));
    EXPECT_TRUE(log.HasInfo("RemotePriority - USED: (2) [UnityAds, Admob, ]"));
    EXPECT_TRUE(log.HasInfo("RemotePriority - REMOVED: (1) [Kidoz, ]"));
    // The streamed part is evaluated only when the check fails, that is when there is a first
    // error to show.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_EQ(ReadSaved(), body);
    // Exactly one request per run; it also guards the index below.
    ASSERT_EQ(server.Targets().size(), 1u);
    EXPECT_EQ(server.Targets()[0], "/ads/ads.php?id=com.glimmerwear.brightvale&store=gp");
}

TEST_F(RemotePriority, DocumentsThatNameTooLittleRemoveNetworks) {
    struct Case {
        const char* body;
        std::vector<std::string> used, removed;
        std::vector<std::string> errors;
    };
    // An empty or non-matching list is still a valid document: it is applied as it stands and
    // removes networks, with no fallback to the packed copy.
    const Case cases[] = {
        {R"({"ads_priority": []})", {}, {"Admob", "Kidoz", "UnityAds"}, {}},
        // Ids compare exactly: a capital letter matches nothing.
        {R"({"ads_priority": ["Admob"]})",
         {},
         {"Admob", "Kidoz", "UnityAds"},
         {"RemotePriority - RemotePriority ERROR: 'Admob' is not finded in implementations!"}},
        // The in-house adapters are never subject to the list; naming them only reports.
        {R"({"ads_priority": ["backfill", "kidoz_standalone"]})",
         {"Kidoz"},
         {"Admob", "UnityAds"},
         {"RemotePriority - RemotePriority ERROR: 'backfill' is not finded in implementations!"}},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Serve(bvtest::LoopbackResponse::Json(c.body));
        // The errors are compared as a whole list, so those of the previous case have to go first.
        log.errors.clear();
        Process();
        ASSERT_TRUE(RunUntilFinished());
        EXPECT_EQ(Ids(*used), c.used);
        EXPECT_EQ(Ids(*removed), c.removed);
        EXPECT_EQ(log.errors, c.errors);
    }
    // The info lines are never cleared in the loop, so this finds the line of an earlier case that
    // used nothing.
    EXPECT_TRUE(log.HasInfo("RemotePriority - USED: (0) []"));
}

TEST_F(RemotePriority, AnswerAfterHalfASecondNeverTimesOut) {
    ServeAfterGate(R"({"ads_priority": ["admob"]})");
    Start();
    Process();
    // 31 frames take little more than 31 ms of real time at the least, while the time logged below
    // has to reach 0.5 s: the download counts game time.
    Frames(31); // one frame before the request, then half a second of game time
    EXPECT_EQ(timeouts, 0);
    gate->Open();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(timeouts, 0);
    EXPECT_FALSE(log.HasError("downloading is very long"));
    EXPECT_GE(LoggedTime(), 0.5f);
    // Leaves fewer than 30 further frames for the answer to arrive once the gate is open.
    EXPECT_LT(LoggedTime(), 1.0f);
    EXPECT_EQ(Ids(*used), (std::vector<std::string>{"Admob"}));
}

TEST_F(RemotePriority, SlowAnswerSignalsTheTimeOutOnceAndStillFinishes) {
    ServeAfterGate(R"({"ads_priority": ["kidoz_standalone", "admob"]})");
    Start();
    Process();
    // One frame before the request and 65 after it: 65 / 60 = 1.08 s.
    Frames(66); // 1.08 s of game time spent waiting
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(finishes, 0) << "the download goes on after the time-out";
    // Brings the wait to 125 / 60 = 2.08 s. The signal must not repeat, and the logged time below
    // has to be above 2 s.
    Frames(60);
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(adstest::CountLines(log.errors, "RemotePriority - downloading is very long! We must confirm init system! "
                                              "Downloading will be continued and finished!"),
              1u);
    gate->Open();
    // The late answer is still applied: the time-out signal does not replace the finish callback
    // or the list.
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(timeouts, 1);
    EXPECT_GT(LoggedTime(), 2.0f);
    EXPECT_EQ(Ids(*used), (std::vector<std::string>{"Kidoz", "Admob"}));
}

TEST_F(RemotePriority, OfflineStartWaitsSilentlyUntilTheNetworkComes) {
    Serve(bvtest::LoopbackResponse::Json(R"({"ads_priority": ["unityads_standalone"]})"));
    Start();
    // Can only be set after Start, which creates the fake, and has to come before Process so that
    // the run begins offline.
    reachability->Set(engine::NetworkReachability::NotReachable);
    // Drops the lines from engine start, since the checks below reject any line that mentions
    // RemotePriority.
    log.infos.clear();
    log.errors.clear();
    Process();
    // Well beyond the wait that raises the signal in the slow-answer test, so a clock running
    // offline would show.
    Frames(180); // three seconds offline
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(timeouts, 0) << "time offline does not count";
    for (auto& line : log.infos) EXPECT_EQ(line.find("RemotePriority"), std::string::npos) << line;
    EXPECT_TRUE(log.errors.empty());

    // A mobile connection is enough to start the download.
    reachability->Set(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(timeouts, 0);
    EXPECT_EQ(Ids(*used), (std::vector<std::string>{"UnityAds"}));
}

TEST_F(RemotePriority, FailedDownloadsFallBackToTheSavedCopyThenThePackedOne) {
    // The body is valid JSON, but the status decides: an error answer is reported as ProtocolError
    // and not read as a document.
    Serve(bvtest::LoopbackResponse::Json("{\"error\": true}", 500));
    Start();

    // A copy saved by an earlier run wins over the packed one.
    const std::string saved = R"({"ads_priority": ["kidoz_standalone"]})";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Process looks for it. Only Kidoz is named, which sets the saved copy apart from the packed
    // one.
    std::ofstream(SavedPath(), std::ios::binary) << saved;
    Process();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_TRUE(log.HasError("RemotePriority - DOWNLOAD ERROR: request.result=ProtocolError"));
    EXPECT_EQ(Ids(*used), (std::vector<std::string>{"Kidoz"}));
    EXPECT_EQ(ReadSaved(), saved) << "a failed download leaves the saved copy alone";

    // A damaged saved copy: the packed copy.
    std::ofstream(SavedPath(), std::ios::binary | std::ios::trunc) << "{oops";
    Process();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_TRUE(log.HasError("RemotePriority - Can't parse SAVED json file '{oops'"));
    EXPECT_EQ(Ids(*used), (std::vector<std::string>{"Admob", "Kidoz", "UnityAds"}));

    // No saved copy at all: the packed copy.
    std::filesystem::remove(SavedPath());
    Process();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(Ids(*used), (std::vector<std::string>{"Admob", "Kidoz", "UnityAds"}));
}

TEST_F(RemotePriority, BadAnswersFallBackAndLogTheirLine) {
    struct Case {
        const char* name;
        bvtest::LoopbackResponse response;
        std::string error;
    };
    bvtest::LoopbackResponse hangUp;
    hangUp.mode = bvtest::LoopbackResponse::Mode::CloseWithoutAnswer;
    // The leading spaces are legal JSON and the body ends in a valid empty list. Only 100 of its
    // bytes are sent, so what fails is the transfer, and the empty list must not be applied.
    bvtest::LoopbackResponse cutShort =
        bvtest::LoopbackResponse::Json(std::string(4000, ' ') + R"({"ads_priority": []})");
    cutShort.mode = bvtest::LoopbackResponse::Mode::PartialBodyThenClose;
    cutShort.partialBytes = 100;
    // The padding alone is 70 * 1024 = 71,680 bytes, over the 65,536 limit. The document is valid
    // otherwise, so only its size can refuse it.
    std::string huge = R"({"ads_priority": ["admob"], "pad": ")" + std::string(70 * 1024, 'x') + "\"}";
    // 40,000 bytes in all, which is under the size limit, so the brackets do reach the parser and
    // test its handling of depth.
    std::string deep = std::string(20000, '[') + std::string(20000, ']');

    const Case cases[] = {
        {"not JSON", bvtest::LoopbackResponse::Json("admob, kidoz"), "Can't parse DOWNLOADED json file 'admob, kidoz'"},
        {"not an object", bvtest::LoopbackResponse::Json(R"(["admob"])"),
         "Can't parse DOWNLOADED json file '[\"admob\"]'"},
        {"no list", bvtest::LoopbackResponse::Json(R"({"priority": ["admob"]})"), "Can't parse DOWNLOADED json file"},
        {"non-strings", bvtest::LoopbackResponse::Json(R"({"ads_priority": ["admob", 3]})"),
         "Can't parse DOWNLOADED json file"},
        {"list is a string", bvtest::LoopbackResponse::Json(R"({"ads_priority": "admob"})"),
         "Can't parse DOWNLOADED json file"},
        {"deep nesting", bvtest::LoopbackResponse::Json(deep), "Can't parse DOWNLOADED json file"},
        // Outside text stays on its one line.
        {"forged line", bvtest::LoopbackResponse::Json("oops\nRemotePriority - APPLY: (1) [evil, ]"),
         "Can't parse DOWNLOADED json file 'oops\\nRemotePriority - APPLY: (1) [evil, ]'"},
        // The kind of failure with its cause.
        {"huge", bvtest::LoopbackResponse::Json(huge),
         "DOWNLOAD ERROR: request.result=DataProcessingError (\"response body larger than 65536 bytes\")"},
        {"redirect refused", bvtest::LoopbackResponse::Redirect("http://ads.example.test/ads.php"),
         "DOWNLOAD ERROR: request.result=ConnectionError (\"redirect refused: plain http: is allowed only to loopback "
         "hosts\")"},
        {"not found", bvtest::LoopbackResponse::Text("gone", 404), "DOWNLOAD ERROR: request.result=ProtocolError"},
        {"hang-up", hangUp, "DOWNLOAD ERROR: request.result=ConnectionError"},
        {"cut short", cutShort, "DOWNLOAD ERROR: request.result=ConnectionError"},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.response);
        log.errors.clear();
        Process();
        ASSERT_TRUE(RunUntilFinished());
        // Exactly one line: a saved copy that does not exist is not an error of its own.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("RemotePriority - " + c.error), std::string::npos) << log.errors[0].substr(0, 200);
        // Line breaks in a served text have to be escaped, or an answer could write what looks
        // like a separate log line.
        EXPECT_EQ(log.errors[0].find_first_of("\r\n"), std::string::npos) << log.errors[0].substr(0, 200);
        // Bodies of up to 40,000 bytes are quoted in these errors, so the quoted part has to be
        // cut.
        EXPECT_LT(log.errors[0].size(), 1024u) << log.errors[0].substr(0, 200);
        EXPECT_EQ(Ids(*used), (std::vector<std::string>{"Admob", "Kidoz", "UnityAds"})) << "the packed copy applies";
        // A refused answer must never be saved. This also lets each case start without a saved
        // copy, so that the packed one applies.
        EXPECT_FALSE(std::filesystem::exists(SavedPath()));
    }
}

TEST_F(RemotePriority, CutAndRefusedDocumentsSayWhy) {
    struct Case {
        const char* name;
        std::string body;
        std::string tail; // how the one error line ends
    };
    std::string manyIds = R"({"ads_priority": [)";
    // Builds "net0" to "net4999", with a comma before each but the first. The document comes to
    // 53,908 bytes, still under the size limit, so it is the entry count that refuses it.
    for (int i = 0; i < 5000; ++i) manyIds += (i ? ", \"net" : "\"net") + std::to_string(i) + "\"";
    manyIds += "]}";
    std::string thirtyThree = R"({"ads_priority": ["admob")";
    // One entry plus 32 more makes 33. They all name the same network, so repeated ids count
    // towards the limit.
    for (int i = 0; i < 32; ++i) thirtyThree += ", \"admob\"";
    thirtyThree += "]}";
    const Case cases[] = {
        {"long answer", std::string(60000, 'x'), "\xE2\x80\xA6' (60000 bytes)"},
        {"5,000 unknown networks", manyIds,
         "' (" + std::to_string(manyIds.size()) +
             " bytes): 5000 entries in ads_priority, more than maxPriorityEntries (32)"},
        {"one over the limit", thirtyThree, ": 33 entries in ads_priority, more than maxPriorityEntries (32)"},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(bvtest::LoopbackResponse::Json(c.body));
        log.errors.clear();
        Process();
        ASSERT_TRUE(RunUntilFinished());
        ASSERT_EQ(log.errors.size(), 1u);
        const std::string& line = log.errors[0];
        // If the line were shorter than the tail, the unsigned subtraction below would wrap
        // around.
        ASSERT_GE(line.size(), c.tail.size());
        // Only the end is compared, because the quoted body before it differs from case to case.
        EXPECT_EQ(line.substr(line.size() - c.tail.size()), c.tail);
        EXPECT_EQ(Ids(*used), (std::vector<std::string>{"Admob", "Kidoz", "UnityAds"})) << "the packed copy applies";
        EXPECT_FALSE(std::filesystem::exists(SavedPath()));
    }
}

TEST_F(RemotePriority, ADocumentAtTheLimitIsAccepted) {
    // Replaces the settings from SetUp before Start, so the engine comes up with a limit of two.
    assets.Write("settings.json", R"({"maxPriorityEntries": 2, "remotePriorityBaseUrl": ")" + server.Url("") + R"("})");
    // The packed copy has to fit the lower limit as well. Its order, UnityAds before Admob, tells
    // it apart from the downloaded list.
    assets.Write("RemotePriority/remotePriority_gp.json", R"({"ads_priority": ["unityads_standalone", "admob"]})");
    const std::string two = R"({"ads_priority": ["admob", "kidoz_standalone"]})";
    Serve(bvtest::LoopbackResponse::Json(two));
    Start();
    Process();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_EQ(ReadSaved(), two);

    // A saved copy over the limit is refused too: the packed copy applies.
    Serve(bvtest::LoopbackResponse::Text("down", 503));
    // kPacked has three entries, one over the limit of two, so it serves here as a saved copy that
    // has to be refused.
    std::ofstream(SavedPath(), std::ios::binary | std::ios::trunc) << kPacked;
    log.errors.clear();
    Process();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_TRUE(log.HasError("Can't parse SAVED json file '" + std::string(kPacked) +
                             "': 3 entries in ads_priority, more than maxPriorityEntries (2)"));
    EXPECT_EQ(log.errors.size(), 2u) << "the download's line and the saved copy's";
    EXPECT_EQ(Ids(*used), (std::vector<std::string>{"UnityAds", "Admob"}));
}

TEST_F(RemotePriority, ATimedOutDownloadLogsItsCause) {
    auto g = gate;
    server.Handle("/ads/ads.php", [g](const bvtest::LoopbackRequest&) {
        // The gate stays shut for the whole test, so the client's 0.2 s limit ends the request
        // long before the gate's ten seconds.
        g->Wait(); // opened at tear-down
        return bvtest::LoopbackResponse::Json(R"({"ads_priority": ["admob"]})");
    });
    Start(0.2);
    Process();
    ASSERT_TRUE(RunUntilFinished());
    // The expected text stops after the duration, so whatever the client adds behind it is not
    // fixed here.
    EXPECT_TRUE(
        log.HasError("RemotePriority - DOWNLOAD ERROR: request.result=ConnectionError (\"timed out after 0.2 s"));
    EXPECT_EQ(Ids(*used), (std::vector<std::string>{"Admob", "Kidoz", "UnityAds"}));
}

TEST_F(RemotePriority, WithoutAnyDocumentNoRealNetworkIsUsed) {
    struct Case {
        const char* name;
        const char* packed; // null: no packed copy
    };
    for (const Case c : {Case{"packed copy missing", nullptr}, Case{"packed copy broken", "{\"ads_priority\": [1]}"}}) {
        SCOPED_TRACE(c.name);
        // Removes the copy written by SetUp or by the previous case; a file that is already gone
        // is no error.
        std::filesystem::remove(assets.Path() + "/RemotePriority/remotePriority_gp.json");
        if (c.packed) assets.Write("RemotePriority/remotePriority_gp.json", c.packed);
        Serve(bvtest::LoopbackResponse::Text("down", 503));
        Start();
        log.errors.clear();
        Process();
        // Checked before any frame is stepped: the packed copy is examined inside Process itself,
        // before the download ends.
        EXPECT_TRUE(log.HasError("RemotePriority - Be carefull! 'Resources/RemotePriority/remotePriority_gp.json' are "
                                 "not exist or not valid!"));
        ASSERT_TRUE(RunUntilFinished());
        // With no usable document both lists stay empty. That differs from a document with an
        // empty list, which moves every adapter to the removed ones.
        EXPECT_TRUE(used->empty());
        EXPECT_TRUE(removed->empty());
        // The parse error belongs to the broken copy only; a missing file leaves no text to quote.
        EXPECT_EQ(log.HasError("Can't parse RESOURCE's json file '{\"ads_priority\": [1]}'"), c.packed != nullptr);
        // Each case calls Start again, so the engine of this one is taken down first.
        engineInstance.reset();
    }
}

TEST(RemotePriorityUri, AddressAndFileNamesPerStore) {
    enginetest::TempDir assets;
    assets.Write("settings.json", R"({"remotePriorityBaseUrl": "https://ads.example.test/"})");
    engine::EngineOptions o;
    o.assetsRoot = assets.Path();
    o.headless = true;
    engine::Log::SetConsole(false);
    // The settings file has to exist before the engine is built on this assets folder.
    engine::Engine e(o, {});
    using services::StoreId;
    using U = ads::RemotePriorityUriProvider;
    // The base address ends in a slash and the path is joined without doubling it.
    EXPECT_EQ(U::GetLink(StoreId::STORE_GOOGLEPLAY),
              "https://ads.example.test/ads/ads.php?id=com.glimmerwear.brightvale&store=gp");
    EXPECT_EQ(U::GetFileNameFor(StoreId::STORE_GOOGLEPLAY), "remotePriority_gp.json");
    // Some stores have two underscores in the name and others one, as the lines around show. A
    // packed file has to carry exactly this name to be found.
    EXPECT_EQ(U::GetFileNameWithoutXtFor(StoreId::STORE_YANDEX), "remotePriority__yandex");
    EXPECT_EQ(U::GetFileNameFor(StoreId::STORE_CRAZY), "remotePriority__crazy.json");
    EXPECT_EQ(U::GetFileNameFor(StoreId::STORE_APPSTORE), "remotePriority_ios.json");
    // A store without an alias throws, so no address with an empty or wrong store value is ever
    // requested.
    for (StoreId noAlias : {StoreId::STORE_AMAZON, StoreId::STORE_PIX, StoreId::DEFAULT})
        EXPECT_THROW((void)U::GetLink(noAlias), std::out_of_range);
}

} // namespace
