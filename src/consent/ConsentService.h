#pragma once
// The consent service: owns one consent implementation, starts it once the composition is
// complete, relays its status event and lets the revoke button open the consent form again.
// A plain single instance of the application container, made at start; main thread only.
#include "consent/IConsentImplementation.h"
#include "consent/IConsentService.h"
#include "consent/IConsentServiceDebug.h"
#include "engine/core/Ref.h"
#include "services/container/Container.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "services/shared/IMainThreadExecutor.h"

#include <memory>

namespace sdk::consent {
class IConsentPlatform;
}

namespace consent {

class ConsentService final : public IConsentService, public IConsentServiceDebug, public services::IInitializable {
public:
    static constexpr const char* NO_IMPLEMENTATION_ERROR =
        "ConsentService: ConsentImplementation are not defined! Maybe something wrong!";

    ConsentService() = default;
    ~ConsentService() override;

    // Run by the container on injection: the implementation over the platform bound in the
    // container (ConsentImplementation::Create).
    void Constuct(services::IMainThreadExecutor& mainThreadExecutor, services::GlobalCoroutinePlayer& coroutinePlayer,
                  services::Container& container);
    // The same with a given implementation (null: none), for tests.
    void Setup(services::IMainThreadExecutor& mainThreadExecutor, engine::Component& coroutinePlayer,
               std::unique_ptr<IConsentImplementation> implementation);

    // Run once after the composition: starts the implementation.
    void Initialize() override;

    // IConsentService
    engine::Signal<>& OnUpdate() override;
    [[nodiscard]] bool IsNeedForThisStore() const override { return true; }
    [[nodiscard]] bool IsNeedRevokeButton() const override;
    void Revoke() override;

    // IConsentServiceDebug
    [[nodiscard]] IConsentImplementation* Implementation() const override { return _implementation.get(); }

    // The editor's stand-in for the platform; never made by this system's factory.
    class EditorDummyImplementation final : public IConsentImplementation {
    public:
        engine::Signal<>& OnUpdateStatus() override { return _onUpdateStatus; }
        [[nodiscard]] bool IsNeedRevokeButton() const override { return true; }
        void Init(services::IMainThreadExecutor&, engine::Component&) override { _onUpdateStatus.Raise(); }
        void Revoke() override;
        [[nodiscard]] std::string DebugStatus() const override { return "Editor dummy!"; }
        void DebugReset() override {}
        void DebugUpdate() override {}
        void DebugLoadForm() override {}
        void DebugShowForm() override {}

    private:
        engine::Signal<> _onUpdateStatus;
    };

private:
    services::IMainThreadExecutor* _mainThreadExecutor = nullptr;
    engine::Ref<engine::Component> _coroutinePlayer;
    std::unique_ptr<IConsentImplementation> _implementation;
    // OnUpdate without an implementation: a signal nobody raises.
    engine::Signal<> _noUpdates;
};

// Makes the consent implementation of this system: the Google platform's, over the platform the
// container holds (null when none is bound).
class ConsentImplementation {
public:
    static std::unique_ptr<IConsentImplementation> Create(services::Container& container);
};

} // namespace consent
