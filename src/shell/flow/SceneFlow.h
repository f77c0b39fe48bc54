#pragma once
// Small scene-flow handlers bound to buttons and animation events, and the resource path helper.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <string>

namespace app {

// The scene names of the game.
namespace Scenes {
inline constexpr const char* GameDressUp = "GameDressUp";
inline constexpr const char* Start = "Start";
inline constexpr const char* Podium = "Podium";
inline constexpr const char* PersonalArea = "PersonalArea";
} // namespace Scenes

class MainActivity : public engine::Component {
    BV_COMPONENT(MainActivity, engine::Component)
public:
    // Button handler: loads "GameDressUp".
    void BtnPlay();
};

class EndAnimations : public engine::Component {
    BV_COMPONENT(EndAnimations, engine::Component)
public:
    // Animation event or button handler: loads "Podium".
    void OPENSCENEPODIUM();
};

class PathSetting {
public:
    // Turns an asset path into a resource name: keeps what follows the first "Assets/Resources/",
    // then removes every ".png" and every ".jpg" ("Assets/Resources/Dolls/girl1.png" -> "Dolls/girl1").
    static void MakeImageResourcePath(std::string& path);
};

} // namespace app
