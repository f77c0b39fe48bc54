// The host command bridge through the real desktop channel, with the portal host of scripts/ on
// the other end of the socket: every request sends its command, the portal's answer reaches the
// stored callback or the event, and the engine's checks refuse what a bridge must not take.
#include "engine/core/Object.h"
#include "engine/platform/desktop/SocketHostChannel.h"
#include "engine/platform/testing/RecordingHostChannel.h"
#include "services/bridge/ExternalCmdsService.h"
#include "support/EngineFixture.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using services::ExternalCmdsService;
using services::ExternalRecieveCmdId;
using services::ExternalSendingCmdId;

// The portal host, listening on a socket in a temporary folder until the game side hangs up.
class PortalHost {
public:
    // Starts the script and blocks until it prints its first line or ends. Only an exact "ready"
    // line sets the flag, so a connection attempted after checking it finds the socket listening.
    // Paths and answers go through the shell in single quotes, so they must not contain one
    // themselves.
    explicit PortalHost(const std::vector<std::string>& answers, const std::string& folder) {
        socketPath = folder + "/host.sock";
        std::string command = "python3 " BV_SOURCE_DIR "/scripts/portal_host.py --listen '" + socketPath +
                              "' --transcript '" + folder + "/transcript.txt'";
        // Each answer becomes an argument of its own, in the order given. The single quotes keep
        // backslashes as they are, so an escape such as \x01 reaches the script still written out.
        for (const std::string& a : answers) command += " --answer '" + a + "'";
        _pipe = popen(command.c_str(), "r");
        char line[64] = {};
        ready = _pipe && std::fgets(line, sizeof(line), _pipe) && std::string(line) == "ready\n";
    }
    // pclose waits for the script to end, and the script runs until the game side hangs up. The
    // channel must therefore be closed before this runs, or the wait does not end.
    ~PortalHost() {
        if (_pipe) pclose(_pipe);
    }
    std::string socketPath;
    bool ready = false;

private:
    FILE* _pipe = nullptr;
};

