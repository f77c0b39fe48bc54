#pragma once
// EquippableItem: the record of everything a doll can wear, hold or stand in front of. It sits on
// the root of an item template and, copied, on every displayed copy a doll wears (a clone named
// "<template name>(Clone)", a child of the doll).
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/ValidatedComponent.h"
#include "game/items/Slot.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
class SpriteRenderer;
} // namespace engine

namespace game {

class EquippableItem : public engine::ValidatedComponent {
    BV_COMPONENT(EquippableItem, engine::ValidatedComponent)
public:
    // Identity: group object name + "/" + item object name. Assigned when the dress-up screen starts,
    // never authored; the saved form of a worn item.
    std::string prefabId;
    // The slots the item occupies when worn; at least one.
    std::vector<Slot> neededSlots;
    // Icon of the item's button (may be empty) and its tint.
    std::shared_ptr<engine::Sprite> iconSprite;
    engine::Color iconColor{1, 1, 1, 1};
    // Locked in the browser until a reward or progress opens it. Changed at run time on the
    // template; such changes last until the process ends.
    bool locking = false;
    // Points the item adds to the outfit score.
    float value_for_rate = 0;
    // Garment categories of the outfit checks.
    bool upper_cloth = false;
    bool middle_cloth = false;
    bool bottom_cloth = false;
    // The item's own sprite can be recoloured; else, with colorizedChild, its first child's sprite.
    bool colorized = false;
    bool colorizedChild = false;
    // Each child object is one variant, chosen on the variant panel.
    bool haveChangedIcons = false;
    // Colour code; 0 for none. Overwritten on the copy being recoloured.
    int colorNumber = 0;
    // A pet: the unequip question shows the pet's trash icon.
    bool animal = false;

    // The icon for the item's button: `iconSprite` and `iconColor` if set, else the sprite of the
    // first sprite renderer on the item's object or its active descendants (depth-first, own object
    // first) and white. With neither, the outputs are left as the caller initialised them.
    void GetIcon(std::shared_ptr<engine::Sprite>& outSprite, engine::Color& outColor) const;

    // The item on the renderer's object or its nearest ancestor that has one; null for none.
    [[nodiscard]] static EquippableItem* GetEquippableItemToWhichSpriteBelongs(const engine::SpriteRenderer* spr);
};

} // namespace game
