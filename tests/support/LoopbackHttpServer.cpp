/*
 * Answers HTTP requests on real sockets, using one accepting thread and one thread per connection.
 * A connection is accepted, its request head is read and parsed, the request is recorded, and the
 * handler found by path produces the response that is written back. The mutex guards the handlers,
 * the recorded requests, the connection threads and the stop flag. Stopping reaches threads in two
 * ways: a byte in the wake pipe ends the polls, and the condition variable ends delays.
 */
#include "support/LoopbackHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bvtest {
namespace {

// Prints errno, so call it directly after the failing call, before anything else can overwrite the
// value.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "LoopbackHttpServer: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 may
    // be, hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    // Other codes still get a well-formed status line: 418 goes out as "HTTP/1.1 418 Status".
    default:
        return "Status";
    }
}

// Expects a head whose last header line still ends in CRLF. "GET /a?x=1 HTTP/1.1" has its spaces
// at 3 and 10, giving target "/a?x=1", path "/a" and query "x=1". It returns false only if the
// request line lacks two spaces; header lines without a colon are skipped, and a repeated header
// keeps its last value.
bool ParseRequest(const std::string& head, LoopbackRequest& out) {
    const size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const size_t sp1 = line.find(' ');
    const size_t sp2 = line.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
    out.method = line.substr(0, sp1);
    out.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const size_t q = out.target.find('?');
    out.path = out.target.substr(0, q);
    out.query = q == std::string::npos ? std::string() : out.target.substr(q + 1);
    size_t pos = lineEnd + 2;
    while (pos < head.size()) {
        const size_t end = head.find("\r\n", pos);
        const std::string h = head.substr(pos, end - pos);
        pos = end == std::string::npos ? head.size() : end + 2;
        const size_t colon = h.find(':');
        if (colon == std::string::npos) continue;
        std::string value = h.substr(colon + 1);
        // For a value of blanks only, the search gives npos and erase empties the string.
        value.erase(0, value.find_first_not_of(" \t"));
        out.headers[Lower(h.substr(0, colon))] = value;
    }
    return true;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    if (pipe2(_wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) Fail("pipe");
    _listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listenFd < 0) Fail("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    if (bind(_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Fail("bind");
    if (listen(_listenFd, 64) != 0) Fail("listen");
    socklen_t len = sizeof addr;
    if (getsockname(_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) Fail("getsockname");
    _port = ntohs(addr.sin_port);
    // Started last, because the loop uses the listening socket and the pipe, and _port is read
    // without the lock from then on.
    _acceptor = std::thread([this] { AcceptLoop(); });
}

// The order matters. The flag is set under the lock so that Sleep cannot miss it between its check
// and its wait. The acceptor is joined before the connections, so no thread is added after the
// list is taken. The descriptors are closed last because the threads poll them. A handler that is
// still running is waited for.
LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _stopCv.notify_all();
    const char byte = 1;
    (void)!write(_wakeFds[1], &byte, 1); // never read: every poll sees it from now on
    _acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(_mutex);
        // Taken out under the lock but joined without it: Serve locks the same mutex, so joining
        // while holding it would deadlock.
        connections.swap(_connections);
    }
    for (auto& t : connections) t.join();
    close(_listenFd);
    close(_wakeFds[0]);
    close(_wakeFds[1]);
}

std::string LoopbackHttpServer::Url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(_port) + target;
}

void LoopbackHttpServer::Handle(const std::string& path, Handler handler) {
    std::lock_guard lock(_mutex);
    // Replaces an earlier handler for the same path; a request that has already copied the old one
    // finishes with it.
    _handlers[path] = std::move(handler);
}

void LoopbackHttpServer::Handle(const std::string& path, LoopbackResponse response) {
    // The lambda owns a copy of the response, so each request to this path gets the same answer.
    Handle(path, [response](const LoopbackRequest&) { return response; });
}

std::vector<LoopbackRequest> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

size_t LoopbackHttpServer::RequestCount() const {
    std::lock_guard lock(_mutex);
    return _requests.size();
}

std::vector<std::string> LoopbackHttpServer::Targets() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (const auto& r : _requests) out.push_back(r.target);
    return out;
}

uint16_t LoopbackHttpServer::ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Fail("bind");
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd); // bound but never listening, and now free: connecting is refused
    return ntohs(addr.sin_port);
}

