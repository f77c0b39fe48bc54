#pragma once
// Keeps a rectangle at an aspect ratio inside or around its parent: backgrounds that cover any
// screen without stretching (EnvelopeParent), pictures that fit without cropping (FitInParent).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

enum class AspectMode { None = 0, FitInParent = 3, EnvelopeParent = 4 };

class RatioFitter : public Component {
    BV_COMPONENT(RatioFitter, Component)
public:
    AspectMode aspectMode = AspectMode::EnvelopeParent;
    float aspectRatio = 1; // width / height

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();
};

} // namespace engine
