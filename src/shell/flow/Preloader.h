#pragma once
// The first scene's preloader: a fill bar that takes 5 seconds, the tutorial decision, and the
// background load of the dress-up scene, shown only once the bar is full.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <memory>

namespace app {

class Preloader : public engine::Component {
    BV_COMPONENT(Preloader, engine::Component)
public:
    engine::Ref<engine::Image> fill;
    std::shared_ptr<engine::AsyncOperation> asyncOperation;

    // The tutorial's start routine, set by the tutorial when it is part of the build; empty otherwise.
    static std::function<engine::Routine()> tutorialStart;

    void Start() override;
    void Update() override;

    static constexpr float kFillSeconds = 5.f;

private:
    engine::Routine Boot();
};

} // namespace app
