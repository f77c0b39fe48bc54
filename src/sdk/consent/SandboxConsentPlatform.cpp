/*
 * Plays the consent flow from a script: a refresh sets the refreshed mark, which together with the
 * script and the kept decision determines the status and whether a form can be loaded. Showing a
 * form opens it on the stage; the choice is stored in memory and in the file, then reported
 * through the worker. Forms and stage callbacks hold the platform weakly, so it has to be owned by
 * a shared_ptr.
 */
#include "sdk/consent/SandboxConsentPlatform.h"

#include "engine/core/Log.h"
#include "sdk/sandbox/SandboxStage.h"
#include "sdk/sandbox/SandboxWorker.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sdk::consent {

namespace {
// Accepts only the two known words. A missing, empty or garbled file counts as no decision, so the
// player is asked again.
std::string ReadDecision(const std::string& file) {
    if (file.empty()) return {};
    std::ifstream in(file);
    std::string word;
    in >> word;
    return word == "consent" || word == "refuse" ? word : std::string();
}
} // namespace

// A loaded form: shown once, on the sandbox stage.
class SandboxConsentPlatform::Form final : public IConsentForm {
public:
    explicit Form(std::weak_ptr<SandboxConsentPlatform> platform) : _platform(std::move(platform)) {}
    void Show(std::function<void(MaybeError)> onDismissed) override {
        auto platform = _platform.lock();
        if (!platform) return;
        // A second show is answered with an error instead of silence, so a caller waiting for the
        // dismissal still gets its callback.
        if (_used) {
            platform->_worker->Post(0, [onDismissed] {
                if (onDismissed) onDismissed(FormError{4, "The consent form was already shown."});
            });
            return;
        }
        _used = true;
        platform->ShowForm(std::move(onDismissed));
    }

private:
    std::weak_ptr<SandboxConsentPlatform> _platform;
    bool _used = false;
};

SandboxConsentPlatform::SandboxConsentPlatform(SandboxConsentScript script, std::string decisionFile,
                                               SandboxStage* stage, std::string appName)
    : _script(std::move(script)), _decisionFile(std::move(decisionFile)), _appName(std::move(appName)), _stage(stage),
      _worker(std::make_shared<SandboxWorker>()) {
    // A decision in the script wins over the file, which is then not read.
    _decision = _script.storedDecision.empty() ? ReadDecision(_decisionFile) : _script.storedDecision;
    if (stage) stage->Attach(_worker);
}

SandboxConsentPlatform::~SandboxConsentPlatform() { Shutdown(); }

void SandboxConsentPlatform::Shutdown() { _worker->Stop(); }

void SandboxConsentPlatform::RequestConsentInfoUpdate(const RequestParameters&,
                                                      std::function<void(MaybeError)> onDone) {
    std::lock_guard<std::mutex> guard(_lock);
    // The first refreshErrors calls fail: with 2, calls one and two see counts 0 and 1 and fail,
    // and the third succeeds.
    const bool fails = _refreshes < _script.refreshErrors;
    ++_refreshes;
    const FormError error{_script.refreshErrorCode, _script.refreshErrorMessage};
    // The worker holds the refreshed mark only, never the platform (which goes on the main thread).
    _worker->Post(_script.latencySeconds, [refreshed = _refreshed, fails, error, onDone = std::move(onDone)] {
        // The mark is set before onDone, so a status read inside the callback already reflects the
        // refresh. A failed refresh leaves an earlier mark as it was.
        if (!fails) refreshed->store(true);
        if (onDone) onDone(fails ? MaybeError(error) : std::nullopt);
    });
}

ConsentStatus SandboxConsentPlatform::Status() const {
    std::lock_guard<std::mutex> guard(_lock);
    // Before a refresh, a decision kept from an earlier run already reads Obtained, so ads may be
    // requested without waiting. The region counts only after the refresh.
    if (!_refreshed->load()) return _decision.empty() ? ConsentStatus::Unknown : ConsentStatus::Obtained;
    if (!_script.consentRequired) return ConsentStatus::NotRequired;
    return _decision.empty() ? ConsentStatus::Required : ConsentStatus::Obtained;
}

