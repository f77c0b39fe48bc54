#pragma once
// The remote priority document: one JSON object whose "ads_priority" array names the adapters to
// use (their PriorityId), highest priority first. Other keys are ignored.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ads {

struct InfoFile {
    std::vector<std::string> ads_priority;
};

// Anything larger is not a priority document (the download is capped at the same size).
inline constexpr size_t kMaxPriorityDocumentBytes = 64 * 1024;

// The document, or none when the text is not JSON, not an object, has no "ads_priority", holds
// something other than an array of strings there, nests deeper than a document ever needs, or is
// larger than kMaxPriorityDocumentBytes. Never throws.
[[nodiscard]] std::optional<InfoFile> TryParse(std::string_view text);

} // namespace ads
