#pragma once
// The stores a build can target. Every per-store map of the configuration is keyed by it; in JSON
// the keys are the enumeration names ("STORE_GOOGLEPLAY", "DEFAULT").
#include <cstdint>
#include <optional>
#include <string_view>

namespace services {

enum class StoreId : int32_t {
    DEFAULT = 0, // fallback key of the cross-promotion lists; never a build's target
    STORE_GOOGLEPLAY = 1,
    STORE_APPSTORE = 2,
    STORE_AMAZON = 3,
    STORE_HUAWEI = 4,
    STORE_YANDEX = 5,
    STORE_CRAZY = 6,
    STORE_PIX = 7,
    STORE_DISTRIBUTION = 8,
};

// "STORE_GOOGLEPLAY" for STORE_GOOGLEPLAY; "?" for a value outside the enumeration.
[[nodiscard]] std::string_view StoreIdName(StoreId id);
// The enumeration value with exactly that name (case-sensitive), or none.
[[nodiscard]] std::optional<StoreId> StoreIdFromName(std::string_view name);

} // namespace services
