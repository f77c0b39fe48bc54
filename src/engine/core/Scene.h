#pragma once
// Scene: a named set of root objects. World: the live scenes (the active one and the one that
// outlives scene changes), the deferred destruction list and the per-frame dispatch of updates.
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] const std::vector<std::unique_ptr<Object>>& Roots() const { return _roots; }
    // Takes a root object; it becomes live (its life cycle runs) if the scene is.
    Object* AddRoot(std::unique_ptr<Object> object, int index = -1);
    // "/A/B" or "A/B": first root named A, then its child B. Inactive objects are found too.
    [[nodiscard]] Object* Find(std::string_view path) const;
    // Active objects with the tag, in hierarchy order.
    [[nodiscard]] std::vector<Object*> FindAllWithTag(std::string_view tag) const;
    [[nodiscard]] Object* FindWithTag(std::string_view tag) const;
    [[nodiscard]] bool IsLive() const { return _live; }

private:
    friend class Object;
    friend class World;
    std::string _name;
    std::vector<std::unique_ptr<Object>> _roots;
    bool _live = false;
};

class World {
public:
    World();
    ~World();
    static World* Current();

    [[nodiscard]] Scene* ActiveScene() const { return _active.get(); }
    // The scene whose objects outlive scene changes.
    [[nodiscard]] Scene* PersistentScene() const { return _persistent.get(); }
    // Replaces the active scene: the old one's objects are disabled and destroyed first.
    void SetActiveScene(std::unique_ptr<Scene> scene);
    // Moves a root object into the scene that outlives scene changes.
    static void DontDestroyOnLoad(Object* object);

    // Finds an object by path in the active scene, then in the persistent one.
    [[nodiscard]] Object* Find(std::string_view path) const;
    [[nodiscard]] std::vector<Object*> FindAllWithTag(std::string_view tag) const;
    [[nodiscard]] Object* FindWithTag(std::string_view tag) const;
    // Every component of the type on active objects of the live scenes, hierarchy order.
    [[nodiscard]] std::vector<Component*> FindComponents(const TypeInfo& type, bool includeInactive = false) const;
    template <class T> [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* c : FindComponents(T::StaticType(), includeInactive)) out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T> [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindComponents(T::StaticType(), includeInactive);
        return all.empty() ? nullptr : static_cast<T*>(all.front());
    }

    RoutineScheduler& Routines() { return _routines; }

    // Runs on each scene made active once it is built and before any of its objects wakes (the
    // composition injects the scene's components there, so that no Awake waits for another's).
    void SetSceneSetUp(std::function<void(Scene&)> setUp) { _sceneSetUp = std::move(setUp); }

    // What the layers above keep per world rather than per process (the application's service
    // container), one object per type. Held until the world's objects are gone, then released in
    // reverse order; setting null releases the one held now.
    template <class T> void SetContext(std::shared_ptr<T> context);
    template <class T> [[nodiscard]] T* Context() const;
    // The world's object of type T, default-made the first time it is asked for: state that every
    // instance of a component shares within one engine (never across engines).
    template <class T> T& Shared();

    // Frame passes, in the order the frame loop calls them.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void FlushDestroyed();

    // For Object/Component.
    void QueueStart(Component* component);
    void QueueDestroy(Object* object);
    void QueueDestroy(Component* component);

private:
    template <class F> void ForEachLiveComponent(F&& f);
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Object>> _pendingDestroy;
    std::vector<Ref<Component>> _pendingComponentDestroy;
    std::vector<Ref<Component>> _snapshot;
    RoutineScheduler _routines;
    std::function<void(Scene&)> _sceneSetUp;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> _contexts;
    World* _previous = nullptr;
};

template <class T> void World::SetContext(std::shared_ptr<T> context) {
    const std::type_index key(typeid(T));
    std::shared_ptr<void> old;
    for (auto it = _contexts.begin(); it != _contexts.end(); ++it)
        if (it->first == key) {
            old = std::move(it->second);
            _contexts.erase(it);
            break;
        }
    if (context) _contexts.emplace_back(key, std::move(context));
    old.reset(); // after the slot changed: what goes may look for its successor
}

template <class T> T& World::Shared() {
    if (T* held = Context<T>()) return *held;
    auto made = std::make_shared<T>();
    T& ref = *made;
    SetContext<T>(std::move(made));
    return ref;
}

template <class T> T* World::Context() const {
    for (const auto& [key, value] : _contexts)
        if (key == std::type_index(typeid(T))) return static_cast<T*>(value.get());
    return nullptr;
}

// The current world's shared T (see World::Shared). Outside any engine (nothing runs there) one
// object for the process answers, so callers need no check.
template <class T> T& CurrentWorldShared() {
    static T outsideAnyEngine;
    World* world = World::Current();
    return world ? world->Shared<T>() : outsideAnyEngine;
}

} // namespace engine
