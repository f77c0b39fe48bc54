/*
 * Turns the platform's asynchronous answers into main-thread steps that one long-running routine,
 * CorStart, can wait for. Updating, loading and showing share a pattern: keep the completion, call
 * the platform, pass the answer through ToMainThread to a handler, which logs it and runs the
 * completion. The link between them is consentForm: a load fills it, a show empties it, and
 * CorStart loads again when it finds it empty. Init has to come before any request, since it
 * supplies the executor that delivers the answers.
 */
#include "consent/AdmobConsentImplementation.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "services/shared/IMainThreadExecutor.h"

namespace consent {

using sdk::consent::ConsentStatus;
using sdk::consent::MaybeError;

namespace {
std::string TrueFalse(bool value) { return value ? "True" : "False"; }
std::string ErrorText(const sdk::consent::FormError& error) {
    // The platform's message is outside text.
    return std::to_string(error.code) + " - " + engine::Log::Quote(error.message, '\0');
}
} // namespace

AdmobConsentImplementation::AdmobConsentImplementation(sdk::consent::IConsentPlatform& platform)
    : _platform(&platform) {}

AdmobConsentImplementation::~AdmobConsentImplementation() {
    // No platform callback may run against this object once it is gone.
    _platform->Shutdown();
    // The routine works on this object's members, so it must not resume after them. The player may
    // be gone already, and the handle is null if Init never ran.
    if (auto* player = coroutinePlayer.Get(); player && !_corStart.IsNull()) player->StopRoutine(_corStart);
}

void AdmobConsentImplementation::ScriptLog(std::string_view text) const {
    engine::Log::Info(ScriptName() + " - " + std::string(text));
}

// Before Init there is no executor and the action is dropped, so the completion waiting behind it
// does not run.
void AdmobConsentImplementation::ToMainThread(std::function<void()> action) {
    if (mainThreadExecutor) mainThreadExecutor->ExecuteInMainThread(_life.Bind(std::move(action)));
}

// Required counts as well, so the button is offered even before the player has answered; any other
// status gives false.
bool AdmobConsentImplementation::IsNeedRevokeButton() const {
    const ConsentStatus status = _platform->Status();
    return status == ConsentStatus::Obtained || status == ConsentStatus::Required;
}

void AdmobConsentImplementation::Init(services::IMainThreadExecutor& executor, engine::Component& player) {
    mainThreadExecutor = &executor;
    coroutinePlayer = &player;
    _corStart = player.StartRoutine(CorStart());
}

// With no form loaded this does nothing but log. After a form is dismissed CorStart loads the next
// one, which makes a later call work again.
void AdmobConsentImplementation::Revoke() { ShowConsentForm(nullptr); }

void AdmobConsentImplementation::UpdateConsentInfo(Completion onComplete) {
    ScriptLog("UpdateConsentInfo");
    // Stored before the request goes out, so that even an immediate answer finds it.
    onUpdateConsentInfo = std::move(onComplete);
    sdk::consent::RequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.debugSettings.debugGeographyEnabled = false;
    parameters.debugSettings.testDeviceHashedIds = {};
    // The answer comes on the platform's thread; the error text is made there, the rest waits for
    // the main thread.
    _platform->RequestConsentInfoUpdate(
        parameters, [this](MaybeError error) { ToMainThread([this, error] { OnConsentInfoUpdated(error); }); });
    // Logged as soon as the request is issued, so it may still show the state before the refresh.
    ScriptLog("AfterUpdate CanRequestAds is: " + TrueFalse(_platform->CanRequestAds()));
}

void AdmobConsentImplementation::OnConsentInfoUpdated(const MaybeError& error) {
    if (error)
        ScriptLog("OnConsentInfoUpdated - error: '" + ErrorText(*error) + "'");
    else
        ScriptLog("OnConsentInfoUpdated - available: " + TrueFalse(_platform->IsConsentFormAvailable()) +
                  ", status: " + sdk::consent::ConsentStatusName(_platform->Status()) + ".");
    // Raised after a failed refresh too, and before the completion runs.
    _onUpdateStatus.Raise();
    // The completion is called through a copy, because it may start another request that replaces
    // the member while it is still running.
    if (auto done = onUpdateConsentInfo) done(!error, error ? ErrorText(*error) : std::string());
}

void AdmobConsentImplementation::LoadConsentForm(Completion onLoad) {
    ScriptLog("LoadConsentForm");
    onLoadConsentForm = std::move(onLoad);
    _platform->LoadConsentForm([this](sdk::consent::ConsentFormPtr form, MaybeError error) {
        ToMainThread([this, form = std::move(form), error] { OnLoadConsentForm(form, error); });
    });
}

void AdmobConsentImplementation::OnLoadConsentForm(sdk::consent::ConsentFormPtr form, const MaybeError& error) {
    // A failed load leaves consentForm as it was; if that is empty, CorStart tries again after its
    // delay.
    if (error) {
        ScriptLog("OnLoadConsentForm - error: '" + ErrorText(*error) + "'");
    } else {
        ScriptLog("OnLoadConsentForm");
        consentForm = std::move(form);
    }
    if (auto done = onLoadConsentForm) done(!error, error ? ErrorText(*error) : std::string());
}

void AdmobConsentImplementation::ShowConsentForm(Completion onShow) {
    // Copied rather than moved, because the path without a form still calls onShow below.
    onShowConsentFrom = onShow;
    if (consentForm) {
        ScriptLog("ShowConsentForm");
        consentForm->Show([this](MaybeError error) { ToMainThread([this, error] { OnShowConsentFrom(error); }); });
        return;
    }
    // Here the completion runs before this method returns, and no status update is raised.
    const std::string notLoaded = "Is not loaded now!";
    ScriptLog("ShowConsentForm - error: " + notLoaded);
    if (onShow) onShow(false, notLoaded);
}

void AdmobConsentImplementation::OnShowConsentFrom(const MaybeError& error) {
    if (error)
        ScriptLog("OnShowConsentFrom - error: '" + ErrorText(*error) + "'");
    else
        ScriptLog("OnShowConsentFrom");
    // Cleared after an error too, so that CorStart replaces a form that failed to show. It
    // precedes the signal, so listeners already find IsFormLoaded false.
    consentForm = nullptr; // a shown form is used up
    _onUpdateStatus.Raise();
    if (auto done = onShowConsentFrom) done(!error, error ? ErrorText(*error) : std::string());
}

std::string AdmobConsentImplementation::DebugStatus() const {
    std::string s;
    s += "IsNeedRevokeButton: " + TrueFalse(IsNeedRevokeButton()) + "\n";
    s += "\n";
    s += std::string("ConsentStatus: ") + sdk::consent::ConsentStatusName(_platform->Status()) + "\n";
    // The first value is the platform's, LOADED is whether this object holds a form; they differ
    // while a load is still running.
    s += "IsConsentFormAvailable: " + TrueFalse(_platform->IsConsentFormAvailable()) +
         ", LOADED: " + TrueFalse(consentForm != nullptr) + "\n";
    s += "CanRequestAds: " + TrueFalse(_platform->CanRequestAds()) + "\n";
    return s;
}

void AdmobConsentImplementation::DebugReset() {
    // Listeners are told at once so they read the cleared status, then a fresh refresh follows.
    // CorStart is not restarted, so a form it has already shown on its own is not shown that way
    // again.
    _platform->Reset();
    _onUpdateStatus.Raise();
    UpdateConsentInfo(nullptr);
}

void AdmobConsentImplementation::DebugUpdate() { UpdateConsentInfo(nullptr); }
void AdmobConsentImplementation::DebugLoadForm() { LoadConsentForm(nullptr); }
void AdmobConsentImplementation::DebugShowForm() { ShowConsentForm(nullptr); }

engine::Routine AdmobConsentImplementation::CorStart() {
    co_await engine::NextFrame();

    // Refresh until one succeeds.
    for (;;) {
        // The flags are shared with the callback because it can outlive this routine's frame if
        // the routine is stopped while waiting.
        auto running = std::make_shared<bool>(true);
        auto succeeded = std::make_shared<bool>(false);
        UpdateConsentInfo([running, succeeded](bool success, const std::string&) {
            *running = false;
            *succeeded = success;
        });
        while (*running) co_await engine::NextFrame();
        if (*succeeded) break;
        co_await engine::RealSeconds(UPDATE_CONSENT_ERROR_DELAY);
    }

    // With status Required the first pass loads a form and shows it, and the dismissal empties
    // consentForm. The second pass loads another and then idles with it, ready for Revoke.
    bool wasShownedOnStart = false;
    for (;;) {
        while (!_platform->IsConsentFormAvailable()) co_await engine::NextFrame();
        while (!consentForm) {
            auto loading = std::make_shared<bool>(true);
            LoadConsentForm([loading](bool, const std::string&) { *loading = false; });
            while (*loading) co_await engine::NextFrame();
            // Success is judged by the form itself, not by the callback's flag; with a form in
            // hand there is no delay.
            if (!consentForm) co_await engine::RealSeconds(LOAD_FORM_ERROR_DELAY);
        }
        if (wasShownedOnStart || _platform->Status() != ConsentStatus::Required) {
            // Without this wait the loop would spin inside a single frame, since a form is
            // available and loaded and nothing above would yield.
            co_await engine::NextFrame();
            continue;
        }
        // Set before the show, so an attempt that ends in an error also counts as the one
        // automatic show.
        wasShownedOnStart = true;
        auto dismissed = std::make_shared<bool>(false);
        ShowConsentForm([dismissed](bool, const std::string&) { *dismissed = true; });
        while (!*dismissed) co_await engine::NextFrame();
    }
}

} // namespace consent
