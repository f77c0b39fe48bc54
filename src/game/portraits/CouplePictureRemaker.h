#pragma once
// CouplePictureRemaker: makes a couple's card picture again when its file is gone (the app was
// closed before the capture frame, or the file was removed), from what is stored: the girl and boy
// of the couple record wearing the stored outfit with its colours and variants and its city
// background (the default outfit when nothing is stored). It sits on the capture camera, next to
// its CashImageDoll, and answers the cards' requests (DollImgLoading) through the engine's screens.
//
// Requests are queued and served from a later frame, one couple per frame, each couple at most
// once per run. The dolls are built for one capture and destroyed in the same call, on a layer
// only that capture draws, so nothing shows on screen and the dress-up dolls, camera, panels and
// the store are untouched (dolls are dressed without recording, no outfit check runs). When the
// file is written, the shown cards of that couple load it.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <cstdint>
#include <deque>
#include <set>

namespace services {
class ScreenHub;
}

namespace game {

class Catalogue;
class DressUpContext;
class EquippableItem;
class RestoringDollState;

class CouplePictureRemaker : public engine::Component {
    BV_COMPONENT(CouplePictureRemaker, engine::Component)
public:
    // The layer the dolls of a remake are drawn on; no authored object uses it.
    static constexpr int kLayer = 31;

    // Queues couple `coupleId`; nothing if it was asked for before in this run.
    void Request(int coupleId);
    // Requests not served yet.
    [[nodiscard]] size_t Pending() const { return _queue.size(); }
    // Draws the couple and starts writing its picture file; false (with a log line) when the couple
    // record, its dolls, the dress-up screen or the capture camera is missing.
    bool Remake(int coupleId);
    // Forgets which couples were asked for: a new run (tests start one per case).
    static void ForgetAsked() { Asked().clear(); }

    // Receives the catalogue, the dress-up context and the outfit store, and joins the engine's screens.
    void Construct(services::ScreenHub& screens, Catalogue& catalogue, DressUpContext& context,
                   RestoringDollState& store);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Ask {
        int coupleId = 0;
        uint64_t frame = 0; // the frame it was asked in
    };
    std::deque<Ask> _queue;
    // The couples asked for once in this engine's run (its world keeps them).
    static std::set<int>& Asked();
    services::ScreenHub* _screens = nullptr;
    Catalogue* _catalogue = nullptr;
    DressUpContext* _context = nullptr;
    RestoringDollState* _store = nullptr;
};

} // namespace game
