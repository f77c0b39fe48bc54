/*
 * Puts a front that tolerates a missing implementation between the game and the consent platform.
 * Constuct or Setup only stores the parts, and Initialize, which must follow, starts them. Without
 * an implementation the queries give neutral answers, while Initialize and Revoke report an error
 * and do nothing.
 */
#include "consent/ConsentService.h"

#include "consent/AdmobConsentImplementation.h"
#include "engine/core/Log.h"
#include "sdk/consent/ConsentPlatform.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "services/shared/IMainThreadExecutor.h"

namespace consent {

namespace {
// Silent unless the log's editor lines are enabled.
void EditorError(const char* text) {
    if (engine::Log::EditorLinesEnabled()) engine::Log::Error(text);
}
} // namespace

std::unique_ptr<IConsentImplementation> ConsentImplementation::Create(services::Container& container) {
    auto* platform = container.TryResolve<sdk::consent::IConsentPlatform>();
    // Null is a valid result here: the service then runs without an implementation.
    if (!platform) return nullptr;
    return std::make_unique<AdmobConsentImplementation>(*platform);
}

ConsentService::~ConsentService() = default;

void ConsentService::Constuct(services::IMainThreadExecutor& mainThreadExecutor,
                              services::GlobalCoroutinePlayer& coroutinePlayer, services::Container& container) {
    _mainThreadExecutor = &mainThreadExecutor;
    _coroutinePlayer = &coroutinePlayer;
    _implementation = ConsentImplementation::Create(container);
}

void ConsentService::Setup(services::IMainThreadExecutor& mainThreadExecutor, engine::Component& coroutinePlayer,
                           std::unique_ptr<IConsentImplementation> implementation) {
    _mainThreadExecutor = &mainThreadExecutor;
    _coroutinePlayer = &coroutinePlayer;
    _implementation = std::move(implementation);
}

void ConsentService::Initialize() {
    // The player is held through a Ref and may have gone since it was stored, so it is looked up
    // once and checked with the rest.
    engine::Component* player = _coroutinePlayer.Get();
    if (!_implementation || !_mainThreadExecutor || !player) {
        EditorError(NO_IMPLEMENTATION_ERROR);
        return;
    }
    _implementation->Init(*_mainThreadExecutor, *player);
}

engine::Signal<>& ConsentService::OnUpdate() {
    // A subscription made while there is no implementation stays on _noUpdates; it does not move
    // over if Setup supplies one later.
    return _implementation ? _implementation->OnUpdateStatus() : _noUpdates;
}

bool ConsentService::IsNeedRevokeButton() const {
    return _implementation ? _implementation->IsNeedRevokeButton() : false;
}

void ConsentService::Revoke() {
    if (!_implementation) {
        EditorError(NO_IMPLEMENTATION_ERROR);
        return;
    }
    _implementation->Revoke();
}

void ConsentService::EditorDummyImplementation::Revoke() { engine::Log::Editor("Revoke consent was called!"); }

} // namespace consent
