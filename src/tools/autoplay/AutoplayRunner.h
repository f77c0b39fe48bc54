#pragma once
// Plays an autoplay script against a running (headless) engine, one fixed 1/60 s frame at a time.
// Only the frame before a shot is drawn: time, routines and input step every frame all the same.
#include "tools/autoplay/AutoplayScript.h"
#include "tools/autoplay/PacedHttpClient.h"

#include <string>
#include <vector>

namespace engine {
class Engine;
class Object;
} // namespace engine

namespace autoplay {

struct RunResult {
    bool ok = true;
    std::string message;            // "LINE: what could not be done" on failure
    std::vector<std::string> shots; // files written
    bool quit = false;              // the game asked to quit
};

class Runner {
public:
    Runner(engine::Engine& engine, std::string outDir);
    RunResult Run(const std::vector<Step>& steps);

    static constexpr float kFrame = 1.f / 60.f;

    // The first active object of that name in the live scenes, or null.
    [[nodiscard]] engine::Object* FindActive(const std::string& name) const;
    [[nodiscard]] bool Exists(const std::string& name) const;
    // Where a tap on the object lands: screenshot pixels (origin top-left).
    [[nodiscard]] engine::Vec2 CentreOf(engine::Object& object) const;

private:
    bool Do(const Step& s, RunResult& r);
    void Frames(int n);
    void Pointer(engine::RawEvent::Type type, engine::Vec2 at);
    void Drag(engine::Vec2 from, engine::Vec2 to, float seconds);
    std::string TapProblem(engine::Object& target, engine::Vec2 at) const;
    engine::Engine& _engine;
    std::string _out;
    PacedHttpClient* _http = nullptr; // the game's HTTP client while this runner plays, if it has one
    bool _shotNext = false;           // the step being played is followed by a shot: draw its last frame
};

} // namespace autoplay