bool SandboxConsentPlatform::CanRequestAds() const {
    // Takes no lock here because Status does, and the mutex is not recursive.
    const ConsentStatus status = Status();
    return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

bool SandboxConsentPlatform::IsConsentFormAvailable() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _refreshed->load() && _script.consentRequired;
}

void SandboxConsentPlatform::LoadConsentForm(std::function<void(ConsentFormPtr, MaybeError)> onLoaded) {
    std::lock_guard<std::mutex> guard(_lock);
    // A load fails while scripted errors remain, or when no refresh has succeeded or consent isn't
    // required.
    const bool fails = _formLoads < _script.formLoadErrors || !(_refreshed->load() && _script.consentRequired);
    ++_formLoads;
    // The count has gone up by now, so <= picks the same calls as < did above. With formLoadErrors
    // at 1, the first load gets the scripted error; the second gets a form, or error 3 if none is
    // available.
    const FormError error = _formLoads <= _script.formLoadErrors
                                ? FormError{_script.formLoadErrorCode, _script.formLoadErrorMessage}
                                : FormError{3, "No consent form is available."};
    ConsentFormPtr form = fails ? nullptr : std::make_shared<Form>(weak_from_this());
    _worker->Post(_script.latencySeconds, [form, fails, error, onLoaded = std::move(onLoaded)] {
        if (onLoaded) onLoaded(form, fails ? MaybeError(error) : std::nullopt);
    });
}

void SandboxConsentPlatform::ShowForm(std::function<void(MaybeError)> onDismissed) {
    SandboxStage* stage = _stage.Get();
    std::weak_ptr<SandboxConsentPlatform> weak = weak_from_this();
    // Carries the result to the worker, since the stage calls back on its own side. If the
    // platform has gone by then, onDismissed is not called.
    auto report = [weak, onDismissed](MaybeError error) {
        auto self = weak.lock();
        if (!self) return;
        self->_worker->Post(0, [onDismissed, error] {
            if (onDismissed) onDismissed(error);
        });
    };
    // The choice is stored before it is reported, so Status already reads Obtained when
    // onDismissed runs. Refusing is no error: both choices report none.
    if (!stage || !stage->OpenConsentForm(_appName, [weak, report](const std::string& choice) {
            if (auto self = weak.lock()) self->Store(choice);
            report(std::nullopt);
        }))
        report(FormError{5, "The consent form can't be shown now."});
}

void SandboxConsentPlatform::Store(const std::string& decision) {
    std::string file;
    {
        // Only the members are touched under the lock; the path is copied so that the slow file
        // write doesn't hold up status queries.
        std::lock_guard<std::mutex> guard(_lock);
        _decision = decision;
        file = _decisionFile;
    }
    if (file.empty()) return;
    std::ofstream out(file, std::ios::trunc);
    out << decision << "\n";
    // A failed write is logged and no more: the decision still holds for this run but won't be
    // there in the next.
    if (!out) engine::Log::Error("Sandbox SDKs - the consent decision can't be kept in " + engine::Log::Quote(file));
}

void SandboxConsentPlatform::Reset() {
    std::string file;
    {
        std::lock_guard<std::mutex> guard(_lock);
        _decision.clear();
        // Both the decision and the mark must go for the status to read Unknown. The counters
        // stay, so scripted failures already used up don't start over.
        _refreshed->store(false);
        file = _decisionFile;
    }
    if (!file.empty()) {
        std::error_code ec;
        // The error_code overload doesn't throw, and a file that was never written is an ordinary
        // case here.
        std::filesystem::remove(file, ec);
    }
}

std::string SandboxConsentPlatform::Decision() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _decision;
}

int SandboxConsentPlatform::Refreshes() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _refreshes;
}

int SandboxConsentPlatform::FormLoads() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _formLoads;
}

} // namespace sdk::consent
