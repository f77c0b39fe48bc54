#pragma once
// A small dependency-injection container: single instances only, registered in order and exposed
// under the implementation type and any interfaces named at registration.
//
//   Container c;
//   c.Bind<AppConfigProvider>().As<IAppConfigProvider>().AtStart();           // plain object
//   c.Bind<GlobalCoroutinePlayer>().OnNewSceneObject();                         // component
//   c.Bind<AdsService>().As<IAdsService>().FromTemplate(adsTemplate).AtStart();
//   c.Build();                         // "at start" instances, then every Initialize()
//   auto& ads = c.Resolve<IAdsService>();
//
// How instances are made:
//   plain object       constructed by the container. Constructor injection: a class that declares
//                      `using Dependencies = std::tuple<IFoo&, Bar*>;` is built as
//                      `Impl(Resolve<IFoo>(), &Resolve<Bar>())`; otherwise default-constructed.
//   from a template    the template is copied outside any scene, every component of the copy is
//                      injected, then the copy joins the scene that outlives scene changes (so
//                      injection happens before any of its components wakes up); the instance is the
//                      first component of the type in the copy.
//   new scene object   an empty object named after the type gets the component, is injected and
//                      joins the scene that outlives scene changes.
//   existing instance  given by the caller, not owned.
//   factory            a function of the container returning the instance (owned).
// Method injection: after construction (and before a scene object wakes), `Construct(...)` or
// `Constuct(...)` is called when the type has one, its parameters being references or pointers to
// registered types, Optional<T> for a service a build may lack, or the container itself. Components
// inside templates and scene data are injected through the injectors registered per component type
// (Bind registers the bound type's; RegisterInjectable<T>() adds others): the application container
// injects each scene made active before any of its objects wakes. A scene component that needs
// services and may be made at run time calls InjectSelf(*this) first thing in Awake.
//
// The application container belongs to an engine: its world holds it (SetApplication), so two
// engines in one process never share one. Scene objects made by the container belong to that
// world and go with it; plain objects are destroyed with the container, newest first, after the
// world's objects. Errors (nothing bound, a dependency cycle, a template without the component, a
// destroyed scene instance) throw ContainerError. Main thread only.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {
class Scene;
class World;
} // namespace engine

namespace services {

class ContainerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Run once by Build, after every "at start" instance exists, in registration order.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

class Container;

// An injected parameter for a service that a build may lack: null when nothing is bound as T.
template <class T> class Optional {
public:
    using Type = T;
    explicit Optional(T* service = nullptr) : _service(service) {}
    [[nodiscard]] T* Get() const { return _service; }

private:
    T* _service;
};

namespace detail {

std::string TypeName(const std::type_info& type);
std::string TypeName(std::type_index type);

template <class T>
concept HasDependencies = requires {
    typename T::Dependencies;
};
template <class T>
concept HasConstruct = requires {
    &T::Construct;
};
template <class T>
concept HasConstuct = requires {
    &T::Constuct;
};
template <class T>
concept EngineComponent = std::is_base_of_v<engine::Component, T> && requires {
    T::StaticType();
};

template <class T> struct ArgOf;

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<Optional<T>> : std::true_type {};

// One argument of a constructor or injection method: a reference or a pointer to a bound type.
template <class A> decltype(auto) ResolveArg(Container& c);

// Calls an injection method with resolved arguments.
template <class T, class C, class R, class... A> void CallInjection(Container& c, T& target, R (C::*method)(A...)) {
    (target.*method)(ResolveArg<A>(c)...);
}

template <class T> void InjectMethods(Container& c, T& target) {
    if constexpr (HasConstruct<T>) CallInjection(c, target, &T::Construct);
    if constexpr (HasConstuct<T>) CallInjection(c, target, &T::Constuct);
}

template <class Impl, class Tuple> struct Construct;
template <class Impl, class... A> struct Construct<Impl, std::tuple<A...>> {
    static std::shared_ptr<Impl> Make(Container& c) { return std::make_shared<Impl>(ResolveArg<A>(c)...); }
};

} // namespace detail

// Method injection of component types met inside templates and scene data, keyed by engine type.
using ComponentInjector = std::function<void(engine::Component&, Container&)>;
void RegisterComponentInjector(const engine::TypeInfo& type, ComponentInjector injector);
[[nodiscard]] const ComponentInjector* FindComponentInjector(const engine::TypeInfo& type);

template <class T> bool RegisterInjectable() {
    static_assert(detail::EngineComponent<T>, "RegisterInjectable takes an engine component type");
    RegisterComponentInjector(T::StaticType(), [](engine::Component& c, Container& container) {
        detail::InjectMethods(container, static_cast<T&>(c));
    });
    return true;
}

class Container {
public:
    enum class Creation { AtStart, OnRequest };
    enum class Made { Plain, FromTemplate, NewSceneObject, Existing, Factory };

