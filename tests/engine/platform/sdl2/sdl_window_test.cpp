// The window's event translation, on SDL's dummy video driver (no display).
#include "engine/platform/sdl2/SdlPlatform.h"
#include "engine/platform/sdl2/SdlRenderDevice.h"
#include "engine/platform/sdl2/SdlWindow.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace engine {
namespace {

using T = RawEvent::Type;

// Each test gets its own platform and window, because translation carries state from one event to
// the next: which mouse press is open and which finger holds which index. Most tests hand-build an
// SDL_Event and translate it directly, so the order of Translate calls inside a test is part of
// what it checks.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its drivers when the video and audio subsystems start, so both variables must
        // be set before the platform is created. The last argument overwrites any value already in
        // the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SdlPlatformOptions options;
        options.headless = false;
        // Unequal sides make a swapped or wrongly scaled axis show up in the finger test.
        options.width = 200;
        options.height = 100;
        options.audio = false;
        platform = CreateSdlPlatform(options);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use window
        // without checking it.
        ASSERT_TRUE(platform);
        ASSERT_TRUE(platform->sdlWindow);
        window = platform->sdlWindow;
        window->PollEvents(); // whatever opening the window queued
    }

    // Starts from an empty vector on each call, so the result holds just what this one event
    // produced.
    std::vector<RawEvent> Translate(const SDL_Event& event) {
        std::vector<RawEvent> out;
        window->Translate(event, out);
        return out;
    }
    // Motion and button events use different members of the SDL_Event union, so the button
    // argument is ignored for motion. Passing SDL_TOUCH_MOUSEID as which marks a mouse event that
    // SDL synthesised from a touch.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        return e;
    }
    // Coordinates are fractions of the window from 0 to 1, as SDL reports touches, not pixels. The
    // default touch id merely has to differ from SDL_MOUSE_TOUCHID.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 3) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }
    // Not static like the other builders, since the event carries the id of the window under test.
    SDL_Event Window(Uint8 what) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->Handle());
        e.window.event = what;
        return e;
    }

    std::unique_ptr<SdlPlatform> platform;
    SdlWindow* window = nullptr;
};

TEST_F(SdlWindowTest, MouseIsPointerZeroAndTouchMadeMouseIsDropped) {
    EXPECT_EQ(window->Size(), (Vec2i{200, 100}));
    auto down = Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type, T::PointerDown);
    EXPECT_EQ(down[0].pointerId, 0);
    EXPECT_EQ(down[0].position, (Vec2{10, 20}));

    const auto move = Translate(Mouse(SDL_MOUSEMOTION, 12, 22));
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].type, T::PointerMove);
    EXPECT_EQ(move[0].position, (Vec2{12, 22}));
    EXPECT_EQ(Translate(Mouse(SDL_MOUSEBUTTONUP, 12, 22))[0].type, T::PointerUp);

    // SDL can report one touch both as a finger and as a mouse event; letting the mouse copy
    // through would deliver the same tap twice, under two pointer ids.
    EXPECT_TRUE(Translate(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)).empty());
    EXPECT_TRUE(Translate(Mouse(SDL_MOUSEMOTION, 6, 6, 0, SDL_TOUCH_MOUSEID)).empty());
    EXPECT_TRUE(Translate(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)).empty());
    // The earlier release closed the only press that was accepted; the touch-made and right-button
    // presses opened none, so this release has nothing to end.
    EXPECT_TRUE(Translate(Mouse(SDL_MOUSEBUTTONUP, 5, 5)).empty()) << "a release without its press";
}

