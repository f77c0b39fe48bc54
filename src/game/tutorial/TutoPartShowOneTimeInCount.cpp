/*
 * Counts activations after the tutorial and shows a window when the count reaches its limit. The
 * window's name is the storage key, so renaming it starts a new count.
 */
#include "game/tutorial/TutoPartShowOneTimeInCount.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/tutorial/TutorBrain.h"

namespace game {

BV_REFLECT(TutoPartShowOneTimeInCount) {
    t.Field("tutorWindow", &TutoPartShowOneTimeInCount::tutorWindow);
    t.Field("startAfterCount", &TutoPartShowOneTimeInCount::startAfterCount);
}

void TutoPartShowOneTimeInCount::OnEnable() {
    if (!tutorWindow) return;
    const std::string key = tutorWindow->Name();
    int count = engine::PlayerPrefs::GetInt(key, 0);
    engine::Log::Info(engine::Log::Quote(key) + " = " + std::to_string(count));
    // With a limit of 2, the first activation stores 1 and hides the window, the second stores 2
    // and shows it, and later ones return here.
    if (!TutorBrain::IsComplete() || count >= startAfterCount) return;
    ++count;
    engine::PlayerPrefs::SetInt(key, count);
    tutorWindow->SetActive(count == startAfterCount);
}

} // namespace game
