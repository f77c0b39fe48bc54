// The game started from a terminal or a service manager quits cleanly on SIGINT and SIGTERM, as on
// the back key: it returns from main (exit code 0) and keeps what it stored, headless too.
#include "support/EngineFixture.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits up to `limit` for the child; false when it is still running.
bool WaitFor(pid_t pid, int& status, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST(QuitSignals, TheHeadlessGameQuitsCleanlyAndKeepsItsStore) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        enginetest::TempDir data;
        const std::string program = std::string(BV_BIN_DIR) + "/brightvale";
        std::vector<std::string> args = {program, "--data", data.Path()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Headless: no display in the child's environment.
        std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + data.Path()};
        // A sanitizer build's child keeps the run's sanitizer options (the thread sanitizer's suppressions).
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
            if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
        // Running once its store is open and a few frames have gone.
        const fs::path store = fs::path(data.Path()) / "prefs.sqlite";
        int status = 0;
        for (int i = 0; i < 250 && !fs::exists(store); ++i) std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(500ms);
        ASSERT_FALSE(WaitFor(pid, status, 10ms)) << "the game ended by itself";

        kill(pid, signal);
        // Generous: a sanitizer build may be in the middle of a long first load when the signal comes.
        const bool ended = WaitFor(pid, status, 90s);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(ended) << "the game did not quit on the signal";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(fs::exists(store));
    }
}

} // namespace
