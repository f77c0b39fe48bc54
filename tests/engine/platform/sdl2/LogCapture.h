/*
 * Turns error-level log output into strings a test can count, through a log sink tied to the
 * object's lifetime, with console output off meanwhile.
 */
#pragma once
// Collects the error lines logged while it lives.
#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace engine::test {

class LogCapture {
public:
    LogCapture() {
        engine::Log::SetConsole(false);
        _id = engine::Log::AddSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    ~LogCapture() {
        engine::Log::RemoveSink(_id);
        engine::Log::SetConsole(true);
    }
    // The sink holds this object's address, so a copy would remove the same sink id twice.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> errors;

private:
    int _id = 0;
};

} // namespace engine::test
