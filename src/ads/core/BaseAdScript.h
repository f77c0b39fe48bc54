#pragma once
// One ad unit of one type inside a network adapter. Timed steps run on the routine host given at
// Init (they outlive scenes) and wait in real time; network callbacks come back through
// CallInMainThread.
#include "ads/core/AdsTypes.h"
#include "ads/core/BaseLogScript.h"
#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <functional>

namespace services {
struct AppConfig;
class IMainThreadExecutor;
} // namespace services

namespace ads {

class BaseAdScript : public BaseLogScript {
public:
    explicit BaseAdScript(AdsType type) : adsType(type) {}

    virtual void Init(engine::Component* coroutinePlayer, services::IMainThreadExecutor* mainThreadExecutor,
                      const services::AppConfig& appConfig) = 0;
    [[nodiscard]] virtual bool IsReadyToShow() const = 0;
    [[nodiscard]] virtual bool IsExecutingNow() const = 0;
    virtual void Dispose() = 0;

    void SetCoroutinePlayer(engine::Component* player) { coroutinePlayer = player; }
    void SetMaintThreadExecutor(services::IMainThreadExecutor* executor) { mainThreadExecutor = executor; }

    // On the routine host; a null handle (and an error line) when the unit has none or it is gone.
    engine::RoutineHandle StartCor(engine::Routine routine);
    void StopCor(engine::RoutineHandle handle);
    // Runs `action` after `seconds` of real time (the game's time scale does not matter).
    engine::RoutineHandle Wait(float seconds, std::function<void()> action);
    static engine::Routine CorWait(float seconds, std::function<void()> action);
    // Hands `action` to the main thread; safe from any thread while the unit lives. An action
    // still queued when the unit goes is dropped.
    void CallInMainThread(std::function<void()> action);

    const AdsType adsType;

protected:
    engine::Ref<engine::Component> coroutinePlayer;
    services::IMainThreadExecutor* mainThreadExecutor = nullptr;

private:
    engine::Lifetime _life;
};

} // namespace ads
