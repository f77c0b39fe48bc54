/*
 * Builds the world, scenes, renderer and settings on top of the given platform facilities, steps
 * them frame by frame and takes them down in dependency order. Run measures real time and calls
 * Step until a quit is asked for; Step feeds input, runs the component phases, then draws and
 * drains posted work. g_engine holds the current engine, and the static facades at the end look it
 * up on each call, so they throw std::logic_error while there is none. Run and the destructor
 * share RaiseQuit, which raises the quit signal once.
 */
#include "engine/core/Engine.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/Device.h"
#include "engine/platform/FontEngine.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Image.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/RenderDevice.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace engine {

namespace {
Engine* g_engine = nullptr;
uint64_t g_engineSerial = 0;
} // namespace

Engine::Engine(EngineOptions options, Platform platform)
    : _options(std::move(options)), _platform(std::move(platform)), _host(_platform.host.get()) {
    // Counted up before use, so the first engine gets 1 and a later one gets a number not used
    // before.
    _serial = ++g_engineSerial;
    // Engines can nest: the one that was current is kept here and becomes current again in the
    // destructor.
    _previous = g_engine;
    g_engine = this;
    Log::SetEditorLinesEnabled(_options.developmentBuild);
    Time::Reset();
    // Resources come first because the settings, the scene manager and the renderer are built with
    // a reference to them; the scene manager needs the world as well.
    _resources = std::make_unique<Resources>(_options.assetsRoot, _options.overlayRoot);
    _resources->SetCodecs(_platform.images.get(), _platform.audio.get(), _platform.fonts.get());
    _settings = std::make_unique<Settings>(*_resources);
    _world = std::make_unique<World>();
    _scenes = std::make_unique<SceneManager>(*_resources, *_world);
    _renderer =
        std::make_unique<Renderer>(_platform.render.get(), _platform.fonts.get(), _platform.images.get(), *_resources);
    _events = std::make_unique<EventSystem>();
    if (_platform.device) {
        const float dpi = _platform.device->Facts().dpi;
        // A drag starts after 8 pixels at 160 dpi, scaled with the density but at least 12: 480
        // dpi gives 24, while 160 dpi would give 8 and is raised to 12.
        _events->dragThreshold = std::max(12.f, dpi / 160.f * 8.f);
    }
    if (_platform.render) _headlessSize = _platform.render->OutputSize();
    // A kill while a picture was written leaves its temporary file; nothing else would remove it.
    if (_platform.images && !_options.dataFolder.empty())
        if (const int n = _platform.images->RemoveStaleTemporaryFiles(_options.dataFolder))
            Log::Info("Removed " + std::to_string(n) + " unfinished picture file(s) from " + _options.dataFolder);
}

Engine::~Engine() {
    // Has to come while the world still exists, as RaiseQuit does nothing without one. After a
    // finished Run the signal has been raised already and this call returns at once.
    RaiseQuit();
    if (_renderer) _renderer->FinishCaptures();
    // Pictures being written report back through Post: run what arrived. Anything later is
    // dropped: it would run against objects that are going now.
    _mainQueue->Drain();
    _mainQueue->Close();
    _world.reset(); // components may use the store and resources while they go
    _scenes.reset();
    // Flushed after the world and the scenes are gone, so values stored by components on their way
    // out are written too.
    if (_platform.store) _platform.store->Flush();
    // The renderer was given raw pointers to the render device, fonts and images and a reference
    // to the resources, and the resources hold the codecs: users go before what they use.
    _renderer.reset();
    _resources.reset();
    _platform.audio.reset();
    _platform.fonts.reset();
    _platform.render.reset();
    _platform.window.reset();
    _platform.images.reset();
    // If a newer engine is current, it stays current.
    if (g_engine == this) g_engine = _previous;
}

Engine& Engine::Get() {
    if (!g_engine) throw std::logic_error("no engine is running");
    return *g_engine;
}

Engine* Engine::TryGet() { return g_engine; }

Vec2i Engine::ScreenSize() const {
    // With a render device its output size wins, and a size given to SetScreenSize has no effect
    // on the result.
    if (_platform.render) return _platform.render->OutputSize();
    return _headlessSize;
}

