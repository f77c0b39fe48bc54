#pragma once
// The first scene's preloader: a fill bar that takes 5 seconds, the tutorial decision, and the
// background load of the dress-up scene, shown only once the bar is full.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "services/container/Container.h"

#include <memory>

namespace app {

class ITutorialStart;

class Preloader : public engine::Component {
    BV_COMPONENT(Preloader, engine::Component)
public:
    engine::Ref<engine::Image> fill;
    // Shown alone while the first screen's pictures decode (the backdrop's main colour).
    engine::Color firstFrameColor = engine::Color::Clear();
    std::shared_ptr<engine::AsyncOperation> asyncOperation;

    // Receives the tutorial when the build has one.
    void Construct(services::Optional<ITutorialStart> tutorial) { _tutorial = tutorial.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;

    static constexpr float kFillSeconds = 5.f;

private:
    engine::Routine Boot();
    ITutorialStart* _tutorial = nullptr;
};

} // namespace app
