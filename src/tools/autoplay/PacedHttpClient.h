#pragma once
// The game's downloads in a scripted run. The runner steps frames far faster than the wall clock, and
// the game times its downloads in game time: a request to a local server that a player's second would
// see answered could time out after a few milliseconds of a script. This client passes every request to
// the real one and tells the runner while one is still in flight, so that it steps at the wall clock's
// pace until the answer is in.
#include "engine/platform/HttpClient.h"

#include <memory>
#include <vector>

namespace autoplay {

class PacedHttpClient final : public engine::IHttpClient {
public:
    explicit PacedHttpClient(std::unique_ptr<engine::IHttpClient> inner) : _inner(std::move(inner)) {}

    std::shared_ptr<engine::HttpRequest> Get(const std::string& url,
                                             const engine::HttpRequestOptions& options = {}) override;
    // Whether a request is still waiting for its answer (finished and forgotten ones are dropped).
    [[nodiscard]] bool AnyInFlight();

private:
    std::unique_ptr<engine::IHttpClient> _inner;
    std::vector<std::weak_ptr<engine::HttpRequest>> _inFlight;
};

} // namespace autoplay
