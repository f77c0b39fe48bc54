#include "shell/presentation/SimpleFpsMeter.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace app {

BV_REFLECT(SimpleFpsMeter) { t.Field("_fps", &SimpleFpsMeter::_fps, engine::RuntimeOnly); }

void SimpleFpsMeter::EnsureOverlay() {
    if (_overlay && _label) return;
    engine::Object* self = GetObject();
    // A copy of a meter brings its overlay along: take it over rather than add a second one.
    engine::Object* overlay = self->FindChild(kOverlayName);
    engine::Object* labelObject = overlay ? overlay->FindChild("Label") : nullptr;
    if (!overlay || !labelObject || !labelObject->GetComponent<engine::Text>()) {
        if (overlay) engine::DestroyImmediate(overlay);
        overlay = engine::Object::Create(kOverlayName, self);
        overlay->AddComponent<engine::Canvas>()->sortingOrder = kOverlaySortingOrder;
        overlay->AddComponent<engine::RectTransform>();
        labelObject = engine::Object::Create("Label", overlay);
        labelObject->AddComponent<engine::RectTransform>();
        auto* text = labelObject->AddComponent<engine::Text>();
        text->bold = true;
        text->alignment = engine::TextAnchor::MiddleLeft;
        text->wrap = false;
        text->raycastTarget = false; // an overlay never takes taps meant for the game
        text->color = engine::Color::White();
    }
    _overlay = overlay;
    _label = labelObject->GetComponent<engine::Text>();
}

void SimpleFpsMeter::Layout() {
    const int width = engine::Screen::Width();
    const float box = width / 8.f;
    auto* rect = _label->GetObject()->GetComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {box, box};
    _label->fontSize = width / 18;
    _label->text = std::to_string(_fps);
}

void SimpleFpsMeter::OnEnable() {
    EnsureOverlay();
    _overlay->SetActive(true);
    Layout();
}

void SimpleFpsMeter::OnDisable() {
    // Only when the meter alone is turned off: an object going inactive takes the overlay with it.
    if (_overlay && GetObject()->ActiveInHierarchy()) _overlay->SetActive(false);
}

void SimpleFpsMeter::Update() {
    // Real frame time: a paused or slowed game still draws frames at its real rate.
    const float dt = engine::Time::UnscaledDeltaTime();
    if (dt > 0) _fps = static_cast<int>(1 / dt);
    EnsureOverlay();
    Layout();
}

} // namespace app
