/*
 * Registers the item record's fields with reflection and answers two lookups: which picture an
 * item's button shows, and which item a sprite belongs to. The first searches down the object
 * tree, the second up from the sprite.
 */
#include "game/items/EquippableItem.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

using namespace engine;

BV_REFLECT(EquippableItem) {
    t.Field("prefabId", &EquippableItem::prefabId, RuntimeOnly);
    t.Field("neededSlots", &EquippableItem::neededSlots);
    t.Field("iconSprite", &EquippableItem::iconSprite, CanBeNull);
    t.Field("iconColor", &EquippableItem::iconColor);
    t.Field("locking", &EquippableItem::locking);
    // Most items add no points.
    t.Field("value_for_rate", &EquippableItem::value_for_rate, CanBeZero);
    t.Field("upper_cloth", &EquippableItem::upper_cloth);
    t.Field("middle_cloth", &EquippableItem::middle_cloth);
    t.Field("bottom_cloth", &EquippableItem::bottom_cloth);
    t.Field("colorized", &EquippableItem::colorized);
    t.Field("colorizedChild", &EquippableItem::colorizedChild);
    t.Field("haveChangedIcons", &EquippableItem::haveChangedIcons);
    t.Field("colorNumber", &EquippableItem::colorNumber);
    t.Field("animal", &EquippableItem::animal);
}

void EquippableItem::GetIcon(std::shared_ptr<Sprite>& outSprite, Color& outColor) const {
    if (iconSprite) {
        outSprite = iconSprite;
        outColor = iconColor;
        return;
    }
    const Object* self = GetObject();
    if (!self) return;
    const SpriteRenderer* found = self->GetComponent<SpriteRenderer>();
    // The item's own renderer wins; otherwise the children are tried in order and the search stops
    // at the first renderer found, so reordering children can change the icon.
    if (!found)
        for (const auto& child : self->Children())
            if ((found = child->GetComponentInChildren<SpriteRenderer>(false))) break;
    // The tint is white here because `iconColor` belongs to `iconSprite`; a renderer without a
    // sprite still yields an empty icon.
    if (found) {
        outSprite = found->sprite;
        outColor = Color::White();
    }
}

EquippableItem* EquippableItem::GetEquippableItemToWhichSpriteBelongs(const SpriteRenderer* spr) {
    if (!spr || !spr->GetObject()) return nullptr;
    return spr->GetObject()->GetComponentInParent<EquippableItem>();
}

} // namespace game
