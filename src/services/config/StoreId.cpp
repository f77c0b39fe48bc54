/*
 * Translates store ids to names and back by scanning one table of pairs, whose order therefore
 * does not matter.
 */
#include "services/config/StoreId.h"

#include <array>
#include <utility>

namespace services {

namespace {
// A new enumerator needs a pair here and a larger size. Without the pair its name reads "?" and
// configuration keys using it are rejected as unknown.
constexpr std::array<std::pair<StoreId, std::string_view>, 9> kNames{{
    {StoreId::DEFAULT, "DEFAULT"},
    {StoreId::STORE_GOOGLEPLAY, "STORE_GOOGLEPLAY"},
    {StoreId::STORE_APPSTORE, "STORE_APPSTORE"},
    {StoreId::STORE_AMAZON, "STORE_AMAZON"},
    {StoreId::STORE_HUAWEI, "STORE_HUAWEI"},
    {StoreId::STORE_YANDEX, "STORE_YANDEX"},
    {StoreId::STORE_CRAZY, "STORE_CRAZY"},
    {StoreId::STORE_PIX, "STORE_PIX"},
    {StoreId::STORE_DISTRIBUTION, "STORE_DISTRIBUTION"},
}};
} // namespace

std::string_view StoreIdName(StoreId id) {
    for (auto& [value, name] : kNames)
        if (value == id) return name;
    return "?";
}

std::optional<StoreId> StoreIdFromName(std::string_view name) {
    for (auto& [value, n] : kNames)
        if (n == name) return value;
    return std::nullopt;
}

} // namespace services
