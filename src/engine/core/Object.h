#pragma once
// Object: a named node of a scene with a tag, an active flag, a 2D transform, ordered children and
// components. The tree owns its nodes; everything else holds Ref<Object> handles.
//
// Life cycle: an object is "live" when its root belongs to a scene. Live objects that are active in
// the hierarchy get their components set up (Awake, then OnEnable), Start before their first Update,
// OnDisable when deactivated and OnDestroy when destroyed. Objects outside a scene (templates) never
// run any of it. Destroy() is deferred to the end of the frame.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Scene;
class TypeInfo;

class Object final : public EngineObject {
public:
    explicit Object(std::string name = "Object");
    ~Object() override;

    // A new object under `parent`, or a root of the active scene when `parent` is null.
    static Object* Create(std::string name, Object* parent = nullptr);
    // A new object that belongs to no scene (templates, tools, tests).
    static std::unique_ptr<Object> CreateDetached(std::string name);

    // Identity
    [[nodiscard]] const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    [[nodiscard]] const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return _tag == tag; }
    // Drawing layer (0..31): cameras draw the layers of their culling mask.
    int layer = 0;

    // Activity. ActiveInHierarchy follows the active flags of the object and its ancestors only.
    [[nodiscard]] bool ActiveSelf() const { return _activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // In a scene, so that the life cycle runs.
    [[nodiscard]] bool IsLive() const;
    [[nodiscard]] Scene* GetScene() const;
    [[nodiscard]] bool IsDestroying() const { return _destroying; }

    // Hierarchy
    [[nodiscard]] Object* Parent() const { return _parent; }
    [[nodiscard]] Object* Root();
    [[nodiscard]] size_t ChildCount() const { return _children.size(); }
    [[nodiscard]] Object* Child(size_t index) const {
        return index < _children.size() ? _children[index].get() : nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Object>>& Children() const { return _children; }
    // Moves this object under `parent` (null: a root of its scene). Keeps the world position when asked.
    // An object outside any scene (inside a template) can't become a root: an error, and it stays.
    void SetParent(Object* parent, bool worldPositionStays = true);
    // Takes a tree that belongs to no scene (a template copy) as the last child: it joins this
    // object's scene, and wakes if this object is live and active. Null (and an error-log line)
    // when `child` is null or already in a tree.
    Object* AddChild(std::unique_ptr<Object> child);
    [[nodiscard]] int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // "A/B/C" below this object (first match at each step), or null.
    [[nodiscard]] Object* FindChild(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Object* ancestor) const;
    // Path from the root, "/Root/A/B", for messages.
    [[nodiscard]] std::string Path() const;

    // Transform (2D; z is kept for data that carries it). Rotation is degrees about z, counter-clockwise.
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;
    [[nodiscard]] Vec3 Position() const;
    void SetPosition(Vec3 world);
    [[nodiscard]] float Rotation() const;
    [[nodiscard]] Vec3 LossyScale() const;
    [[nodiscard]] Vec2 TransformPoint(Vec2 local) const;
    [[nodiscard]] Vec2 InverseTransformPoint(Vec2 world) const;

    // Components
    Component* AddComponent(const TypeInfo& type);
    template <class T> T* AddComponent() { return static_cast<T*>(AddComponent(T::StaticType())); }
    [[nodiscard]] Component* GetComponent(const TypeInfo& type) const;
    template <class T> [[nodiscard]] T* GetComponent() const { return static_cast<T*>(GetComponent(T::StaticType())); }
    template <class T> [[nodiscard]] std::vector<T*> GetComponents() const;
    // Self first, then descendants depth-first in child order; inactive ones only when asked.
    template <class T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then ancestors.
    template <class T> [[nodiscard]] T* GetComponentInParent() const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Depth-first walk (self first). The callback must not change the tree.
    template <class F> void Walk(F&& f, bool includeInactive = true);

private:
    friend class Scene;
    friend class World;
    friend class Component;
    friend Object* Instantiate(const Object&, Object*, bool);
    friend void Destroy(Object*);
    friend void DestroyImmediate(Object*);
    friend void Destroy(Component*);
    friend struct CloneAccess;
    friend struct SceneLoaderAccess;

    void CollectComponents(const TypeInfo& type, bool includeInactive, bool first, std::vector<Component*>& out) const;
    std::unique_ptr<Object> Detach();
    void Adopt(std::unique_ptr<Object> child, int index = -1);
    // Runs the life cycle after a change of activity or of liveness.
    void RefreshLifecycle(bool wasActiveAndLive);
    void ActivateComponents();
    void DeactivateComponents();

    std::string _name;
    std::string _tag = "Untagged";
    bool _activeSelf = true;
    bool _destroying = false;
    Object* _parent = nullptr;
    Scene* _scene = nullptr; // set on roots only
    std::vector<std::unique_ptr<Object>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

// Deep copy of `original` with its components, named "<name>(Clone)"; references inside the copied
// tree point to the copies. Placed under `parent` (null: a root of the active scene), keeping the
// original's world position when `worldPositionStays`.
Object* Instantiate(const Object& original, Object* parent = nullptr, bool worldPositionStays = true);
// The same copy, outside any scene (for templates built from templates).
std::unique_ptr<Object> InstantiateDetached(const Object& original);

// Deferred to the end of the frame on live objects; immediate otherwise.
void Destroy(Object* object);
void Destroy(Component* component);
void DestroyImmediate(Object* object);

} // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <class T> std::vector<T*> Object::GetComponents() const {
    std::vector<Component*> found;
    CollectComponents(T::StaticType(), true, false, found);
    std::vector<T*> out;
    for (auto* c : found)
        if (c->GetObject() == this) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T> T* Object::GetComponentInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    CollectComponents(T::StaticType(), includeInactive, true, found);
    return found.empty() ? nullptr : static_cast<T*>(found.front());
}

template <class T> std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    CollectComponents(T::StaticType(), includeInactive, false, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (auto* c : found) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T> T* Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->Parent())
        if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
}

template <class F> void Object::Walk(F&& f, bool includeInactive) {
    if (!includeInactive && !_activeSelf) return;
    f(*this);
    for (auto& child : _children) child->Walk(f, includeInactive);
}

} // namespace engine

namespace engine {
template <class T> T* Component::GetComponent() const { return _object ? _object->GetComponent<T>() : nullptr; }
} // namespace engine
