#pragma once
// The store this build targets: a constant fixed per build, used by every per-store lookup.
// Nothing changes it at run time.
#include "services/config/StoreId.h"

namespace services {

class TargetStore {
public:
    static constexpr services::StoreId StoreId = services::StoreId::STORE_GOOGLEPLAY;
};

} // namespace services
