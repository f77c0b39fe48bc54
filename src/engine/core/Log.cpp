/*
 * Sends log lines to the console, to files and to registered callbacks, and makes arbitrary bytes
 * printable for such lines. Info, Error and Editor all end in Write, which does the console and
 * file output under one mutex and calls the callbacks after releasing it. That mutex guards the
 * whole shared state and is not recursive, so no function here may call another that locks it
 * while holding it.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sstream>

namespace engine {
namespace {

// Everything below is read and changed with the mutex held. Sink ids count up from 1 and are not
// reused, so an old id can't remove a newer sink.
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
    // Called with the lock held. The logger is made at the first line that needs it and then kept,
    // because spdlog registers it by name and throws if the same name is created again.
    if (!s.console) {
        s.console = spdlog::stderr_color_mt("brightvale");
        s.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    }
    return s.console;
}

void Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    // Copies of the callbacks, taken under the lock and called without it. A line reaches at most
    // 16 sinks, lowest ids first, and a sink removed by another thread meanwhile may still get
    // this line.
    std::function<void(LogLevel, const std::string&)> calls[16];
    size_t count = 0;
    std::string text(message);
    {
        std::lock_guard lock(s.mutex);
        // Editor lines go to the console and the files as info; the sinks receive the original
        // level.
        const auto lvl = level == LogLevel::Error ? spdlog::level::err : spdlog::level::info;
        if (s.consoleOn) Console(s)->log(lvl, text);
        for (auto& f : s.files) {
            f->log(lvl, text);
            // Flushed after each line, so that the last lines are not left in the buffer if the
            // process dies.
            f->flush();
        }
        for (auto& [id, sink] : s.sinks)
            if (count < 16) calls[count++] = sink;
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (size_t i = 0; i < count; ++i) calls[i](level, text);
}

// Length of the valid UTF-8 character starting text[i], or 0 when the bytes there are not one.
size_t Utf8Length(std::string_view text, size_t i) {
    // For E2 80 A6 the lead byte gives n = 3 and code 0x2, and the next two bytes make it 0x80 and
    // then 0x2026. That is at least 0x800 and no surrogate, so the result is 3.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    size_t n = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2, min = 0x80, code = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, min = 0x800, code = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, min = 0x10000, code = b & 0x07u;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

} // namespace

std::string Log::Number(double value) {
    // The stream's default precision keeps six significant digits: 1234567 comes out as
    // 1.23457e+06.
    std::ostringstream s;
    s << value;
    return s.str();
}

std::string Log::Quote(std::string_view text, char quote, size_t maxBytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 16);
    if (quote) out += quote;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = 1;
        if (c >= 0x80) n = Utf8Length(text, i);
        // The limit counts bytes of the input, not of the escaped output, and never splits a
        // character: with a limit of 4, "abc" followed by a two-byte character stops after "abc".
        // A broken byte has length 0 and counts as one.
        if (i + std::max<size_t>(n, 1) > maxBytes) break;
        if (n > 1) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            // Doubled so that a backslash in the text can't be mistaken for the start of an escape
            // written here.
            out += "\\\\";
            break;
        default:
            if (quote && c == static_cast<unsigned char>(quote)) {
                out += '\\';
                out += quote;
            } else if (c < 0x20 || c >= 0x7F) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    // Text remains only if the limit stopped the loop. The ellipsis goes inside the closing quote,
    // the full size after it.
    if (i < text.size()) out += "\xE2\x80\xA6"; // …
    if (quote) out += quote;
    if (i < text.size()) out += " (" + std::to_string(text.size()) + " bytes)";
    return out;
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
void Log::Editor(std::string_view message) {
    // The check releases the mutex before Write takes it again.
    if (EditorLinesEnabled()) Write(LogLevel::Editor, message);
}

bool Log::AddFileSink(const std::string& path) {
    LogState& s = State();
    try {
        // Opening the file empties an existing one and throws spdlog_ex on failure. It happens
        // before the lock is taken, so a slow disk doesn't hold up other threads' lines.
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
