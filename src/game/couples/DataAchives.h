#pragma once
// DataAchives: the record of one couple card: its place in the list, its couple and boy, its badges
// and delete controls. When a card after the first starts and the delete hint has never played, it
// centres the list on the card marker and shows the hint for four seconds, once per device
// ("finger_trash").
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

#include <vector>

namespace game {

class DataAchives : public engine::Component {
    BV_COMPONENT(DataAchives, engine::Component)
public:
    static constexpr float kHintSeconds = 4;

    int id = 0; // index of the card in the list, from 0
    int couple_id = 0;
    int num_boy = 0;
    std::vector<engine::Ref<engine::Object>> achives;
    engine::Ref<engine::Object> button_delete;
    engine::Ref<engine::Object> block;
    engine::Ref<engine::Object> finger_trash;
    engine::Ref<engine::Object> centr; // empty in the card template: the list hands its own

    void Start() override;

private:
    engine::Routine HideHint();
};

} // namespace game
