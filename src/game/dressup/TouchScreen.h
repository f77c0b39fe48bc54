#pragma once
// Taps and drags on the dress-up screen outside the UI: the first touch, or the left mouse button
// when there is no touch. A press over the UI raises nothing, so buttons never also tap a doll.
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/ValidatedComponent.h"

#include <functional>
#include <vector>

namespace engine {
class Canvas;
}

namespace game {

// A list of listeners of one signature; code-level events of the screen.
template <class... A> class Signal {
public:
    int Add(std::function<void(A...)> f) {
        _listeners.push_back({_next, std::move(f)});
        return _next++;
    }
    void Remove(int id) {
        std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
    }
    void Invoke(A... args) const {
        auto copy = _listeners;
        for (auto& [id, f] : copy) f(args...);
    }
    [[nodiscard]] size_t Count() const { return _listeners.size(); }

private:
    std::vector<std::pair<int, std::function<void(A...)>>> _listeners;
    int _next = 1;
};

class TouchScreen : public engine::ValidatedComponent {
    BV_COMPONENT(TouchScreen, engine::ValidatedComponent)
public:
    engine::Vec3 vTouchStart;
    engine::Vec3 vTouchLastPos;
    float tapTolerancePixels = 10;
    bool bIsDragging = false;
    Signal<engine::Vec3> OnTouchDownEvent;
    Signal<engine::Vec3, engine::Vec3> OnDragEvent; // (delta, position)
    Signal<engine::Vec3> OnTouchUpEvent;
    Signal<engine::Vec3> OnTapEvent;
    Signal<> OnCanceledTapEvent;
    engine::Ref<engine::Canvas> rootUICanvas;

    void Update() override;

protected:
    void OnAwake() override;

private:
    [[nodiscard]] bool IsOverUi(engine::Vec2 position) const;
    void TouchBegan(engine::Vec3 p);
    void Moved(engine::Vec3 p, bool mouse);
    void Ended(engine::Vec3 p, bool mouse);
};

} // namespace game
