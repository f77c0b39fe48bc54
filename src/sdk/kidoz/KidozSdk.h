#pragma once
// The Kidoz SDK as the Kidoz adapter calls it: an initialisation with the publisher id and the
// security token, loads without automatic show of an interstitial, a rewarded ad and a banner,
// their shows, and the SDK's events, which every listener subscribes to and unsubscribes from
// itself. Written from what the adapter needs; on a device it sits over the real SDK, on desktop
// over the sandbox.
//
// Events are raised on a thread of the SDK, never on the caller's; each carries a text (may be
// empty). Subscribing and unsubscribing may happen on any thread.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace sdk::kidoz {

enum class BannerPosition { TopLeft, Top, TopRight, BottomLeft, Bottom, BottomRight };

// One event with any number of listeners. A listener removed returns no more once Remove returns
// on the thread that raises; listeners added while raising hear the next raise.
class KidozEvent {
public:
    using Handler = std::function<void(const std::string&)>;
    using Token = uint64_t;

    Token Add(Handler handler);
    void Remove(Token token);
    void Raise(const std::string& text) const;
    [[nodiscard]] size_t Count() const;

private:
    mutable std::recursive_mutex _lock;
    std::map<Token, Handler> _handlers;
    Token _next = 1;
};

struct KidozEvents {
    KidozEvent initSuccess, initError;
    KidozEvent interstitialReady, interstitialLoadFailed, interstitialNoOffers, interstitialOpened, interstitialClosed;
    KidozEvent rewardedReady, rewardedLoadFailed, rewardedNoOffers, rewardedOpened, rewardedClosed,
        rewardedVideoStarted, rewardedDone;
    KidozEvent bannerReady, bannerLoadError, bannerClosed, bannerShowError, bannerNoOffers;
};

class IKidozSdk {
public:
    virtual ~IKidozSdk() = default;
    [[nodiscard]] virtual KidozEvents& Events() = 0;
    virtual void Init(const std::string& publisherId, const std::string& securityToken) = 0;
    virtual void LoadInterstitial(bool autoShow) = 0;
    virtual void ShowInterstitial() = 0;
    virtual void LoadRewarded(bool autoShow) = 0;
    virtual void ShowRewarded() = 0;
    virtual void LoadBanner(bool autoShow, BannerPosition position) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    // No event is raised after this returns (called by the owner of the listeners before it goes).
    virtual void Shutdown() = 0;
};

} // namespace sdk::kidoz
