#pragma once
// The dress-up screen's controllers in a scene (colour control with its slider and toggle, variant
// panel, outfit checks, diadem), the fixture wardrobe, and a couple of dolls wired to them.
#include "engine/core/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/dressup/CheckItemComplect.h"
#include "game/dressup/ColorChange.h"
#include "game/dressup/ColorPanelItems.h"
#include "game/support/DressUpFixture.h"

namespace dressuptest {

// A displayed copy as the outfit checks and the rating read it: a direct child of a doll.
struct Copy {
    std::string name;
    bool up = false, middle = false, bottom = false;
    float value = 0;
    int color = 0;
};

class DressUpScene : public DressUpTest {
protected:
    // Replaces the dolls tagged PlayerGirl and PlayerMan with two dolls wearing exactly these copies.
    void Dress(const std::vector<Copy>& girlCopies, const std::vector<Copy>& boyCopies) {
        for (const char* tag : {"PlayerGirl", "PlayerMan"})
            if (engine::Object* old = World().FindWithTag(tag)) engine::DestroyImmediate(old);
        auto make = [](const char* name, const char* tag, const std::vector<Copy>& copies) {
            engine::Object* doll = engine::Object::Create(name);
            doll->SetTag(tag);
            for (const auto& c : copies) {
                auto* item = engine::Object::Create(c.name, doll)->AddComponent<game::EquippableItem>();
                item->neededSlots = {game::Slot::Girl_Bag};
                item->upper_cloth = c.up;
                item->middle_cloth = c.middle;
                item->bottom_cloth = c.bottom;
                item->colorNumber = c.color;
                item->value_for_rate = c.value;
            }
        };
        make("Girl", "PlayerGirl", girlCopies);
        make("Boy", "PlayerMan", boyCopies);
    }

    void SetUp() override {
        DressUpTest::SetUp();
        CopyFixture("game/fixtures/wardrobe");
        CopyFixture("game/dressup/fixtures");
        Start();
    }

    // Loads the scene and the catalogue; the couple being dressed is `couple`.
    void OpenScreen(int couple = 3) {
        ASSERT_TRUE(engineInstance->Scenes().LoadNow("DressUpTest"));
        LoadCatalogue();
        Context().current_couple_id = couple;
        controllers = World().Find("/Controllers");
        ASSERT_NE(controllers, nullptr);
        girl = SpawnDoll(false);
        boy = SpawnDoll(true);
        girl->SetColorChange(ColorControl());
        boy->SetColorChange(ColorControl());
        Frames(1);
    }

    game::ColorChange* ColorControl() const { return controllers->GetComponent<game::ColorChange>(); }
    game::ColorPanelItems* Variants() const { return controllers->GetComponent<game::ColorPanelItems>(); }
    game::CheckItemComplect* Checks() const { return controllers->GetComponent<game::CheckItemComplect>(); }
    engine::Slider* HueSlider() {
        return World().Find("/Canvas/SliderPanel/HueSlider")->GetComponent<engine::Slider>();
    }
    engine::Object* Find(const char* path) { return World().Find(path); }

    engine::Object* controllers = nullptr;
    game::Doll* girl = nullptr;
    game::Doll* boy = nullptr;
};

} // namespace dressuptest