class Bridge : public enginetest::EngineTest {
protected:
    // Starts the engine connected to a portal that answers as `answers` say, and the bridge.
    void Connect(const std::vector<std::string>& answers) {
        // The portal comes first: the channel below connects to the socket the script creates in
        // the fixture's temporary folder.
        _host = std::make_unique<PortalHost>(answers, data.Path());
        ASSERT_TRUE(_host->ready);
        std::string error;
        engine::Platform p;
        p.host = engine::SocketHostChannel::Connect(_host->socketPath, error);
        ASSERT_TRUE(p.host) << error;
        StartEngine(std::move(p));
        bridge = engine::Object::Create("ExternalCmdsService")->AddComponent<ExternalCmdsService>();
        // Events go into the same list as the callbacks' notes, so a comparison with record also
        // checks which of the two came first.
        _events = bridge->OnExternalCmdRecieved().Subscribe([this](ExternalRecieveCmdId id, const std::string& text) {
            if (recording)
                record.push_back("event " + std::string(services::ExternalRecieveCmdIdName(id)) + " (" + text + ")");
        });
        // The portal greets every game it hosts.
        WaitFor([&] { return !record.empty(); });
        // The greeting is checked and cleared here, so that each test's record starts empty and
        // holds only what its own requests caused.
        ASSERT_EQ(record, std::vector<std::string>{"event Inited (Inited)"});
        record.clear();
    }
    // The order matters: the subscription is dropped while the bridge still exists, then the
    // engine closes the channel, and only then can waiting for the portal finish. Some tests call
    // this by hand and the framework calls it again afterwards, so each step has to bear a second
    // run.
    void TearDown() override {
        _events.Reset();
        EngineTest::TearDown(); // closes the channel: the portal ends
        _host.reset();
    }
    // Runs frames until the condition holds or 5 seconds have passed, because the host's lines are
    // delivered during frames. The short sleep leaves time for the portal process to answer. It
    // does not report a timeout, so the caller must check the result itself.
    void WaitFor(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Everything the portal sent before this point has been delivered: it answers in order.
    void Settle() {
        // Asks for the domain and waits for the reply, which the portal sends after its earlier
        // answers. The request replaces the domain callback a test has stored, so call it only
        // once that callback has done its work. It cannot be used where the portal is told not to
        // answer GetCurrentDomain.
        bool answered = false;
        // The answer's own event follows the callback: it is not recorded.
        bridge->GetCurrentDomain([&](const std::string&) {
            answered = true;
            // Switched off inside the callback because the SetDomain event fires right after it,
            // within the same frame and so before WaitFor looks again.
            recording = false;
        });
        WaitFor([&] { return answered; });
        EXPECT_TRUE(answered) << "the portal stopped answering";
        recording = true;
    }
    // Makes a callback that adds a line such as "auth true" to record. The recording flag holds
    // back events only, so these notes are written even while it is off.
    std::function<void(bool)> Note(const std::string& what) {
        return [this, what](bool v) { record.push_back(what + (v ? " true" : " false")); };
    }
    std::function<void(const std::string&)> NoteText(const std::string& what) {
        return [this, what](const std::string& v) { record.push_back(what + " " + v); };
    }

    // Set by Connect and owned by its engine object, so it is not to be used after TearDown.
    ExternalCmdsService* bridge = nullptr;
    std::vector<std::string> record;
    bool recording = true;

private:
    std::unique_ptr<PortalHost> _host;
    engine::Subscription _events;
};

// One row of the table: the request is made against a portal that knows the one answer, and record
// must then equal expected, order included. An empty expected means the line must be refused with
// a log error.
struct Case {
    const char* name;
    const char* answer; // the portal's answer to the request's command, FUNCTION=LINE
    std::function<void(Bridge&, ExternalCmdsService&)> request;
    std::vector<std::string> expected;
};

// Makes the note helpers public: the shared lambdas of the table reach them through a BridgeTable
// reference, which protected access would not allow from the test's own class.
class BridgeTable : public Bridge {
public:
    void Request(const Case& c) { c.request(*this, *bridge); }
    using Bridge::Note;
    using Bridge::NoteText;
};

TEST_F(BridgeTable, EveryOperationOfTheHostReachesItsCallbackOrEvent) {
    // Builds a request that sends a bare command and stores no callback, for the rows where only
    // an event, or nothing at all, is expected.
    auto send = [](ExternalSendingCmdId id) { return [id](Bridge&, ExternalCmdsService& b) { b.Send(id); }; };
    // This and rate take a BridgeTable, while a row's request is handed a plain Bridge. The rows
    // therefore ignore their parameters and pass the fixture and its bridge themselves.
    auto auth = [](BridgeTable& t, ExternalCmdsService& b) { b.GetAutentificationState(t.Note("auth")); };
    auto rate = [](BridgeTable& t, ExternalCmdsService& b) { b.GetRateAvailiableState(t.Note("rate")); };
    // The rows pin down how arguments are read. Recieve takes an id by name or number, so Focused
    // and 4 give the same event, but focused is refused. Only the exact text true counts as true;
    // True and an empty argument give false. Language and domain answers call the stored callback
    // first and then raise the event, while login and rating answers reach the callback alone.
    const std::vector<Case> cases = {
        {"Recieve by name",
         "ExecuteFocusWatcher=Recieve Focused",
         send(ExternalSendingCmdId::ExecuteFocusWatcher),
         {"event Focused ()"}},
        {"Recieve by number",
         "ExecuteFocusWatcher=Recieve 4",
         send(ExternalSendingCmdId::ExecuteFocusWatcher),
         {"event Focused ()"}},
        {"Recieve in the wrong case",
         "ExecuteFocusWatcher=Recieve focused",
         send(ExternalSendingCmdId::ExecuteFocusWatcher),
         {}},
        {"logged in",
         "GetAutentificationState=SetUserAutentificatedState true",
         [&](Bridge&, ExternalCmdsService&) { auth(*this, *bridge); },
         {"auth true"}},
        {"True is not true",
         "GetAutentificationState=SetUserAutentificatedState True",
         [&](Bridge&, ExternalCmdsService&) { auth(*this, *bridge); },
         {"auth false"}},
        {"the empty text is false",
         "GetAutentificationState=SetUserAutentificatedState ",
         [&](Bridge&, ExternalCmdsService&) { auth(*this, *bridge); },
         {"auth false"}},
        {"UserLogined",
         "GetAutentificationState=UserLogined",
         [&](Bridge&, ExternalCmdsService&) { auth(*this, *bridge); },
         {"auth true"}},
        {"UserUnlogined",
         "GetAutentificationState=UserUnlogined",
         [&](Bridge&, ExternalCmdsService&) { auth(*this, *bridge); },
         {"auth false"}},
        {"login closed",
         "ShowAutentification=OnAutentificationClose true",
         [&](Bridge&, ExternalCmdsService& b) { b.TryToLogin(Note("login")); },
         {"login true"}},
        {"login given up",
         "ShowAutentification=OnAutentificationClose false",
         [&](Bridge&, ExternalCmdsService& b) { b.TryToLogin(Note("login")); },
         {"login false"}},
        {"rating True is false",
         "GetRateAvailiableState=SetRateAvailiableState True",
         [&](Bridge&, ExternalCmdsService&) { rate(*this, *bridge); },
         {"rate false"}},
        {"rating true",
         "GetRateAvailiableState=SetRateAvailiableState true",
         [&](Bridge&, ExternalCmdsService&) { rate(*this, *bridge); },
         {"rate true"}},
        {"RateAvailiable",
         "GetRateAvailiableState=RateAvailiable",
         [&](Bridge&, ExternalCmdsService&) { rate(*this, *bridge); },
         {"rate true"}},
        {"RateUnavailiable",
         "GetRateAvailiableState=RateUnavailiable",
         [&](Bridge&, ExternalCmdsService&) { rate(*this, *bridge); },
         {"rate false"}},
        {"language",
         "GetCurrentLanguage=SetCurrentLanguage de",
         [&](Bridge&, ExternalCmdsService& b) { b.GetCurrentLang(NoteText("lang")); },
         {"lang de", "event SetCurrentLanguage (de)"}},
        {"domain",
         "GetCurrentDomain=SetDomain games.example",
         [&](Bridge&, ExternalCmdsService& b) { b.GetCurrentDomain(NoteText("domain")); },
         {"domain games.example", "event SetDomain (games.example)"}},
        {"native rating dialog",
         "ShowRateNative=Recieve OnRateState",
         [](Bridge&, ExternalCmdsService& b) { b.ShowRateNativeDialog(); },
         {"event OnRateState ()"}},
        {"SdkInited", "ShowBanner=SdkInited", send(ExternalSendingCmdId::ShowBanner), {"event Inited (Inited)"}},
        {"SdkIsNotInited",
         "ShowBanner=SdkIsNotInited",
         send(ExternalSendingCmdId::ShowBanner),
         {"event Inited (NotInited)"}},
        {"interstitial open",
         "ShowAdsInterstitial=OnAdsInterstitialOpen",
         send(ExternalSendingCmdId::ShowAdsInterstitial),
         {"event OnAdsInterstitialOpen ()"}},
        {"interstitial close",
         "ShowAdsInterstitial=OnAdsInterstitialClose",
         send(ExternalSendingCmdId::ShowAdsInterstitial),
         {"event OnAdsInterstitialClose ()"}},
        {"interstitial failed",
         "ShowAdsInterstitial=OnAdsInterstitialFailed",
         send(ExternalSendingCmdId::ShowAdsInterstitial),
         {"event OnAdsInterstitialFailed ()"}},
        {"reward open",
         "ShowAdsReward=OnAdsRewardOpen",
         send(ExternalSendingCmdId::ShowAdsReward),
         {"event OnAdsRewardOpen ()"}},
        {"reward received",
         "ShowAdsReward=OnAdsRewardRecieved",
         send(ExternalSendingCmdId::ShowAdsReward),
         {"event OnAdsRewardRecieved ()"}},
        {"reward close",
         "ShowAdsReward=OnAdsRewardClose",
         send(ExternalSendingCmdId::ShowAdsReward),
         {"event OnAdsRewardClose ()"}},
        {"reward failed",
         "ShowAdsReward=OnAdsRewardFailed no fill",
         send(ExternalSendingCmdId::ShowAdsReward),
         {"event OnAdsRewardFailed (no fill)"}},
    };
    // A portal per case: each case's command gets that case's answer alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connect({c.answer});
        // Created after Connect, so it does not collect what was logged while the engine started.
        enginetest::LogCapture log;
        Request(c);
        // For a row that expects nothing this returns at once, as 0 >= 0. Settle then does the
        // waiting, and for the other rows it brings in any surplus message that would make the
        // record too long.
        WaitFor([&] { return record.size() >= c.expected.size(); });
        Settle();
        EXPECT_EQ(record, c.expected);
        if (c.expected.empty()) {
            // The text can be fixed because the wrong-case row is the only one with an empty
            // expected list.
            EXPECT_TRUE(log.HasError("ExternalCmdsService: Cannot parse cmdfocused"));
        }
        // Ends this row's engine and portal before the next Connect starts new ones in their
        // place.
        TearDown();
        // Anything left here would satisfy the next Connect's wait for the greeting at once and
        // fail its check.
        record.clear();
    }
}

