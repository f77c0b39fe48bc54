#include "engine/core/SceneManager.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace engine {

struct BuiltScene {
    std::unique_ptr<Scene> scene;
    std::vector<std::shared_ptr<SpritePage>> pictures; // decoded ahead for its first frame
};

namespace {
// The pictures a built scene shows at once start decoding on workers, to be ready for its first
// frame. Those of inactive objects (the other lists, the other cities) wait until they are shown:
// decoding every one of them at once would hold them all in memory together.
std::vector<std::shared_ptr<SpritePage>> PrefetchShownPictures(const std::vector<std::unique_ptr<Object>>& roots) {
    std::vector<std::shared_ptr<SpritePage>> pages;
    auto want = [&pages](const std::shared_ptr<Sprite>& sprite) {
        if (!sprite || !sprite->page) return;
        sprite->page->Prefetch();
        pages.push_back(sprite->page);
    };
    for (const auto& root : roots)
        root->Walk(
            [&want](Object& o) {
                for (auto* r : o.GetComponents<SpriteRenderer>()) want(r->sprite);
                for (auto* i : o.GetComponents<Image>()) want(i->sprite);
            },
            false);
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

// Once a scene shows, the pictures of its objects (shown or not) and of those kept across scenes
// count as wanted; the rest, which only the scene before drew, give their textures back now rather
// than after the idle delay, and so do the scaled copies (once the new screen's first frame is
// drawn, which is heavy enough): two screens' pictures are never held at once (the peak of memory).
// What is needed again is decoded when next drawn.
void ReleaseOtherScenesPictures(World& world, Resources& resources) {
    auto mark = [](Object& o) {
        for (auto* r : o.GetComponents<SpriteRenderer>())
            if (r->sprite && r->sprite->page) r->sprite->page->MarkWanted();
        for (auto* i : o.GetComponents<Image>())
            if (i->sprite && i->sprite->page) i->sprite->page->MarkWanted();
    };
    for (Scene* scene : {world.ActiveScene(), world.PersistentScene()})
        if (scene)
            for (const auto& root : scene->Roots()) root->Walk(mark);
    if (resources.ReleaseIdleTextures(0) == 0) return;
    Engine::Get().GetRenderer().ReleaseCachesAfterFrame();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
} // namespace

SceneManager::SceneManager(Resources& resources, World& world) : _resources(resources), _world(world) {}
SceneManager::~SceneManager() {
    if (_async && _async->_document.valid()) _async->_document.wait();
}

void SceneManager::LoadScene(const std::string& name) { Engine::Get().Scenes().RequestLoad(name); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return Engine::Get().Scenes().RequestLoadAsync(name);
}
std::string SceneManager::ActiveSceneName() {
    Scene* s = Engine::Get().GetWorld().ActiveScene();
    return s ? s->Name() : std::string();
}

void SceneManager::RequestLoad(const std::string& name) { _pendingName = name; }

std::shared_ptr<AsyncOperation> SceneManager::RequestLoadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->_name = name;
    const std::string path = _resources.Locate("scenes/" + name + ".json");
    // The file is read and parsed on a worker; objects are built on the main thread.
    op->_document = std::async(std::launch::async, [path, name]() -> Json {
        const std::string file = "scenes/" + name + ".json";
        if (path.empty()) throw LoadError(file, "", "missing scene");
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return ParseJson(text, file);
    });
    _async = op;
    return op;
}

bool SceneManager::LoadNow(const std::string& name) {
    try {
        Json doc = _resources.LoadJson("scenes/" + name + ".json");
        return Activate(name, doc);
    } catch (const LoadError& e) {
        ShowError(e.what());
        return false;
    }
}

void SceneManager::ProcessPending() {
    if (!_pendingName.empty()) {
        std::string name = std::move(_pendingName);
        _pendingName.clear();
        _async.reset(); // a direct load replaces a background one
        LoadNow(name);
        return;
    }
    if (!_async) return;
    AsyncOperation& op = *_async;
    if (!op._parsed && _waitForBackground && op.allowSceneActivation) op._document.wait();
    bool justBuilt = false;
    if (!op._parsed && op._document.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        op._parsed = true;
        justBuilt = true;
        // Built now, while the loader still shows: activation then costs only the wake-up.
        const std::string file = "scenes/" + op._name + ".json";
        try {
            Json doc = op._document.get();
            auto scene = std::make_unique<Scene>(op._name);
            for (auto& r : BuildSceneObjects(doc, file, _resources)) scene->AddRoot(std::move(r)); // not live yet
            auto pictures = PrefetchShownPictures(scene->Roots());
            op._built = std::make_shared<BuiltScene>(BuiltScene{std::move(scene), std::move(pictures)});
            op._announce = true;
        } catch (const LoadError& e) {
            op._error = e.what();
        } catch (const std::exception& e) {
            op._error = file + ": " + e.what();
        }
    }
    if (op._built && !op.allowSceneActivation) {
        if (op._announce && !justBuilt) {
            // A frame of its own, not the one that built the objects.
            op._announce = false;
            _built.Raise(op._name);
            return;
        }
        // Its pictures stay wanted while the loader shows, however long: not given back as idle.
        for (const auto& page : op._built->pictures) page->Prefetch();
        // Those decoded become textures, one a frame, so that its first frame only draws.
        if (IRenderDevice* device = Engine::Get().GetRenderer().Device())
            for (const auto& page : op._built->pictures)
                if (page->UploadIfDecoded(*device)) break;
        return;
    }
    if (!op._parsed || !op.allowSceneActivation) return;
    auto keep = _async;
    _async.reset();
    if (!op._built) {
        ShowError(op._error);
    } else {
        _world.SetActiveScene(std::move(op._built->scene));
        op._built.reset();
        ReleaseOtherScenesPictures(_world, _resources);
        Log::Info("Scene '" + op._name + "' loaded");
        _loaded.Raise(op._name);
    }
    op._done = true;
}

bool SceneManager::Activate(const std::string& name, const Json& document) {
    const std::string file = "scenes/" + name + ".json";
    try {
        auto roots = BuildSceneObjects(document, file, _resources);
        PrefetchShownPictures(roots);
        auto scene = std::make_unique<Scene>(name);
        for (auto& r : roots) scene->AddRoot(std::move(r)); // not live yet: nothing runs
        _world.SetActiveScene(std::move(scene));
        ReleaseOtherScenesPictures(_world, _resources);
    } catch (const LoadError& e) {
        ShowError(e.what());
        return false;
    }
    Log::Info("Scene '" + name + "' loaded");
    _loaded.Raise(name);
    return true;
}

void SceneManager::ShowError(const std::string& message) {
    _lastError = message;
    Log::Error("Scene load failed: " + message);
    if (_errorFactory) _world.SetActiveScene(_errorFactory(message));
}

void SceneManager::SetErrorSceneFactory(std::function<std::unique_ptr<Scene>(const std::string&)> factory) {
    _errorFactory = std::move(factory);
}

} // namespace engine
