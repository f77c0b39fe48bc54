#pragma once
// ScreenHub: how the screens of a scene reach each other. Screens are scene components, made with
// every scene load, while the container lives with the engine; so a screen that is asked for
// something by another joins the hub (the composition's hub, one per application container) and
// the asking screen looks it up when it asks. A lookup reads null once that screen is gone, so no
// screen keeps another alive or calls into a destroyed one, and no screen depends on the order in
// which the others woke up.
//
// What a screen answers for is written once, in the composition:
//   screens.Offer<OpenDoll, ICoupleChoice, ICoupleCards>();   // OpenDoll answers both
// A screen joins under its own type and those interfaces (usually from its Construct) and leaves
// when it is destroyed; a caller in a lower library asks for the interface its library declares:
//   if (auto* choice = _screens->Find<ICoupleChoice>()) choice->ResetDollSelection();
// Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "services/container/Container.h"

#include <typeindex>
#include <unordered_map>
#include <vector>

namespace services {

class ScreenHub {
public:
    // Screens of type S answer for each of `Interfaces` (bases of S). Their components are injected
    // with every scene made active, before anything of the scene wakes.
    template <class S, class... Interfaces> void Offer();

    // `screen` answers for its own type and what its type offers. False (and nothing joined) when
    // another live screen of its type has joined: a type has one screen at a time.
    template <class S> bool Join(S& screen);
    // Nothing of `screen` is found any more.
    void Leave(const engine::Component& screen);

    // The first joined screen that is still there and answers for T, or null.
    template <class T> [[nodiscard]] T* Find() const;

private:
    using Cast = void* (*)(engine::Component&);
    struct Joined {
        std::type_index as;
        engine::Ref<engine::Component> screen;
        void* target;
    };
    void Add(std::type_index as, engine::Component& screen, void* target);
    [[nodiscard]] void* FindAs(std::type_index as) const;

    std::unordered_map<std::type_index, std::vector<std::pair<std::type_index, Cast>>> _offers;
    std::vector<Joined> _joined;
};

// The screen of type S in the current engine's application container's hub, or null: what the
// single-instance accessors (`GameDressUp::Instance()` and the others) return.
template <class S> [[nodiscard]] S* CurrentScreen() {
    Container* c = Container::Application();
    ScreenHub* hub = c ? c->TryResolve<ScreenHub>() : nullptr;
    return hub ? hub->Find<S>() : nullptr;
}

template <class S, class... Interfaces> void ScreenHub::Offer() {
    static_assert(std::is_base_of_v<engine::Component, S>, "a screen is a component");
    RegisterInjectable<S>();
    auto& offers = _offers[std::type_index(typeid(S))];
    (offers.emplace_back(std::type_index(typeid(Interfaces)),
                         [](engine::Component& c) -> void* {
                             static_assert(std::is_base_of_v<Interfaces, S>, "Offer<S, I> needs I to be a base of S");
                             return static_cast<Interfaces*>(static_cast<S*>(&c));
                         }),
     ...);
}

template <class S> bool ScreenHub::Join(S& screen) {
    static_assert(std::is_base_of_v<engine::Component, S>, "a screen is a component");
    const std::type_index own(typeid(S));
    if (void* joined = FindAs(own)) return joined == static_cast<void*>(&screen);
    Add(own, screen, &screen);
    if (auto it = _offers.find(own); it != _offers.end())
        for (const auto& [as, cast] : it->second) Add(as, screen, cast(screen));
    return true;
}

template <class T> T* ScreenHub::Find() const { return static_cast<T*>(FindAs(std::type_index(typeid(T)))); }

} // namespace services
