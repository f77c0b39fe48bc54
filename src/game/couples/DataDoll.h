#pragma once
// DataDoll: the profile of one doll of the girls' or boys' list, on that list's entry. Text fields
// hold localisation terms, turned into the current language when the profile window shows them.
//
// Ids: a girl's id is her index in the girls' list, a boy's id his index in the boys' list plus one.
#include "engine/core/Reflection.h"

#include <memory>
#include <string>

namespace engine {
class Sprite;
}

namespace game {

class Doll;

class DataDoll : public engine::Component {
    BV_COMPONENT(DataDoll, engine::Component)
public:
    int id = 0;
    std::string name_doll;
    int ageDoll = 0;
    std::string amplua_doll;
    std::string growth_dollt;
    int growth_doll = 0;
    std::string hight_dollt;
    int hight_doll = 0;
    std::string character_doll;
    std::string hobbi_doll;
    std::string music_doll;
    std::string zodiac_doll;
    std::string food_doll;
    std::string pet_doll;
    std::shared_ptr<engine::Sprite> ava;
    std::string gender = "girl";
    // Empty in data: the couples screen takes the catalogue's doll of this id.
    engine::Ref<Doll> prefab_doll;

    [[nodiscard]] bool IsGirl() const { return gender == "girl"; }
    [[nodiscard]] bool IsBoy() const { return gender == "boy"; }
};

} // namespace game