void Engine::SetScreenSize(Vec2i size) { _headlessSize = size; }

void Engine::HandleSystemEvents(const std::vector<RawEvent>& events) {
    for (const RawEvent& e : events) {
        switch (e.type) {
        case RawEvent::Type::Quit:
            _quit = true;
            break;
        case RawEvent::Type::FocusGained:
        case RawEvent::Type::FocusLost: {
            // Focus is only recorded and announced. Visible looks at hiding and pausing, so a
            // window without focus is still drawn.
            _focused = e.type == RawEvent::Type::FocusGained;
            _onFocus.Raise(_focused);
            break;
        }
        case RawEvent::Type::Paused:
        case RawEvent::Type::Resumed: {
            const bool paused = e.type == RawEvent::Type::Paused;
            // Nothing a child did may be lost if the app is never brought back.
            if (paused && _platform.store) _platform.store->Flush();
            _paused = paused;
            if (!paused) _renderer->InvalidateScreen();
            _onPause.Raise(paused);
            if (paused && _platform.store) _platform.store->Flush();
            break;
        }
        case RawEvent::Type::Hidden:
            _visible = false;
            break;
        case RawEvent::Type::Shown:
            _visible = true;
            _renderer->InvalidateScreen();
            break;
        case RawEvent::Type::Resized:
        case RawEvent::Type::Exposed:
            _renderer->InvalidateScreen();
            break;
        default:
            break;
        }
    }
}

void Engine::Step(float dt) {
    Time::Advance(dt);
    std::vector<RawEvent> events;
    if (_platform.window) events = _platform.window->PollEvents();
    HandleSystemEvents(events);
    _input.BeginFrame(events, ScreenSize());
    _events->Process(*_world, _input.Touches());
    _events->ProcessWheel(*_world, _input.MousePosition(), _input.MouseScrollDelta());
    _host.DeliverWaiting();

    RoutineScheduler& routines = _world->Routines();
    // The scheduler gets this frame's clocks before Start and Update hooks run, since those may
    // start routines ahead of the Tick below.
    routines.SetClocks(Time::FrameCount(), Time::TimeSinceStart(), Time::UnscaledTime());
    _world->RunStarts();
    _world->RunUpdates();
    routines.Tick(Time::FrameCount(), Time::TimeSinceStart(), Time::UnscaledTime());
    _world->RunLateUpdates();
    _world->FlushDestroyed();
    _scenes->ProcessPending();

    const bool draw = _drawing && Visible();
    if (draw) _renderer->DrawFrame(*_world);
    // What a click changed is on screen from now: a press made before it was made on the old screen.
    if (_events->TakeClicked()) _input.IgnorePressesMadeBefore(SteadySeconds());
    if (_platform.store) _platform.store->EndFrame();

    const size_t posted = _mainQueue->Drain();
    // A frame that was not drawn counts as still when it had no events and no posted work. Run
    // uses this to slow down.
    _lastFrameStill = events.empty() && posted == 0 && !(draw && _renderer->LastFrameChanged());
}

namespace {
// Set by a quit request from outside the frame loop (a signal); read at the start of each frame.
std::atomic<bool> g_quitRequested{false};
// A signal handler may interrupt a thread at any point; an atomic built on a lock could then wait
// for a lock that this same thread holds.
static_assert(std::atomic<bool>::is_always_lock_free, "the quit flag is set from signal handlers");
} // namespace

// Relaxed order is enough because no other data is handed over with the flag. Nothing resets it,
// so each Run in the process ends at its next check.
void Engine::RequestQuitFromAnyThread() { g_quitRequested.store(true, std::memory_order_relaxed); }

