/*
 * Hands an address to xdg-open as a separate process. Open applies the scheme check first, then
 * passes a two-element argv to the stored launcher, which is SpawnDetached unless the constructor
 * was given another. SpawnDetached sets up the child's files and signals, starts it and leaves its
 * exit status to a background thread, so true means the program started, not that it managed to
 * open the address.
 */
#include "engine/platform/desktop/DesktopAddressOpener.h"

#include "engine/core/Log.h"
#include "engine/platform/desktop/AddressRule.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace engine {

DesktopAddressOpener::DesktopAddressOpener(Launcher launcher) : _launcher(std::move(launcher)) {}

bool DesktopAddressOpener::Open(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        LogRefusedAddress(address);
        return false;
    }
    if (!_launcher || !_launcher({"xdg-open", address})) {
        Log::Error("Could not start xdg-open for the address '" + EscapeForLog(address) + "'");
        return false;
    }
    return true;
}

bool DesktopAddressOpener::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers borrow from argv's strings, which outlive the spawn call; the null pushed
    // after them marks the end of the list.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The browser must not inherit our store file or sockets.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    // A signal mask or ignored signals of ours would otherwise carry over into the browser.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Without these flags the mask and default set stored above would be ignored.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns its error number instead of setting errno, so rc itself goes to
    // strerror.
    if (rc != 0) {
        Log::Error("Cannot start '" + EscapeForLog(argv[0]) + "': " + std::strerror(rc));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        // Only an interrupted wait is repeated.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace engine
