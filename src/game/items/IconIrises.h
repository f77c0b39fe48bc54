#pragma once
// IconIrises: on each variant child of an item with variants (haveChangedIcons), the sprite of that
// variant's button on the variant panel.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <memory>

namespace engine {
class Sprite;
}

namespace game {

class IconIrises : public engine::Component {
    BV_COMPONENT(IconIrises, engine::Component)
public:
    std::shared_ptr<engine::Sprite> colorSprite;
};

} // namespace game
