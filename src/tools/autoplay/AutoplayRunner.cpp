/*
 * Plays parsed steps by injecting raw input events and stepping the engine, so taps reach the game
 * through its input system. Run passes each step to Do, which finds the named object, works out
 * its screen point, injects the events and calls Frames to let the game react; the first failure
 * or a quit ends the script. Script points count y from the top while UI and camera points count
 * it from the bottom, so CentreOf and TapProblem flip between them. Run sets _shotNext before each
 * step, and Frames reads it to decide whether the last frame is drawn.
 */
#include "tools/autoplay/AutoplayRunner.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "shell/gate/GrownUpsGate.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace autoplay {

using namespace engine;

Runner::Runner(Engine& engine, std::string outDir) : _engine(engine), _out(std::move(outDir)) {
    _engine.Scenes().SetWaitForBackgroundLoads(true);
    // A reference to the engine's own slot: the client moves into the wrapper and the wrapper
    // takes its place. The engine then owns the wrapper, and _http is only a borrowed pointer for
    // asking about downloads.
    auto& http = _engine.Facilities().http;
    if (http) {
        auto paced = std::make_unique<PacedHttpClient>(std::move(http));
        _http = paced.get();
        http = std::move(paced);
    }
}

void Runner::Frames(int n) {
    for (int i = 0; i < n && !_engine.QuitRequested(); ++i) {
        _engine.SetDrawing(_shotNext && i == n - 1);
        _engine.Step(kFrame);
        // Frames here take far less than their 1/60 s: a picture being written ends within the frame, as
        // on a device its encoding ends well within the second a script waits, and is not outrun.
        _engine.GetRenderer().FinishCaptures();
        // A download in flight is answered in real time: step at the wall clock's pace until it is.
        if (_http && _http->AnyInFlight()) std::this_thread::sleep_for(std::chrono::duration<float>(kFrame));
    }
    // Drawing is switched back on even when a quit cut the loop short.
    _engine.SetDrawing(true);
}

void Runner::Pointer(RawEvent::Type type, Vec2 at) {
    RawEvent e;
    e.type = type;
    e.pointerId = 1; // a finger, as on a phone
    e.position = at;
    Input::Inject(e);
}

namespace {
// The callback doesn't end the walk, so `!found` is what keeps the first match. Objects being
// destroyed are passed over, as they may still be in the tree under the same name.
Object* FindIn(Scene* s, const std::string& name, bool activeOnly) {
    if (!s) return nullptr;
    Object* found = nullptr;
    for (const auto& r : s->Roots()) {
        r->Walk(
            [&](Object& o) {
                if (!found && o.Name() == name && !o.IsDestroying() && (!activeOnly || o.ActiveInHierarchy()))
                    found = &o;
            },
            !activeOnly);
        if (found) break;
    }
    return found;
}
} // namespace

Object* Runner::FindActive(const std::string& name) const {
    World& w = _engine.GetWorld();
    // When both scenes hold the name, the active scene wins over the persistent one.
    if (Object* o = FindIn(w.ActiveScene(), name, true)) return o;
    return FindIn(w.PersistentScene(), name, true);
}

bool Runner::Exists(const std::string& name) const {
    World& w = _engine.GetWorld();
    return FindIn(w.ActiveScene(), name, false) || FindIn(w.PersistentScene(), name, false);
}

Vec2 Runner::CentreOf(Object& o) const {
    const int h = _engine.ScreenSize().y;
    if (auto* rt = o.GetComponent<RectTransform>(); rt && rt->GetCanvas()) {
        const RectF r = rt->ScreenRect();
        // With a screen 720 high, a rectangle at y 100 and 40 high has its centre at 120 from the
        // bottom, which is 720 - 120 = 600 from the top.
        return {r.x + r.w / 2, h - (r.y + r.h / 2)};
    }
    Vec2 world = o.Position().XY();
    // The middle of the sprite is preferred to the object's position, which can lie away from the
    // visible picture.
    if (auto* sr = o.GetComponentInChildren<SpriteRenderer>()) {
        Vec2 min, size;
        if (sr->WorldBounds(min, size)) world = min + size * 0.5f;
    }
    if (Camera* cam = Camera::Main()) {
        const Vec2 s = cam->WorldToScreenPoint(world);
        return {s.x, h - s.y};
    }
    // Without a main camera, world units are taken as pixels.
    return {world.x, h - world.y};
}

