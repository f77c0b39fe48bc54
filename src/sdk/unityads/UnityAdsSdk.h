#pragma once
// The Unity Ads SDK as the Unity Ads adapter calls it: one initialisation with a game id, loads
// and shows of full-screen placements with their listeners, and one banner. Written from what the
// adapter needs; on a device it sits over the real SDK, on desktop over the sandbox.
//
// Initialisation notifications, load and show listeners and banner callbacks arrive on a thread of
// the SDK, never on the caller's. Everything else is called on the main thread.
#include <functional>
#include <string>

namespace sdk::unityads {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class ShowCompletionState { Skipped, Completed, Unknown };
enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

[[nodiscard]] const char* InitializationErrorName(InitializationError error);
[[nodiscard]] const char* LoadErrorName(LoadError error);
[[nodiscard]] const char* ShowErrorName(ShowError error);

struct InitializationListener {
    std::function<void()> complete;
    std::function<void(InitializationError, std::string message)> failed;
};

struct LoadListener {
    std::function<void(std::string placementId)> loaded;
    std::function<void(std::string placementId, LoadError, std::string message)> failed;
};

struct ShowListener {
    std::function<void(std::string placementId)> started;
    std::function<void(std::string placementId)> clicked;
    std::function<void(std::string placementId, ShowError, std::string message)> failed;
    std::function<void(std::string placementId, ShowCompletionState)> completed;
};

struct BannerLoadOptions {
    std::function<void()> loaded;
    std::function<void(std::string message)> failed;
};

struct BannerShowOptions {
    std::function<void()> clicked;
    std::function<void()> shown;
    std::function<void()> hidden;
};

class IUnityAdsSdk {
public:
    virtual ~IUnityAdsSdk() = default;
    [[nodiscard]] virtual std::string Version() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, InitializationListener listener) = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    virtual void Load(const std::string& placementId, LoadListener listener) = 0;
    virtual void Show(const std::string& placementId, ShowListener listener) = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void LoadBanner(const std::string& placementId, BannerLoadOptions options) = 0;
    virtual void ShowBanner(const std::string& placementId, BannerShowOptions options) = 0;
    virtual void HideBanner(bool destroy) = 0;
    // No callback runs after this returns (called by the owner of the callbacks before it goes).
    virtual void Shutdown() = 0;
};

} // namespace sdk::unityads
