#pragma once
// HTTP client for tests: answers come from responses the test registers, after a delay in frames
// or seconds that only Advance() moves on. Main thread only; nothing runs in the background.
#include "engine/platform/HttpClient.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ScriptedResponse {
    HttpResult result = HttpResult::Success;
    long code = 200;
    std::string body;
    std::string error;
    int delayFrames = 0;     // Advance() calls before the answer
    double delaySeconds = 0; // seconds summed over Advance() calls before the answer

    static ScriptedResponse Ok(std::string body) { return {HttpResult::Success, 200, std::move(body), {}}; }
    // An HTTP error status, ended as ProtocolError like the real client does.
    static ScriptedResponse Status(long code, std::string body = {}) {
        return {HttpResult::ProtocolError, code, std::move(body), "HTTP status " + std::to_string(code)};
    }
    static ScriptedResponse ConnectionFailure(std::string error = "connection failed") {
        return {HttpResult::ConnectionError, 0, {}, std::move(error)};
    }
    ScriptedResponse After(double seconds, int frames = 0) && {
        delaySeconds = seconds;
        delayFrames = frames;
        return std::move(*this);
    }
};

class ScriptedHttpClient final : public IHttpClient {
public:
    struct Call {
        std::string url;
        HttpRequestOptions options;
    };
    using Handler = std::function<ScriptedResponse(const Call&)>;

    // A request answered without delay is already done when Get returns. A scripted body larger
    // than options.maxBodyBytes ends as DataProcessingError, as with the real client.
    std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpRequestOptions& options = {}) override;

    // Every later request for exactly `url` gets `response` (replacing an earlier one).
    void Respond(const std::string& url, ScriptedResponse response);
    // Answers URLs without a registered response; without a handler they end as ConnectionError.
    void SetHandler(Handler handler) { _handler = std::move(handler); }

    // One frame of `seconds`: finishes the requests whose delay is over, aborted ones as Aborted.
    void Advance(double seconds);

    [[nodiscard]] const std::vector<Call>& Requests() const { return _calls; }
    [[nodiscard]] size_t PendingCount() const { return _pending.size(); }
    void ClearRequests() { _calls.clear(); }

private:
    struct Pending {
        std::shared_ptr<HttpRequest> request;
        ScriptedResponse response;
        int framesLeft;
        double secondsLeft;
    };
    static void Complete(HttpRequest& request, ScriptedResponse& response);

    std::map<std::string, ScriptedResponse> _responses;
    Handler _handler;
    std::vector<Call> _calls;
    std::vector<Pending> _pending;
};

} // namespace engine