// Returns why a tap at `at` would miss the target, or an empty string when nothing stands in its
// way.
std::string Runner::TapProblem(Object& target, Vec2 at) const {
    if (auto* sel = target.GetComponent<Selectable>(); sel && !sel->IsInteractable()) return "is not interactable";
    // Objects without a RectTransform are not UI, so the UI raycast below can't judge them.
    if (!target.GetComponent<RectTransform>()) return {};
    const Vec2 screen{at.x, _engine.ScreenSize().y - at.y};
    const auto hits = RaycastUi(_engine.GetWorld(), screen);
    if (hits.empty()) return "catches no taps (no raycast target there)";
    Object* top = hits.front()->GetObject();
    // A hit on a descendant counts as the target, such as a label lying over its button.
    if (top != &target && !top->IsChildOf(&target)) return "is covered by '" + top->Path() + "'";
    return {};
}

void Runner::Drag(Vec2 from, Vec2 to, float seconds) {
    // At 60 frames a second, 0.3s gives 18 moves; with one frame each for press and release the
    // drag takes 20 frames. Very short drags still get two moves.
    const int n = std::max(2, static_cast<int>(std::lround(seconds / kFrame)));
    Pointer(RawEvent::Type::PointerDown, from);
    Frames(1);
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / n;
        Pointer(RawEvent::Type::PointerMove, from + (to - from) * t);
        Frames(1);
    }
    Pointer(RawEvent::Type::PointerUp, to);
    Frames(1);
}

