// Host lines on arbitrary bytes: the desktop channel splits and reads them, the engine's messenger
// checks them and delivers what passes to the bridge. A crash or a sanitizer report is a fault.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/desktop/SocketHostChannel.h"
#include "services/bridge/ExternalCmdsService.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Game {
    int hostEnd = -1;
    std::unique_ptr<engine::Engine> engine;
    Game() {
        engine::Log::SetConsole(false);
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();
        hostEnd = fds[0];
        engine::Platform p;
        p.host = std::make_unique<engine::SocketHostChannel>(fds[1]);
        engine::EngineOptions o;
        o.headless = true;
        engine = std::make_unique<engine::Engine>(o, std::move(p));
        engine->GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Fuzz"));
        auto* bridge = engine::Object::Create("ExternalCmdsService")->AddComponent<services::ExternalCmdsService>();
        // Every kind of stored callback, so that answers reach code.
        bridge->GetCurrentLang([](const std::string&) {});
        bridge->GetCurrentDomain([](const std::string&) {});
        bridge->GetAutentificationState([](bool) {});
        bridge->TryToLogin([](bool) {});
        bridge->GetRateAvailiableState([](bool) {});
        static engine::Subscription events =
            bridge->OnExternalCmdRecieved().Subscribe([](services::ExternalRecieveCmdId, const std::string&) {});
    }
    // The game's own lines back to the host are read and dropped.
    void DrainHost() const {
        char buffer[4096];
        while (recv(hostEnd, buffer, sizeof(buffer), MSG_DONTWAIT) > 0) {
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    size_t sent = 0;
    while (sent < size) {
        const size_t n = std::min<size_t>(size - sent, 2048);
        if (send(game.hostEnd, data + sent, n, 0) != static_cast<ssize_t>(n)) std::abort();
        sent += n;
        game.engine->Host().DeliverWaiting();
        game.DrainHost();
    }
    // End the line, so that the next input starts on a line of its own.
    const char end = '\n';
    if (send(game.hostEnd, &end, 1, 0) != 1) std::abort();
    game.engine->Host().DeliverWaiting();
    game.DrainHost();
    return 0;
}
