#include "engine/core/Log.h"

#include <map>
#include <memory>
#include <mutex>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::vector<std::shared_ptr<spdlog::logger>> files;
    std::map<int, std::function<void(LogLevel, const std::string&)>> sinks;
    int nextSink = 1;
    bool consoleOn = true;
#ifdef NDEBUG
    bool editorOn = false;
#else
    bool editorOn = true;
#endif
};

LogState& State() {
    static LogState state;
    return state;
}

std::shared_ptr<spdlog::logger> Console(LogState& s) {
    if (!s.console) {
        s.console = spdlog::stderr_color_mt("brightvale");
        s.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    }
    return s.console;
}

void Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::function<void(LogLevel, const std::string&)> calls[16];
    size_t count = 0;
    std::string text(message);
    {
        std::lock_guard lock(s.mutex);
        const auto lvl = level == LogLevel::Error ? spdlog::level::err : spdlog::level::info;
        if (s.consoleOn) Console(s)->log(lvl, text);
        for (auto& f : s.files) {
            f->log(lvl, text);
            f->flush();
        }
        for (auto& [id, sink] : s.sinks)
            if (count < 16) calls[count++] = sink;
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (size_t i = 0; i < count; ++i) calls[i](level, text);
}

} // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
void Log::Editor(std::string_view message) {
    if (EditorLinesEnabled()) Write(LogLevel::Editor, message);
}

bool Log::AddFileSink(const std::string& path) {
    LogState& s = State();
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        auto logger = std::make_shared<spdlog::logger>("file:" + path, sink);
        logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        std::lock_guard lock(s.mutex);
        s.files.push_back(logger);
        return true;
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
}

int Log::AddSink(std::function<void(LogLevel, const std::string&)> sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const int id = s.nextSink++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetConsole(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleOn = on;
}

void Log::SetEditorLinesEnabled(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.editorOn = on;
}

bool Log::EditorLinesEnabled() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.editorOn;
}

} // namespace engine