void LoopbackHttpServer::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{_listenFd, POLLIN, 0}, {_wakeFds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Checked before the listening socket, so a stop wins over a connection that is already
        // pending.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(_mutex);
        // The stop may come between the poll and this lock; such a connection is closed instead of
        // being given a thread.
        if (_stopping) {
            close(fd);
            return;
        }
        _connections.emplace_back([this, fd] { Serve(fd); });
    }
}

bool LoopbackHttpServer::WaitReadable(int fd) {
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {_wakeFds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (fds[1].revents) return false;
        // Hang-ups and errors count as readable too; the recv that follows reports them as a
        // result of zero or less.
        if (fds[0].revents) return true;
    }
}

bool LoopbackHttpServer::SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would kill the test program. send may take only part of the data, hence the
        // loop.
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false; // the client went away (an abort, a body cap): nothing to do
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool LoopbackHttpServer::Sleep(double seconds) {
    std::unique_lock lock(_mutex);
    // True when the whole delay has passed, false when the server is stopping. The wait releases
    // the mutex, so other connections carry on meanwhile.
    return !_stopCv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return _stopping; });
}

void LoopbackHttpServer::Serve(int fd) {
    std::string head;
    char buf[4096];
    size_t headEnd = std::string::npos;
    // The limit is tested before each read, so the head can end up to one buffer beyond 64 KiB.
    while (headEnd == std::string::npos && head.size() < 64 * 1024) {
        if (!WaitReadable(fd)) break;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
        if (head[0] < 'A' || head[0] > 'Z') break; // not HTTP (a TLS hello): close at once
        // Searches everything read so far, since the blank line may be split across two reads.
        headEnd = head.find("\r\n\r\n");
    }
    LoopbackRequest request;
    // The +2 keeps the CRLF of the last header line and drops the blank line after it.
    if (headEnd == std::string::npos || !ParseRequest(head.substr(0, headEnd + 2), request)) {
        close(fd);
        return;
    }
    Handler handler;
    {
        // The request is recorded before its handler runs, so the handler's own count includes it.
        // The handler is copied and called after the lock is released; it may then use the
        // server's methods, which take the same mutex.
        std::lock_guard lock(_mutex);
        _requests.push_back(request);
        if (auto it = _handlers.find(request.path); it != _handlers.end()) handler = it->second;
    }
    const LoopbackResponse response = handler ? handler(request) : LoopbackResponse::Text("not found", 404);
    if (response.delaySeconds > 0 && !Sleep(response.delaySeconds)) {
        close(fd);
        return;
    }
    if (response.mode == LoopbackResponse::Mode::CloseWithoutAnswer) {
        close(fd);
        return;
    }

    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : response.headers) {
        hasLength = hasLength || Lower(name) == "content-length";
        out += name + ": " + value + "\r\n";
    }
    if (response.chunked)
        out += "Transfer-Encoding: chunked\r\n";
    else if (!hasLength)
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";

    if (response.mode == LoopbackResponse::Mode::PartialBodyThenClose) {
        // With a body of 100 bytes and partialBytes 10, the head announces 100 and 10 follow. The
        // min keeps a larger partialBytes within the body.
        out.append(response.body, 0, std::min(response.partialBytes, response.body.size()));
        SendAll(fd, out.data(), out.size());
    } else if (response.chunked) {
        if (SendAll(fd, out.data(), out.size())) {
            constexpr size_t chunk = 16 * 1024;
            bool ok = true;
            // A body of 40000 bytes goes out as chunks of 16384, 16384 and 7232, with the hex
            // sizes 4000, 4000 and 1c40. An empty body skips the loop and sends just the
            // terminator.
            for (size_t pos = 0; ok && pos < response.body.size(); pos += chunk) {
                const size_t n = std::min(chunk, response.body.size() - pos);
                char size[32];
                std::snprintf(size, sizeof size, "%zx\r\n", n);
                ok = SendAll(fd, size, std::strlen(size)) && SendAll(fd, response.body.data() + pos, n) &&
                     SendAll(fd, "\r\n", 2);
            }
            // The zero-size chunk marks the body as complete, so it is sent only if each chunk
            // before it went out.
            if (ok) SendAll(fd, "0\r\n\r\n", 5);
        }
    } else {
        out += response.body;
        SendAll(fd, out.data(), out.size());
    }
    shutdown(fd, SHUT_WR);
    close(fd);
}

} // namespace bvtest
