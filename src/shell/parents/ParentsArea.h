#pragma once
// The parents' area: one button on the dress-up screen opens, behind the grown-ups' gate, a panel
// with the sound switch ("muz"), the privacy policy and the store links. The links in it go through
// the address opener, so they ask the gate again as every link out of the app does.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace engine {
class Image;
}

namespace app {

class ParentsArea : public engine::Component {
    BV_COMPONENT(ParentsArea, engine::Component)
public:
    engine::Ref<engine::Object> _panel;    // shown once the gate is passed
    engine::Ref<engine::Image> _soundIcon; // the sound switch's picture (the screen's AudioS icons)

    // Button handlers.
    void BtnOpen();
    void BtnClose();
    void BtnSound();
    void BtnPrivacy();

    [[nodiscard]] bool IsOpen() const;

private:
    void ShowSound();
};

} // namespace app
