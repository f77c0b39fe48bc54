/*
 * Draws the sandbox's windows on a canvas of its own: one full-screen test ad at a time, one
 * consent form at a time and a list of banner strips. Opening an ad or form takes the game's focus
 * and closing it gives the focus back, and the outcome goes to the callback passed in at opening.
 * Update drives it all: it ticks the open ad, then advances the attached workers. Windows are held
 * through references that are checked before use, as the objects may be destroyed elsewhere.
 */
#include "sdk/sandbox/SandboxStage.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "sdk/sandbox/SandboxWorker.h"

#include <algorithm>
#include <cmath>

namespace sdk {

BV_REFLECT(SandboxStage) {}

namespace {
constexpr const char* kFullscreenTemplate = "sandbox/TestAdFullscreen";
constexpr const char* kBannerTemplate = "sandbox/TestAdBanner";
constexpr const char* kFormTemplate = "sandbox/ConsentForm";
// A lost window goes this long after it opened, without a word to the SDK.
constexpr double kLoseWindowAfter = 1.0;
} // namespace

// Searches just the roots of the persistent scene; both the name and the component must match.
SandboxStage* SandboxStage::Find(engine::World& world) {
    engine::Scene* persistent = world.PersistentScene();
    if (!persistent) return nullptr;
    for (auto& root : persistent->Roots())
        if (root->Name() == kObjectName)
            if (auto* stage = root->GetComponent<SandboxStage>()) return stage;
    return nullptr;
}

// Returns the existing stage or makes one, so callers in the same world share a single stage. The
// result is null when the world has no persistent scene.
SandboxStage* SandboxStage::Of(engine::World& world) {
    if (auto* found = Find(world)) return found;
    engine::Scene* persistent = world.PersistentScene();
    if (!persistent) return nullptr;
    auto object = engine::Object::CreateDetached(kObjectName);
    auto* stage = object->AddComponent<SandboxStage>();
    persistent->AddRoot(std::move(object));
    return stage;
}

void SandboxStage::Awake() {
    engine::Object* canvas = engine::Object::Create("SandboxCanvas", GetObject());
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    // MakeWindow gives null until this is set, so nothing can be opened before Awake has run.
    _canvas = canvas;
}

// The stage does not keep a worker alive; Update drops the entries whose owner has gone.
void SandboxStage::Attach(const std::shared_ptr<SandboxWorker>& worker) { _workers.push_back(worker); }

engine::Object* SandboxStage::MakeWindow(const char* templateName) {
    engine::Object* canvas = _canvas.Get();
    auto* e = engine::Engine::TryGet();
    if (!canvas || !e) return nullptr;
    // A template that is missing or broken is logged and becomes null, which the callers report as
    // a failed open instead of letting the exception through.
    try {
        const engine::Object* source = e->GetResources().LoadTemplate(templateName);
        return engine::Instantiate(*source, canvas, false);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("Sandbox SDKs - the window can't be made: ") + error.what());
        return nullptr;
    }
}

void SandboxStage::RaiseFocus(bool focused) {
    // The real SDKs open an activity of their own over the game: the game loses the focus.
    if (auto* e = engine::Engine::TryGet()) e->OnFocus().Raise(focused);
}

bool SandboxStage::OpenFullscreen(FullscreenAd ad) {
    if (_open) return false;
    engine::Object* window = MakeWindow(kFullscreenTemplate);
    if (!window) return false;
    // The name and the label read from `ad`, so both come before it is moved into the open state
    // below. A template without one of the children still opens, just without that part.
    window->SetName("TestAd_" + ad.network + "_" + ad.format);
    auto open = std::make_unique<Open>();
    if (auto* net = window->FindChild("Network"))
        if (auto* text = net->GetComponent<engine::Text>()) text->text = ad.network + " - " + ad.format;
    if (auto* seconds = window->FindChild("Countdown/Seconds")) open->countdown = seconds->GetComponent<engine::Text>();
    if (auto* close = window->FindChild("BtnCloseTestAd")) {
        open->closeButton = close;
        if (auto* button = close->GetComponent<engine::Button>())
            _closeClick = button->onClick.AddListener([this] { PressClose(); });
    }
    open->ad = std::move(ad);
    open->window = window;
    // Has to be set before the tick, which does nothing without an open ad. With a length of 0 the
    // reward callback, and with closesItself the close as well, run inside that tick, before this
    // method returns true.
    _open = std::move(open);
    RaiseFocus(false);
    TickWindow(0); // the countdown shows from the first frame
    return true;
}

