/*
 * Answers each Get from a registered response, else from the handler, else with a connection
 * failure. An answer without delay finishes the request inside Get; others wait in a list that
 * Advance counts down. Both ways end in Complete, which moves the body and error out of the
 * response, so each response passed there is a copy used once.
 */
#include "engine/platform/testing/ScriptedHttpClient.h"

namespace engine {

std::shared_ptr<HttpRequest> ScriptedHttpClient::Get(const std::string& url, const HttpRequestOptions& options) {
    _calls.push_back({url, options});
    auto request = std::make_shared<HttpRequest>(url);
    ScriptedResponse response;
    if (auto it = _responses.find(url); it != _responses.end())
        response = it->second;
    else if (_handler)
        response = _handler(_calls.back());
    else
        response = ScriptedResponse::ConnectionFailure("no scripted response for " + url);

    if (response.body.size() > options.maxBodyBytes) {
        // The delays are carried over, so the size error arrives when the answer would have.
        response = {HttpResult::DataProcessingError,
                    response.code,
                    {},
                    "response body larger than " + std::to_string(options.maxBodyBytes) + " bytes",
                    response.delayFrames,
                    response.delaySeconds};
    }
    if (response.delayFrames <= 0 && response.delaySeconds <= 0) {
        Complete(*request, response);
    } else {
        const int frames = response.delayFrames;
        const double seconds = response.delaySeconds;
        _pending.push_back({request, std::move(response), frames, seconds});
    }
    return request;
}

void ScriptedHttpClient::Respond(const std::string& url, ScriptedResponse response) {
    _responses[url] = std::move(response);
}

void ScriptedHttpClient::Advance(double seconds) {
    // Collected first: a completion must not see this list change under it.
    std::vector<Pending> due;
    for (auto it = _pending.begin(); it != _pending.end();) {
        // Both delays run down together, and the request waits until the longer one is over.
        --it->framesLeft;
        it->secondsLeft -= seconds;
        const bool aborted = it->request->AbortRequested();
        // The small tolerance absorbs rounding: taking 0.1 from 1.0 ten times leaves a tiny
        // positive rest, which would otherwise cost one more frame. An abort ends the wait at
        // once.
        if (aborted || (it->framesLeft <= 0 && it->secondsLeft <= 1e-9)) {
            if (aborted) it->response = {HttpResult::Aborted, 0, {}, "aborted"};
            due.push_back(std::move(*it));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) Complete(*p.request, p.response);
}

void ScriptedHttpClient::Complete(HttpRequest& request, ScriptedResponse& response) {
    request.Finish(response.result, response.code, std::move(response.body), std::move(response.error));
}

} // namespace engine
