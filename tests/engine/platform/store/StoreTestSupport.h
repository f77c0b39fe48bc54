/*
 * Gives a test a scratch folder and turns engine log output into vectors it can assert on. Both
 * helpers acquire in the constructor and release in the destructor, so a test that returns early
 * still cleans up.
 */
#pragma once
// Small helpers shared by the store tests: a temporary folder and a capture of log lines.
#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace store_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bv_store_XXXXXX").string();
        // Replaces the X's in place with a unique suffix, so the path is taken from pattern only
        // afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        _path = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }
    [[nodiscard]] std::string File(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

class LogCapture {
public:
    LogCapture() {
        engine::Log::SetConsole(false);
        // The sink captures this, so the object must stay put, and the destructor must unregister
        // it.
        _id = engine::Log::AddSink([this](engine::LogLevel level, const std::string& line) {
            (level == engine::LogLevel::Error ? errors : infos).push_back(line);
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> errors;
    std::vector<std::string> infos;

private:
    int _id = 0;
};

} // namespace store_test
