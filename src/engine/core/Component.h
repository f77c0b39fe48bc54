#pragma once
// Component: behaviour attached to an Object. Life cycle (live objects only, see Object.h):
//   Awake once when first active in a scene, then OnEnable; Start before the first Update;
//   Update and LateUpdate every frame while enabled and active; OnDisable when disabled or
//   deactivated; OnDestroy when destroyed. Routines belong to their component and stop when it
//   is deactivated with its object or destroyed.
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {

class Object;
class TypeInfo;

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override;

    [[nodiscard]] Object* GetObject() const { return _object; }
    [[nodiscard]] virtual const TypeInfo& Type() const = 0;

    [[nodiscard]] bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActiveAndEnabled() const;
    [[nodiscard]] bool IsAwake() const { return _awoken; }
    [[nodiscard]] bool IsStarted() const { return _started; }
    // Added by code to an object already in a scene (not built from data nor cloned).
    [[nodiscard]] bool AddedAtRunTime() const { return _addedAtRunTime; }

    template <class T> [[nodiscard]] T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Life cycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Called on the copy after Instantiate has copied the reflected fields (before Awake).
    virtual void OnCloned(const Component& original) {}

private:
    friend class Object;
    friend class World;
    friend struct CloneAccess;
    friend void Destroy(Component*);
    friend void DestroyImmediate(Object*);
    Object* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableCalled = false; // OnEnable ran and OnDisable has not
    bool _destroying = false;
    bool _addedAtRunTime = false;
};

} // namespace engine
