#pragma once
// The desktop host channel: a line-based exchange over a local stream socket that the host process
// listens on (the game is started with --host-socket PATH). Every line is UTF-8 ending in "\n":
//
//   game -> host   call <Function>                    run the host's function
//                  error <reason>                     a message of the host's was refused
//   host -> game   <Receiver> <Operation>             an operation without argument
//                  <Receiver> <Operation> <text>      with one text argument (to the end of the
//                                                     line; "X Op " gives the empty text)
//
// Reading never blocks the frame: whatever arrived is taken at the start of each frame. A line
// longer than MaxLineBytes is dropped and reported. If the host goes away, calls are dropped.
#include "engine/platform/HostChannel.h"

#include <memory>
#include <string>

namespace engine {

class SocketHostChannel final : public IHostChannel {
public:
    static constexpr size_t MaxLineBytes = 4096;

    // Connects to the host listening at `path`; null with `error` set when it can't.
    static std::unique_ptr<SocketHostChannel> Connect(const std::string& path, std::string& error);
    // Takes over a connected stream socket.
    explicit SocketHostChannel(int fd);
    ~SocketHostChannel() override;
    SocketHostChannel(const SocketHostChannel&) = delete;
    SocketHostChannel& operator=(const SocketHostChannel&) = delete;

    void CallHost(const std::string& name) override;
    std::vector<HostMessage> TakeMessages() override;
    void ReportRefusal(const std::string& reason) override;

    // One received line as a message (the part of the protocol above that is not transport).
    [[nodiscard]] static HostMessage ParseLine(const std::string& line);

private:
    void WriteLine(const std::string& line);
    void Lost(const std::string& why);
    int _fd = -1;
    std::string _pending;   // the start of a line not complete yet
    bool _skipping = false; // inside an overlong line, until its end
};

} // namespace engine
