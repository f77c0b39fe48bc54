#pragma once
// Loads scenes by name from scenes/<name>.json. Every load replaces the active scene at the end of
// the frame. A background load reads and parses the file on a worker and builds the scene's objects
// on the main thread as soon as the file is parsed (nothing of it runs yet); the scene becomes
// active once activation is allowed, so that frame only wakes it.
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Resources;
class World;
class Scene;
struct BuiltScene;

class AsyncOperation {
public:
    // While false, a finished load waits; the scene appears once it is set to true.
    bool allowSceneActivation = true;
    [[nodiscard]] bool IsDone() const { return _done; }
    // 0..0.9 while reading, 0.9 while waiting for activation, 1 when done (as loaders show it).
    [[nodiscard]] float Progress() const { return _done ? 1.f : (_parsed ? 0.9f : 0.f); }
    [[nodiscard]] const std::string& SceneName() const { return _name; }

private:
    friend class SceneManager;
    std::string _name;
    std::future<Json> _document;
    std::shared_ptr<BuiltScene> _built; // objects made, not live
    std::string _error;
    bool _parsed = false;
    bool _announce = false; // built at the last frame: OnSceneBuilt is raised at the next
    bool _done = false;
};

class SceneManager {
public:
    SceneManager(Resources& resources, World& world);
    ~SceneManager();

    // Static facade over the current engine.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    [[nodiscard]] static std::string ActiveSceneName();

    void RequestLoad(const std::string& name);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(const std::string& name);
    // Loads now (tests and boot); returns false after showing the error scene.
    bool LoadNow(const std::string& name);
    // Called by the frame loop after deferred destruction.
    void ProcessPending();

    // What to show when a scene can't be loaded: builds a scene that displays `message`.
    void SetErrorSceneFactory(std::function<std::unique_ptr<Scene>(const std::string& message)> factory);
    // Raised after a scene became active (its name).
    [[nodiscard]] Signal<const std::string&>& OnSceneLoaded() { return _loaded; }
    // Raised once, the frame after a background load built its scene's objects, while it waits
    // for activation (its name): what its objects will need can be made behind the loader then.
    [[nodiscard]] Signal<const std::string&>& OnSceneBuilt() { return _built; }
    [[nodiscard]] const std::string& LastError() const { return _lastError; }
    // Frames that outrun the clock (the autoplay tool draws few of them) would finish a background
    // load at a frame that depends on the machine; with this on, a load whose activation is
    // allowed waits for its worker, so that a run plays the same every time.
    void SetWaitForBackgroundLoads(bool on) { _waitForBackground = on; }

private:
    bool Activate(const std::string& name, const Json& document);
    void ShowError(const std::string& message);
    Resources& _resources;
    World& _world;
    std::string _pendingName;
    std::shared_ptr<AsyncOperation> _async;
    std::function<std::unique_ptr<Scene>(const std::string&)> _errorFactory;
    Signal<const std::string&> _loaded;
    Signal<const std::string&> _built;
    std::string _lastError;
    bool _waitForBackground = false;
};

} // namespace engine