TEST_F(SdlWindowTest, FingersAreNumberedFromOneInOutputPixels) {
    auto a = Translate(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].type, T::PointerDown);
    EXPECT_EQ(a[0].pointerId, 1);
    // On the 200 by 100 window, 0.5 * 200 = 100 and 0.25 * 100 = 25.
    EXPECT_EQ(a[0].position, (Vec2{100, 25}));
    EXPECT_EQ(Translate(Finger(SDL_FINGERDOWN, 88, 0.1f, 0.1f))[0].pointerId, 2);
    auto moved = Translate(Finger(SDL_FINGERMOTION, 88, 0.2f, 0.1f));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].type, T::PointerMove);
    EXPECT_EQ(moved[0].pointerId, 2);
    EXPECT_EQ(Translate(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f))[0].pointerId, 1);
    // Finger 77 has just released index 1 while finger 88 still holds 2, so the newcomer gets 1
    // rather than 3.
    EXPECT_EQ(Translate(Finger(SDL_FINGERDOWN, 99, 0.3f, 0.3f))[0].pointerId, 1) << "the lowest free index is reused";
    EXPECT_TRUE(Translate(Finger(SDL_FINGERMOTION, 12345, 0.3f, 0.3f)).empty()) << "a finger that never went down";
    // The mirror of the mouse case: a touch that SDL made from the mouse is dropped, as the mouse
    // already reports it.
    EXPECT_TRUE(Translate(Finger(SDL_FINGERDOWN, 1, 0.3f, 0.3f, SDL_MOUSE_TOUCHID)).empty());
}

TEST_F(SdlWindowTest, GoingToTheBackgroundCancelsPointersThenPauses) {
    Translate(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    Translate(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1));
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    const auto events = Translate(background);
    // One finger and one mouse button are held, so two cancels and the pause are expected. Cancels
    // precede Paused, which lets a receiver end its gestures before it stops; the finger (1) comes
    // before the mouse (0).
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, T::PointerCancel);
    EXPECT_EQ(events[0].pointerId, 1);
    EXPECT_EQ(events[1].type, T::PointerCancel);
    EXPECT_EQ(events[1].pointerId, 0);
    EXPECT_EQ(events[2].type, T::Paused);
    SDL_Event foreground{};
    foreground.type = SDL_APP_DIDENTERFOREGROUND;
    EXPECT_EQ(Translate(foreground)[0].type, T::Resumed);
    EXPECT_TRUE(Translate(Finger(SDL_FINGERUP, 5, 0.5f, 0.5f)).empty()) << "the cancelled finger is forgotten";
}

TEST_F(SdlWindowTest, KeysWindowChangesAndQuit) {
    // SDLK_a stands for keys without a KeyCode of their own: they are still reported, as Other,
    // instead of being dropped.
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } keys[] = {{SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Back}, {SDLK_RETURN, KeyCode::Enter},
                {SDLK_SPACE, KeyCode::Space},   {SDLK_LEFT, KeyCode::Left},    {SDLK_F2, KeyCode::F2},
                {SDLK_a, KeyCode::Other}};
    for (const auto& k : keys) {
        auto down = Translate(Key(SDL_KEYDOWN, k.sdl));
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].type, T::KeyDown);
        EXPECT_EQ(down[0].key, k.key);
        EXPECT_EQ(Translate(Key(SDL_KEYUP, k.sdl))[0].type, T::KeyUp);
    }
    EXPECT_TRUE(Translate(Key(SDL_KEYDOWN, SDLK_ESCAPE, 1)).empty()) << "key repeats are dropped";

    EXPECT_EQ(Translate(Window(SDL_WINDOWEVENT_FOCUS_GAINED))[0].type, T::FocusGained);
    EXPECT_EQ(Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST))[0].type, T::FocusLost);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Translate(quit)[0].type, T::Quit);
}

TEST_F(SdlWindowTest, ResizingTheWindowIsReportedAndTheRendererFollows) {
    // Unlike the other tests, this one goes through SDL's real queue: the size change queues
    // window events that PollEvents then collects and translates.
    SDL_SetWindowSize(window->Handle(), 300, 150);
    const auto events = window->PollEvents();
    bool resized = false;
    // Searches the whole batch, as one size change may bring other window events along.
    for (const RawEvent& e : events)
        if (e.type == T::Resized) {
            resized = true;
            EXPECT_EQ(e.size, (Vec2i{300, 150}));
        }
    EXPECT_TRUE(resized);
    EXPECT_EQ(window->Size(), (Vec2i{300, 150}));
    EXPECT_EQ(platform->render->OutputSize(), (Vec2i{300, 150}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    const auto polled = window->PollEvents();
    ASSERT_FALSE(polled.empty());
    // The queue was drained by the previous poll, so the quit pushed last must also come out last.
    EXPECT_EQ(polled.back().type, T::Quit);
}

} // namespace
} // namespace engine
