#pragma once
// A host channel for tests: records the calls out and the refusals, and hands over the messages a
// test queues as if a host had sent them.
#include "engine/platform/HostChannel.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class RecordingHostChannel final : public IHostChannel {
public:
    void CallHost(const std::string& name) override { calls.push_back(name); }
    std::vector<HostMessage> TakeMessages() override { return std::exchange(queued, {}); }
    void ReportRefusal(const std::string& reason) override { refusals.push_back(reason); }

    std::vector<std::string> calls;
    std::vector<std::string> refusals;
    std::vector<HostMessage> queued;
};

} // namespace engine
