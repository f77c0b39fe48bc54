#pragma once
// OutfitLook: what a couple looks like, enough to put it back exactly: the templates each doll
// wears (in the order they were first worn), the hue and colour of every recoloured sprite and the
// variant of every worn item with variants, each with whether the store held a value for it.
// OutfitHistory: the last looks of the couple being dressed, newest last, for the undo button.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace game {

class Doll;
class EquippableItem;
class RestoringDollState;

struct OutfitLook {
    struct Hue {
        std::string name; // the recoloured sprite's object name
        bool stored = false;
        float hue = 0;
        engine::Color color;
    };
    struct Variant {
        std::string name; // the displayed copy's name
        bool stored = false;
        int index = 0;
    };
    std::array<std::vector<engine::Ref<EquippableItem>>, 2> worn; // 0 the girl, 1 the boy
    std::vector<Hue> hues;
    std::vector<Variant> variants;

    // The look of `dolls` (either may be null) in couple `coupleId`.
    [[nodiscard]] static OutfitLook Of(const std::array<const Doll*, 2>& dolls, int coupleId,
                                       const RestoringDollState& store);
    // The templates `doll` wears, each once, in the order they were first worn.
    [[nodiscard]] static std::vector<EquippableItem*> WornBy(const Doll& doll);
    [[nodiscard]] bool operator==(const OutfitLook& other) const;
};

class OutfitHistory {
public:
    // Steps kept; older ones are forgotten.
    static constexpr size_t kDepth = 30;

    // Keeps `before`, the look ahead of a change. Changes with the same non-empty `mergeKey` in a row
    // (one colour slider drag) are one step: only the look before the first is kept.
    void Record(OutfitLook before, const std::string& mergeKey = {});
    [[nodiscard]] bool CanUndo() const { return !_steps.empty(); }
    [[nodiscard]] size_t Size() const { return _steps.size(); }
    // The newest kept look, removed; call only when CanUndo.
    OutfitLook Pop();
    void Clear();

private:
    std::deque<OutfitLook> _steps;
    std::string _lastMergeKey;
};

} // namespace game
