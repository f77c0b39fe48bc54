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
        events = bridge->OnExternalCmdRecieved().Subscribe([](services::ExternalRecieveCmdId, const std::string&) {});
    }
    ~Game() {
        events = {};
        engine.reset();
        close(hostEnd);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Sends to the game; false when the game has closed the channel (a host that floods it with lines
    // that are refused, and does not read the refusals, is hung up on).
    bool Send(const void* data, size_t n) const {
        return send(hostEnd, data, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
    }
    engine::Subscription events;
    // The game's own lines back to the host are read and dropped.
    void DrainHost() const {
        char buffer[4096];
        while (recv(hostEnd, buffer, sizeof(buffer), MSG_DONTWAIT) > 0) {
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<Game> game;
    if (!game) game = std::make_unique<Game>();
    size_t sent = 0;
    while (sent < size) {
        const size_t n = std::min<size_t>(size - sent, 2048);
        if (!game->Send(data + sent, n)) {
            game.reset(); // the next input meets a game started afresh
            return 0;
        }
        sent += n;
        game->engine->Host().DeliverWaiting();
        game->DrainHost();
    }
    // End the line, so that the next input starts on a line of its own.
    const char end = '\n';
    if (!game->Send(&end, 1)) {
        game.reset();
        return 0;
    }
    game->engine->Host().DeliverWaiting();
    game->DrainHost();
    return 0;
}
