#pragma once
// DynamicSprite: puts a packaged sprite on its sprite renderer when it starts, named by a project
// path ("Assets/Resources/Folder/File.png" loads "Folder/File"), and gives it back when destroyed
// so that the deferred release (DynamicUnloader) can drop what nothing uses any more.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <string>

namespace engine {
class SpriteRenderer;
}

namespace game {

class DynamicSprite : public engine::Component {
    BV_COMPONENT(DynamicSprite, engine::Component)
public:
    std::string texturePath;

    // Drops everything up to and including "Assets/Resources/", then every ".png" and ".jpg".
    [[nodiscard]] static std::string ResourcePath(const std::string& projectPath);

    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::SpriteRenderer> _renderer;
};

} // namespace game
