/*
 * Builds the application's services from the project context template and undoes the work if a
 * step throws. The template is instantiated detached, its installer and then the game's fill a new
 * container, and Build completes it; only then does the object join the persistent scene. A
 * failure removes what was added and returns false with the error text.
 */
#include "app/composition/Composition.h"

#include "app/composition/BootStrapInstaller.h"
#include "app/composition/CheatInstaller.h"
#include "app/composition/GameComposition.h"
#include "app/composition/SandboxSdkInstaller.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "services/container/Container.h"

#include <memory>
#include <vector>

namespace services {

namespace {

constexpr const char* kTemplate = "ProjectContext";

void LogEmptySlots(const ServiceSlots& s) {
    std::string missing;
    // Collects the names with a comma between them: two empty slots give "consent service, cheat
    // service".
    auto add = [&](bool set, const char* name) {
        if (!set) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    add(static_cast<bool>(s.consentService), "consent service");
    add(static_cast<bool>(s.cheatService), "cheat service");
    if (!missing.empty()) engine::Log::Info("Composition - not in this build: " + missing);
}

} // namespace

Container* ApplicationContainer() { return Container::Application(); }

bool ComposeApplication(engine::Engine& engine, std::string& error, const ServiceSlots& slots) {
    engine::Scene& persistent = *engine.GetWorld().PersistentScene();
    std::vector<engine::Ref<engine::Object>> before;
    // Remembers the roots present beforehand, so a failure can tell them from those made during
    // composition.
    for (auto& r : persistent.Roots()) before.emplace_back(r.get());
    std::unique_ptr<engine::Object> root;
    try {
        const engine::Object* source = engine.GetResources().LoadTemplate(kTemplate);
        // Stays outside the scene until all the steps have succeeded; until then root owns it.
        root = engine::InstantiateDetached(*source);
        root->SetName(kTemplate);
        auto* installer = root->GetComponent<BootStrapInstaller>();
        if (!installer)
            throw ContainerError(std::string("templates/") + kTemplate + ".json: no BootStrapInstaller on its root");
        // The engine's world holds the container: its services go after every object of the world.
        Container& container = Container::SetApplication(engine.GetWorld(), std::make_unique<Container>());
        // Set before InstallBindings, which passes the slots on; a slot filled by the caller is
        // kept, and only empty ones get the defaults.
        installer->slots = slots;
        // The consent service is part of this build.
        if (!installer->slots.consentService)
            installer->slots.consentService = SandboxSdkInstaller::InstallConsentService;
        if (!installer->slots.cheatService) installer->slots.cheatService = CheatInstaller::InstallCheatService;
        LogEmptySlots(installer->slots);
        installer->InstallBindings(container);
        GameInstaller::Install(container, engine);
        // Comes after both installers, so that the bindings of each are present when the container
        // is built.
        container.Build();
        persistent.AddRoot(std::move(root));
        return true;
    } catch (const std::exception& e) {
        error = std::string("The game can't start: ") + e.what();
        engine::Log::Error(error);
        // Scene services made before the failure go first, then the container with the plain ones.
        std::vector<engine::Object*> made;
        // Gathered into a list first, since destroying an object may change the roots being
        // walked.
        for (auto& r : persistent.Roots()) {
            bool old = false;
            for (auto& b : before) old = old || b.Get() == r.get();
            if (!old) made.push_back(r.get());
        }
        for (engine::Object* o : made) engine::DestroyImmediate(o);
        Container::ClearApplication(engine.GetWorld());
        // Goes after the container, which was given a binding to the installer on this object.
        root.reset();
        return false;
    }
}

} // namespace services
