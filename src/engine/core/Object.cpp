/*
 * Keeps the object tree and runs component hooks as objects enter, leave or move within it.
 * Changes of activity or parent follow one pattern: note whether the object was live and active,
 * change the links or flag, then let RefreshLifecycle compare and call hooks only if the answer
 * changed. World transforms are computed on request by walking up the parents, with nothing
 * cached. Cloning builds a detached tree first and joins it to a scene last, so hooks see finished
 * copies. Destruction is queued with the World for live objects and done at once for others.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Life-cycle hooks run user code: an error there ends that hook, not the frame.
template <class F> void Guarded(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of " + c.Type().name + " on '" + ObjectPath(c.GetObject()) +
                   "' failed: " + e.what());
    }
}

// Counter-clockwise with y up: (1, 0) by 90 degrees gives (0, 1). The zero case returns the input
// exactly, without rounding error.
Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * kPi / 180.f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

Object::Object(std::string name) : _name(std::move(name)) {}

Object::~Object() {
    // Children and components go with their owner; their handles read as null from here on.
    _children.clear();
    // Cleared after the children, so this object's own components still exist while its
    // descendants are torn down. No hook is called from here; DestroyImmediate does that
    // beforehand.
    _components.clear();
}

// The tree owns the result and the caller gets a plain pointer. Without a parent or an active
// scene it throws, and the new object is freed on the way out.
Object* Object::Create(std::string name, Object* parent) {
    auto object = std::make_unique<Object>(std::move(name));
    Object* raw = object.get();
    if (parent) {
        parent->Adopt(std::move(object));
    } else {
        World* world = World::Current();
        if (!world || !world->ActiveScene())
            throw std::logic_error("Object::Create without a parent needs an active scene");
        world->ActiveScene()->AddRoot(std::move(object));
    }
    return raw;
}

std::unique_ptr<Object> Object::CreateDetached(std::string name) { return std::make_unique<Object>(std::move(name)); }

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->_parent)
        if (!o->_activeSelf) return false;
    return true;
}

// Only the root carries _scene, so moving a subtree needs no update below its top node, at the
// price of a walk up on each query.
Scene* Object::GetScene() const {
    const Object* o = this;
    while (o->_parent) o = o->_parent;
    return o->_scene;
}

bool Object::IsLive() const {
    Scene* s = GetScene();
    return s && s->IsLive();
}

Object* Object::Root() {
    Object* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Sampled before the flag changes, since RefreshLifecycle can see only the new state. Under an
    // inactive parent both samples are false, so the flag flips and no hook runs.
    const bool was = IsLive() && ActiveInHierarchy();
    _activeSelf = active;
    RefreshLifecycle(was);
}

// The caller passes the state from before its change. A move between two active parents in a scene
// is true before and after, so nothing is disabled and enabled again.
void Object::RefreshLifecycle(bool wasActiveAndLive) {
    const bool now = IsLive() && ActiveInHierarchy();
    if (now == wasActiveAndLive) return;
    if (now)
        ActivateComponents();
    else
        DeactivateComponents();
}

// Sets up this object's components in order, then its children. Each component gets Awake once in
// its life and OnEnable on each activation while it is enabled.
void Object::ActivateComponents() {
    World* world = World::Current();
    // Hooks may add components or children: walk by index and re-check state at each step.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroying) continue;
        if (!c->_awoken) {
            // Set before the call, so a hook that switches the object off and on again doesn't run
            // Awake a second time.
            c->_awoken = true;
            Guarded(*c, "Awake", [&] { c->Awake(); });
        }
        if (!(IsLive() && ActiveInHierarchy())) return; // Awake deactivated us
        // Awake may have disabled the component, or a nested activation may have called OnEnable
        // already. _enableCalled keeps OnEnable and OnDisable in pairs.
        if (c->_enabled && !c->_enableCalled) {
            c->_enableCalled = true;
            Guarded(*c, "OnEnable", [&] { c->OnEnable(); });
            // Re-enabling a component that has started doesn't queue Start again.
            if (!c->_started && world) world->QueueStart(c);
        }
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        Object* child = _children[i].get();
        // A child switched off by its own flag is skipped with its whole subtree; its own
        // SetActive(true) sets it up later.
        if (child->_activeSelf && !child->_destroying) child->ActivateComponents();
        // A child's hook may have deactivated this object, and the remaining children must then
        // stay asleep.
        if (!(IsLive() && ActiveInHierarchy())) return;
    }
}

// The mirror of ActivateComponents. OnDisable goes only to components whose OnEnable was called,
// but routines are stopped on every component, enabled or not.
void Object::DeactivateComponents() {
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_enableCalled) {
            c->_enableCalled = false;
            Guarded(*c, "OnDisable", [&] { c->OnDisable(); });
        }
        c->StopAllRoutines();
    }
    // Children with their own flag off were already shut down when it was cleared or never set up.
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i]->_activeSelf) _children[i]->DeactivateComponents();
}

// Takes this object out of its parent's or scene's list and hands ownership to the caller, with
// both links cleared and no hooks run. Null means no list owns it, as for the root of a template.
// Dropping the result deletes the object.
std::unique_ptr<Object> Object::Detach() {
    std::vector<std::unique_ptr<Object>>* list = nullptr;
    if (_parent)
        list = &_parent->_children;
    else if (_scene)
        list = &_scene->_roots;
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [this](const auto& p) { return p.get() == this; });
    if (it == list->end()) return nullptr;
    std::unique_ptr<Object> self = std::move(*it);
    list->erase(it);
    _parent = nullptr;
    _scene = nullptr;
    return self;
}

// Takes ownership and links the child before running any hook, so Awake already sees its parent
// and scene. An index outside the current children appends: with three children, -1 and 3 go last
// and 1 goes second. `child` must not be null.
void Object::Adopt(std::unique_ptr<Object> child, int index) {
    Object* c = child.get();
    const bool was = c->IsLive() && c->ActiveInHierarchy();
    c->_parent = this;
    c->_scene = nullptr;
    if (index < 0 || index >= static_cast<int>(_children.size()))
        _children.push_back(std::move(child));
    else
        _children.insert(_children.begin() + index, std::move(child));
    c->RefreshLifecycle(was);
}

// The checks come first and change nothing on failure. After them the order matters: read the
// world transform through the old parents, relink, restore the transform, then run hooks.
void Object::SetParent(Object* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // IsChildOf counts the object itself, so this also refuses making an object its own parent.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Can't move '" + Path() + "' under its own descendant '" + parent->Path() + "'");
        return;
    }
    // Read now because Detach clears the link to the scene.
    Scene* scene = GetScene();
    if (!parent && !scene) {
        // Detaching it would leave nobody owning it: the caller's pointer would dangle.
        Log::Error("Can't make '" + Path() + "' a root: its tree belongs to no scene; it stays where it is");
        return;
    }
    const Vec3 worldPos = Position();
    const float worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    const bool was = IsLive() && ActiveInHierarchy();
    std::unique_ptr<Object> self = Detach();
    // Reached for the root of a detached tree, which is owned by a unique_ptr elsewhere and can't
    // be taken from it.
    if (!self) {
        Log::Error("'" + _name + "' belongs to no tree and cannot be re-parented");
        return;
    }
    // Linked by hand rather than through Adopt, which would run hooks before the local transform
    // is corrected.
    if (parent) {
        _parent = parent;
        parent->_children.push_back(std::move(self));
    } else {
        _scene = scene;
        scene->_roots.push_back(std::move(self));
    }
    if (worldPositionStays) {
        // With a world x of 10 and an unrotated parent at 4 with scale 2, the local x becomes 3
        // and a world scale of 1 becomes 0.5. An axis the parent scales to 0 can't be inverted and
        // gets 0.
        if (parent) {
            const Vec3 ps = parent->LossyScale();
            const Vec2 local = parent->InverseTransformPoint(worldPos.XY());
            localPosition = {local.x, local.y, worldPos.z - parent->Position().z};
            localRotation = worldRot - parent->Rotation();
            localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                          ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            localPosition = worldPos;
            localRotation = worldRot;
            localScale = worldScale;
        }
    }
    RefreshLifecycle(was);
}

Object* Object::AddChild(std::unique_ptr<Object> child) {
    if (!child) {
        Log::Error("'" + Path() + "' was given no child to add");
        return nullptr;
    }
    if (child->_parent || child->_scene) {
        // The caller owning it while a tree does too would free it twice.
        Log::Error("'" + child->Path() + "' is in a tree already and can't be added under '" + Path() + "'");
        (void)child.release();
        return nullptr;
    }
    // `child` is known to be a root here, so a cycle means this object sits somewhere in its tree.
    // Letting the unique_ptr delete it on return would delete this object too.
    if (child.get() == this || IsChildOf(child.get())) {
        Log::Error("Can't add '" + child->Path() + "' under its own descendant '" + Path() + "'");
        (void)child.release();
        return nullptr;
    }
    Object* raw = child.get();
    Adopt(std::move(child));
    return raw;
}

// Position among the parent's children or the scene's roots. An object in no list also gives 0, so
// 0 alone doesn't prove it is in one.
int Object::SiblingIndex() const {
    const std::vector<std::unique_ptr<Object>>* list =
        _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Object::SetSiblingIndex(int index) {
    std::vector<std::unique_ptr<Object>>* list = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!list) return;
    // Found before the move, because the search compares pointers and the slot is null afterwards.
    const int from = SiblingIndex();
    auto self = std::move((*list)[from]);
    list->erase(list->begin() + from);
    // Clamped after the removal, so the index is the final position: in A B C D, moving A to 2
    // gives B C A D, and any large index means last. The order changes without hooks.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(self));
}

// An empty path returns this object. Empty parts and "." are skipped, so "/A" and "A" are the
// same, and ".." goes up, giving null above the root. Inactive children match too. There is no
// backtracking: if the first "A" has no "B", "A/B" is null even when a second "A" has one.
Object* Object::FindChild(std::string_view path) const {
    const Object* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = current->_parent;
            continue;
        }
        const Object* next = nullptr;
        for (const auto& c : current->_children)
            if (c->_name == part) {
                next = c.get();
                break;
            }
        current = next;
    }
    return const_cast<Object*>(current);
}

// True for the object itself as well as for its descendants; a null ancestor gives false.
bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* o = this; o; o = o->_parent)
        if (o == ancestor) return true;
    return false;
}

std::string Object::Path() const {
    std::string path;
    for (const Object* o = this; o; o = o->_parent) path = "/" + o->_name + path;
    return path;
}

// Goes through the parent's TransformPoint, which asks for the parent's own Position, and so on up
// to the root. Z is a plain sum, untouched by scale or rotation.
Vec3 Object::Position() const {
    if (!_parent) return localPosition;
    const Vec2 p = _parent->TransformPoint(localPosition.XY());
    return {p.x, p.y, _parent->Position().z + localPosition.z};
}

void Object::SetPosition(Vec3 world) {
    if (!_parent) {
        localPosition = world;
        return;
    }
    const Vec2 local = _parent->InverseTransformPoint(world.XY());
    localPosition = {local.x, local.y, world.z - _parent->Position().z};
}

// Angles add up without wrapping: 350 under 20 gives 370.
float Object::Rotation() const { return _parent ? _parent->Rotation() + localRotation : localRotation; }

// Multiplies scales axis by axis up the tree and ignores rotation in between.
Vec3 Object::LossyScale() const { return _parent ? _parent->LossyScale().Scale(localScale) : localScale; }

// Scales, rotates, then moves. For an object at (5, 0) with scale 2 and rotation 90, the local
// point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec2 Object::TransformPoint(Vec2 local) const {
    const Vec3 s = LossyScale();
    return Position().XY() + Rotate({local.x * s.x, local.y * s.y}, Rotation());
}

// Undoes TransformPoint in reverse order: (5, 2) becomes (0, 2), then (2, 0), then (1, 0). An axis
// with scale 0 gives 0 instead of dividing by it.
Vec2 Object::InverseTransformPoint(Vec2 world) const {
    const Vec3 s = LossyScale();
    const Vec2 v = Rotate(world - Position().XY(), -Rotation());
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0};
}

Component* Object::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("Can't add abstract component type " + type.name + " to '" + Path() + "'");
        return nullptr;
    }
    auto component = type.create();
    Component* c = component.get();
    // Set before Awake, which may ask for its object.
    c->_object = this;
    c->_addedAtRunTime = IsLive();
    _components.push_back(std::move(component));
    // On an inactive or detached object the component is only attached; ActivateComponents sets it
    // up when the object wakes.
    if (IsLive() && ActiveInHierarchy()) {
        c->_awoken = true;
        Guarded(*c, "Awake", [&] { c->Awake(); });
        // Checked again because Awake can disable the component, deactivate the object, or trigger
        // an activation that has already called OnEnable.
        if (c->_enabled && !c->_enableCalled && IsLive() && ActiveInHierarchy()) {
            c->_enableCalled = true;
            Guarded(*c, "OnEnable", [&] { c->OnEnable(); });
            if (World* w = World::Current()) w->QueueStart(c);
        }
    }
    return c;
}

// Returns the first match in the order added, passing over components waiting to be destroyed.
Component* Object::GetComponent(const TypeInfo& type) const {
    for (const auto& c : _components)
        if (!c->_destroying && c->Type().IsA(type)) return c.get();
    return nullptr;
}

// Visits this object, then its children depth-first. An inactive object cuts off its whole subtree
// unless inactive ones are wanted. With `first` set, `out` must start empty, since the search
// stops as soon as it holds anything.
void Object::CollectComponents(const TypeInfo& type, bool includeInactive, bool first,
                               std::vector<Component*>& out) const {
    if (!includeInactive && !_activeSelf) return;
    for (const auto& c : _components) {
        if (!c->_destroying && c->Type().IsA(type)) {
            out.push_back(c.get());
            if (first) return;
        }
    }
    for (const auto& child : _children) {
        child->CollectComponents(type, includeInactive, first, out);
        if (first && !out.empty()) return;
    }
}

// --- clone ------------------------------------------------------------------------------------

struct CloneAccess {
    // First pass of a copy: builds the objects and blank components, notes each original and its
    // copy in ctx.map, and lists the component pairs. Field values wait for the second pass in
    // InstantiateDetached.
    static std::unique_ptr<Object> Clone(const Object& src, CloneContext& ctx,
                                         std::vector<std::pair<const Component*, Component*>>& pairs) {
        auto copy = std::make_unique<Object>(src.Name());
        copy->SetTag(src.Tag());
        copy->layer = src.layer;
        copy->localPosition = src.localPosition;
        copy->localRotation = src.localRotation;
        copy->localScale = src.localScale;
        CopyState(src, *copy);
        ctx.map[&src] = copy.get();
        for (const auto& c : src.Components()) {
            // A type without a factory can't be built, so the copy goes without that component.
            if (!c->Type().create) continue;
            auto cc = c->Type().create();
            ctx.map[c.get()] = cc.get();
            pairs.emplace_back(c.get(), cc.get());
            AttachComponent(*copy, std::move(cc), c->Enabled());
        }
        for (const auto& child : src.Children()) {
            auto cc = Clone(*child, ctx, pairs);
            AttachChild(*copy, std::move(cc));
        }
        return copy;
    }
    static void CopyState(const Object& src, Object& dst);
    static void AttachComponent(Object& o, std::unique_ptr<Component> c, bool enabled);
    static void AttachChild(Object& parent, std::unique_ptr<Object> child);
};

std::unique_ptr<Object> InstantiateDetached(const Object& original) {
    CloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto copy = CloneAccess::Clone(original, ctx, pairs);
    // Fields are copied once the whole tree is in the map, so a reference to an object later in
    // the tree can also be pointed at its copy. OnCloned runs right after its own component's
    // fields, when later pairs may still hold defaults.
    for (auto& [src, dst] : pairs) {
        CopyComponentFields(*src, *dst, ctx);
        dst->OnCloned(*src);
    }
    copy->SetName(original.Name() + "(Clone)");
    return copy;
}

// The transform is set before the copy joins a tree, so Awake sees the final position. With a
// parent and worldPositionStays false, the original's local values are kept; its local scale is
// kept in every case.
Object* Instantiate(const Object& original, Object* parent, bool worldPositionStays) {
    auto copy = InstantiateDetached(original);
    Object* raw = copy.get();
    if (worldPositionStays || !parent) {
        const Vec3 worldPos = original.Position();
        const float worldRot = original.Rotation();
        if (parent) {
            const Vec2 local = parent->InverseTransformPoint(worldPos.XY());
            raw->localPosition = {local.x, local.y, worldPos.z - parent->Position().z};
            raw->localRotation = worldRot - parent->Rotation();
        } else {
            raw->localPosition = worldPos;
            raw->localRotation = worldRot;
        }
    }
    if (parent) {
        parent->Adopt(std::move(copy));
    } else {
        World* world = World::Current();
        if (!world || !world->ActiveScene())
            throw std::logic_error("Instantiate without a parent needs an active scene");
        world->ActiveScene()->AddRoot(std::move(copy));
    }
    return raw;
}

// Writes the flag directly, as do the two helpers below with their links: the copy is in no scene
// yet, so there is no life cycle to run.
void CloneAccess::CopyState(const Object& src, Object& dst) { dst._activeSelf = src._activeSelf; }
void CloneAccess::AttachComponent(Object& o, std::unique_ptr<Component> c, bool enabled) {
    c->_object = &o;
    c->_enabled = enabled;
    o._components.push_back(std::move(c));
}
void CloneAccess::AttachChild(Object& parent, std::unique_ptr<Object> child) {
    child->_parent = &parent;
    parent._children.push_back(std::move(child));
}

// --- destruction ------------------------------------------------------------------------------

void Destroy(Object* object) {
    if (!object || object->_destroying) return;
    World* world = World::Current();
    if (!object->IsLive() || !world) {
        DestroyImmediate(object);
        return;
    }
    // Makes a second Destroy in the same frame do nothing, and keeps ActivateComponents from
    // waking the object as a child.
    object->_destroying = true;
    world->QueueDestroy(object);
}

// Runs OnDisable first if the object was active, then OnDestroy, and only then unlinks and frees
// the tree, so hooks can still reach parents and siblings.
void DestroyImmediate(Object* object) {
    if (!object) return;
    const bool wasActive = object->IsLive() && object->ActiveInHierarchy();
    if (wasActive) object->DeactivateComponents();
    // OnDestroy for every component that was set up, children first.
    std::vector<Component*> awake;
    // Collected first because hooks may change the tree, which Walk doesn't allow. Reading the
    // list backwards puts descendants before ancestors: R with children X and Y is handled as Y,
    // X, R.
    object->Walk([&](Object& o) {
        for (const auto& c : o.Components())
            if (c->IsAwake()) awake.push_back(c.get());
    });
    for (auto it = awake.rbegin(); it != awake.rend(); ++it) {
        Component* c = *it;
        c->_destroying = true;
        Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    std::unique_ptr<Object> owned = object->Detach();
    // A detached root (a template) owns itself through whoever holds its unique_ptr; nothing to free here.
    (void)owned;
}

// On a live object the component is marked, which hides it from GetComponent at once, and is
// removed later by the World. Otherwise it is freed here without hooks, and the caller's pointer
// is no longer valid.
void Destroy(Component* component) {
    if (!component || component->_destroying) return;
    World* world = World::Current();
    Object* o = component->GetObject();
    if (world && o && o->IsLive()) {
        component->_destroying = true;
        world->QueueDestroy(component);
        return;
    }
    // Outside a scene: remove at once.
    if (o) {
        auto& list = o->_components;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; }),
                   list.end());
    }
}

} // namespace engine
