#include "engine/core/Log.h"
#include "engine/platform/desktop/AddressRule.h"
#include "engine/platform/desktop/DesktopAddressOpener.h"
#include "engine/platform/testing/RecordingAddressOpener.h"

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using engine::DesktopAddressOpener;
using engine::IsOpenableAddress;
using engine::RecordingAddressOpener;
using testing::HasSubstr;

namespace {

// Error-log lines written while it lives.
class ErrorCapture {
public:
    ErrorCapture() {
        engine::Log::SetConsole(false);
        // The sink keeps a pointer to this object, so the destructor must remove it before the
        // lines are destroyed.
        _id = engine::Log::AddSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) lines.push_back(line);
        });
    }
    ~ErrorCapture() { engine::Log::RemoveSink(_id); }
    std::vector<std::string> lines;

private:
    int _id;
};

// Order matters at one point: the last test expects the first openable and the first refused entry
// at the front of the recorded lists.
const struct {
    const char* address;
    bool openable;
} kAddresses[] = {
    {"https://example.com/privacy", true},
    {"http://example.com/", true},
    {"HTTPS://EXAMPLE.COM/", true},
    {"Http://example.com/", true},
    {"market://details?id=com.example.game", true},
    {"MARKET://search?q=pub:Example+Studio", true},
    {"appmarket://details?id=com.example.game", true},
    {"https://example.com/caf\xc3\xa9", true}, // non-ASCII bytes are the browser's business
    {"javascript:alert(1)", false},
    {"file:///etc/passwd", false},
    {"intent://scan/#Intent;scheme=zxing;end", false},
    {"data:text/html,<b>hi</b>", false},
    {"ftp://example.com/", false},
    {"httpsx://example.com/", false},
    {"xhttps://example.com/", false},
    {"", false},
    {"https", false},
    {"https:", false},
    {"example.com/https://x", false},
    {"-https://example.com/", false},
    {" https://example.com/", false},
    {"https://example.com/a b", false},
    {"https://example.com/\n", false},
    {"https://example.com/\r\nmarket://x", false},
    {"https://example.com/\t", false},
    {"https://example.com/\x7f", false},
    {"https://example.com/\x01", false},
};

TEST(AddressRule, SchemeTable) {
    for (const auto& c : kAddresses) EXPECT_EQ(IsOpenableAddress(c.address), c.openable) << c.address;
    // Kept out of the table because a plain C string would end at the zero byte and look like a
    // good address. The length of 21 takes the 20 characters before it plus the zero byte itself.
    EXPECT_FALSE(IsOpenableAddress(std::string("https://example.com/\0x", 21)));
}

TEST(DesktopAddressOpener, LaunchesXdgOpenWithTheAddressAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    // Records the argument list instead of starting a browser, and reports success.
    DesktopAddressOpener opener([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    ErrorCapture errors;
    for (const auto& c : kAddresses) {
        launched.clear();
        errors.lines.clear();
        EXPECT_EQ(opener.Open(c.address), c.openable) << c.address;
        if (c.openable) {
            ASSERT_EQ(launched.size(), 1u) << c.address;
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.address}));
            EXPECT_TRUE(errors.lines.empty()) << c.address;
        } else {
            // A refused address must not get as far as the launcher, and must leave exactly one
            // error line.
            EXPECT_TRUE(launched.empty()) << c.address;
            ASSERT_EQ(errors.lines.size(), 1u) << c.address;
            EXPECT_THAT(errors.lines[0], HasSubstr("Refused to open"));
        }
    }
}

TEST(DesktopAddressOpener, RefusalLogNamesTheAddressWithControlsEscaped) {
    ErrorCapture errors;
    // The launcher would succeed, so a false result can only come from the address rule.
    DesktopAddressOpener opener([](const std::vector<std::string>&) { return true; });
    EXPECT_FALSE(opener.Open("javascript:alert(1)"));
    EXPECT_FALSE(opener.Open("https://x/\nINFO fake line"));
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_THAT(errors.lines[0], HasSubstr("'javascript:alert(1)'"));
    // The line feed has to appear as the four characters \x0a. Written raw, it would split the
    // entry and make its second half look like a log line of its own.
    EXPECT_THAT(errors.lines[1], HasSubstr("https://x/\\x0aINFO fake line"));
    EXPECT_EQ(errors.lines[1].find('\n'), std::string::npos);
}

