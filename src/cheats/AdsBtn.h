#pragma once
// One button of the ads cheat panel: an ad type on one adapter. The panel copies a model button per
// adapter and type, colours it by the adapter's live state, and hears its taps.
#include "ads/core/AdsTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"

#include <functional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace cheats {

class AdsBtn : public engine::Component {
    BV_COMPONENT(AdsBtn, engine::Component)
public:
    using ClickCallback = std::function<void(ads::AdsType, const std::string&)>;

    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Image> _image;

    [[nodiscard]] const std::string& ImplId() const { return _implId; }
    [[nodiscard]] ads::AdsType GetAdsType() const { return _adsType; }
    // The label reads the adapter id.
    void Init(ads::AdsType adsType, std::string implId, ClickCallback onClick);
    void SetColor(engine::Color clr);
    // Bound to the button's click: reports the type and adapter to the panel.
    void OnClick();

    void Awake() override;

private:
    ClickCallback _onClick;
    ads::AdsType _adsType = ads::AdsType::Unknown;
    std::string _implId;
    engine::Subscription _click;
};

} // namespace cheats