    template <class Impl> class Binder;

    Container();
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Starts a registration of `Impl`; it is exposed as Impl itself and whatever As<>() adds.
    // Defaults: a plain object created on request.
    template <class Impl> Binder<Impl> Bind();

    // Ends registration: creates the "at start" instances in registration order, then calls
    // Initialize on every instance exposed as IInitializable, in registration order. Once only.
    void Build();
    [[nodiscard]] bool IsBuilt() const { return _built; }

    template <class T> [[nodiscard]] T& Resolve();
    // Null when nothing is bound as T (creation errors still throw).
    template <class T> [[nodiscard]] T* TryResolve();
    template <class T> [[nodiscard]] bool HasBinding() const { return _exposed.count(std::type_index(typeid(T))) > 0; }
    // Whether the instance bound as T exists yet.
    template <class T> [[nodiscard]] bool IsCreated() const;

    // Names of the bound types whose instances exist, in the order they were made (existing
    // instances count when first resolved).
    [[nodiscard]] std::vector<std::string> CreatedInOrder() const;

    // Method injection on one object; a component is injected once, later calls do nothing.
    template <class T> void Inject(T& target);
    // Method injection of every component of the tree (inactive ones too) whose type has an
    // injector, each once.
    void InjectTree(engine::Object& root);
    // A copy of `templateRoot` placed under `parent`: the copy is made outside any scene, every
    // component in it is injected, and only then does it join the parent's tree, so nothing in it
    // wakes without its services (objects made on demand, such as the cheat panels). Throws
    // ContainerError when a service can't be made; nothing of the copy is left then.
    engine::Object* InstantiateUnder(const engine::Object& templateRoot, engine::Object& parent);

    // The application container of the current engine (its world holds it), or null. Scene
    // components inject from it.
    [[nodiscard]] static Container* Application();
    // Makes `container` the application container of the engine whose world `world` is: the world
    // keeps it until its objects are gone and injects every scene made active from it.
    static Container& SetApplication(engine::World& world, std::unique_ptr<Container> container);
    // The world lets go of its application container (destroying it when it holds it).
    static void ClearApplication(engine::World& world);
    // The current engine's, owned by the caller (null: none; the world lets go of the one it holds).
    static void SetApplication(Container* container);

private:
    struct Binding {
        std::string name;
        Made made = Made::Plain;
        Creation creation = Creation::OnRequest;
        std::function<std::shared_ptr<void>(Container&)> makePlain; // Plain, Factory
        // Template, scene object: the Impl (as the casts expect it) and the same object as a component.
        std::function<std::pair<void*, engine::Component*>(Container&, engine::Object*)> makeComponent;
        engine::Ref<engine::Object> templateRoot;
        const engine::Object* templateRaw = nullptr; // templates live outside any scene
        std::string objectName;
        std::vector<std::pair<std::type_index, std::function<void*(void*)>>> casts; // exposed type -> cast
        // The instance: `instance` points at the Impl; `owned` keeps plain ones alive; `component`
        // tells whether a scene instance was destroyed.
        void* instance = nullptr;
        std::shared_ptr<void> owned;
        engine::Ref<engine::Component> component;
        bool creating = false;
        bool initializable = false;
    };

