#pragma once
// Panel_BG_Rewards: the rewards strip of the city panel. Entry k shows the background of city k + 1;
// each entry's animator has the bools "GetReaward" (just opened) and "ShowReward" (already open).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace engine {
class Animator;
class AudioSource;
class RectTransform;
class ScrollRect;
} // namespace engine

namespace game {

class Panel_BG_Rewards : public engine::Component {
    BV_COMPONENT(Panel_BG_Rewards, engine::Component)
public:
    engine::Ref<engine::ScrollRect> scrollRect;
    std::vector<engine::Ref<engine::Animator>> rewards;
    engine::Ref<engine::RectTransform> contentPanel;
    engine::Ref<engine::AudioSource> audios;

    // Shows the strip with entry `number` as new (negative: nothing), with the reward sound when
    // sound is on.
    void ShowNewBGReward(int number);
    // Marks entry `number` as open.
    void RewardAlreadyOpen(int number);
    // Moves the content so that entry `index` sits at the strip's origin.
    void FocusOnElement(int index);
    // Button handler: entry 4 as new.
    void GetNewReward();

private:
    // The entry's animator, or null with an error-log line when the list has no such entry.
    [[nodiscard]] engine::Animator* Entry(int index) const;
};

} // namespace game
