/*
 * Runs the reward dialog's wait as a coroutine that wakes once a second and asks the ad service
 * what is ready. LoadingON starts it and sets _waiting, which blocks a second start until the loop
 * ends. When the wait ends, LoadingOff resets the dialog before it is hidden, and ShowReward
 * passes a successful result on to Locking.
 */
#include "game/progress/LoadingReward.h"

#include "ads/core/IAdsService.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/progress/Locking.h"
#include "services/container/ScreenHub.h"

#include <algorithm>

namespace game {

using namespace engine;

BV_REFLECT(LoadingReward) {
    t.Field("dialog", &LoadingReward::dialog);
    t.Field("btnYes", &LoadingReward::btnYes);
    t.Field("btnNo", &LoadingReward::btnNo);
    t.Field("fillLoading", &LoadingReward::fillLoading);
}

LoadingReward* LoadingReward::Instance() { return services::CurrentScreen<LoadingReward>(); }

float LoadingReward::WaitRealAdTime() { return WaitRealAdTimeFor(Application::IsDevelopmentBuild()); }

void LoadingReward::Construct(services::Optional<ads::IAdsService> adsService, services::ScreenHub& screens) {
    _adsService = adsService.Get();
    _screens = &screens;
    screens.Join(*this);
}

void LoadingReward::Awake() { services::InjectSelf(*this); }

void LoadingReward::OnDestroy() {
    // _screens stays null if Construct never ran, and then there is nothing to leave.
    if (_screens) _screens->Leave(*this);
}

void LoadingReward::SetButtons(bool interactable) {
    if (btnYes) btnYes->interactable = interactable;
    if (btnNo) btnNo->interactable = interactable;
}

void LoadingReward::LoadingON() {
    if (_waiting) return; // one wait at a time; the buttons are disabled meanwhile anyway
    if (auto* animator = dialog ? dialog->GetComponent<Animator>() : nullptr) animator->SetBool("inDownload", true);
    SetButtons(false);
    // Stays set until CorWaitForReward has left its loop; LoadingOff does not clear it.
    _waiting = true;
    _wait = StartRoutine(CorWaitForReward());
}

void LoadingReward::LoadingOff() {
    if (auto* animator = dialog ? dialog->GetComponent<Animator>() : nullptr) animator->SetBool("inDownload", false);
    SetButtons(true);
    if (fillLoading) fillLoading->fillAmount = 0;
}

void LoadingReward::ShowReward() {
    if (!_adsService) {
        Log::Error("LoadingReward: no ad service; the item stays locked");
        return;
    }
    // The reward comes back on the main thread, maybe after this screen is gone.
    _adsService->ShowReward([locking = Ref<Locking>(Locking::Instance())](bool success) {
        // The lock manager was looked up when the ad was requested; if it is gone by now, or the
        // ad gave no reward, nothing is unlocked.
        if (success && locking) locking->UnLockObject();
    });
}

Routine LoadingReward::CorWaitForReward() {
    startTime = Time::TimeSinceStart();
    const float wait = WaitRealAdTime();
    bool finished = false;
    while (!finished) {
        co_await Seconds(1);
        const double elapsed = Time::TimeSinceStart() - startTime;
        // A wait started from a tap counts its seconds from the frame before the tap's, so a wake can
        // read up to one frame short of a whole second: it still counts as that second.
        const double frame = Time::DeltaTime() + 1e-4;
        // With a wait of 10, 4 elapsed seconds fill 0.4 of the bar; the cap holds it at 1 when the
        // time is up and no ad is ready yet.
        if (fillLoading) fillLoading->fillAmount = std::min(1.f, static_cast<float>(elapsed / wait));
        // True only with a service present, so the calls to ShowReward below do not reach its
        // error branch.
        const bool anyReady = _adsService && _adsService->IsReadyForShow(ads::AdsType::Reward);
        if (_adsService && _adsService->IsReadyForShow_RealAd(ads::AdsType::Reward)) {
            if (fillLoading) fillLoading->fillAmount = 1;
            finished = true;
            LoadingOff();
            if (dialog) dialog->SetActive(false);
            if (anyReady) ShowReward();
        } else if (anyReady && elapsed + frame >= wait) {
            // With a wait of 10 and a frame of 0.02, a wake that reads 9.985 passes, since 9.985 +
            // 0.0201 is at least 10. Without the added frame the ad would wait for the next wake,
            // about a second later.
            ShowReward();
            finished = true;
            LoadingOff();
            if (dialog) dialog->SetActive(false);
        }
    }
    _waiting = false;
}

} // namespace game
