// brightvale-storefiles: prepares assets/StoreServices/ for a build for one store (the build's
// target store unless --store names another), or only checks, or only clears it.
#include "services/config/StoreId.h"
#include "services/config/TargetStore.h"
#include "tools/storefiles/BrightvaleStoreFiles.h"

#include <cstdio>
#include <string>

namespace {
int Usage() {
    std::fprintf(stderr, "usage: brightvale-storefiles --project DIR [--store STORE_NAME] [--check | --clear]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    // Without --check or --clear the run does the full update; given both, the last one wins.
    std::string project, store, mode = "update";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that lacks its value fails the i + 1 < argc test, matches no later branch and
        // ends in the usage text.
        if (a == "--project" && i + 1 < argc)
            project = argv[++i];
        else if (a == "--store" && i + 1 < argc)
            store = argv[++i];
        else if (a == "--check")
            mode = "check";
        else if (a == "--clear")
            mode = "clear";
        else
            return Usage();
    }
    if (project.empty()) return Usage();
    // If this is DEFAULT and --store names no other, check and update end in an error, since
    // DEFAULT has no folder.
    services::StoreId id = services::TargetStore::StoreId;
    if (!store.empty()) {
        const auto parsed = services::StoreIdFromName(store);
        // An unknown name ends the run here, before any folder is touched.
        if (!parsed) {
            std::fprintf(stderr, "brightvale-storefiles: no store named '%s'\n", store.c_str());
            return 2;
        }
        id = *parsed;
    }
    storefiles::BrightvaleStoreFiles updater(
        project, [](const std::string& w) { std::fprintf(stderr, "brightvale-storefiles: warning: %s\n", w.c_str()); });
    try {
        if (mode == "check")
            updater.CheckOnValid(id);
        else if (mode == "clear")
            updater.ClearTargetFilesFromDestination();
        else
            updater.UpdateContentForTarget(id);
    } catch (const storefiles::StoreFilesError& e) {
        // Exit code 1 means the preparation failed; 2 is kept for a wrong command line.
        std::fprintf(stderr, "brightvale-storefiles: error: %s\n", e.what());
        return 1;
    }
    // The clearing covers the files of all stores, so with --clear the chosen store only shows up
    // in this message.
    std::printf("brightvale-storefiles: %s for %s\n",
                mode == "clear"   ? "cleared"
                : mode == "check" ? "checked"
                                  : "prepared",
                std::string(services::StoreIdName(id)).c_str());
    return 0;
}
