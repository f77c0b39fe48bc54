/*
 * Captures how two dolls are dressed, compares such captures, and keeps a bounded stack of them
 * for undo. Of builds a look from the dolls and the store, with WornBy deciding what counts as
 * worn. Record takes the look from before a change, so Pop gives back the state to return to.
 */
#include "game/dressup/OutfitLook.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/dressup/ColorChange.h"
#include "game/items/Doll.h"
#include "game/persistence/Keys.h"
#include "game/persistence/RestoringDollState.h"

#include <algorithm>

namespace game {

using namespace engine;

std::vector<EquippableItem*> OutfitLook::WornBy(const Doll& doll) {
    std::vector<EquippableItem*> worn;
    for (const auto& entry : doll.displayedItems) {
        EquippableItem* item = entry.item.Get();
        // An entry counts when its template is alive, it has a displayed copy and the doll still
        // has it equipped; a repeated template keeps its first place.
        if (item && entry.copy && doll.HasItemEquipped(item) && std::find(worn.begin(), worn.end(), item) == worn.end())
            worn.push_back(item);
    }
    return worn;
}

OutfitLook OutfitLook::Of(const std::array<const Doll*, 2>& dolls, int coupleId, const RestoringDollState& store) {
    OutfitLook look;
    for (size_t d = 0; d < 2; ++d) {
        const Doll* doll = dolls[d];
        if (!doll) continue;
        for (EquippableItem* item : WornBy(*doll)) {
            look.worn[d].emplace_back(item);
            EquippableItem* copy = doll->DisplayedCopyOf(item);
            if (!copy) continue;
            if (SpriteRenderer* r = ColorChange::ColoredRendererOf(*copy)) {
                const std::string& name = r->GetObject()->Name();
                // The stored flag tells a saved value apart from what the getter answers for a key
                // that was never written.
                look.hues.push_back({name, PlayerPrefs::HasKey(keys::PerCouple(name, coupleId)),
                                     store.GetItemColorCount(name, coupleId), r->color});
            }
            if (copy->haveChangedIcons) {
                const std::string& name = copy->GetObject()->Name();
                look.variants.push_back(
                    {name, PlayerPrefs::HasKey(keys::PerCouple(name, coupleId)), store.LoadEyeespuple(name, coupleId)});
            }
        }
    }
    return look;
}

bool OutfitLook::operator==(const OutfitLook& other) const {
    for (size_t d = 0; d < 2; ++d) {
        if (worn[d].size() != other.worn[d].size()) return false;
        for (size_t i = 0; i < worn[d].size(); ++i)
            if (worn[d][i].Get() != other.worn[d][i].Get()) return false;
    }
    auto sameHue = [](const Hue& a, const Hue& b) {
        return a.name == b.name && a.stored == b.stored && a.hue == b.hue && a.color == b.color;
    };
    auto sameVariant = [](const Variant& a, const Variant& b) {
        return a.name == b.name && a.stored == b.stored && a.index == b.index;
    };
    return std::equal(hues.begin(), hues.end(), other.hues.begin(), other.hues.end(), sameHue) &&
           std::equal(variants.begin(), variants.end(), other.variants.begin(), other.variants.end(), sameVariant);
}

void OutfitHistory::Record(OutfitLook before, const std::string& mergeKey) {
    // The run is tested before the key is replaced: keys a, a, b, a leave three steps, and an
    // empty key ends a run.
    const bool merge = !mergeKey.empty() && mergeKey == _lastMergeKey && !_steps.empty();
    _lastMergeKey = mergeKey;
    if (merge) return;
    _steps.push_back(std::move(before));
    while (_steps.size() > kDepth) _steps.pop_front();
}

OutfitLook OutfitHistory::Pop() {
    OutfitLook look = std::move(_steps.back());
    _steps.pop_back();
    // Forgetting the key makes the next change a step of its own, even within the drag just
    // undone.
    _lastMergeKey.clear();
    return look;
}

void OutfitHistory::Clear() {
    _steps.clear();
    _lastMergeKey.clear();
}

} // namespace game
