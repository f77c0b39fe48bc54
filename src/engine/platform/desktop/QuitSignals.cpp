#include "engine/platform/desktop/QuitSignals.h"

#include "engine/core/Engine.h"

#include <csignal>

namespace engine {

namespace {
void OnQuitSignal(int) { Engine::RequestQuitFromAnyThread(); }
} // namespace

void InstallQuitSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace engine
