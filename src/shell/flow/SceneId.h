#pragma once
// Scene identifiers kept for the data that names them; the scene flow goes by scene names.
#include <cstdint>

namespace app {

enum class SceneId : uint8_t {
    None = 0,
    Logo = 1,
    MainMenu = 2,
    Gallery = 3,
    PhotoAlbum = 4,
    CreateCharacterPair = 5,
    GameplayDressUp = 6,
    CompleteGame = 7,
    GameplayTest = 100,
};

} // namespace app
