/*
 * Wraps the platform's address opener so that Open first goes through the gate dialog. Open and
 * Ask both get the dialog from MakeGate and leave it a callback, so the guarded action runs from a
 * later key press, after they have returned. When the dialog can't be made or no wrapper is
 * installed, the request is dropped and false comes back.
 */
#include "shell/gate/GatedAddressOpener.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/platform/desktop/AddressRule.h"
#include "shell/gate/GrownUpsGate.h"

#include <exception>

namespace app {

GatedAddressOpener::GatedAddressOpener(engine::Engine& engine, std::unique_ptr<engine::IAddressOpener> platformOpener)
    : _engine(engine), _platformOpener(std::move(platformOpener)) {}

GatedAddressOpener::~GatedAddressOpener() = default;

GrownUpsGate* GatedAddressOpener::MakeGate() {
    if (GrownUpsGate* gate = _gate.Get()) return gate;
    try {
        const engine::Object* source = _engine.GetResources().LoadTemplate(kTemplate);
        std::unique_ptr<engine::Object> copy = engine::InstantiateDetached(*source);
        copy->SetName("GrownUpsGate");
        // Inactive before it joins the scene, so the dialog stays hidden until Ask shows it.
        copy->SetActive(false);
        auto* gate = copy->GetComponent<GrownUpsGate>();
        if (!gate)
            throw std::runtime_error(std::string("templates/") + kTemplate + ".json: no GrownUpsGate on its root");
        // Above every screen and ad window, and kept across scene changes.
        _engine.GetWorld().PersistentScene()->AddRoot(std::move(copy));
        // Remembered only once the scene owns the dialog, so after a failure the next request
        // tries again.
        _gate = gate;
        return gate;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The grown-ups' gate can't be shown, so nothing is opened: ") + e.what());
        return nullptr;
    }
}

bool GatedAddressOpener::Open(const std::string& address) {
    // Comes before the gate, so nobody is asked about an address that would be refused anyway.
    if (!engine::IsOpenableAddress(address)) {
        engine::LogRefusedAddress(address);
        return false;
    }
    if (!_platformOpener) {
        engine::Log::Error("No address opener: can't open " + engine::Log::Quote(address));
        return false;
    }
    if (!engine::Settings::Get().Bool("grownUpsGate", true)) return _platformOpener->Open(address);
    GrownUpsGate* gate = MakeGate();
    if (!gate) return false;
    engine::Log::Info("The grown-ups' gate asks before opening " + engine::Log::Quote(address));
    // The address is copied because the caller's string may be gone by the time of the last press;
    // this opener has to be alive then too.
    gate->Ask([this, address] {
        engine::Log::Info("The grown-ups' gate was passed: opening " + engine::Log::Quote(address));
        _platformOpener->Open(address);
    });
    return true;
}

// The callback must not be empty: with the gate off, calling it would throw, and with the gate on,
// the dialog would ignore every digit.
bool GatedAddressOpener::Ask(std::function<void()> onPassed) {
    if (!engine::Settings::Get().Bool("grownUpsGate", true)) {
        onPassed();
        return true;
    }
    GrownUpsGate* gate = MakeGate();
    if (!gate) return false;
    gate->Ask(std::move(onPassed));
    return true;
}

bool AskGrownUp(engine::Engine& engine, std::function<void()> onPassed) {
    auto* gated = dynamic_cast<GatedAddressOpener*>(engine.Facilities().opener.get());
    if (!gated) {
        engine::Log::Error("No grown-ups' gate in front of the address opener: what it guards stays closed");
        return false;
    }
    return gated->Ask(std::move(onPassed));
}

void InstallGrownUpsGate(engine::Engine& engine) {
    auto& opener = engine.Facilities().opener;
    // The old opener moves into the wrapper before the slot is overwritten. Call this once: a
    // second call would wrap the wrapper and ask twice for each address.
    opener = std::make_unique<GatedAddressOpener>(engine, std::move(opener));
}

} // namespace app