TEST_F(Bridge, LanguageCallbacksAccumulateAndOtherCallbacksAreReplacedButKept) {
    // Nobody answers the questions themselves; the focus watcher's answer is the portal's login.
    Connect({"GetAutentificationState=", "ExecuteFocusWatcher=UserLogined"});
    bridge->GetCurrentLang(NoteText("first"));
    WaitFor([&] { return record.size() == 2; });
    // The first request left two entries, its callback and the event. This one adds three, since
    // the answer calls both stored callbacks and then raises a single event: 2 + 3 = 5.
    bridge->GetCurrentLang(NoteText("second"));
    WaitFor([&] { return record.size() == 5; });
    EXPECT_EQ(record, (std::vector<std::string>{"first en", "event SetCurrentLanguage (en)", "first en", "second en",
                                                "event SetCurrentLanguage (en)"}));
    record.clear();

    // The second request replaces the first one's callback, so "earlier" must not appear. Each of
    // the two sends below brings one UserLogined, and the second "later true" shows that an answer
    // does not use the callback up.
    bridge->GetAutentificationState(Note("earlier"));
    bridge->GetAutentificationState(Note("later"));
    bridge->Send(ExternalSendingCmdId::ExecuteFocusWatcher);
    bridge->Send(ExternalSendingCmdId::ExecuteFocusWatcher);
    Settle();
    EXPECT_EQ(record, (std::vector<std::string>{"later true", "later true"})) << "kept after its answer";
}

