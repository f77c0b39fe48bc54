/*
 * Places a panel from its saved y, the banner height and the screen's safe area. Awake must come
 * first: it gets the service, records y and prepares the canvas scale that UpdatePosition needs.
 * While enabled, the component recomputes on the service's banner signal. The result comes from
 * the saved y and not from the current position, so repeated updates do not add up.
 */
#include "ads/ui/UiSaveAreaAnchor.h"

#include "ads/core/IAdsService.h"
#include "engine/core/Engine.h"
#include "services/container/Container.h"

namespace ads {

BV_REFLECT(UiSaveAreaAnchor) {
    t.Field("_align", &UiSaveAreaAnchor::_align);
    t.Field("needToSaveY", &UiSaveAreaAnchor::needToSaveY);
    t.Field("y", &UiSaveAreaAnchor::y, engine::RuntimeOnly);
}

void UiSaveAreaAnchor::Construct(services::Optional<IAdsService> adsService) {
    _adsService = adsService.Get();
    // Stays null for a service that is not a scene component.
    _adsServiceObject = dynamic_cast<engine::Component*>(_adsService);
}

IAdsService* UiSaveAreaAnchor::Service() {
    // A null id means there was no component to track, so the pointer is kept; an id whose object
    // no longer resolves means the service is gone.
    if (_adsService && !_adsServiceObject.Id().IsNull() && !_adsServiceObject) {
        _adsService = nullptr; // its object was destroyed (the end of the run)
        _subscription.Reset();
    }
    return _adsService;
}

void UiSaveAreaAnchor::Awake() {
    services::InjectSelf(*this);
    _rt = GetComponent<engine::RectTransform>();
    y = needToSaveY && _rt ? _rt->anchoredPosition.y : 0;
    _canvasInfo.Init(*this);
    UpdatePosition();
}

void UiSaveAreaAnchor::OnEnable() {
    if (IAdsService* ads = Service(); ads && !_subscription)
        _subscription = ads->OnBannerStateUpdated().Subscribe([this] { UpdatePosition(); });
    // Catches up with banner changes missed while disabled.
    UpdatePosition();
}

void UiSaveAreaAnchor::OnDisable() { _subscription.Reset(); }

void UiSaveAreaAnchor::UpdatePosition() {
    engine::RectTransform* rt = _rt.Get();
    // Without a scaler the error was given when it woke; the panel stays where it is.
    if (!rt || !_canvasInfo.IsInited()) return;
    const float k = _canvasInfo.pixels2canvas();
    IAdsService* ads = Service();
    const float h = ads ? ads->GetBannerSize().y : 0.f;
    const engine::RectF safe = engine::Screen::SafeArea();
    const float screenW = static_cast<float>(engine::Screen::Width());
    const float screenH = static_cast<float>(engine::Screen::Height());
    // Insets are turned from pixels into canvas units. With a height of 2000, safe.y 50, safe.h
    // 1850 and k 0.5, top is 50 and bottom 25; a 100-pixel banner and y = -10 then put a Top panel
    // at -110.
    const float top = (screenH - (safe.y + safe.h)) * k;
    const float bottom = safe.y * k;
    const float left = safe.x * k;
    const float right = (screenW - (safe.x + safe.w)) * k;
    switch (_align) {
    case Align::Top:
        rt->anchoredPosition = {0, y - h * k - top};
        break;
    case Align::Bottom:
        rt->anchoredPosition = {0, bottom + y};
        break;
    case Align::Full: {
        // Full keeps the panel's current horizontal offsets and replaces the vertical ones.
        const engine::Vec2 max = rt->OffsetMax(), min = rt->OffsetMin();
        rt->SetOffsetMax({max.x, -(h * k + top)});
        rt->SetOffsetMin({min.x, bottom});
        break;
    }
    case Align::FullScreen:
        rt->SetOffsetMax({-right, -(h * k + top)});
        rt->SetOffsetMin({left, bottom});
        break;
    case Align::None:
        break;
    }
}

} // namespace ads
