/*
 * Keeps what the ad code asked for in public fields that a test can read, and leaves the ending of
 * each ad to the test. Showing a rewarded or interstitial ad counts the call, marks its type as
 * showing and parks the callback; the matching End call clears the mark and then runs that
 * callback on the caller's stack. Readiness is a separate set that no show or end touches, so the
 * test edits it by hand. The audio double stores the latest pause value and the whole sequence of
 * them.
 */
#pragma once
// Helpers shared by the ad library's tests: an adapter the test drives by hand, a sound device that
// records the global pause, and a routine host on a live object.
#include "ads/core/IAdsImplementation.h"
#include "engine/platform/AudioDevice.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace adstest {

// A network adapter under the test's control: the test sets what is ready and ends the ads it was
// asked to show. Counts as a real ad.
class TestAdapter final : public ads::IAdsImplementation {
public:
    TestAdapter(std::string implId, std::string priorityId)
        : _implId(std::move(implId)), _priorityId(std::move(priorityId)) {}

    std::string ImplId() const override { return _implId; }
    std::string Description() const override { return "test adapter"; }
    std::string PriorityId() const override { return _priorityId; }
    void Init(const std::vector<ads::AdsType>& adsTypes) override {
        ++initCalls;
        initTypes = adsTypes;
    }
    // Both rewarded formats park their callback in the same slot, so a second rewarded show before
    // EndReward replaces the first callback, which then never runs.
    void ShowReward(ads::BoolCallback cb) override {
        ++rewardShows;
        showing.insert(ads::AdsType::Reward);
        pendingReward = std::move(cb);
    }
    void ShowRewardedInterstitial(ads::BoolCallback cb) override {
        ++rewardedInterstitialShows;
        showing.insert(ads::AdsType::RewardedInterstitial);
        pendingReward = std::move(cb);
    }
    void ShowInterstitial(ads::Callback cb) override {
        ++interstitialShows;
        showing.insert(ads::AdsType::Interstitial);
        pendingInterstitial = std::move(cb);
    }
    void ShowBanner() override {
        ++bannerShows;
        showing.insert(ads::AdsType::Banner);
    }
    void HideBanner() override {
        ++bannerHides;
        showing.erase(ads::AdsType::Banner);
    }
    // The size follows the showing mark: {1080, 168} after ShowBanner with the default field, {0,
    // 0} again after HideBanner.
    engine::Vec2 GetBannerSize() const override {
        return showing.count(ads::AdsType::Banner) ? bannerSize : engine::Vec2{0, 0};
    }
    bool AppOpen_IsPaused() const override { return appOpenPaused; }
    void SetAppOpen_IsPaused(bool paused) override { appOpenPaused = paused; }
    engine::Signal<>& AppOpen_OnBeforeShow() override { return onBeforeShow; }
    engine::Signal<>& AppOpen_OnAfterClose() override { return onAfterClose; }
    bool IsReadyForShow(ads::AdsType t) const override { return ready.count(t) > 0; }
    bool IsExecutionNow(ads::AdsType t) const override { return showing.count(t) > 0; }
    void Dispose() override {}

    // Ends the rewarded ad on screen with `earned`.
    void EndReward(bool earned) {
        showing.erase(ads::AdsType::Reward);
        showing.erase(ads::AdsType::RewardedInterstitial);
        // The slot is emptied before the call, so a callback that shows another ad can park its
        // own callback without losing it here. A second EndReward with no new show calls nothing.
        auto cb = std::move(pendingReward);
        pendingReward = nullptr;
        if (cb) cb(earned);
    }
    void EndInterstitial() {
        showing.erase(ads::AdsType::Interstitial);
        auto cb = std::move(pendingInterstitial);
        pendingInterstitial = nullptr;
        if (cb) cb();
    }
    // The mark changes before the event is raised, so a listener asking IsExecutionNow already
    // sees the ad on screen. CloseAppOpen keeps the same order.
    void OpenAppOpen() {
        showing.insert(ads::AdsType::AppOpen);
        onBeforeShow.Raise();
    }
    void CloseAppOpen() {
        showing.erase(ads::AdsType::AppOpen);
        onAfterClose.Raise();
    }

    std::set<ads::AdsType> ready;
    std::set<ads::AdsType> showing;
    engine::Vec2 bannerSize{1080, 168};
    bool appOpenPaused = false;
    int initCalls = 0, rewardShows = 0, rewardedInterstitialShows = 0, interstitialShows = 0, bannerShows = 0,
        bannerHides = 0;
    std::vector<ads::AdsType> initTypes;
    ads::BoolCallback pendingReward;
    ads::Callback pendingInterstitial;
    engine::Signal<> onBeforeShow, onAfterClose;

private:
    std::string _implId, _priorityId;
};

// Remembers the global pause; plays nothing.
class PauseRecordingAudio final : public engine::IAudioDevice {
public:
    std::shared_ptr<engine::SoundClip> Decode(const std::vector<uint8_t>&, std::string& error) override {
        error = "no decoding in tests";
        return nullptr;
    }
    engine::ChannelId Play(const engine::SoundClip&, float, bool) override { return -1; }
    void SetVolume(engine::ChannelId, float) override {}
    void Stop(engine::ChannelId) override {}
    bool IsPlaying(engine::ChannelId) const override { return false; }
    // Repeated values are kept: pausing twice gives {true, true}, which shows a redundant call
    // that the flag alone would hide.
    void SetPaused(bool p) override {
        paused = p;
        changes.push_back(p);
    }
    bool paused = false;
    std::vector<bool> changes;
};

// Counts lines, not occurrences: a line holding the text twice adds one.
inline size_t CountLines(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

} // namespace adstest
