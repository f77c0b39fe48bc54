#pragma once
// Converts between screen pixels and UI canvas units of the canvas scaler above a component.
// Modes of the scaler as read here: "match" is ScaleWithScreenSize with MatchWidthOrHeight;
// "expand or shrink" is ScaleWithScreenSize with Expand or Shrink; anything else converts to 0.
//
//   CanvasInfo info; info.Init(*this);  // throws without a scaler above
//   float canvasUnits = pixels * info.pixels2canvas();
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

namespace services {

class CanvasInfo {
public:
    engine::Ref<engine::CanvasScaler> canScl;

    // Takes the first scaler on the component's object or its ancestors (inactive ones too), unless one is
    // set already. Throws std::runtime_error "You must have CanvasScaler in up of hierarchy!" without one.
    void Init(const engine::Component& component);
    [[nodiscard]] bool IsInited() const { return static_cast<bool>(canScl); }

    // Canvas units per screen pixel. Throws std::logic_error before Init.
    [[nodiscard]] float pixels2canvas() const;
    // Screen pixels per canvas unit. In match mode only the factors 0 and 1 are supported; others throw
    // std::runtime_error "Code an improved formule for CanvasInfo.canvas2pixels.". Throws before Init.
    [[nodiscard]] float canvas2pixels() const;

private:
    [[nodiscard]] const engine::CanvasScaler& Scaler() const;
};

} // namespace services
