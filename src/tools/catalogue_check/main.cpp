// brightvale-catalogue-check: loads the item catalogue and the doll templates of an assets folder
// as the dress-up screen does and prints every problem, one line each naming the file and the
// object. Exits 1 when there is any, 0 when the catalogue is sound.
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl2/SdlImageCodec.h"
#include "game/items/CatalogueCheck.h"
#include "game/items/CatalogueLoader.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
int Usage() {
    std::fprintf(stderr, "usage: brightvale-catalogue-check [--overlay DIR] [--index NAME] ASSETS_DIR\n"
                         "  ASSETS_DIR  the packaged assets (sprites/sprites.json, catalogue/, dolls/)\n"
                         "  --overlay   files here replace those of ASSETS_DIR with the same path\n"
                         "  --index     the catalogue index (default catalogue/catalogue.json)\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    std::string assets, overlay, index = "catalogue/catalogue.json";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--overlay" || a == "--index") && i + 1 < argc)
            (a == "--overlay" ? overlay : index) = argv[++i];
        else if (!a.empty() && a[0] != '-' && assets.empty())
            assets = a;
        else
            return Usage();
    }
    if (assets.empty()) return Usage();
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        std::fprintf(stderr, "brightvale-catalogue-check: %s is not a folder\n", assets.c_str());
        return 2;
    }

    // Problems are printed below, each once; the engine's own log lines would repeat them.
    engine::Log::SetConsole(false);
    engine::SdlImageCodec images;
    engine::Resources resources(assets, overlay);
    resources.SetCodecs(&images, nullptr, nullptr);

    auto catalogue = game::Catalogue::Load(resources, index);
    auto problems = catalogue->LoadProblems();
    for (auto& p : game::CheckCatalogue(*catalogue)) problems.push_back(std::move(p));
    for (const auto& p : problems) std::printf("%s\n", p.c_str());

    size_t groups = 0;
    for (const auto& list : catalogue->Lists()) groups += list ? list->groups.size() : 0;
    std::fprintf(problems.empty() ? stdout : stderr, "%s: %zu lists, %zu groups, %zu items, %zu dolls, %zu problems\n",
                 catalogue->IndexFile().c_str(), catalogue->ListEntries().size(), groups,
                 catalogue->ItemEntries().size(), catalogue->DollEntries().size(), problems.size());
    return problems.empty() ? 0 : 1;
}
