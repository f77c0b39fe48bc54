#pragma once
// Screen pixels <-> UI canvas units for a component under a canvas scaler. The common library keeps
// its own (it may not reach up into the application layer).
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

namespace ads {

class CanvasInfo {
  public:
    // Takes the first canvas scaler among the component's ancestors (self included, inactive ones
    // too) unless one is set already. Throws std::runtime_error "You must have CanvasScaler in up of
    // hierarchy!" when there is none.
    void Init(const engine::Component& component);
    [[nodiscard]] bool IsInited() const { return static_cast<bool>(canScl); }

    // Canvas units per screen pixel.
    [[nodiscard]] float pixels2canvas() const;
    // Screen pixels per canvas unit. Throws std::runtime_error for a match-width-or-height scaler whose
    // factor is neither 0 nor 1.
    [[nodiscard]] float canvas2pixels() const;

    engine::Ref<engine::CanvasScaler> canScl;
};

} // namespace ads
