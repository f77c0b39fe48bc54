/*
 * Passes each request on and keeps a weak reference to it, from which AnyInFlight later tells
 * whether an answer is outstanding.
 */
#include "tools/autoplay/PacedHttpClient.h"

#include <algorithm>

namespace autoplay {

std::shared_ptr<engine::HttpRequest> PacedHttpClient::Get(const std::string& url,
                                                          const engine::HttpRequestOptions& options) {
    auto request = _inner->Get(url, options);
    if (request) _inFlight.push_back(request);
    return request;
}

bool PacedHttpClient::AnyInFlight() {
    std::erase_if(_inFlight, [](const std::weak_ptr<engine::HttpRequest>& w) {
        // An expired reference means nobody owns the request any more, so it no longer counts.
        const auto request = w.lock();
        return !request || request->IsDone();
    });
    return !_inFlight.empty();
}

} // namespace autoplay
