#include "ads/core/PriorityInfoFile.h"

#include <nlohmann/json.hpp>

namespace ads {

namespace {
// A priority document is two levels deep; anything much deeper is junk, and refusing it keeps the
// reader's memory and time small whatever arrives.
constexpr int kMaxDepth = 16;
struct TooDeep {};
} // namespace

std::optional<InfoFile> TryParse(std::string_view text) {
    if (text.size() > kMaxPriorityDocumentBytes) return std::nullopt;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.begin(), text.end(),
                                  [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                                      if (depth > kMaxDepth) throw TooDeep{};
                                      return true;
                                  });
    } catch (const TooDeep&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    if (!j.is_object()) return std::nullopt;
    auto it = j.find("ads_priority");
    if (it == j.end() || !it->is_array()) return std::nullopt;
    InfoFile file;
    file.ads_priority.reserve(it->size());
    for (const auto& id : *it) {
        if (!id.is_string()) return std::nullopt;
        file.ads_priority.push_back(id.get<std::string>());
    }
    return file;
}

} // namespace ads