bool SandboxStage::IsFullscreenOpen() const { return _open != nullptr; }

double SandboxStage::SecondsToClosable() const {
    if (!_open) return -1;
    // With closableAfter 5 and 3.2 seconds elapsed this gives 1.8; once the time has passed it
    // stays at 0. The -1 above means that no ad is open.
    return std::max(0.0, _open->ad.closableAfter - _open->elapsed);
}

bool SandboxStage::PressClose() {
    // The open check comes first because the -1 for no ad would pass the time check.
    if (!_open || SecondsToClosable() > 0) return false;
    // The button's own click is on the stack: the window goes after the frame.
    CloseFullscreen(true);
    return true;
}

void SandboxStage::CloseFullscreen(bool report) {
    if (!_open) return;
    // Taken out of the member first, so the stage already counts as free when onClosed runs and
    // that callback may open the next ad. The local keeps the callback alive until it returns.
    std::unique_ptr<Open> open = std::move(_open);
    _closeClick = {};
    if (engine::Object* w = open->window.Get()) engine::Destroy(w);
    RaiseFocus(true);
    if (report && open->ad.onClosed) open->ad.onClosed();
}

int SandboxStage::AddBanner(const std::string& label, int heightPx, bool top) {
    engine::Object* strip = MakeWindow(kBannerTemplate);
    if (!strip) return 0;
    strip->SetName("TestAdBanner");
    auto* rect = strip->GetComponent<engine::RectTransform>();
    auto* canvas = _canvas.Get() ? _canvas->GetComponent<engine::Canvas>() : nullptr;
    // Turns screen pixels into canvas units: 150 pixels at a scale of 1.5 become a height of 100.
    // A scale of zero or less is treated as 1 to keep the division valid.
    const float scale = canvas ? canvas->ScaleFactor() : 1.f;
    if (rect) {
        const float y = top ? 1.f : 0.f;
        rect->anchorMin = {0, y};
        rect->anchorMax = {1, y};
        // The pivot lies on the same edge as the anchors, so the strip grows from the screen edge
        // inwards.
        rect->pivot = {0.5f, y};
        rect->anchoredPosition = {0, 0};
        rect->sizeDelta = {0, static_cast<float>(heightPx) / (scale > 0 ? scale : 1.f)};
    }
    if (auto* l = strip->FindChild("Label"))
        if (auto* text = l->GetComponent<engine::Text>()) text->text = label;
    // Stays hidden until SetBannerVisible is called with the id returned here.
    strip->SetActive(false);
    const int id = _nextBanner++;
    _banners.push_back({id, strip});
    return id;
}

void SandboxStage::SetBannerVisible(int id, bool visible) {
    // An unknown id, or a strip that has already been destroyed, is passed over without an error.
    for (auto& b : _banners)
        if (b.id == id && b.strip) b.strip->SetActive(visible);
}

void SandboxStage::RemoveBanner(int id) {
    auto it = std::find_if(_banners.begin(), _banners.end(), [id](const Banner& b) { return b.id == id; });
    if (it == _banners.end()) return;
    // The entry is erased even when its object has already gone, so the id is forgotten either
    // way.
    if (engine::Object* s = it->strip.Get()) engine::Destroy(s);
    _banners.erase(it);
}

bool SandboxStage::IsBannerVisible(int id) const {
    for (auto& b : _banners)
        if (b.id == id) return b.strip && b.strip->ActiveSelf();
    return false;
}

bool SandboxStage::OpenConsentForm(const std::string& appName, std::function<void(const std::string&)> onChoice) {
    if (_form) return false;
    engine::Object* form = MakeWindow(kFormTemplate);
    if (!form) return false;
    if (auto* t = form->FindChild("Dialog/Title"))
        if (auto* text = t->GetComponent<engine::Text>())
            text->text = appName + " asks for your consent to use your personal data for:";
    // The choice is captured by value because the click comes long after this method returns. The
    // listener handles are kept in _formButtons until the form is answered or the stage is
    // destroyed.
    auto listen = [&](const char* path, std::string choice) {
        if (auto* o = form->FindChild(path))
            if (auto* button = o->GetComponent<engine::Button>())
                _formButtons.push_back(button->onClick.AddListener([this, choice] { OnConsentChoice(choice); }));
    };
    listen("Dialog/Main/BtnConsent", "consent");
    listen("Dialog/Main/BtnDoNotConsent", "refuse");
    listen("Dialog/Main/BtnManageOptions", "options");
    // Confirming on the options page reports "refuse", the same answer as the main page's refusal.
    listen("Dialog/Options/BtnConfirmChoices", "refuse");
    _form = form;
    _onChoice = std::move(onChoice);
    RaiseFocus(false);
    return true;
}