// What the portal may not do: name something that is not an operation of the bridge, send an
// argument that is too long or not text, or give an argument where none is taken. Each line is
// refused with an error line to the host and in the log, and nothing is called.
TEST_F(Bridge, MessagesThatAreNotOperationsOfTheBridgeAreRefused) {
    // One byte over the argument limit: 256 + 1 = 257, the length the refusal quotes below.
    const std::string longText(engine::HostMessenger::MaxArgumentBytes + 1, 'a');
    const std::string longLine(engine::SocketHostChannel::MaxLineBytes + 10, 'b');
    // The empty GetCurrentDomain answer keeps the portal silent on that question, so a domain can
    // only come from the lines tied to ExecuteFocusWatcher. One send of that command brings all
    // eleven, ten bad and one good. A line starting with @ names its own receiver; the others go
    // to the bridge.
    Connect({"GetCurrentDomain=", "ExecuteFocusWatcher=Explode", "ExecuteFocusWatcher=@Nobody SdkInited",
             "ExecuteFocusWatcher=@GameDressUp PrivacyPol", "ExecuteFocusWatcher=SetDomain " + longText,
             "ExecuteFocusWatcher=OnAdsRewardFailed bad\\x01text", "ExecuteFocusWatcher=SetDomain \\xff\\xfe",
             "ExecuteFocusWatcher=SdkInited now", "ExecuteFocusWatcher=SetDomain", "ExecuteFocusWatcher=@" + longLine,
             "ExecuteFocusWatcher=@OnlyOneWord", "ExecuteFocusWatcher=SetDomain fine.example"});
    bool domainCalled = false;
    bridge->GetCurrentDomain([&](const std::string& d) {
        domainCalled = true;
        record.push_back("domain " + d);
    });
    enginetest::LogCapture log;
    bridge->Send(ExternalSendingCmdId::ExecuteFocusWatcher);
    // The good line comes last, so once it has arrived the ten before it have been dealt with too.
    WaitFor([&] { return domainCalled; });
    // Only the last, well-formed line got through.
    EXPECT_EQ(record, (std::vector<std::string>{"domain fine.example", "event SetDomain (fine.example)"}));
    EXPECT_EQ(log.errors.size(), 10u);
    // Called early because the portal has to end before its transcript is read; closing the pipe
    // waits for that.
    TearDown();
    std::ifstream in(data.Path() + "/transcript.txt");
    std::vector<std::string> errors;
    // Keeps the error lines the portal received and cuts off the 8 characters of "< error ",
    // leaving the message.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("< error ", 0) == 0) errors.push_back(line.substr(8));
    // Stops the test on a wrong count, since the checks below index up to errors[9].
    ASSERT_EQ(errors.size(), 10u);
    // The errors come in the order of the lines given to Connect, so a line added or moved there
    // shifts the indices here.
    EXPECT_NE(errors[0].find("\"Explode\" is not an operation of \"ExternalCmdsService\""), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("no receiver \"Nobody\""), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("no receiver \"GameDressUp\""), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("257 bytes long, more than 256"), std::string::npos) << errors[3];
    // This line carries a control character and the next one bytes that are not valid UTF-8; both
    // get the same refusal.
    EXPECT_NE(errors[4].find("is not text"), std::string::npos) << errors[4];
    EXPECT_NE(errors[5].find("is not text"), std::string::npos) << errors[5];
    EXPECT_NE(errors[6].find("takes no argument"), std::string::npos) << errors[6];
    // SetDomain came without a space after it and so has no argument at all. That differs from an
    // empty argument, which the table above passes with a trailing space.
    EXPECT_NE(errors[7].find("needs a text argument"), std::string::npos) << errors[7];
    // The limit on a whole line is separate from the 256 bytes allowed for an argument.
    EXPECT_NE(errors[8].find("a line longer than 4096 bytes"), std::string::npos) << errors[8];
    EXPECT_NE(errors[9].find("names a receiver and an operation"), std::string::npos) << errors[9];
}

