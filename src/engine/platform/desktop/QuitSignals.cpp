/*
 * Turns SIGINT and SIGTERM into a quit request: both are blocked before the detached thread
 * starts, so it inherits the mask and collects them with sigwait.
 */
#include "engine/platform/desktop/QuitSignals.h"

#include "engine/core/Engine.h"

#include <csignal>
#include <pthread.h>
#include <thread>

namespace engine {

void WatchQuitSignals() {
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);
    std::thread([quit] {
        for (;;) {
            int signal = 0;
            if (sigwait(&quit, &signal) == 0) Engine::RequestQuitFromAnyThread();
        }
    }).detach();
}

} // namespace engine
