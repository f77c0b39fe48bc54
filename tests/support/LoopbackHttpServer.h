#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of code that downloads. It listens on an ephemeral
// port, serves each connection on its own thread (so a slow answer holds up no other), answers one
// request per connection ("Connection: close") and records every request it reads. Requests are
// read up to the end of their headers (GET is what the engine's client sends).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bvtest {

struct LoopbackRequest {
    std::string method;
    std::string path;                           // without the query
    std::string query;                          // after '?', without it; empty when none
    std::string target;                         // path and query as sent
    std::map<std::string, std::string> headers; // names in lower case
};

struct LoopbackResponse {
    enum class Mode {
        Answer,               // status line, headers and the whole body
        CloseWithoutAnswer,   // read the request, then close without a byte
        PartialBodyThenClose, // announce the whole body, send `partialBytes` of it, then close
    };
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // a Content-Length here replaces ours
    double delaySeconds = 0; // before anything is sent (the server's stop cuts it short)
    Mode mode = Mode::Answer;
    size_t partialBytes = 0;
    bool chunked = false; // body in 16 KiB chunks without a Content-Length

    static LoopbackResponse Text(std::string body, int status = 200) {
        LoopbackResponse r;
        r.status = status;
        r.body = std::move(body);
        r.headers = {{"Content-Type", "text/plain"}};
        return r;
    }
    static LoopbackResponse Json(std::string body, int status = 200) {
        LoopbackResponse r = Text(std::move(body), status);
        r.headers = {{"Content-Type", "application/json"}};
        return r;
    }
    static LoopbackResponse Redirect(std::string location, int status = 302) {
        LoopbackResponse r;
        r.status = status;
        r.headers = {{"Location", std::move(location)}};
        return r;
    }
    LoopbackResponse After(double seconds) && {
        delaySeconds = seconds;
        return std::move(*this);
    }
};

class LoopbackHttpServer {
public:
    using Handler = std::function<LoopbackResponse(const LoopbackRequest&)>;

    // Listens at once; aborts the test program if no socket can be had.
    LoopbackHttpServer();
    // Stops listening, cuts delays short and joins every thread.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    [[nodiscard]] uint16_t Port() const { return _port; }
    // "http://127.0.0.1:<port>" followed by `target` ("/path?query").
    [[nodiscard]] std::string Url(const std::string& target) const;

    // Matched by path alone (the query is not part of it). Handlers run on the server's threads, so
    // what they touch must be safe to share. Unknown paths get 404 "not found".
    void Handle(const std::string& path, Handler handler);
    void Handle(const std::string& path, LoopbackResponse response);

    [[nodiscard]] std::vector<LoopbackRequest> Requests() const;
    [[nodiscard]] size_t RequestCount() const;
    // Recorded targets ("/path?query") in arrival order.
    [[nodiscard]] std::vector<std::string> Targets() const;

    // A loopback port with nothing listening on it (bound for a moment to find it, then freed).
    [[nodiscard]] static uint16_t ClosedPort();

private:
    void AcceptLoop();
    void Serve(int fd);
    bool WaitReadable(int fd);
    bool SendAll(int fd, const char* data, size_t size);
    bool Sleep(double seconds);

    int _listenFd = -1;
    int _wakeFds[2] = {-1, -1};
    uint16_t _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _stopCv;
    bool _stopping = false;
    std::map<std::string, Handler> _handlers;
    std::vector<LoopbackRequest> _requests;
    std::vector<std::thread> _connections;
    std::thread _acceptor;
};

} // namespace bvtest
