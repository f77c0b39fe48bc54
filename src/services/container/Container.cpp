/*
 * Creates the registered services, supplies components with their dependencies and ties the
 * container to a world. Resolving goes through CastTo to Instance, which makes a binding's object
 * once and tracks the bindings under creation to detect cycles. Build first creates the start-up
 * bindings and then runs the initialisers. An attached container injects each scene through the
 * world's set-up hook, while templates and instantiated copies are injected before they join a
 * scene. Injectors come from one registry shared by all containers.
 */
#include "services/container/Container.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

#include <cstdlib>
#include <cxxabi.h>

namespace services {

namespace detail {
namespace {
std::string Demangle(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Copied before the buffer is released, since __cxa_demangle allocates it with malloc. On
    // failure the mangled name is used, and free accepts the null pointer.
    std::string out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return out;
}
} // namespace
std::string TypeName(const std::type_info& type) { return Demangle(type.name()); }
std::string TypeName(std::type_index type) { return Demangle(type.name()); }
} // namespace detail

namespace {
// A function-local static is made on first call, so registration works even while other static
// objects are still being initialised.
std::unordered_map<const engine::TypeInfo*, ComponentInjector>& Injectors() {
    static std::unordered_map<const engine::TypeInfo*, ComponentInjector> injectors;
    return injectors;
}
// Slot in the high half, generation in the low: slot 3 with generation 2 gives 0x0000000300000002.
// The same slot under another generation is thus a different component.
uint64_t Key(const engine::Component& c) { return (static_cast<uint64_t>(c.Id().slot) << 32) | c.Id().generation; }

const char* MadeName(Container::Made made) {
    switch (made) {
    case Container::Made::Plain:
        return "plain object";
    case Container::Made::FromTemplate:
        return "from a template";
    case Container::Made::NewSceneObject:
        return "on a new scene object";
    case Container::Made::Existing:
        return "existing instance";
    case Container::Made::Factory:
        return "factory";
    }
    return "?";
}
} // namespace

void RegisterComponentInjector(const engine::TypeInfo& type, ComponentInjector injector) {
    // Keyed by the address of the type record; registering the same type again replaces its
    // injector.
    Injectors()[&type] = std::move(injector);
}

const ComponentInjector* FindComponentInjector(const engine::TypeInfo& type) {
    // Starts at the type itself and climbs its bases, so the most derived injector wins. It is the
    // only one run: a base's injector is not called in addition.
    for (const engine::TypeInfo* t = &type; t; t = t->base) {
        auto it = Injectors().find(t);
        if (it != Injectors().end()) return &it->second;
    }
    return nullptr;
}

Container::Container() = default;

Container::~Container() {
    // A container owned elsewhere lets go of the world it was given to (a world that holds it
    // has let go already).
    if (engine::World* w = engine::World::Current(); w && w == _world && w->Context<Container>() == this) {
        // The hook goes first because it holds a raw pointer to this container.
        w->SetSceneSetUp(nullptr);
        w->SetContext<Container>(nullptr);
    }
    // Plain objects newest first; scene objects stay with the world that owns them.
    for (auto it = _creationOrder.rbegin(); it != _creationOrder.rend(); ++it) _bindings[*it].owned.reset();
}

Container* Container::Application() {
    engine::World* w = engine::World::Current();
    return w ? w->Context<Container>() : nullptr;
}

void Container::Attach(engine::World& world, std::shared_ptr<Container> container) {
    // The previous container forgets the world before the new one is put in its place, and the
    // hook that points at it is removed before SetContext lets go of it.
    if (Container* old = world.Context<Container>()) old->_world = nullptr;
    world.SetSceneSetUp(nullptr);
    if (container) {
        container->_world = &world;
        Container* raw = container.get();
        // Captures a raw pointer, which stays good as long as the container is the world's
        // context; each way of detaching therefore removes the hook as well.
        world.SetSceneSetUp([raw](engine::Scene& scene) { raw->InjectScene(scene); });
    }
    world.SetContext<Container>(std::move(container));
}

Container& Container::SetApplication(engine::World& world, std::unique_ptr<Container> container) {
    if (!container) throw ContainerError("SetApplication without a container");
    // Taken before the move, which leaves `container` empty.
    Container& raw = *container;
    Attach(world, std::shared_ptr<Container>(std::move(container)));
    return raw;
}

void Container::ClearApplication(engine::World& world) { Attach(world, nullptr); }

void Container::SetApplication(Container* container) {
    engine::World* w = engine::World::Current();
    // Without a current world the call does nothing, and the container is not remembered for
    // later.
    if (!w) return;
    // Not owned: when the world lets go of it, it only forgets the world.
    Attach(*w, container ? std::shared_ptr<Container>(container, [](Container* c) { c->_world = nullptr; }) : nullptr);
}

void Container::InjectScene(engine::Scene& scene) {
    // Collected before any injector runs, so the walk is over by the time an injector can change
    // the tree.
    std::vector<engine::Component*> components;
    for (const auto& root : scene.Roots())
        root->Walk([&](engine::Object& o) {
            for (auto& c : o.Components()) components.push_back(c.get());
        });
    // One component that can't be served must not keep the scene from loading: it is left as it
    // is (and injects itself when it wakes, if it can by then).
    for (engine::Component* c : components) {
        try {
            InjectOne(*c);
        } catch (const std::exception& e) {
            engine::Log::Error("Container - " + engine::ObjectPath(c->GetObject()) + " (" + c->Type().name +
                               "): " + e.what());
        }
    }
}

Container::Binding& Container::Add(std::string name) {
    _bindings.emplace_back();
    _bindings.back().name = std::move(name);
    return _bindings.back();
}

void Container::Expose(size_t index, std::type_index type, std::function<void*(void*)> cast) {
    // emplace leaves an existing entry alone. Exposing a type again for the same binding is
    // harmless and adds no second cast; another binding claiming it is an error naming both.
    auto [it, inserted] = _exposed.emplace(type, index);
    if (!inserted && it->second != index)
        throw ContainerError(detail::TypeName(type) + " is bound twice: by " + _bindings[it->second].name + " and by " +
                             _bindings[index].name);
    if (!inserted) return;
    _bindings[index].casts.emplace_back(type, std::move(cast));
}

void Container::Build() {
    if (_built || _building) throw ContainerError("The container is built already");
    _building = true;
    // All start-up bindings are created before any Initialize runs, so an initialiser can count on
    // their existing. Both passes follow the registration order.
    for (size_t i = 0; i < _bindings.size(); ++i)
        if (_bindings[i].creation == Creation::AtStart) Instance(i);
    _built = true;
    _building = false;
    for (size_t i = 0; i < _bindings.size(); ++i) {
        if (!_bindings[i].initializable) continue;
        // CastTo also creates the instance, so an initializable binding that is not marked AtStart
        // comes into being here.
        auto* init = static_cast<IInitializable*>(CastTo(i, std::type_index(typeid(IInitializable))));
        init->Initialize();
    }
}

void* Container::CastTo(size_t index, std::type_index type) {
    void* instance = Instance(index);
    // The stored pointer is the concrete object's address as void*. Each exposed type has its own
    // cast because a base may sit at a different address inside the object.
    for (auto& [t, cast] : _bindings[index].casts)
        if (t == type) return cast(instance);
    throw ContainerError(_bindings[index].name + " is not exposed as the type asked for");
}

void* Container::Instance(size_t index) {
    Binding& b = _bindings[index];
    if (b.instance) {
        // A null component id marks an instance that is no component. Otherwise the handle must
        // still be live, so a destroyed scene object is reported instead of returned.
        if (b.component.Id().IsNull() || b.component) return b.instance;
        throw ContainerError("The scene instance of " + b.name +
                             " was destroyed; services outlive scenes and must not be destroyed");
    }
    // Reaching a binding still under creation means it depends on itself. If A needs B and B needs
    // A, the list holds A and B, the repeated A is added, and the message reads "A -> B -> A".
    if (b.creating) {
        _resolving.push_back(index);
        const std::string chain = Chain();
        _resolving.clear();
        throw ContainerError("Circular dependency: " + chain);
    }
    b.creating = true;
    _resolving.push_back(index);
    try {
        Create(index);
    } catch (...) {
        _bindings[index].creating = false;
        // A cycle has already cleared the list while the exception passes through the outer
        // creations, hence the check before the pop.
        if (!_resolving.empty()) _resolving.pop_back();
        throw;
    }
    _bindings[index].creating = false;
    _resolving.pop_back();
    // Recorded only after creation, so the dependencies resolved on the way stand before their
    // user. The destructor goes backwards and releases the user first.
    _creationOrder.push_back(index);
    return _bindings[index].instance;
}

void Container::Create(size_t index) {
    // Creating may bind nothing new, but it resolves others: take no reference across calls.
    const Made made = _bindings[index].made;
    switch (made) {
    case Made::Plain:
    case Made::Factory: {
        if (!_bindings[index].makePlain)
            throw ContainerError(_bindings[index].name + " can't be made as a " + MadeName(made) +
                                 " (abstract, a component, or no default constructor and no Dependencies)");
        // The maker receives the container and may resolve other bindings, which re-enters
        // Instance.
        auto owned = _bindings[index].makePlain(*this);
        if (!owned) throw ContainerError("The factory of " + _bindings[index].name + " made nothing");
        _bindings[index].instance = owned.get();
        _bindings[index].owned = std::move(owned);
        return;
    }
    case Made::FromTemplate:
    case Made::NewSceneObject: {
        // The attached world takes precedence; the current one serves a container not attached
        // yet.
        engine::World* world = _world ? _world : engine::World::Current();
        if (!world)
            throw ContainerError(_bindings[index].name + " needs a running engine to be made " + MadeName(made));
        std::unique_ptr<engine::Object> root;
        if (made == Made::FromTemplate) {
            const engine::Object* source = _bindings[index].templateRaw;
            // The raw pointer is used only while templateRoot still tests true.
            if (!source || !_bindings[index].templateRoot)
                throw ContainerError("The template of " + _bindings[index].name + " is missing");
            // The copy is injected while detached, before anything in it wakes. Until AddRoot
            // `root` owns it, so an exception on the way discards the unfinished objects.
            root = engine::InstantiateDetached(*source);
            InjectTree(*root);
        } else {
            root = engine::Object::CreateDetached(_bindings[index].objectName);
        }
        auto [instance, component] = _bindings[index].makeComponent(*this, root.get());
        if (!instance) throw ContainerError("The template '" + root->Name() + "' holds no " + _bindings[index].name);
        // Stored before the root joins the scene: components that wake there and ask for this
        // service get the instance instead of a circular dependency error.
        _bindings[index].instance = instance;
        _bindings[index].component = component;
        // Joining the scene that outlives scene changes wakes the objects, after injection.
        world->PersistentScene()->AddRoot(std::move(root));
        return;
    }
    case Made::Existing:
        return; // instance set at registration
    }
}

// Existing instances are missing from the list, because Instance returns them before anything is
// recorded.
std::vector<std::string> Container::CreatedInOrder() const {
    std::vector<std::string> out;
    for (size_t i : _creationOrder) out.push_back(_bindings[i].name);
    return out;
}

std::string Container::Chain() const {
    std::string out;
    for (size_t i : _resolving) out += (out.empty() ? "" : " -> ") + _bindings[i].name;
    return out;
}

// True only the first time a component is seen, as insert reports whether the key was new.
bool Container::MarkInjected(const engine::Component& component) { return _injected.insert(Key(component)).second; }

void Container::InjectOne(engine::Component& component) {
    const ComponentInjector* injector = FindComponentInjector(component.Type());
    // Marked before the injector runs, so a nested request for the same component does not inject
    // it twice. A type without an injector is not marked.
    if (!injector || !MarkInjected(component)) return;
    try {
        (*injector)(component, *this);
    } catch (...) {
        _injected.erase(Key(component)); // not injected: a later try may succeed
        throw;
    }
}

void Container::InjectTree(engine::Object& root) {
    std::vector<engine::Component*> components;
    root.Walk([&](engine::Object& o) {
        for (auto& c : o.Components()) components.push_back(c.get());
    });
    // Unlike InjectScene, the first failure ends the loop and reaches the caller.
    for (engine::Component* c : components) InjectOne(*c);
}

engine::Object* Container::InstantiateUnder(const engine::Object& templateRoot, engine::Object& parent) {
    std::unique_ptr<engine::Object> copy = engine::InstantiateDetached(templateRoot);
    try {
        InjectTree(*copy);
    } catch (const std::exception& e) {
        // Adds the copy's name and the intended parent to the cause; the detached copy is
        // destroyed as the exception leaves.
        throw ContainerError("'" + copy->Name() + "' can't be made under '" + parent.Path() + "': " + e.what());
    }
    // Joins the parent only once fully injected. From here the parent owns the copy, and the
    // returned pointer does not.
    return parent.AddChild(std::move(copy));
}

} // namespace services
