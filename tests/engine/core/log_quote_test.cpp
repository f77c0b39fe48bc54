/*
 * Pins down how Log::Quote makes outside text fit for one log line: what it escapes, what it keeps
 * and where it cuts. A table of inputs with their exact results covers the rules, and a second
 * test covers the default limit.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct QuoteCase {
    const char* name;
    std::string text;
    // A zero character asks for no surrounding quotes.
    char quote;
    size_t maxBytes;
    std::string expected;
};

TEST(LogQuote, EscapesAndCutsOutsideText) {
    const std::string long64k(64000, 'a');
    // Text with a NUL inside is joined from pieces, since a plain literal would end there. In the
    // cut inside a character, the limit of 9 falls between the two bytes of the accented letter,
    // so 8 bytes remain and the note gives the full 13.
    const std::vector<QuoteCase> cases = {
        {"plain", "admob, kidoz", '"', 300, "\"admob, kidoz\""},
        {"single quote kept as the caller's", "admob", '\'', 300, "'admob'"},
        {"newline forges no line", "x\nRemotePriority - APPLY: (1) [evil, ]", '"', 300,
         "\"x\\nRemotePriority - APPLY: (1) [evil, ]\""},
        {"control characters", std::string("a\r\tb\x01\x1b\x7f", 7) + std::string(1, '\0') + "c", '"', 300,
         "\"a\\r\\tb\\x01\\x1B\\x7F\\x00c\""},
        {"quote and backslash", "it's \\ \"x\"", '\'', 300, "'it\\'s \\\\ \"x\"'"},
        {"UTF-8 kept", "Caf\xC3\xA9 \xE2\x9C\xA8 \xF0\x9F\x91\x97", '"', 300,
         "\"Caf\xC3\xA9 \xE2\x9C\xA8 \xF0\x9F\x91\x97\""},
        {"bytes that are not UTF-8", "a\xC3(\xFF\xED\xA0\x80", '"', 300, "\"a\\xC3(\\xFF\\xED\\xA0\\x80\""},
        {"long text cut with its length", long64k, '"', 300,
         "\"" + std::string(300, 'a') + "\xE2\x80\xA6\" (64000 bytes)"},
        {"exactly the limit is whole", std::string(10, 'b'), '"', 10, "\"bbbbbbbbbb\""},
        {"never cut inside a character", "abcdefgh\xC3\xA9xyz", '\'', 9, "'abcdefgh\xE2\x80\xA6' (13 bytes)"},
        {"empty", "", '"', 300, "\"\""},
        {"no quotes for list elements", "admob\nx", '\0', 300, "admob\\nx"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Log::Quote(c.text, c.quote, c.maxBytes), c.expected) << c.name;
}

TEST(LogQuote, DefaultCutIsAFewHundredBytes) {
    // 64 * 1024 is 65536, the length the note must give although the result stays under 2048
    // bytes.
    const std::string quoted = engine::Log::Quote(std::string(64 * 1024, '\n'));
    EXPECT_EQ(quoted.find('\n'), std::string::npos);
    EXPECT_LT(quoted.size(), 2 * 1024u);
    EXPECT_NE(quoted.find("(65536 bytes)"), std::string::npos);
}

} // namespace
