#pragma once
// LoadingReward: the wait of the reward dialog. LoadingON puts the dialog in its loading state (the
// animator bool "inDownload", both buttons disabled) and polls the ad service every second: a real
// network's rewarded ad is shown at the first wake that finds it ready, any other rewarded ad (the
// in-house ads and the backfill) only once WaitRealAdTime has passed. The wait ends only by showing
// an ad; a reward calls Locking::UnLockObject, an ad closed without one changes nothing.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "services/container/Container.h"

namespace engine {
class Button;
class Image;
} // namespace engine

namespace ads {
class IAdsService;
}

namespace services {
class ScreenHub;
}

namespace game {

class LoadingReward : public engine::Component {
    BV_COMPONENT(LoadingReward, engine::Component)
public:
    [[nodiscard]] static LoadingReward* Instance();

    // The wait dialog, with an animator bool "inDownload".
    engine::Ref<engine::Object> dialog;
    engine::Ref<engine::Button> btnYes;
    engine::Ref<engine::Button> btnNo;
    engine::Ref<engine::Image> fillLoading;
    double startTime = 0;

    // Seconds a real network may take before any rewarded ad is shown: 10, 2 in a development build.
    [[nodiscard]] static float WaitRealAdTime();
    [[nodiscard]] static constexpr float WaitRealAdTimeFor(bool developmentBuild) { return developmentBuild ? 2 : 10; }
    [[nodiscard]] bool IsWaiting() const { return _waiting; }

    void LoadingON();
    void LoadingOff();

    // The ad service when the build has one (tests set it directly).
    ads::IAdsService* _adsService = nullptr;

    void Construct(services::Optional<ads::IAdsService> adsService, services::ScreenHub& screens);
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine CorWaitForReward();
    void ShowReward();
    void SetButtons(bool interactable);
    services::ScreenHub* _screens = nullptr;
    engine::RoutineHandle _wait;
    bool _waiting = false;
};

} // namespace game