void Engine::Run() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int stillFrames = 0;
    while (!_quit && !g_quitRequested.load(std::memory_order_relaxed)) {
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // After a stall of 3 seconds the next frame advances by 0.1.
        dt = std::min(dt, 0.1f); // a stall (window drag, breakpoint) is not a time jump
        Step(dt);
        // One frame that is not still sets the count back to zero. The slow path below starts with
        // the 31st still frame in a row, about half a second at 16 ms each.
        stillFrames = _lastFrameStill ? stillFrames + 1 : 0;
        // A still screen (for half a second) steps ten times a second, at once again on input;
        // time and routines go on at that rate and the first change brings full speed back.
        if (stillFrames > 30 && _platform.window) {
            _platform.window->WaitForEvent(100);
            continue;
        }
        // The renderer waits for vsync where it can; otherwise cap near 60 frames per second.
        const auto spent = Clock::now() - now;
        // A frame that took 5 ms sleeps about 11 more; one that took 15 ms or longer goes straight
        // on.
        if (spent < std::chrono::milliseconds(15)) std::this_thread::sleep_for(std::chrono::milliseconds(16) - spent);
    }
    // Raised before the flush, so what the quit listeners store is written as well.
    RaiseQuit();
    if (_platform.store) _platform.store->Flush();
}

void Engine::RaiseQuit() {
    if (_quitRaised || !_world) return;
    // Set before raising, so a listener that leads back here does not raise the signal a second
    // time.
    _quitRaised = true;
    _onQuit.Raise();
}

// --- facades ----------------------------------------------------------------------------------

int Screen::Width() { return Engine::Get().ScreenSize().x; }
int Screen::Height() { return Engine::Get().ScreenSize().y; }
float Screen::Dpi() {
    auto& d = Engine::Get().Facilities().device;
    return d ? d->Facts().dpi : 160.f;
}
RectF Screen::SafeArea() {
    auto& d = Engine::Get().Facilities().device;
    RectF r = d ? d->Facts().safeArea : RectF{};
    // No device, or a device reporting an empty area, means the whole screen: an output of 1080 by
    // 1920 gives {0, 0, 1080, 1920}.
    if (r.w <= 0 || r.h <= 0) {
        const Vec2i s = Engine::Get().ScreenSize();
        r = {0, 0, static_cast<float>(s.x), static_cast<float>(s.y)};
    }
    return r;
}

// Only sets the flag that Run checks between frames, so the current frame is finished first.
void Application::Quit() { Engine::Get().Quit(); }

bool Application::OpenURL(const std::string& address) {
    auto& opener = Engine::Get().Facilities().opener;
    if (!opener) {
        Log::Error("No address opener: can't open " + address);
        return false;
    }
    return opener->Open(address);
}

std::string Application::PersistentDataPath() { return Engine::Get().Options().dataFolder; }
bool Application::IsDevelopmentBuild() { return Engine::Get().Options().developmentBuild; }
bool Application::IsHeadless() { return Engine::Get().Options().headless; }
std::string Application::SystemLanguage() {
    auto& d = Engine::Get().Facilities().device;
    return d ? d->Facts().locale : std::string("en-US");
}

namespace {
// Null when the platform has no store: the PlayerPrefs reads then give the caller's default,
// HasKey gives false, and writes do nothing.
IKeyValueStore* Store() { return Engine::Get().Facilities().store.get(); }
} // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) {
    auto* s = Store();
    return s ? s->GetInt(key, def) : def;
}
float PlayerPrefs::GetFloat(const std::string& key, float def) {
    auto* s = Store();
    return s ? s->GetFloat(key, def) : def;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    auto* s = Store();
    return s ? s->GetString(key, def) : def;
}
bool PlayerPrefs::HasKey(const std::string& key) {
    auto* s = Store();
    return s && s->HasKey(key);
}
void PlayerPrefs::SetInt(const std::string& key, int v) {
    if (auto* s = Store()) s->SetInt(key, v);
}
void PlayerPrefs::SetFloat(const std::string& key, float v) {
    if (auto* s = Store()) s->SetFloat(key, v);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
    if (auto* s = Store()) s->SetString(key, v);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    if (auto* s = Store()) s->DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    if (auto* s = Store()) s->DeleteAll();
}
void PlayerPrefs::Save() {
    // Step also ends a store frame each time; this flushes at once, without waiting for the end of
    // the frame.
    if (auto* s = Store()) s->Flush();
}

} // namespace engine
