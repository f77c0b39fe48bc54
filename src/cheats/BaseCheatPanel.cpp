/*
 * Shows or hides a panel by switching its whole object, and offers both actions as named handlers.
 */
#include "cheats/BaseCheatPanel.h"

#include "engine/core/Object.h"

namespace cheats {

BV_REFLECT(BaseCheatPanel) {
    t.Handler("Open", &BaseCheatPanel::Open);
    t.Handler("Close", &BaseCheatPanel::Close);
}

void BaseCheatPanel::Open() { GetObject()->SetActive(true); }

void BaseCheatPanel::Close() { GetObject()->SetActive(false); }

} // namespace cheats
