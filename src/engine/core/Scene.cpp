/*
 * Holds the object trees of a running world and moves their components through start, update and
 * destruction. A World keeps one replaceable active scene and one persistent scene; lookups and
 * update passes visit the active one first. Starts and destructions are queued as references and
 * handled in batches by RunStarts and FlushDestroyed, so callbacks can queue more work without
 * disturbing the batch being processed. Components receive updates only after RunStarts has marked
 * them started.
 */
#include "engine/core/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <algorithm>

namespace engine {

namespace {
World* g_world = nullptr;
} // namespace

Scene::~Scene() {
    // Roots are torn down in reverse order so that later objects, which may refer to earlier ones, go first.
    while (!_roots.empty()) _roots.pop_back();
}

// Takes ownership of a non-null object. Whether it was live and active is read before its parent
// and scene change, because RefreshLifecycle needs the earlier state to compare with. With three
// roots, index 1 inserts before the second, while -1 or 3 appends.
Object* Scene::AddRoot(std::unique_ptr<Object> object, int index) {
    Object* raw = object.get();
    const bool was = raw->IsLive() && raw->ActiveInHierarchy();
    raw->_parent = nullptr;
    raw->_scene = this;
    if (index < 0 || index >= static_cast<int>(_roots.size()))
        _roots.push_back(std::move(object));
    else
        _roots.insert(_roots.begin() + index, std::move(object));
    raw->RefreshLifecycle(was);
    return raw;
}

// For "/A/B/C" the root name is "A" and "B/C" goes to FindChild. Several roots may share a name,
// so a failed search below one moves on to the next. "A/" leaves no rest and returns the root
// itself.
Object* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& r : _roots) {
        if (r->Name() != rootName) continue;
        if (rest.empty()) return r.get();
        if (Object* found = r->FindChild(rest)) return found;
    }
    return nullptr;
}

std::vector<Object*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (const auto& r : _roots)
        r->Walk(
            [&](Object& o) {
                if (o.CompareTag(tag) && !o.IsDestroying()) out.push_back(&o);
            },
            false);
    return out;
}

Object* Scene::FindWithTag(std::string_view tag) const {
    auto all = FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// Worlds form a chain through _previous, and the destructor hands the current world and scheduler
// back along it, so they should end in reverse order of creation. The persistent scene is live
// from the start.
World::World() : _persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
    _previous = g_world;
    g_world = this;
    RoutineScheduler::SetCurrent(&_routines);
    _persistent->_live = true;
}

World::~World() {
    if (_active) {
        for (auto& r : _active->_roots) DestroyImmediate(r.get());
        _active.reset();
    }
    for (auto& r : _persistent->_roots) DestroyImmediate(r.get());
    _persistent.reset();
    // Contexts go after every object that may have used them, newest first.
    auto contexts = std::move(_contexts);
    _contexts.clear();
    while (!contexts.empty()) contexts.pop_back();
    _sceneSetUp = nullptr;
    if (RoutineScheduler::Current() == &_routines) RoutineScheduler::SetCurrent(nullptr);
    g_world = _previous;
    if (g_world) RoutineScheduler::SetCurrent(&g_world->_routines);
}

World* World::Current() { return g_world; }

void World::SetActiveScene(std::unique_ptr<Scene> scene) {
    if (_active) {
        // Disable and destroy the old scene's objects before the new one wakes up.
        std::vector<Object*> roots;
        // The pointers are copied first so that the loop below does not depend on _roots staying
        // unchanged while objects are destroyed.
        for (auto& r : _active->_roots) roots.push_back(r.get());
        for (Object* r : roots) DestroyImmediate(r);
        _active.reset();
    }
    _active = std::move(scene);
    if (!_active) return;
    // Set-up runs before the scene is marked live, and the wake loop below then covers the active
    // roots it added.
    if (_sceneSetUp) _sceneSetUp(*_active);
    _active->_live = true;
    // Wake every root in order; objects created meanwhile wake on their own.
    for (size_t i = 0; i < _active->_roots.size(); ++i) {
        // Indexed, with the size read again each round, because waking an object may add roots and
        // reallocate the vector.
        Object* r = _active->_roots[i].get();
        if (r->ActiveSelf()) r->ActivateComponents();
    }
}

// Moves the whole tree: given a child, it is the child's root that changes scene.
void World::DontDestroyOnLoad(Object* object) {
    World* w = Current();
    if (!w || !object) return;
    Object* root = object->Root();
    if (root->GetScene() == w->_persistent.get()) return;
    auto owned = root->Detach();
    if (!owned) return;
    // Moving between live scenes keeps the life cycle state as it is.
    root->_scene = w->_persistent.get();
    // Added directly rather than through AddRoot, which would call RefreshLifecycle.
    w->_persistent->_roots.push_back(std::move(owned));
}

