/*
 * Runs a pool of child processes: Rasterise fills it up to the limit, polls the children by pid,
 * and lets `finish` turn each exit status into a renamed PNG or a RasterFailure. A child writes
 * its picture to a .tmp file and its messages to a .log file, both named after the target PNG, so
 * two jobs of one call must not share a target. Failures come back in the order they are noticed,
 * not in job order, and one failed job does not stop the rest.
 */
#include "tools/assetpack/Rasteriser.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace assetpack {
namespace {

struct Running {
    size_t job;
    std::filesystem::path tmp;
    std::filesystem::path log;
};

// A space is written only once a further character follows, so runs shrink to one and both ends
// are trimmed: " a\n\n b " gives "a b".
std::string OneLine(std::string text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// A file that can't be opened reads as empty text, which `finish` treats as a child that left no
// message.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

std::string FormatScale(double scale) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, scale);
    // to_chars writes no terminating zero, so the string is built up to `end`: 2.0 gives "2" and
    // 0.5 gives "0.5".
    return ec == std::errc() ? std::string(buffer, end) : std::string("1");
}

std::vector<RasterFailure> Rasterise(const std::vector<RasterJob>& jobs, int parallel, const std::string& program) {
    std::vector<RasterFailure> failures;
    std::map<pid_t, Running> running;
    size_t next = 0;
    // With a limit of 0 the inner loop would start nothing and the function would return with the
    // jobs undone.
    if (parallel < 1) parallel = 1;

    auto finish = [&](const Running& r, int status) {
        const RasterJob& job = jobs[r.job];
        std::error_code ec;
        const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // Exit status 0 is not enough: the picture must also exist and hold data before it may
        // replace the target.
        if (exited && std::filesystem::is_regular_file(r.tmp, ec) && std::filesystem::file_size(r.tmp, ec) > 0) {
            std::filesystem::rename(r.tmp, job.png, ec);
            if (ec) failures.push_back({job.svg, "cannot write " + job.png.string() + ": " + ec.message()});
        } else {
            std::string message = OneLine(ReadAll(r.log));
            if (message.empty())
                message = WIFSIGNALED(status) ? "rsvg-convert was killed by signal " + std::to_string(WTERMSIG(status))
                                              : "rsvg-convert failed without a message";
            failures.push_back({job.svg, message});
            std::filesystem::remove(r.tmp, ec);
        }
        std::filesystem::remove(r.log, ec);
    };

    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
            const size_t index = next++;
            const RasterJob& job = jobs[index];
            Running r{index, job.png, job.png};
            r.tmp += ".tmp";
            r.log += ".log";

            const std::string zoom = FormatScale(job.scale);
            const std::string out = r.tmp.string();
            const std::string in = job.svg.string();
            std::vector<std::string> args{program, "--zoom", zoom, "--format", "png", "--output", out, in};
            // argv points into the strings of `args`, so `args` has to be complete first and must
            // outlive the spawn call; adding to it later could move them.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, r.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            pid_t pid = 0;
            const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            // posix_spawnp returns the error number itself, so `rc` is read here and not errno.
            if (rc != 0) {
                std::string message = "cannot start " + program + ": " + std::strerror(rc);
                if (rc == ENOENT) message += " (install librsvg2-bin)";
                failures.push_back({job.svg, message});
                std::error_code ec;
                // The log may exist already, as the file actions can run before the program fails
                // to start.
                std::filesystem::remove(r.log, ec);
                continue;
            }
            running.emplace(pid, std::move(r));
        }
        if (running.empty()) break;

        // Wait for whichever of ours ends first; other children of the process are left alone.
        bool reaped = false;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            const pid_t done = waitpid(it->first, &status, WNOHANG);
            // waitpid gives 0 while the child runs. An error other than an interruption means its
            // status can't be had any more, so the job is closed instead of being polled for ever.
            if (done == it->first || (done < 0 && errno != EINTR)) {
                // 1 << 8 is the wait status of a process that exited with code 1, which sends
                // `finish` down its failure branch.
                finish(it->second, done == it->first ? status : 1 << 8);
                it = running.erase(it);
                reaped = true;
            } else {
                ++it;
            }
        }
        // Sleeps only when nothing ended; after a reap the loop goes straight back to fill the
        // free place.
        if (!reaped) usleep(2000);
    }
    return failures;
}

} // namespace assetpack
