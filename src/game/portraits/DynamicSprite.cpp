/*
 * Loads a sprite by path in Start, puts it on a SpriteRenderer found among its object's children,
 * and on destruction clears it and notifies DynamicUnloader.
 */
#include "game/portraits/DynamicSprite.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/portraits/DynamicUnloader.h"

namespace game {

using namespace engine;

BV_REFLECT(DynamicSprite) { t.Field("texturePath", &DynamicSprite::texturePath, CanBeEmpty); }

std::string DynamicSprite::ResourcePath(const std::string& projectPath) {
    // Everything up to and including this root is cut, then the extensions:
    // "Assets/Resources/dolls/girl.png" becomes "dolls/girl".
    static const std::string root = "Assets/Resources/";
    std::string s = projectPath;
    if (const auto at = s.find(root); at != std::string::npos) s.erase(0, at + root.size());
    for (const std::string ext : {".png", ".jpg"})
        for (auto at = s.find(ext); at != std::string::npos; at = s.find(ext)) s.erase(at, ext.size());
    return s;
}

void DynamicSprite::Start() {
    SpriteRenderer* r = GetObject()->GetComponentInChildren<SpriteRenderer>(true);
    _renderer = r;
    if (!r || texturePath.empty()) return;
    // When the load yields nothing, the renderer keeps the sprite it already had.
    if (auto sprite = Engine::Get().GetResources().LoadSprite(ResourcePath(texturePath))) r->sprite = sprite;
}

void DynamicSprite::OnDestroy() {
    if (_renderer && _renderer->Enabled()) {
        _renderer->sprite.reset();
        DynamicUnloader::ConfirmNeedUnload();
    }
}

} // namespace game
