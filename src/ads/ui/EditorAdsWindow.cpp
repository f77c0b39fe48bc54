/*
 * Imitates a full-screen ad with a timed lock on its close button. Show activates the object, and
 * OnEnable then either unlocks the button at once or locks it and starts Progress, which unlocks
 * it when the bar is full. Close and Skip both hide the window and differ in the result they pass
 * to the callback given to Init: true or false. The link runs apart from this, with its own
 * callback and colour fade.
 */
#include "ads/ui/EditorAdsWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "services/presentation/Animate.h"

namespace ads {

BV_REFLECT(EditorAdsWindow) {
    t.Field("_adsType", &EditorAdsWindow::_adsType);
    t.Field("_progressBar", &EditorAdsWindow::_progressBar);
    t.Field("_closeButton", &EditorAdsWindow::_closeButton);
    t.Field("_linkText", &EditorAdsWindow::_linkText);
    t.Field("_url", &EditorAdsWindow::_url, engine::CanBeEmpty);
    t.Handler("Close", &EditorAdsWindow::Close);
    t.Handler("Skip", &EditorAdsWindow::Skip);
    t.Handler("OnLinkClick", &EditorAdsWindow::OnLinkClick);
}

namespace {
// Linear mix by channel: a blue of 1 going to 0 is 0.75 at t = 0.25.
engine::Color Blend(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

void EditorAdsWindow::Init(std::function<void()> onLinkClick, std::function<void(bool)> onClose) {
    _onLinkClick = std::move(onLinkClick);
    _onClose = std::move(onClose);
}

void EditorAdsWindow::Show() { GetObject()->SetActive(true); }

void EditorAdsWindow::Close() {
    // Hidden before the callback, so a callback that calls Show again is not undone.
    GetObject()->SetActive(false);
    if (_onClose) _onClose(true);
}

void EditorAdsWindow::Skip() {
    GetObject()->SetActive(false);
    if (_onClose) _onClose(false);
}

// A window with no close button counts as closable.
bool EditorAdsWindow::CanBeClosed() const { return !_closeButton || _closeButton->interactable; }

void EditorAdsWindow::OnEnable() {
    const bool timed = _adsType == AdsType::Interstitial || _adsType == AdsType::Reward;
    if (engine::Object* bar = _progressBar.Get()) bar->SetActive(timed);
    if (!timed) {
        if (_closeButton) _closeButton->interactable = true;
        return;
    }
    if (_closeButton) _closeButton->interactable = false;
    StartRoutine(Progress(_adsType == AdsType::Reward ? kRewardProgressSeconds : kOtherProgressSeconds));
}

engine::Routine EditorAdsWindow::Progress(float seconds) {
    if (engine::Object* bar = _progressBar.Get()) bar->localScale = {0, 1, 1};
    co_await services::Animate::DoRealTime(seconds, [this](float, float t) {
        // The bar is looked up again on each step, as it may be destroyed while the animation
        // runs.
        if (engine::Object* bar = _progressBar.Get()) bar->localScale.x = t;
    });
    if (_closeButton) _closeButton->interactable = true;
}

void EditorAdsWindow::OnLinkClick() {
    if (_linkText) _linkText->color = {0, 0, 1, 1};
    // A new click stops the earlier fade, so two routines do not write the colour at once.
    if (!_fade.IsNull()) StopRoutine(_fade);
    _fade = StartRoutine(FadeLinkBack());
    const std::string url = _url.empty() ? engine::Settings::Get().String(kMakerWebsiteSetting) : _url;
    // With no address in either place nothing opens, but the callback below still runs.
    if (!url.empty()) engine::Application::OpenURL(url);
    if (_onLinkClick) _onLinkClick();
}

// Holds the clicked colour for 0.25 s, then fades it to black over 0.1 s, in real time.
engine::Routine EditorAdsWindow::FadeLinkBack() {
    const engine::Color from = _linkText ? _linkText->color : engine::Color{0, 0, 1, 1};
    const engine::Color to = engine::Color::Black();
    co_await engine::RealSeconds(0.25f);
    co_await services::Animate::DoRealTime(0.1f, [this, from, to](float, float t) {
        if (_linkText) _linkText->color = Blend(from, to, t);
    });
}

} // namespace ads
