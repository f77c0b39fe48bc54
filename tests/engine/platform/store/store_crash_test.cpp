// Kills a writer process at random moments and checks what the store holds afterwards: no frame
// reported as committed is lost, no frame is applied in part, and the file is never damaged.
#include "CrashFrame.h"
#include "StoreTestSupport.h"
#include "engine/platform/store/SqliteKeyValueStore.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using store_test::LogCapture;
using store_test::TempDir;

class Writer {
public:
    explicit Writer(const std::string& storePath) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::string program = STORE_CRASH_WRITER;
        std::string file = storePath;
        char* argv[] = {program.data(), file.data(), nullptr};
        if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        _out = fds[0];
    }
    ~Writer() {
        if (_pid > 0) Kill();
        if (_out >= 0) close(_out);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    [[nodiscard]] bool Started() const { return _pid > 0; }
    // Blocks until the writer reports its first committed frame (false if it ended first).
    bool WaitForFirstFrame() {
        while (_text.find('\n') == std::string::npos)
            if (!ReadSome()) return false;
        return true;
    }
    // SIGKILL, then collects everything it reported; returns its wait status.
    int Kill() {
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        while (ReadSome()) {
        }
        return status;
    }
    // The last frame it reported as committed, 0 if none.
    [[nodiscard]] int LastReported() const {
        const size_t end = _text.rfind('\n');
        if (end == std::string::npos) return 0;
        const size_t previous = end == 0 ? std::string::npos : _text.rfind('\n', end - 1);
        const size_t begin = previous == std::string::npos ? 0 : previous + 1;
        return std::stoi(_text.substr(begin, end - begin));
    }

private:
    bool ReadSome() {
        char buffer[4096];
        const ssize_t n = read(_out, buffer, sizeof buffer);
        if (n <= 0) return false;
        _text.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t _pid = -1;
    int _out = -1;
    std::string _text;
};

TEST(StoreCrashTest, KilledWriterNeverLosesOrTearsAFrame) {
    LogCapture log;
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    std::mt19937 rng(20240611);
    // Even runs kill at any moment from the start, so also while opening and recovering the
    // file; odd runs wait for the first commit, so that kills land among commits and flushes.
    std::uniform_int_distribution<int> fromStart(0, 8000);
    std::uniform_int_distribution<int> afterFirstFrame(0, 4000);
    constexpr int kRuns = 80;

    int stored = 0; // the frame the store held after the last kill
    int framesReported = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Writer writer(path);
        ASSERT_TRUE(writer.Started());
        if (run % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(fromStart(rng)));
        } else {
            ASSERT_TRUE(writer.WaitForFirstFrame()) << "the writer ended before its first frame";
            std::this_thread::sleep_for(std::chrono::microseconds(afterFirstFrame(rng)));
        }
        const int status = writer.Kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;

        const int reported = writer.LastReported();
        if (reported > 0) {
            framesReported += reported - stored;
            ASSERT_GT(reported, stored) << "the writer restarted from an older frame";
        }
        auto store = engine::SqliteKeyValueStore::Open(path);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(log.errors.empty()) << log.errors.front();
        const auto read = crash_frame::Read(*store);
        ASSERT_TRUE(std::holds_alternative<int>(read)) << std::get<std::string>(read);
        const int frame = std::get<int>(read);
        const int mustHave = std::max(stored, reported);
        // The frame being committed when the kill came may or may not have made it; nothing older may be missing.
        ASSERT_GE(frame, mustHave) << "a committed frame was lost";
        ASSERT_LE(frame, mustHave + 1) << "the store holds a frame that was never written";
        ASSERT_FALSE(store->HasPendingWrites());
        stored = frame;
    }
    EXPECT_GT(framesReported, 0);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    std::cout << "[ crash    ] " << kRuns << " kills, " << stored << " frames committed\n";
}

} // namespace
