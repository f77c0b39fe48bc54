/*
 * Passes a tap on the button of the same object to the callback given to Init, along with the ad
 * type and adapter id stored there.
 */
#include "cheats/AdsBtn.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace cheats {

BV_REFLECT(AdsBtn) {
    t.Field("_text", &AdsBtn::_text);
    t.Field("_image", &AdsBtn::_image);
    t.Handler("OnClick", &AdsBtn::OnClick);
}

void AdsBtn::Awake() {
    // Each copy listens to its own button; listeners added by code are not copied.
    if (auto* button = GetComponent<engine::Button>()) _click = button->onClick.AddListener([this] { OnClick(); });
}

void AdsBtn::Init(ads::AdsType adsType, std::string implId, ClickCallback onClick) {
    _adsType = adsType;
    _implId = std::move(implId);
    _onClick = std::move(onClick);
    if (_text) _text->text = _implId;
}

void AdsBtn::SetColor(engine::Color clr) {
    if (_image) _image->color = clr;
}

// Without a callback, as on a button that Init was never called for, a tap does nothing.
void AdsBtn::OnClick() {
    if (_onClick) _onClick(_adsType, _implId);
}

} // namespace cheats
