#pragma once
// DollImgLoading: the picture of one couple card, loaded from the couple's picture file each time
// the card is shown and freed each time it is hidden, so only visible cards hold textures.
//
// A missing picture file (or one that does not decode) does not cost the child the couple: while the couple is
// registered the card shows the default picture and asks the capture camera's CouplePictureRemaker for a new one: in a
// later frame it draws the couple again from its stored outfit, writes the file and makes the shown cards of that
// couple load it. Only a card whose couple record is gone is handed to the card list (ICoupleCards, the couples
// screen), which removes it.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <memory>
#include <string>

namespace engine {
class Image;
}

namespace services {
class ScreenHub;
}

namespace game {

class DollImgLoading : public engine::Component {
    BV_COMPONENT(DollImgLoading, engine::Component)
public:
    static constexpr const char* pngPrefix = "DollImage_";

    engine::Ref<engine::Image> imagePrg; // the couple's picture
    engine::Ref<engine::Image> imageDef; // the default picture
    engine::Ref<engine::Object> podium;  // the card
    int couple_id = 0;                   // set by the card list when it fills the card

    // The persistent data folder joined with "DollImage_" + id.
    [[nodiscard]] static std::string CreateCoupleImagePath(int id);
    // Deletes the couple's picture file (couple deletion calls it).
    static void RemoveCouplePicture(int id);
    // Every shown card of couple `coupleId` loads its picture file again (a new one was written).
    static void LoadShownCards(int coupleId);
    // The couple is registered ("CoupleIds" holds it).
    [[nodiscard]] static bool CoupleExists(int id);

    // Loads (or replaces) the card's picture; what happens on each show.
    void LoadPicture();
    // Frees the card's picture; what happens on each hide.
    void FreePicture();

    // Receives the engine's screens: the picture remake and the card list.
    void Construct(services::ScreenHub& screens) { _screens = &screens; }

    void Awake() override;
    void OnEnable() override { LoadPicture(); }
    void Start() override;
    void OnDisable() override { FreePicture(); }

private:
    void ShowDefault();
    services::ScreenHub* _screens = nullptr;
    int _loadedFor = -1;
};

} // namespace game
