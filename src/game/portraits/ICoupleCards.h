#pragma once
// The couple cards' list as a card picture sees it: a card shown for a couple whose record is gone
// leaves the list. Answered by the couples screen; the composition connects them.
namespace engine {
class Object;
}

namespace game {

class ICoupleCards {
public:
    virtual ~ICoupleCards() = default;
    // `card` shows couple `coupleId`, which is no longer registered.
    virtual void CoupleGone(engine::Object* card, int coupleId) = 0;
};

} // namespace game
