// Random and mutated host lines through the desktop channel into the bridge: nothing crashes, and
// every text that reaches the bridge is short, has no control characters, and comes from a line of
// the bridge's own operations. A fixed seed keeps the run repeatable; the libFuzzer target (fuzz/)
// explores further.
#include "engine/core/Object.h"
#include "engine/platform/desktop/SocketHostChannel.h"
#include "services/bridge/ExternalCmdsService.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class HostLines : public enginetest::EngineTest {};

TEST_F(HostLines, MutatedLinesAreReadOrRefusedAndNothingElse) {
    // The test plays the host on fds[0] and the channel is given fds[1], so no portal process is
    // needed.
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    engine::Platform p;
    p.host = std::make_unique<engine::SocketHostChannel>(fds[1]);
    StartEngine(std::move(p));
    auto* bridge = engine::Object::Create("ExternalCmdsService")->AddComponent<services::ExternalCmdsService>();
    // Both callbacks and the event feed this list, so the checks at the end cover either way a
    // text can reach the game.
    std::vector<std::string> texts;
    bridge->GetCurrentLang([&](const std::string& t) { texts.push_back(t); });
    bridge->GetCurrentDomain([&](const std::string& t) { texts.push_back(t); });
    engine::Subscription events = bridge->OnExternalCmdRecieved().Subscribe(
        [&](services::ExternalRecieveCmdId, const std::string& t) { texts.push_back(t); });

    // Well-formed lines to start from. About a quarter are sent with no edits, which makes sure
    // that some get through.
    const std::vector<std::string> seeds = {"ExternalCmdsService SetCurrentLanguage de",
                                            "ExternalCmdsService SetDomain portal.example",
                                            "ExternalCmdsService Recieve Focused",
                                            "ExternalCmdsService OnAdsRewardFailed no fill",
                                            "ExternalCmdsService SetUserAutentificatedState true",
                                            "ExternalCmdsService SdkInited"};
    // Separators, control characters, a byte UTF-8 does not allow, a whole two-byte character and
    // a three-byte one cut short, besides ordinary text.
    const std::string pieces[] = {" ", "\r", "\t", "\x01", "\xff", "\xc3\xa9", "\xe2\x80", "..", "true", "4"};
    // The standard fixes this generator's output, and plain remainders are used on it. Adding or
    // removing a draw changes every line after it.
    std::mt19937 rng(20261225);
    std::string fromGame;
    for (int i = 0; i < 600; ++i) {
        std::string line = seeds[rng() % seeds.size()];
        const int edits = static_cast<int>(rng() % 4);
        // An erase can empty the line, and the remainder by its size below would then divide by
        // zero.
        for (int e = 0; e < edits && !line.empty(); ++e) {
            const size_t at = rng() % line.size();
            switch (rng() % 4) {
            case 0:
                // The byte may be a newline, in which case one round sends two lines.
                line[at] = static_cast<char>(rng() & 0xff);
                break;
            case 1:
                line.erase(at, 1 + rng() % 8);
                break;
            case 2:
                line.insert(at, pieces[rng() % std::size(pieces)]);
                break;
            case 3:
                // One append can already pass the 256 byte argument limit. Three add at most 3 *
                // 399 = 1197 bytes, so the line limit of 4096 is not reached.
                line.append(rng() % 400, 'x');
                break;
            }
        }
        line += '\n';
        ASSERT_EQ(send(fds[0], line.data(), line.size(), 0), static_cast<ssize_t>(line.size()));
        Frames(1);
        char buffer[4096];
        // Empties the socket after each line without blocking, so that refusals do not pile up
        // until its buffer is full.
        for (ssize_t n; (n = recv(fds[0], buffer, sizeof(buffer), MSG_DONTWAIT)) > 0;) fromGame.append(buffer, n);
    }
    EXPECT_NE(fromGame.find("\nerror "), std::string::npos) << "some lines were refused back to the host";
    // With an empty list the loop below would check nothing and pass.
    ASSERT_FALSE(texts.empty()) << "some lines got through";
    for (const std::string& t : texts) {
        EXPECT_LE(t.size(), engine::HostMessenger::MaxArgumentBytes);
        // Read as unsigned, because 0xc3 in a signed char is -61 and would fail although it is
        // part of a valid character.
        for (unsigned char c : t) EXPECT_GE(c, 0x20) << engine::Log::Quote(t);
    }
    // Only the host's end is closed here; the other was handed to the channel.
    close(fds[0]);
}

} // namespace
