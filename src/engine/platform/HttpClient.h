#pragma once
// HTTP client: requests run on a worker; a routine polls `IsDone()` (or awaits `Until`).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError, Aborted };

struct HttpRequestOptions {
    double timeoutSeconds = 30;
    size_t maxBodyBytes = 16 * 1024 * 1024; // a larger body ends as DataProcessingError
    bool allowInsecureLoopback = true;      // plain http only for 127.0.0.0/8, ::1 and localhost
    std::map<std::string, std::string> headers;
};

// One request. Written by the worker, read by the main thread after IsDone() is true.
class HttpRequest {
public:
    [[nodiscard]] bool IsDone() const { return _done.load(std::memory_order_acquire); }
    [[nodiscard]] HttpResult Result() const { return IsDone() ? _result : HttpResult::InProgress; }
    [[nodiscard]] long ResponseCode() const { return _responseCode; }
    [[nodiscard]] const std::string& Body() const { return _body; }
    [[nodiscard]] const std::string& Error() const { return _error; }
    [[nodiscard]] const std::string& Url() const { return _url; }
    void Abort() { _abort.store(true); }

    // For implementations.
    explicit HttpRequest(std::string url) : _url(std::move(url)) {}
    void Finish(HttpResult result, long code, std::string body, std::string error) {
        _result = result;
        _responseCode = code;
        _body = std::move(body);
        _error = std::move(error);
        _done.store(true, std::memory_order_release);
    }
    [[nodiscard]] bool AbortRequested() const { return _abort.load(); }

private:
    std::string _url;
    HttpResult _result = HttpResult::InProgress;
    long _responseCode = 0;
    std::string _body;
    std::string _error;
    std::atomic<bool> _done{false};
    std::atomic<bool> _abort{false};
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpRequestOptions& options = {}) = 0;
};

} // namespace engine