TEST(DesktopAddressOpener, LauncherFailureIsFalseAndLogged) {
    ErrorCapture errors;
    DesktopAddressOpener opener([](const std::vector<std::string>&) { return false; });
    // The address itself passes the rule, so both the false result and the error line stem from
    // the launcher.
    EXPECT_FALSE(opener.Open("https://example.com/"));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_THAT(errors.lines[0], HasSubstr("https://example.com/"));
}

// Children of this process that have exited but were not reaped.
int ZombieChildren() {
    int count = 0;
    DIR* proc = opendir("/proc");
    // Without a /proc there is nothing to count, and the zombie check passes trivially.
    if (!proc) return 0;
    while (dirent* e = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        // Entries that are not processes have no stat file inside, and a process may end between
        // listing and reading; both are passed over.
        if (!stat || !std::getline(stat, line)) continue;
        // pid (comm) state ppid ...
        const size_t close = line.rfind(')');
        // The search runs from the end because a program name may itself contain brackets or
        // spaces, which would throw off a count of fields from the left.
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        // After the bracket come the state and the parent's id: " Z 42" counts only if 42 is this
        // process.
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() && state == 'Z')
            ++count;
    }
    closedir(proc);
    return count;
}

TEST(DesktopAddressOpener, SpawnStartsWithoutAShellAndLeavesNoZombie) {
    engine::Log::SetConsole(false);
    // The process id keeps test runs side by side from sharing the file, and removing it first
    // clears one left by an earlier run.
    const std::string marker = testing::TempDir() + "spawn_marker_" + std::to_string(getpid());
    std::remove(marker.c_str());
    // A shell would run the "; touch" part; an argv vector passes it to `true` as plain text.
    ASSERT_TRUE(DesktopAddressOpener::SpawnDetached({"true", "x; touch " + marker}));
    ASSERT_TRUE(DesktopAddressOpener::SpawnDetached({"true"}));
    // A program that cannot be started has to be reported to the caller, not just fail unseen in
    // the new process.
    EXPECT_FALSE(DesktopAddressOpener::SpawnDetached({"bv-no-such-program-anywhere"}));
    EXPECT_FALSE(DesktopAddressOpener::SpawnDetached({}));

    // Reaping may come a little after the launch returns, so the count is polled for up to five
    // seconds; the loop ends as soon as it reaches zero.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int zombies = ZombieChildren();
    while (zombies > 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        zombies = ZombieChildren();
    }
    EXPECT_EQ(zombies, 0);
    // Looked at last, when the started programs have had time to finish; a file here would mean a
    // shell had run the second command.
    EXPECT_FALSE(std::ifstream(marker).good());
}

TEST(RecordingAddressOpener, AppliesTheSameRuleAndRecords) {
    ErrorCapture errors;
    RecordingAddressOpener opener;
    size_t refused = 0;
    for (const auto& c : kAddresses) {
        EXPECT_EQ(opener.Open(c.address), c.openable) << c.address;
        refused += c.openable ? 0 : 1;
    }
    // Together the two lists must hold as many entries as the table, so no address is dropped or
    // recorded twice.
    EXPECT_EQ(opener.Opened().size() + opener.Refused().size(), std::size(kAddresses));
    EXPECT_EQ(opener.Refused().size(), refused);
    // Every refusal writes one error line, as with the desktop opener.
    EXPECT_EQ(errors.lines.size(), refused);
    EXPECT_EQ(opener.Opened().front(), "https://example.com/privacy");
    EXPECT_EQ(opener.Refused().front(), "javascript:alert(1)");
}

} // namespace
