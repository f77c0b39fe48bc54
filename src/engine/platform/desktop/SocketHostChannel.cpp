/*
 * Carries text lines both ways over a non-blocking stream socket. Outgoing calls and refusals go
 * through WriteLine, which keeps sending until the line is out; incoming bytes gather across
 * TakeMessages calls until a newline completes a line for ParseLine. A failure in either direction
 * ends in Lost, which closes the socket and sets _fd to -1, and from then on both directions do
 * nothing.
 */
#include "engine/platform/desktop/SocketHostChannel.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace engine {

std::unique_ptr<SocketHostChannel> SocketHostChannel::Connect(const std::string& path, std::string& error) {
    sockaddr_un address{};
    // A path that exactly fills sun_path is refused too, because the terminating zero needs a
    // byte; that zero comes from address{}, as the memcpy below copies the path alone.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        error = "the host socket path is empty or too long: " + Log::Quote(path);
        return nullptr;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("can't make a socket: ") + std::strerror(errno);
        return nullptr;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        error = "can't reach the host at " + Log::Quote(path) + ": " + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    return std::make_unique<SocketHostChannel>(fd);
}

SocketHostChannel::SocketHostChannel(int fd) : _fd(fd) {
    // Set after Connect has finished, so connecting may block but reading does not.
    if (_fd >= 0) fcntl(_fd, F_SETFL, fcntl(_fd, F_GETFL) | O_NONBLOCK);
}

SocketHostChannel::~SocketHostChannel() {
    if (_fd >= 0) close(_fd);
}

void SocketHostChannel::Lost(const std::string& why) {
    if (_fd < 0) return;
    Log::Error("The host channel is closed: " + why);
    close(_fd);
    _fd = -1;
}

void SocketHostChannel::WriteLine(const std::string& line) {
    if (_fd < 0) return;
    const std::string data = line + "\n";
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a write to a departed host fail with EPIPE; a SIGPIPE would by
        // default end the process.
        const ssize_t n = send(_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The host reads slowly; our lines are short, so wait for room.
            pollfd room{_fd, POLLOUT, 0};
            // The second is allowed for each wait, not for the whole line. A timeout closes the
            // channel, since part of the line may be out already and the next one would run on
            // from it.
            if (poll(&room, 1, 1000) <= 0) return Lost("the host does not read");
        } else {
            return Lost(std::strerror(errno));
        }
    }
}

void SocketHostChannel::CallHost(const std::string& name) { WriteLine("call " + name); }

void SocketHostChannel::ReportRefusal(const std::string& reason) { WriteLine("error " + reason); }

HostMessage SocketHostChannel::ParseLine(const std::string& line) {
    HostMessage m;
    const size_t first = line.find(' ');
    if (first == std::string::npos || first == 0) {
        m.refused = "a message names a receiver and an operation: " + Log::Quote(line);
        return m;
    }
    m.target = line.substr(0, first);
    const size_t second = line.find(' ', first + 1);
    // For "UI Show a b", first is 2 and second is 7, so the operation is the 4 characters from 3,
    // "Show", and the argument is "a b".
    m.operation = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) m.argument = line.substr(second + 1);
    if (m.operation.empty()) m.refused = "a message names a receiver and an operation: " + Log::Quote(line);
    return m;
}

std::vector<HostMessage> SocketHostChannel::TakeMessages() {
    std::vector<HostMessage> messages;
    char buffer[4096];
    while (_fd >= 0) {
        const ssize_t n = recv(_fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Zero bytes means the host closed its end; messages gathered before that are still
        // returned.
        if (n <= 0) {
            Lost(n == 0 ? "the host hung up" : std::strerror(errno));
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (!_skipping) {
                    if (!_pending.empty() && _pending.back() == '\r') _pending.pop_back();
                    if (!_pending.empty()) messages.push_back(ParseLine(_pending));
                }
                _pending.clear();
                _skipping = false;
            } else if (!_skipping) {
                _pending.push_back(c);
                // Checked on every byte, so _pending stays bounded: byte 4097 triggers the
                // refusal, and the rest is skipped up to the newline.
                if (_pending.size() > MaxLineBytes) {
                    HostMessage m;
                    m.refused = "a line longer than " + std::to_string(MaxLineBytes) + " bytes";
                    messages.push_back(std::move(m));
                    _pending.clear();
                    _skipping = true;
                }
            }
        }
    }
    return messages;
}

} // namespace engine