Object* World::Find(std::string_view path) const {
    if (_active)
        if (Object* o = _active->Find(path)) return o;
    return _persistent->Find(path);
}

std::vector<Object*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    // Active scene results come first, so FindWithTag prefers them over persistent ones.
    if (_active) out = _active->FindAllWithTag(tag);
    auto more = _persistent->FindAllWithTag(tag);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

Object* World::FindWithTag(std::string_view tag) const {
    auto all = FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<Component*> World::FindComponents(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    auto collect = [&](Scene* s) {
        if (!s) return;
        for (auto& r : s->_roots) {
            std::vector<Component*> found;
            r->CollectComponents(type, includeInactive, false, found);
            out.insert(out.end(), found.begin(), found.end());
        }
    };
    collect(_active.get());
    collect(_persistent.get());
    return out;
}

void World::QueueStart(Component* component) { _pendingStart.emplace_back(component); }
void World::QueueDestroy(Object* object) { _pendingDestroy.emplace_back(object); }
void World::QueueDestroy(Component* component) { _pendingComponentDestroy.emplace_back(component); }

void World::RunStarts() {
    // Start may create objects that queue their own Start: those run on the next pass.
    std::vector<Ref<Component>> pending;
    pending.swap(_pendingStart);
    for (auto& ref : pending) {
        Component* c = ref.Get();
        // A component queued twice starts once, as the first entry sets _started.
        if (!c || c->_started || c->_destroying) continue;
        if (!c->IsActiveAndEnabled()) continue; // queued again by its next OnEnable
        // Set before the call, so a Start that throws is not retried and the component still
        // receives updates.
        c->_started = true;
        try {
            c->Start();
        } catch (const std::exception& e) {
            Log::Error("Start of " + c->Type().name + " on '" + ObjectPath(c->GetObject()) + "' failed: " + e.what());
        }
    }
}

// Calls f on components that are enabled and started. Both are gathered up front, but enabling is
// checked again before each call: if A's update disables B, B is skipped in the same pass. Passes
// share _snapshot, so f must not begin another one. A std::exception from one component is logged
// and the rest still run.
template <class F> void World::ForEachLiveComponent(F&& f) {
    // A snapshot: the tree may change while updates run; changes apply to the next pass.
    _snapshot.clear();
    auto collect = [&](Scene* s) {
        if (!s) return;
        for (auto& r : s->_roots)
            r->Walk(
                [&](Object& o) {
                    for (auto& c : o._components)
                        if (c->_enableCalled && c->_started) _snapshot.emplace_back(c.get());
                },
                false);
    };
    collect(_active.get());
    collect(_persistent.get());
    for (auto& ref : _snapshot) {
        Component* c = ref.Get();
        if (!c || !c->_enableCalled || c->_destroying) continue;
        try {
            f(*c);
        } catch (const std::exception& e) {
            Log::Error("Update of " + c->Type().name + " on '" + ObjectPath(c->GetObject()) + "' failed: " + e.what());
        }
    }
}

void World::RunUpdates() {
    ForEachLiveComponent([](Component& c) { c.Update(); });
}

void World::RunLateUpdates() {
    ForEachLiveComponent([](Component& c) { c.LateUpdate(); });
}

// Each round handles components before objects. The 16-round limit stops endless queueing, and
// what remains stays queued for the next call: if 20 components each queue the next from
// OnDestroy, 16 go now and four later.
void World::FlushDestroyed() {
    // Destroying may queue more (OnDestroy destroying others): loop until quiet.
    for (int guard = 0; guard < 16 && (!_pendingDestroy.empty() || !_pendingComponentDestroy.empty()); ++guard) {
        std::vector<Ref<Component>> comps;
        comps.swap(_pendingComponentDestroy);
        for (auto& ref : comps) {
            Component* c = ref.Get();
            if (!c) continue;
            Object* o = c->GetObject();
            if (c->_enableCalled) {
                // Cleared before the callback, so an update pass already under way skips this
                // component.
                c->_enableCalled = false;
                try {
                    c->OnDisable();
                } catch (const std::exception& e) {
                    Log::Error(std::string("OnDisable failed: ") + e.what());
                }
            }
            // OnDestroy pairs with waking: a component that never awoke is removed without it.
            if (c->_awoken) {
                try {
                    c->OnDestroy();
                } catch (const std::exception& e) {
                    Log::Error(std::string("OnDestroy failed: ") + e.what());
                }
            }
            auto& list = o->_components;
            // Erasing the owning pointer frees the component, so c must not be used after this.
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<Ref<Object>> objs;
        objs.swap(_pendingDestroy);
        for (auto& ref : objs)
            if (Object* o = ref.Get()) DestroyImmediate(o);
    }
}

} // namespace engine
