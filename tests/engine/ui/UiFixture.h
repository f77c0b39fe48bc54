#pragma once
// A headless engine with one root canvas built in code, plus pointer input one event per frame.
// Positions given to the pointer helpers are screen pixels with the origin bottom-left, as the UI
// rectangles report them; they are injected top-left as a window would deliver them.
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace uitest {

class UiTest : public enginetest::EngineTest {
protected:
    // A canvas with a 1080x1920 reference resolution on a screen of `screen` pixels.
    engine::Object* StartWithCanvas(engine::Vec2i screen = {1080, 1920}) {
        engineInstance.reset(); // one engine (and world) at a time
        StartEngine();
        engineInstance->SetScreenSize(screen);
        // Controls made here are pressed in their first frames; the settle time has its own test.
        engineInstance->Events().settleSeconds = 0;
        canvas = engine::Object::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::RectTransform>();
        return canvas;
    }

    static engine::RectTransform* AddRect(const char* name, engine::Object* parent, engine::Vec2 anchorMin,
                                          engine::Vec2 anchorMax, engine::Vec2 position, engine::Vec2 size,
                                          engine::Vec2 pivot = {0.5f, 0.5f}) {
        engine::Object* o = engine::Object::Create(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return rt;
    }
    // A rectangle centred on its anchor point with an image that catches hits.
    static engine::Image* AddImage(const char* name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size) {
        auto* rt = AddRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return rt->GetObject()->AddComponent<engine::Image>();
    }
    // Stretched over the parent, inset by `inset` on every side.
    static engine::RectTransform* AddStretched(const char* name, engine::Object* parent, engine::Vec2 inset = {0, 0}) {
        return AddRect(name, parent, {0, 0}, {1, 1}, {0, 0}, {-2 * inset.x, -2 * inset.y});
    }

    void Pointer(engine::RawEvent::Type type, engine::Vec2 p, int id) {
        engine::RawEvent e;
        e.type = type;
        e.pointerId = id;
        e.position = {p.x, static_cast<float>(engine::Screen::Height()) - p.y};
        engine::Input::Inject(e);
        Frames(1);
    }
    void Down(engine::Vec2 p, int id = 0) { Pointer(engine::RawEvent::Type::PointerDown, p, id); }
    void Move(engine::Vec2 p, int id = 0) { Pointer(engine::RawEvent::Type::PointerMove, p, id); }
    void Up(engine::Vec2 p, int id = 0) { Pointer(engine::RawEvent::Type::PointerUp, p, id); }
    void Tap(engine::Vec2 p) {
        Down(p);
        Up(p);
    }
    // Press at `from`, move to `to` in `steps` equal frames, stay pressed.
    void DragTo(engine::Vec2 from, engine::Vec2 to, int steps) {
        Down(from);
        for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps));
    }

    static engine::Vec2 Centre(const engine::RectTransform* rt) { return rt->ScreenRect().Center(); }

    engine::Object* canvas = nullptr;
};

} // namespace uitest