// Without a host (the desktop game run by itself) requests go nowhere and nothing is called.
TEST_F(Bridge, WithoutAHostRequestsAreDropped) {
    StartEngine();
    auto* b = engine::Object::Create("ExternalCmdsService")->AddComponent<ExternalCmdsService>();
    bool called = false;
    b->GetCurrentLang([&](const std::string&) { called = true; });
    // Gives an answer the chance to arrive, so that the silence checked next means something.
    Frames(2);
    EXPECT_FALSE(called);
    EXPECT_FALSE(engineInstance->Host().HasHost());
}

// A second bridge (a scene change can't make one, but a test or a tool could) takes over the
// receiver name; the first one's end leaves it registered.
TEST_F(Bridge, TheLatestBridgeReceivesAndARemovedOneStaysSilent) {
    // The platform takes ownership of the channel. The test keeps the plain pointer to read its
    // calls and fill its queue, which is valid while the engine runs.
    auto* channel = new engine::RecordingHostChannel;
    engine::Platform p;
    p.host.reset(channel);
    StartEngine(std::move(p));
    auto* first = engine::Object::Create("A")->AddComponent<ExternalCmdsService>();
    // The objects are called A and B, yet messages are addressed to "ExternalCmdsService": the
    // receiver name does not come from the object.
    auto* second = engine::Object::Create("B")->AddComponent<ExternalCmdsService>();
    std::vector<std::string> got;
    second->GetCurrentLang([&](const std::string& l) { got.push_back(l); });
    EXPECT_EQ(channel->calls, std::vector<std::string>{"GetCurrentLanguage"});
    // The name now belongs to the second bridge, so the end of the first must not unregister it;
    // "fr" below still has to arrive.
    engine::DestroyImmediate(first->GetObject());
    channel->queued.push_back({"ExternalCmdsService", "SetCurrentLanguage", std::string("fr"), ""});
    Frames(1);
    EXPECT_EQ(got, std::vector<std::string>{"fr"});
    // With the last bridge gone "it" reaches nobody and got stays at "fr". The single refusal also
    // shows that the earlier message was accepted.
    engine::DestroyImmediate(second->GetObject());
    channel->queued.push_back({"ExternalCmdsService", "SetCurrentLanguage", std::string("it"), ""});
    Frames(1);
    EXPECT_EQ(got, std::vector<std::string>{"fr"});
    EXPECT_EQ(channel->refusals.size(), 1u) << "no receiver once the bridge is gone";
}

} // namespace
