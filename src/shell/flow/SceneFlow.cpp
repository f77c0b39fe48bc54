/*
 * Loads scenes by name from reflected handlers and trims asset paths in place.
 */
#include "shell/flow/SceneFlow.h"

#include "engine/core/SceneManager.h"

namespace app {

BV_REFLECT(MainActivity) { t.Handler("BtnPlay", &MainActivity::BtnPlay); }
BV_REFLECT(EndAnimations) { t.Handler("OPENSCENEPODIUM", &EndAnimations::OPENSCENEPODIUM); }

void MainActivity::BtnPlay() { engine::SceneManager::LoadScene(Scenes::GameDressUp); }
void EndAnimations::OPENSCENEPODIUM() { engine::SceneManager::LoadScene(Scenes::Podium); }

void PathSetting::MakeImageResourcePath(std::string& path) {
    static const std::string kRoot = "Assets/Resources/";
    if (const size_t at = path.find(kRoot); at != std::string::npos) path = path.substr(at + kRoot.size());
    for (const std::string ext : {".png", ".jpg"}) {
        // Searches from the start after each removal, so an extension formed by joining the two
        // remaining parts goes too: "a.p.pngng" becomes "a.png", then "a".
        for (size_t at = path.find(ext); at != std::string::npos; at = path.find(ext)) path.erase(at, ext.size());
    }
}

} // namespace app
