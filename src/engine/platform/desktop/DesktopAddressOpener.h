#pragma once
// Opens addresses with the desktop's handler (xdg-open), after the scheme rule of AddressRule.h.
#include "engine/platform/Device.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class DesktopAddressOpener final : public IAddressOpener {
public:
    // Starts a program from an argv vector (argv[0] looked up in PATH); true if it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // The default launcher spawns the program for real; tests pass their own.
    explicit DesktopAddressOpener(Launcher launcher = SpawnDetached);

    // Refused addresses write an error-log line and return false; nothing is launched then.
    bool Open(const std::string& address) override;

    // posix_spawnp without a shell, stdin from /dev/null, inherited descriptors above stderr
    // closed. Does not wait: a detached thread reaps the child so no zombie is left.
    static bool SpawnDetached(const std::vector<std::string>& argv);

private:
    Launcher _launcher;
};

} // namespace engine
