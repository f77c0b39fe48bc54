#pragma once
// DollImgLoading: the picture of one couple card, loaded from the couple's picture file each time
// the card is shown and freed each time it is hidden, so only visible cards hold textures.
//
// A missing picture file does not cost the child the couple: while the couple is registered the
// card shows the default picture and asks `remakePicture` for a new one. The capture camera's
// CouplePictureRemaker answers it: in a later frame it draws the couple again from its stored
// outfit, writes the file and makes the shown cards of that couple load it. Only a card whose
// couple record is gone is handed to `deleteCouple` (the couples screen removes it).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Image;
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

    // Hooks: remove a card whose couple is gone (the couples screen); make a registered couple's
    // missing picture again (CouplePictureRemaker).
    static inline std::function<void(engine::Object* card, int coupleId)> deleteCouple;
    static inline std::function<void(int coupleId)> remakePicture;

    // The persistent data folder joined with "DollImage_" + id.
    [[nodiscard]] static std::string CreateCoupleImagePath(int id);
    // Deletes the couple's picture file (couple deletion calls it).
    static void RemoveCouplePicture(int id);
    // The couple is registered ("CoupleIds" holds it).
    [[nodiscard]] static bool CoupleExists(int id);

    // Loads (or replaces) the card's picture; what happens on each show.
    void LoadPicture();
    // Frees the card's picture; what happens on each hide.
    void FreePicture();

    void OnEnable() override { LoadPicture(); }
    void Start() override;
    void OnDisable() override { FreePicture(); }

private:
    void ShowDefault();
    int _loadedFor = -1;
};

} // namespace game
