#pragma once
// The address opener of the game: every address that leaves the app (store pages, the maker's
// games and site, the privacy policy, the in-house ads' links) waits behind the grown-ups' gate and
// is handed to the platform's opener only once a grown-up passed it. The setting "grownUpsGate"
// (on in the packaged build; on when missing) can turn the gate off for development.
#include "engine/core/Ref.h"
#include "engine/platform/Device.h"
#include "shell/gate/GrownUpsGate.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace app {

class GatedAddressOpener final : public engine::IAddressOpener {
public:
    static constexpr const char* kTemplate = "gate/GrownUpsGate";

    GatedAddressOpener(engine::Engine& engine, std::unique_ptr<engine::IAddressOpener> platformOpener);
    ~GatedAddressOpener() override;

    // False for an address the platform would refuse (logged) and when the gate can't be shown;
    // true when the gate asks for it (the address opens later, if the gate is passed) or, with
    // the gate off, when the platform opened it.
    bool Open(const std::string& address) override;

    // Asks the gate for something other than an address (the parents' area): `onPassed` runs once
    // a grown-up passed it, or at once with the gate off. False when the gate can't be shown.
    bool Ask(std::function<void()> onPassed);

    // The gate's dialog, made on first use; null before.
    [[nodiscard]] GrownUpsGate* Gate() const { return _gate.Get(); }

private:
    GrownUpsGate* MakeGate();
    engine::Engine& _engine;
    std::unique_ptr<engine::IAddressOpener> _platformOpener;
    engine::Ref<GrownUpsGate> _gate;
};

// Asks the grown-ups' gate of `engine`'s address opener (see GatedAddressOpener::Ask). Without a
// gated opener nothing is asked and nothing runs (logged): what is behind the gate stays closed.
bool AskGrownUp(engine::Engine& engine, std::function<void()> onPassed);

// Puts the gate in front of `engine`'s address opener (the desktop game and the autoplay tool).
void InstallGrownUpsGate(engine::Engine& engine);

} // namespace app
