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

class DressUpScene : public DressUpTest {
protected:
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
        game::DressUpContext::Inst().current_couple_id = couple;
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
    engine::Slider* HueSlider() { return World().Find("/Canvas/SliderPanel/HueSlider")->GetComponent<engine::Slider>(); }
    engine::Object* Find(const char* path) { return World().Find(path); }

    engine::Object* controllers = nullptr;
    game::Doll* girl = nullptr;
    game::Doll* boy = nullptr;
};

} // namespace dressuptest