    Binding& Add(std::string name);
    void Expose(size_t index, std::type_index type, std::function<void*(void*)> cast);
    void* Instance(size_t index);
    void Create(size_t index);
    void* CastTo(size_t index, std::type_index type);
    [[nodiscard]] std::string Chain() const;
    [[nodiscard]] bool MarkInjected(const engine::Component& component);
    void InjectOne(engine::Component& component);
    static void Attach(engine::World& world, std::shared_ptr<Container> container);
    void InjectScene(engine::Scene& scene);

    engine::World* _world = nullptr; // the world this is the application container of
    std::vector<Binding> _bindings;
    std::unordered_map<std::type_index, size_t> _exposed;
    std::vector<size_t> _creationOrder;
    std::vector<size_t> _resolving;         // for cycle messages
    std::unordered_set<uint64_t> _injected; // component ids (slot << 32 | generation)
    bool _built = false;
    bool _building = false;
};

// A registration in progress; every call returns the binder for chaining.
template <class Impl> class Container::Binder {
public:
    Binder(Container& c, size_t index) : _c(c), _index(index) {}

    // Also expose the instance as each of `Interfaces` (bases of Impl).
    template <class... Interfaces> Binder& As() {
        (Expose<Interfaces>(), ...);
        return *this;
    }
    Binder& AtStart() {
        B().creation = Creation::AtStart;
        return *this;
    }
    Binder& OnRequest() {
        B().creation = Creation::OnRequest;
        return *this;
    }
    Binder& FromTemplate(const engine::Object* templateRoot) requires detail::EngineComponent<Impl> {
        auto& b = B();
        b.made = Made::FromTemplate;
        b.templateRoot = engine::Ref<engine::Object>(const_cast<engine::Object*>(templateRoot));
        b.templateRaw = templateRoot;
        b.makeComponent = [](Container& c, engine::Object* root) -> std::pair<void*, engine::Component*> {
            Impl* found = root->GetComponentInChildren<Impl>(true);
            if (found) c.Inject(*found);
            return {found, found};
        };
        return *this;
    }
    Binder& OnNewSceneObject(std::string objectName = {}) requires detail::EngineComponent<Impl> {
        auto& b = B();
        b.made = Made::NewSceneObject;
        b.objectName = objectName.empty() ? Impl::StaticType().name : std::move(objectName);
        b.makeComponent = [](Container& c, engine::Object* root) -> std::pair<void*, engine::Component*> {
            Impl* made = root->AddComponent<Impl>();
            if (made) c.Inject(*made);
            return {made, made};
        };
        return *this;
    }
    // An instance that exists already (owned elsewhere); it counts as created.
    Binder& FromInstance(Impl& instance) {
        auto& b = B();
        b.made = Made::Existing;
        b.instance = &instance;
        if constexpr (std::is_base_of_v<engine::Component, Impl>) b.component = &instance;
        return *this;
    }
    Binder& FromFactory(std::function<std::unique_ptr<Impl>(Container&)> factory) {
        auto& b = B();
        b.made = Made::Factory;
        b.makePlain = [factory = std::move(factory)](Container& c) -> std::shared_ptr<void> {
            std::shared_ptr<Impl> made = factory(c);
            if (made) detail::InjectMethods(c, *made);
            return made;
        };
        return *this;
    }

private:
    Binding& B() { return _c._bindings[_index]; }
    template <class I> void Expose() {
        static_assert(std::is_base_of_v<I, Impl>, "As<I>() needs I to be a base of the bound type");
        auto cast = [](void* p) -> void* { return static_cast<I*>(static_cast<Impl*>(p)); };
        if constexpr (std::is_same_v<I, IInitializable>) {
            // A mark that many bindings carry: each is initialised, none is resolved by it.
            B().initializable = true;
            B().casts.emplace_back(std::type_index(typeid(I)), cast);
        } else {
            _c.Expose(_index, std::type_index(typeid(I)), cast);
        }
    }
    Container& _c;
    size_t _index;
};

// --- templates ---------------------------------------------------------------------------------

namespace detail {

template <class A> decltype(auto) ResolveArg(Container& c) {
    // The container itself may be asked for, for services that resolve on their own later.
    if constexpr (std::is_lvalue_reference_v<A> && std::is_same_v<std::remove_cvref_t<A>, Container>) {
        return static_cast<A>(c);
    } else if constexpr (IsOptional<std::remove_cvref_t<A>>::value) {
        return std::remove_cvref_t<A>(c.TryResolve<typename std::remove_cvref_t<A>::Type>());
    } else if constexpr (std::is_same_v<A, Container*>) {
        return &c;
    } else if constexpr (std::is_pointer_v<A>) {
        return &c.Resolve<std::remove_cv_t<std::remove_pointer_t<A>>>();
    } else {
        static_assert(std::is_lvalue_reference_v<A>, "injected parameters are references or pointers to bound types");
        return static_cast<A>(c.Resolve<std::remove_cvref_t<A>>());
    }
}

} // namespace detail

template <class Impl> Container::Binder<Impl> Container::Bind() {
    if (_built || _building) throw ContainerError("Bind<" + detail::TypeName(typeid(Impl)) + "> after Build");
    Binding& b = Add(detail::TypeName(typeid(Impl)));
    const size_t index = _bindings.size() - 1;
    if constexpr (!std::is_abstract_v<Impl>) {
        if constexpr (detail::HasDependencies<Impl>) {
            b.makePlain = [](Container& c) -> std::shared_ptr<void> {
                auto made = detail::Construct<Impl, typename Impl::Dependencies>::Make(c);
                detail::InjectMethods(c, *made);
                return made;
            };
        } else if constexpr (std::is_default_constructible_v<Impl> && !detail::EngineComponent<Impl>) {
            b.makePlain = [](Container& c) -> std::shared_ptr<void> {
                auto made = std::make_shared<Impl>();
                detail::InjectMethods(c, *made);
                return made;
            };
        }
    }
    if constexpr (detail::EngineComponent<Impl>) RegisterInjectable<Impl>();
    Binder<Impl> binder(*this, index);
    binder.template As<Impl>();
    return binder;
}

template <class T> T& Container::Resolve() {
    auto it = _exposed.find(std::type_index(typeid(T)));
    if (it == _exposed.end()) throw ContainerError("Nothing is bound as " + detail::TypeName(typeid(T)));
    return *static_cast<T*>(CastTo(it->second, std::type_index(typeid(T))));
}

template <class T> T* Container::TryResolve() {
    auto it = _exposed.find(std::type_index(typeid(T)));
    if (it == _exposed.end()) return nullptr;
    return static_cast<T*>(CastTo(it->second, std::type_index(typeid(T))));
}

template <class T> bool Container::IsCreated() const {
    auto it = _exposed.find(std::type_index(typeid(T)));
    if (it == _exposed.end()) return false;
    const Binding& b = _bindings[it->second];
    if (!b.instance) return false;
    return b.component.Id().IsNull() || static_cast<bool>(b.component);
}

template <class T> void Container::Inject(T& target) {
    if constexpr (std::is_base_of_v<engine::Component, T>) {
        if (!MarkInjected(target)) return;
    }
    detail::InjectMethods(*this, target);
}

// First thing in Awake of a scene component that receives services: injects it from the
// application container unless the container already did. Without one (tests of the component
// alone) nothing happens and the component keeps what it was given.
template <class T> void InjectSelf(T& component) {
    if (Container* c = Container::Application()) c->Inject(component);
}

} // namespace services
