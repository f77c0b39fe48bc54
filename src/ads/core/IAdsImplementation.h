#pragma once
// The contract every ad network adapter keeps; the ad service sees nothing else of a network.
//
// - Network callbacks may arrive on other threads: an adapter hands each of them to the main
//   thread (IMainThreadExecutor) before it touches its state or calls a callback or event.
// - IsReadyForShow is false for every type before Init and for every type Init was not given.
// - Callers ask for a show only after the adapter reported the type ready.
// - There is no app-open show request: an adapter with app-open ads shows them itself, honours
//   AppOpen_IsPaused and raises AppOpen_OnBeforeShow / AppOpen_OnAfterClose around each one.
//   Adapters without them answer false to AppOpen_IsPaused, ignore the setter, never raise the events.
#include "ads/core/AdsTypes.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ads {

using BoolCallback = std::function<void(bool)>; // may be empty
using Callback = std::function<void()>;         // may be empty

class IAdsImplementation {
public:
    virtual ~IAdsImplementation() = default;

    // Short network name for logs and the cheat panel ("Admob").
    [[nodiscard]] virtual std::string ImplId() const = 0;
    // Free text with the SDK version, for the cheat panel.
    [[nodiscard]] virtual std::string Description() const = 0;
    // Key the remote priority list names; lower case, unique per adapter.
    [[nodiscard]] virtual std::string PriorityId() const = 0;
    // Starts the network and prepares units for these types only; returns at once. Called once.
    virtual void Init(const std::vector<AdsType>& adsTypes) = 0;
    // When the ad ends the callback runs once: true when the reward was earned.
    virtual void ShowReward(BoolCallback closeCallback) = 0;
    virtual void ShowRewardedInterstitial(BoolCallback closeCallback) = 0;
    // The callback runs once when the interstitial ends or fails to open.
    virtual void ShowInterstitial(Callback closeCallback) = 0;
    virtual void ShowBanner() = 0;
    // Hides the banner without discarding it.
    virtual void HideBanner() = 0;
    // Screen pixels of the banner on screen; (0, 0) when none is shown.
    [[nodiscard]] virtual engine::Vec2 GetBannerSize() const = 0;
    [[nodiscard]] virtual bool AppOpen_IsPaused() const = 0;
    virtual void SetAppOpen_IsPaused(bool paused) = 0;
    virtual engine::Signal<>& AppOpen_OnBeforeShow() = 0;
    virtual engine::Signal<>& AppOpen_OnAfterClose() = 0;
    [[nodiscard]] virtual bool IsReadyForShow(AdsType adsType) const = 0;
    // An ad of the type is on screen now (a banner: told to show and not hidden since).
    [[nodiscard]] virtual bool IsExecutionNow(AdsType adsType) const = 0;
    // Releases network subscriptions.
    virtual void Dispose() = 0;
    // True for the studio's own adapters (cross-promotion, backfill): their ads are not network ads,
    // so they are initialised first and never count as a real ad being ready.
    [[nodiscard]] virtual bool IsInHouse() const { return false; }
};

using ImplPtr = std::shared_ptr<IAdsImplementation>;
using ImplList = std::vector<ImplPtr>;

// The adapter's class name without namespaces ("BackFillImplementation"), for messages.
[[nodiscard]] std::string ImplementationClassName(const IAdsImplementation& implementation);

} // namespace ads
