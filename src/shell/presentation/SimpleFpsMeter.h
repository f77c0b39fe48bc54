#pragma once
// Frame-rate overlay: every frame `_fps` := integer part of 1 / the real frame time, drawn as a bold,
// middle-left label at the screen's top-left corner in a square box an eighth of the screen width
// wide, font size screen width / 18, over everything else.
//
// The label is a child object "FpsOverlay" holding its own root Canvas (no scaler, so canvas units are
// pixels) and a Text. Put the meter on an object outside any canvas: under one, the overlay would be
// laid out as part of that canvas.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"

namespace app {

class SimpleFpsMeter : public engine::Component {
    BV_COMPONENT(SimpleFpsMeter, engine::Component)
public:
    int _fps = 0;

    static constexpr const char* kOverlayName = "FpsOverlay";
    static constexpr int kOverlaySortingOrder = 32767;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The label drawing the rate (created when the meter is enabled).
    [[nodiscard]] engine::Text* Label() const { return _label.Get(); }

private:
    void EnsureOverlay();
    void Layout();
    engine::Ref<engine::Object> _overlay;
    engine::Ref<engine::Text> _label;
};

} // namespace app
