#pragma once
// Info, error and editor-only logging. Editor lines are written in development builds only.
// Tests and tools can add sinks (a file, a capture) to see every line.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error, Editor };

class Log {
public:
    static void Info(std::string_view message);
    static void Error(std::string_view message);
    // Development builds only; nothing is written on devices.
    static void Editor(std::string_view message);

    // Also write every line to `path` (the autoplay tool's --log). Returns false if it cannot open it.
    static bool AddFileSink(const std::string& path);
    // Calls `sink` for every line; returns an id for RemoveSink. For tests.
    static int AddSink(std::function<void(LogLevel, const std::string&)> sink);
    static void RemoveSink(int id);
    // Console output on or off (tests keep the console quiet).
    static void SetConsole(bool on);
    static void SetEditorLinesEnabled(bool on);
    [[nodiscard]] static bool EditorLinesEnabled();

    // Outside text (network answers, downloaded documents, configuration, remote ids) made safe for
    // one log line: wrapped in `quote`, with control characters, bytes that are not UTF-8, the quote
    // and the backslash escaped (\n, \r, \t, \xNN, \', \\), and cut after about `maxBytes` bytes
    // of input, never inside a UTF-8 character; a cut text ends in "…" and the whole length follows
    // the closing quote: "abc…" (64000 bytes). A `quote` of '\0' adds no quotes (list elements).
    static constexpr size_t QuoteMaxBytes = 300;
    [[nodiscard]] static std::string Quote(std::string_view text, char quote = '"', size_t maxBytes = QuoteMaxBytes);

    // A number as log lines write it: the shortest form, as a stream prints it (0.5, 12, 1e+20).
    [[nodiscard]] static std::string Number(double value);
};

} // namespace engine
