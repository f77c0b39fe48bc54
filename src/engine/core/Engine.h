#pragma once
// Engine: owns the platform facilities, the world, the resources and the frame loop.
// One engine is current at a time; the static facades (Time, Input, Screen, Application,
// PlayerPrefs, SceneManager) reach it through Engine::Get().
//
// Frame order: time -> input -> UI events -> host messages -> Start -> Update -> routines -> LateUpdate ->
// deferred destruction -> scene changes -> drawing -> store commit -> posted main-thread work.
#include "engine/core/HostMessenger.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/input/Input.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/Device.h"
#include "engine/platform/FontEngine.h"
#include "engine/platform/GalleryExport.h"
#include "engine/platform/HostChannel.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Image.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/RenderDevice.h"
#include "engine/platform/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Resources;
class World;
class SceneManager;
class Renderer;
class Settings;
class EventSystem;

// Everything the engine needs from the platform. Null facilities are allowed where a test does not
// need them (no renderer: nothing is drawn; no store: preferences are not kept).
struct Platform {
    // Released after everything else (for example the SDL library itself): declared first.
    std::shared_ptr<void> keepAlive;
    std::unique_ptr<IRenderDevice> render;
    std::unique_ptr<IWindow> window;
    std::unique_ptr<IImageCodec> images;
    std::unique_ptr<IFontEngine> fonts;
    std::unique_ptr<IAudioDevice> audio;
    std::unique_ptr<IKeyValueStore> store;
    std::unique_ptr<IHttpClient> http;
    std::unique_ptr<IDeviceInfo> device;
    std::unique_ptr<IReachability> reachability;
    std::unique_ptr<IAddressOpener> opener;
    std::unique_ptr<IPermissions> permissions;
    std::unique_ptr<IHostChannel> host; // none: the game is not embedded
    std::unique_ptr<IGalleryExport> gallery;
};

struct EngineOptions {
    std::string assetsRoot;  // packaged assets folder
    std::string overlayRoot; // files here replace packaged ones (optional)
    std::string dataFolder;  // persistent data folder (store, pictures)
    bool headless = false;
    bool developmentBuild = true; // editor-only log lines and developer facilities
};

class Engine {
public:
    Engine(EngineOptions options, Platform platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* TryGet();

    // One frame of `dt` real seconds.
    void Step(float dt);
    // Runs frames with the real clock until Quit (windowed play).
    void Run();
    void Quit() { _quit = true; }
    [[nodiscard]] bool QuitRequested() const { return _quit; }
    // Asks every engine of the process to quit at its next frame, as Quit does (the store is
    // flushed on the way out). Safe from a signal handler and from any thread: it only sets a flag.
    static void RequestQuitFromAnyThread();

    [[nodiscard]] const EngineOptions& Options() const { return _options; }
    [[nodiscard]] Platform& Facilities() { return _platform; }
    [[nodiscard]] World& GetWorld() { return *_world; }
    [[nodiscard]] Resources& GetResources() { return *_resources; }
    [[nodiscard]] SceneManager& Scenes() { return *_scenes; }
    [[nodiscard]] Renderer& GetRenderer() { return *_renderer; }
    [[nodiscard]] Settings& GetSettings() { return *_settings; }
    [[nodiscard]] EventSystem& Events() { return *_events; }
    [[nodiscard]] InputState& InputStateRef() { return _input; }
    // The hosting page or process: calls out and the messages it sends (delivered after input).
    [[nodiscard]] HostMessenger& Host() { return _host; }
    [[nodiscard]] Vec2i ScreenSize() const;
    // Headless runs: the size of the output surface (the autoplay tool's --size).
    void SetScreenSize(Vec2i size);

    // Work to run on the main thread at the end of the frame; safe from any thread. Dropped once
    // the engine is being taken down.
    void Post(std::function<void()> work) { _mainQueue->Post(std::move(work)); }
    // The queue behind Post, for a poster that may outlive the engine (the main-thread executor):
    // after the engine it refuses work instead of being gone.
    [[nodiscard]] const std::shared_ptr<MainThreadQueue>& MainQueue() const { return _mainQueue; }
    // The window gained (true) or lost (false) focus.
    [[nodiscard]] Signal<bool>& OnFocus() { return _onFocus; }
    // The app was paused (true) or resumed (false); the store is flushed before a pause is raised
    // and again after it, so what its listeners store is on disk too.
    [[nodiscard]] Signal<bool>& OnPause() { return _onPause; }
    // The app is about to quit (a quit request, a quit signal, or the engine going away): raised once,
    // while the world is still there, before the store's last flush and before the pictures being
    // written are waited for. The last moment to store what the player did.
    [[nodiscard]] Signal<>& OnQuit() { return _onQuit; }

    [[nodiscard]] bool HasFocus() const { return _focused; }
    // Frames are drawn unless this is off; everything else still steps. The autoplay tool turns it
    // off and draws only the frames it shoots.
    void SetDrawing(bool on) { _drawing = on; }
    [[nodiscard]] bool Drawing() const { return _drawing; }
    // Nothing is drawn while the window is hidden or the app is in the background.
    [[nodiscard]] bool Visible() const { return _visible && !_paused; }
    // The last frame had no input, drew nothing new and left no posted work: a still screen.
    [[nodiscard]] bool LastFrameStill() const { return _lastFrameStill; }
    // Different for every engine made in this process: state kept in statics for one engine (the
    // global sound pause) tells a later engine apart, even one at the same address.
    [[nodiscard]] uint64_t Serial() const { return _serial; }

private:
    void HandleSystemEvents(const std::vector<struct RawEvent>& events);
    void RaiseQuit();
    EngineOptions _options;
    Platform _platform;
    std::unique_ptr<Resources> _resources;
    std::unique_ptr<World> _world;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<Settings> _settings;
    std::unique_ptr<EventSystem> _events;
    InputState _input;
    HostMessenger _host;
    Vec2i _headlessSize{1080, 1920};
    bool _quit = false;
    bool _focused = true;
    bool _drawing = true;
    bool _visible = true;
    bool _paused = false;
    bool _lastFrameStill = false;
    std::shared_ptr<MainThreadQueue> _mainQueue = std::make_shared<MainThreadQueue>();
    Signal<bool> _onFocus;
    Signal<bool> _onPause;
    Signal<> _onQuit;
    bool _quitRaised = false;
    Engine* _previous = nullptr;
    uint64_t _serial = 0;
};

// Screen facts of the current engine (pixels; safe area origin bottom-left).
class Screen {
public:
    [[nodiscard]] static int Width();
    [[nodiscard]] static int Height();
    [[nodiscard]] static float Dpi();
    [[nodiscard]] static RectF SafeArea();
};

// Application facade: quitting, addresses, folders, platform checks.
class Application {
public:
    static void Quit();
    // Opens https:, http:, market: and appmarket: addresses only.
    static bool OpenURL(const std::string& address);
    [[nodiscard]] static std::string PersistentDataPath();
    [[nodiscard]] static bool IsDevelopmentBuild();
    [[nodiscard]] static bool IsHeadless();
    [[nodiscard]] static std::string SystemLanguage();
};

// The per-user key-value store of the current engine.
class PlayerPrefs {
public:
    [[nodiscard]] static int GetInt(const std::string& key, int defaultValue = 0);
    [[nodiscard]] static float GetFloat(const std::string& key, float defaultValue = 0);
    [[nodiscard]] static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    [[nodiscard]] static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
};

} // namespace engine
