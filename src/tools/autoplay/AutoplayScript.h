#pragma once
// The autoplay script: one step a line.
//   wait 2.5s | wait 30f          time passes (fixed 1/60 s frames)
//   tap NAME | tap X,Y             centre of the first active object of that name, or screen pixels
//   tap-if NAME                    the same when such an object is active, else nothing (a popup that
//                                  may or may not have come, such as an interstitial)
//   drag X,Y -> X,Y 0.3s           press, move over the duration, release
//   drag NAME by DX,DY 0.3s        the same from the object's centre, by an offset in pixels
//   hold NAME 0.8s                 press on the object, keep it pressed, release
//   key Escape                     a key press (Escape, Back, Enter, Space, Left, Right, Up, Down, B)
//   shot LABEL                     writes LABEL.png into the output folder
//   expect-active NAME | expect-inactive NAME
//   fresh-install                  the game again from its first scene, on an empty data folder
//   fresh-install release device ID  the same as a release build on the device of that id (either word
//                                  may be left out)
//   pass-gate                      presses the numbers the grown-ups' gate shows, as a grown-up reads them
//   # comment
// Pixels are screenshot pixels: origin top-left.
#include "engine/core/Math.h"
#include "engine/platform/Window.h"

#include <optional>
#include <string>
#include <vector>

namespace autoplay {

struct Step {
    enum class Kind {
        WaitSeconds,
        WaitFrames,
        TapName,
        TapNameIfActive,
        TapPoint,
        Drag,
        DragName,
        Hold,
        Key,
        Shot,
        ExpectActive,
        ExpectInactive,
        FreshInstall,
        PassGate
    };
    Kind kind = Kind::WaitFrames;
    int line = 0;
    std::string text;      // the line as written, for messages
    std::string name;      // object name, shot label
    engine::Vec2 from, to; // points; for DragName `to` is the offset
    float seconds = 0;
    int frames = 0;
    engine::KeyCode key = engine::KeyCode::None;
    // FreshInstall: how the new install runs.
    bool releaseBuild = false;
    std::string deviceId;
};

struct ParseResult {
    std::vector<Step> steps;
    std::string error; // "LINE: message" for the first bad line
};

ParseResult ParseScript(const std::string& text);

} // namespace autoplay
