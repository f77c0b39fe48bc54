#pragma once
// The couple portrait as the dress-up screen sees it: after a new couple starts and after each
// rating the screen asks for the couple's picture. Answered by the capture camera; the composition
// connects them.
namespace game {

class ICouplePortrait {
public:
    virtual ~ICouplePortrait() = default;
    // Captures the couple on screen and writes it as couple `coupleId`'s picture file.
    virtual void MakePicture(int coupleId) = 0;
    // Draws couple `coupleId` as it is stored (its default outfit when nothing is) off screen and
    // writes that as its picture file: after a reset, when the dolls on screen are gone.
    virtual void MakeStoredPicture(int coupleId) = 0;
};

} // namespace game
