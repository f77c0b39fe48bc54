/*
 * Provides the single shared dress-up context, created on first use.
 */
#include "game/items/DressUpContext.h"

namespace game {

DressUpContext& DressUpContext::Inst() {
    static DressUpContext inst;
    return inst;
}

} // namespace game