bool SandboxStage::IsConsentFormOpen() const { return static_cast<bool>(_form); }

bool SandboxStage::PressConsentButton(const std::string& which) {
    if (!_form) return false;
    // The string is not checked against the buttons: anything but "options" closes the form and is
    // passed on as the choice.
    OnConsentChoice(which);
    return true;
}

void SandboxStage::OnConsentChoice(const std::string& choice) {
    engine::Object* form = _form.Get();
    if (!form) return;
    if (choice == "options") {
        // Options only swaps the two panels. The form stays open, the focus stays away and the
        // callback waits for a later choice.
        if (auto* main = form->FindChild("Dialog/Main")) main->SetActive(false);
        if (auto* options = form->FindChild("Dialog/Options")) options->SetActive(true);
        return;
    }
    _formButtons.clear();
    _form = nullptr;
    engine::Destroy(form);
    RaiseFocus(true);
    // Moved out and cleared before the call, so a callback that opens a new form doesn't have its
    // new handler wiped afterwards.
    auto onChoice = std::move(_onChoice);
    _onChoice = nullptr;
    if (onChoice) onChoice(choice);
}

bool SandboxStage::Owns(const engine::Object* object) const {
    if (!object) return false;
    // Covers the ad window and the consent form, each with its descendants; banner strips don't
    // count as owned.
    for (const engine::Object* mine : {_open ? _open->window.Get() : nullptr, _form.Get()})
        if (mine && (object == mine || object->IsChildOf(mine))) return true;
    return false;
}

void SandboxStage::Update() {
    // Unscaled time keeps the countdown and the workers running while the game's time scale is
    // zero.
    const float dt = engine::Time::UnscaledDeltaTime();
    TickWindow(dt);
    // Workers last: what fell due this frame is posted before the frame's main-thread work runs.
    for (auto it = _workers.begin(); it != _workers.end();) {
        // The lock holds the worker for the length of Advance, even if its owner lets go
        // meanwhile.
        if (auto worker = it->lock()) {
            worker->Advance(dt);
            ++it;
        } else {
            it = _workers.erase(it);
        }
    }
}

void SandboxStage::TickWindow(float dt) {
    if (_open) {
        Open& o = *_open;
        o.elapsed += dt;
        const double left = std::max(0.0, o.ad.lengthSeconds - o.elapsed);
        // Rounded up, so 4.2 seconds left shows as 5 and 0 appears only when the length is over.
        if (auto* text = o.countdown.Get()) text->text = std::to_string(static_cast<int>(std::ceil(left)));
        if (auto* close = o.closeButton.Get()) close->SetActive(SecondsToClosable() <= 0);
        // Given once, at the full length, and before the closing below, so an ad that closes
        // itself reports the reward first. With a length of 10 and closableAfter 5, closing at 6
        // seconds earns nothing.
        if (o.ad.rewarded && !o.rewardGiven && left <= 0) {
            o.rewardGiven = true;
            if (o.ad.onRewardEarned) o.ad.onRewardEarned();
        }
        // Checked before closesItself, so it wins when both are set. A 5 second rewarded ad
        // disappears after about 1 second, without a reward or a close callback.
        if (o.ad.losesWindow && o.elapsed >= kLoseWindowAfter) {
            // A stuck SDK: its window is gone, and no close event will come.
            if (engine::Object* w = o.window.Get()) engine::Destroy(w);
            _open.reset();
            _closeClick = {};
            RaiseFocus(true);
        } else if (o.ad.closesItself && left <= 0) {
            // This frees the state that `o` refers to, so nothing may use `o` after it.
            CloseFullscreen(true);
        }
    }
}

// Drops the open ad without calling onClosed and without raising the focus again. The workers are
// released too, so this stage no longer advances them.
void SandboxStage::OnDestroy() {
    _formButtons.clear();
    _closeClick = {};
    _open.reset();
    _workers.clear();
}

} // namespace sdk
