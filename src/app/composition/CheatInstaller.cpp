/*
 * Binds the cheat service to be created from its template at start, or nothing when the template
 * is null.
 */
#include "app/composition/CheatInstaller.h"

#include "cheats/CheatService.h"
#include "services/container/Container.h"

namespace services {

void CheatInstaller::InstallCheatService(Container& container, const engine::Object* cheatTemplate) {
    if (!cheatTemplate) return;
    container.Bind<cheats::CheatService>().FromTemplate(cheatTemplate).AtStart();
}

} // namespace services
