/*
 * Runs two things side by side that meet in asyncOperation. Start launches Boot, which settles the
 * tutorial, waits a frame and begins the load, while Update fills the bar and then lets the loaded
 * scene appear.
 */
#include "shell/flow/Preloader.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "shell/flow/ITutorialStart.h"
#include "shell/flow/SceneFlow.h"

namespace app {

BV_REFLECT(Preloader) {
    t.Field("fill", &Preloader::fill);
    t.Field("firstFrameColor", &Preloader::firstFrameColor);
}

namespace {
// Stored keys this screen reads and writes (the outfit store's key table spells them).
constexpr const char* kFirstLaunch = "FirstLaunch";
constexpr const char* kTutorComplete = "Tutor_Complete";
} // namespace

void Preloader::Awake() {
    services::InjectSelf(*this);
    // The first screen's pictures are decoding on workers now.
    if (engine::Engine& e = engine::Engine::Get(); firstFrameColor.a > 0)
        e.GetRenderer().ShowPlainWhileDecoding(firstFrameColor, e.GetResources().DecodingPages());
}

void Preloader::Start() {
    if (fill) fill->fillAmount = 0;
    StartRoutine(Boot());
}

engine::Routine Preloader::Boot() {
    if (engine::PlayerPrefs::GetInt(kFirstLaunch, 0) == 1) {
        engine::PlayerPrefs::SetInt(kTutorComplete, 1);
    } else if (engine::PlayerPrefs::GetInt(kTutorComplete, 0) != 1 && _tutorial) {
        StartRoutine(_tutorial->StartTutorial());
    }
    co_await engine::NextFrame();
    asyncOperation = engine::SceneManager::LoadSceneAsync(Scenes::GameDressUp);
    // Set right after the load begins, or the scene could appear before the bar is full.
    asyncOperation->allowSceneActivation = false;
}

void Preloader::Update() {
    if (!fill) return;
    // At 60 frames a second each frame adds 1/60/5 = 0.0033, so the bar takes about 300 frames.
    fill->fillAmount = std::min(1.f, fill->fillAmount + engine::Time::DeltaTime() / kFillSeconds);
    // Checked on every frame, so a load that begins after the bar is full is still released.
    if (fill->fillAmount >= 1.f && asyncOperation) asyncOperation->allowSceneActivation = true;
}

} // namespace app