bool Runner::Do(const Step& s, RunResult& r) {
    // Returns false so that a case can record the failure and leave in one statement.
    auto failLine = [&](const std::string& why) {
        r.ok = false;
        r.message = std::to_string(s.line) + ": " + why + " (\"" + s.text + "\")";
        return false;
    };
    auto target = [&](Object*& out) {
        out = FindActive(s.name);
        if (out) return true;
        // Exists also looks at inactive objects, which tells a hidden object from a misspelt name.
        failLine(Exists(s.name) ? "'" + s.name + "' is not active" : "no object named '" + s.name + "'");
        return false;
    };
    switch (s.kind) {
    case Step::Kind::WaitSeconds:
        // Rounded, not cut: 2.5s is 150 frames even if the float division lands just below, and a
        // time under half a frame runs none.
        Frames(static_cast<int>(std::lround(s.seconds / kFrame)));
        return true;
    case Step::Kind::WaitFrames:
        Frames(s.frames);
        return true;
    case Step::Kind::TapNameIfActive:
        // An absent object counts as success; a present one falls through to the normal tap and
        // can still fail, for example when it is covered.
        if (!FindActive(s.name)) return true;
        [[fallthrough]];
    case Step::Kind::TapName:
    case Step::Kind::Hold: {
        Object* o = nullptr;
        if (!target(o)) return false;
        // Worked out once before the press. The frames in between may move or destroy the object,
        // so the release uses the same point and `o` is not touched again.
        const Vec2 at = CentreOf(*o);
        if (std::string why = TapProblem(*o, at); !why.empty()) return failLine("'" + s.name + "' " + why);
        Pointer(RawEvent::Type::PointerDown, at);
        Frames(s.kind == Step::Kind::Hold ? std::max(1, static_cast<int>(std::lround(s.seconds / kFrame))) : 1);
        Pointer(RawEvent::Type::PointerUp, at);
        Frames(1);
        return true;
    }
    // A bare point is pressed as given, with no check of what lies under it.
    case Step::Kind::TapPoint:
        Pointer(RawEvent::Type::PointerDown, s.from);
        Frames(1);
        Pointer(RawEvent::Type::PointerUp, s.from);
        Frames(1);
        return true;
    case Step::Kind::Drag:
        Drag(s.from, s.to, s.seconds);
        return true;
    case Step::Kind::DragName: {
        Object* o = nullptr;
        if (!target(o)) return false;
        const Vec2 at = CentreOf(*o);
        if (std::string why = TapProblem(*o, at); !why.empty()) return failLine("'" + s.name + "' " + why);
        // Here `to` is an offset: from a centre at (200, 500), "by 0,-300" ends at (200, 200),
        // which is upwards.
        Drag(at, at + s.to, s.seconds);
        return true;
    }
    case Step::Kind::Key: {
        RawEvent e;
        e.type = RawEvent::Type::KeyDown;
        e.key = s.key;
        Input::Inject(e);
        // Press and release fall in separate frames, so the game gets one frame with the key down.
        Frames(1);
        e.type = RawEvent::Type::KeyUp;
        Input::Inject(e);
        Frames(1);
        return true;
    }
    case Step::Kind::Shot: {
        // Runs no frame itself: it captures what the previous step's last frame drew, which is why
        // Run looks ahead for shots.
        const Bitmap pic = _engine.GetRenderer().CaptureScreen();
        const std::string path = (std::filesystem::path(_out) / (s.name + ".png")).string();
        std::string error;
        auto* codec = _engine.Facilities().images.get();
        if (pic.Empty() || !codec || !codec->SavePng(pic, path, error))
            return failLine("can't write " + path + ": " + error);
        r.shots.push_back(path);
        return true;
    }
    case Step::Kind::ExpectActive: {
        Object* o = nullptr;
        return target(o);
    }
    case Step::Kind::ExpectInactive:
        if (FindActive(s.name)) return failLine("'" + s.name + "' is active");
        // The object has to exist, otherwise a misspelt name would pass as inactive.
        if (!Exists(s.name)) return failLine("no object named '" + s.name + "'");
        return true;
    case Step::Kind::PassGate: {
        Object* gateObject = FindActive("GrownUpsGate");
        auto* gate = gateObject ? gateObject->GetComponent<app::GrownUpsGate>() : nullptr;
        if (!gate || !gate->IsShown()) return failLine("the grown-ups' gate is not shown");
        const auto digits = gate->Expected(); // a copy: a wrong press would draw new ones
        for (int digit : digits) {
            // Looked up again for each digit, since frames run between the presses and the keys
            // could change.
            Object* key = FindActive("GateKey" + std::to_string(digit));
            if (!key) return failLine("no key " + std::to_string(digit) + " on the gate");
            const Vec2 at = CentreOf(*key);
            Pointer(RawEvent::Type::PointerDown, at);
            Frames(1);
            Pointer(RawEvent::Type::PointerUp, at);
            Frames(1);
        }
        return true;
    }
    case Step::Kind::FreshInstall:
        return true; // the tool starts the game again between the steps around it
    }
    return true;
}

namespace {
// A shot comes from `from` on before any step that runs a frame: the frame before it is drawn.
bool ShotBeforeNextFrame(const std::vector<Step>& steps, size_t from) {
    for (size_t i = from; i < steps.size(); ++i) {
        switch (steps[i].kind) {
        case Step::Kind::Shot:
            return true;
        case Step::Kind::ExpectActive:
        case Step::Kind::ExpectInactive:
            // Expectations run no frame, so the search looks past them: in wait, expect-active,
            // shot, the wait still draws its last frame.
            continue;
        default:
            return false;
        }
    }
    return false;
}
} // namespace

RunResult Runner::Run(const std::vector<Step>& steps) {
    RunResult r;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // Has to be set before Do, because Frames reads it while the step plays.
        _shotNext = ShotBeforeNextFrame(steps, i + 1);
        if (!Do(s, r)) return r;
        if (_engine.QuitRequested()) {
            // A quit leaves `ok` as it was; callers tell it from a failed step by `quit`.
            r.quit = true;
            r.message = std::to_string(s.line) + ": the game quit";
            return r;
        }
    }
    return r;
}

} // namespace autoplay
