#pragma once
// Where the sandbox SDKs appear on desktop: a topmost canvas of its own, above every canvas of the
// game, on a scene object that outlives scene changes (one per engine, made on first use). It
// draws the full-screen test ads (a frame labelled "Test ad" with the network, the format, a
// countdown and a close button), the banner strips at the real banner height and the consent
// form, and it advances the sandbox clock of the SDK workers each frame.
//
// Everything here runs on the main thread; the SDKs report what happens on their workers.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
class Text;
} // namespace engine

namespace sdk {

class SandboxWorker;

class SandboxStage : public engine::Component {
    BV_COMPONENT(SandboxStage, engine::Component)
public:
    static constexpr const char* kObjectName = "SandboxSdkStage";
    // Above the game's canvases and the in-house ad windows.
    static constexpr int kSortingOrder = 30000;

    // The stage of `world`: found on its persistent scene, made there when missing.
    static SandboxStage* Of(engine::World& world);
    // The stage of `world` when one was made, else null.
    static SandboxStage* Find(engine::World& world);

    // The worker's clock moves with this stage's frames from now on.
    void Attach(const std::shared_ptr<SandboxWorker>& worker);

    struct FullscreenAd {
        std::string network; // "Admob"
        std::string format;  // "Interstitial"
        bool rewarded = false;
        double lengthSeconds = 5;
        double closableAfter = 5;
        bool closesItself = false;
        bool losesWindow = false;
        std::function<void()> onRewardEarned; // once, when a rewarded ad has run its length
        std::function<void()> onClosed;       // once, when the player closes it (or it ends itself)
    };
    // Opens the ad window on top of everything; a second one replaces none (it waits its turn:
    // false, nothing opened).
    bool OpenFullscreen(FullscreenAd ad);
    [[nodiscard]] bool IsFullscreenOpen() const;
    // Seconds until the close button appears, 0 once it is there; -1 without an ad.
    [[nodiscard]] double SecondsToClosable() const;
    // The close button's press, for tests and tools (false when it is not offered yet).
    bool PressClose();

    // A labelled strip of `heightPx` screen pixels across the screen's width, at the top or the
    // bottom; returns its id. Hidden strips stay until removed.
    int AddBanner(const std::string& label, int heightPx, bool top);
    void SetBannerVisible(int id, bool visible);
    void RemoveBanner(int id);
    [[nodiscard]] bool IsBannerVisible(int id) const;

    // The consent form; `onChoice` gets "consent", "refuse" (also through the options page) once.
    bool OpenConsentForm(const std::string& appName, std::function<void(const std::string&)> onChoice);
    [[nodiscard]] bool IsConsentFormOpen() const;
    // The buttons' presses, for tests: "consent", "refuse" or "options".
    bool PressConsentButton(const std::string& which);

    // Whether `object` is part of a window the stage draws (a full-screen ad or the form).
    [[nodiscard]] bool Owns(const engine::Object* object) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Object* MakeWindow(const char* templateName);
    void CloseFullscreen(bool report);
    void OnConsentChoice(const std::string& choice);
    void RaiseFocus(bool focused);
    void TickWindow(float dt);

    std::vector<std::weak_ptr<SandboxWorker>> _workers;
    engine::Ref<engine::Object> _canvas;

    struct Open {
        FullscreenAd ad;
        engine::Ref<engine::Object> window;
        engine::Ref<engine::Text> countdown;
        engine::Ref<engine::Object> closeButton;
        double elapsed = 0;
        bool rewardGiven = false;
    };
    std::unique_ptr<Open> _open;
    std::vector<std::function<void()>> _afterFrame;

    struct Banner {
        int id = 0;
        engine::Ref<engine::Object> strip;
    };
    std::vector<Banner> _banners;
    int _nextBanner = 1;

    engine::Ref<engine::Object> _form;
    std::function<void(const std::string&)> _onChoice;
    std::vector<engine::Subscription> _formButtons;
    engine::Subscription _closeClick;
};

} // namespace sdk
