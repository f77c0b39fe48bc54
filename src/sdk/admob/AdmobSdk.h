#pragma once
// The Google ad network's SDK as the Admob adapter calls it: the global request configuration, the
// one start, loads of the full-screen formats and of a banner view, and the application-state
// notifier. Written from what the adapter needs; on a device it sits over the real SDK, on desktop
// over the sandbox.
//
// Load completions and ad events arrive on a thread of the SDK, never on the caller's. Everything
// else is called on the main thread. An ad's events are set (subscribed) and cleared as a whole.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk::admob {

struct AdError {
    int code = 0;
    std::string message;
};
using MaybeAdError = std::optional<AdError>;

// One request: its extras ("npa" = "1", "max_ad_content_rating" = "G").
struct AdRequest {
    std::map<std::string, std::string> extras;
};

struct RequestConfiguration {
    std::optional<bool> tagForChildDirectedTreatment; // unset: the SDK's default
    std::vector<std::string> testDeviceIds;
};

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen };
[[nodiscard]] const char* AdFormatName(AdFormat format);

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class Orientation { Portrait, Landscape };
enum class AppState { Background, Foreground };
[[nodiscard]] const char* AppStateName(AppState state);

// Screen pixels.
struct AdSize {
    int width = 0;
    int height = 0;
};

struct FullscreenEvents {
    std::function<void()> opened;
    std::function<void(AdError)> failedToOpen;
    std::function<void()> closed;
};

class IFullscreenAd {
public:
    virtual ~IFullscreenAd() = default;
    [[nodiscard]] virtual bool CanShowAd() const = 0;
    // `onUserEarnedReward` is used by the rewarded formats only.
    virtual void Show(std::function<void()> onUserEarnedReward = {}) = 0;
    virtual void SetEvents(FullscreenEvents events) = 0;
    virtual void ClearEvents() = 0;
    virtual void Destroy() = 0;
};
using FullscreenAdPtr = std::shared_ptr<IFullscreenAd>;

struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(AdError)> loadFailed;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void()> paid;
};

class IBannerView {
public:
    virtual ~IBannerView() = default;
    virtual void SetEvents(BannerEvents events) = 0;
    // Clears the loaded and load-failed events only.
    virtual void ClearLoadEvents() = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    [[nodiscard]] virtual int WidthInPixels() const = 0;
    [[nodiscard]] virtual int HeightInPixels() const = 0;
};
using BannerViewPtr = std::shared_ptr<IBannerView>;

using LoadCallback = std::function<void(FullscreenAdPtr, MaybeAdError)>;

class IAdmobSdk {
public:
    virtual ~IAdmobSdk() = default;
    [[nodiscard]] virtual std::string Version() const = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    // The orientation matters to the app-open format only.
    virtual void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded,
                      Orientation orientation = Orientation::Portrait) = 0;
    [[nodiscard]] virtual AdSize AnchoredAdaptiveBannerSize(int widthPixels) const = 0;
    virtual BannerViewPtr CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    // The app came to the foreground or went to the background; one listener (empty: none).
    virtual void SetAppStateListener(std::function<void(AppState)> listener) = 0;
    // No callback runs after this returns (called by the owner of the callbacks before it goes).
    virtual void Shutdown() = 0;
};

} // namespace sdk::admob
