#pragma once
// ProgressUnlock: the progress tiers. Each start of its screen counts a visit: every third one opens
// the next middle-tier item and every fourth the next premium-tier item of the girls' list, walking
// groups min..max for item 0, then for item 1, and so on. Only the item just reached is opened, in
// memory. It sits in the dress-up scene, whose items are loaded before any Start.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class ProgressUnlock : public engine::Component {
    BV_COMPONENT(ProgressUnlock, engine::Component)
public:
    int minValueMidleGroup = 0;
    int maxValueMidleGroup = 0;
    int minValuePremiumGroup = 0;
    int maxValuePremiumGroup = 0;

    // One visit: the middle tier, then the premium tier.
    void CountVisit();
    void ClearPrefValuesMidleGroup();
    void ClearPrefValuesPremiumGroup();

    void Start() override { CountVisit(); }

private:
    struct Tier {
        const char* progressKey;
        int threshold;
        const char* groupKey;
        const char* itemKey;
        int minGroup;
        int maxGroup;
        const char* groupLog;
        const char* itemLog;
        const char* doneKey;
    };
    static void Advance(const Tier& tier);
};

} // namespace game
