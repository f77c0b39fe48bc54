#pragma once
// This project's per-store files: each store's service files live in assets/StoreFiles/<STORE>/
// (not packaged), and the build copies the target store's into assets/StoreServices/ (packaged).
// The Google Play build needs its services file; the Huawei build its AppGallery Connect file.
#include "tools/storefiles/AMultiTargetDirectoryUpdater.h"

namespace storefiles {

class BrightvaleStoreFiles final : public AMultiTargetDirectoryUpdater {
public:
    using AMultiTargetDirectoryUpdater::AMultiTargetDirectoryUpdater;

    [[nodiscard]] std::string DirDst() const override { return "Assets/StoreServices"; }
    [[nodiscard]] std::string DirSrcPlatformRoot() const override { return "Assets/StoreFiles"; }
    [[nodiscard]] std::vector<CheckRule> CheckRules() const override {
        return {
            {services::StoreId::STORE_GOOGLEPLAY, {"google-services.json"}, true},
            {services::StoreId::STORE_HUAWEI, {"agconnect-services.json"}, true},
        };
    }
};

} // namespace storefiles
