#pragma once
// HTTP client on libcurl. One worker thread drives every transfer through one curl multi handle;
// the main thread only starts requests and polls their done flag.
//
// Address rules, checked before any connection and again for every redirect:
// - https: always, with certificate and host name checks (never turned off);
// - http: only to a loopback host (127.0.0.0/8, [::1], localhost) and only with
//   HttpRequestOptions::allowInsecureLoopback; any other http: address or other scheme ends at once
//   as ConnectionError, so the returned request is already done.
// Results: a transfer failure or timeout is ConnectionError; status >= 400 is ProtocolError with
// the code (and the body, if within the cap); more than MaxRedirects redirects is ProtocolError; a
// body over maxBodyBytes stops the transfer as DataProcessingError. The timeout covers the whole
// request, redirects included.
#include "engine/platform/HttpClient.h"

#include <memory>
#include <string>

namespace engine {

class CurlHttpClient final : public IHttpClient {
public:
    static constexpr int MaxRedirects = 3;

    CurlHttpClient();
    // Ends every unfinished request as Aborted, then joins the worker.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    // Any thread. The request may be done already when refused by the address rules.
    std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpRequestOptions& options = {}) override;

    // Why `url` may not be fetched under the address rules; empty when it may.
    [[nodiscard]] static std::string RefusalReason(const std::string& url, bool allowInsecureLoopback);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
