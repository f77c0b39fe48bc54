#pragma once
// A window that advertises one of the maker's other applications with its pictures, its name and
// a link to its store page. Base of the full-screen windows and the banner strip.
//
// At its first Init the window draws the promoted application (a random one of the target store's
// cross-promotion list) and keeps it for the run, so its pictures, link and name always agree. The
// record is the text resource "AppConfig/BackFill/<id>"; its pictures are the raw-bytes resources
// "AppConfig/BackFill/<AppId>_<Splash|Banner|Icon>" (PNG or JPEG), or, for the art packed with the
// game, the sprites the record names under "Graphics" ({"Splash": "backfill/..."}).
#include "ads/core/AdsTypes.h"
#include "ads/crosspromo/CrossPromoTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "services/config/AppConfig.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
}
namespace services {
class IAppConfigProvider;
}

namespace ads {

class CrossPromoAdsWindow : public engine::Component {
    BV_COMPONENT(CrossPromoAdsWindow, engine::Component)
public:
    static constexpr int32_t BANNER_W = 1024;
    static constexpr int32_t BANNER_H = 150;

    // Injected by the container when the ad service's template is made.
    const services::IAppConfigProvider* appConfigProvider = nullptr;
    void Construct(const services::IAppConfigProvider& provider) { appConfigProvider = &provider; }

    std::vector<GraphicsImageType> _graphicsImageTypes;
    AdsType _adsType = AdsType::Interstitial;
    engine::Ref<engine::Button> _linkButton;

    [[nodiscard]] AdsType GetAdsType() const { return _adsType; }
    // Every call replaces the callbacks (either may be empty).
    void Init(std::function<void()> onLinkClick, std::function<void(bool)> onClose);
    void Show();
    // Deactivate, then report true (closed) or false (skipped).
    void Close();
    void Skip();
    void OnLinkClick();
    void SetBtnColor(engine::Color color);

    [[nodiscard]] const std::string& LinkUri() const { return _linkUri; }
    // The promoted application of this window, once drawn.
    [[nodiscard]] const std::optional<services::AppConfig>& CrossPromoAppConfig() const { return crossPromoAppConfig; }
    // Its identifier as drawn from the list (empty before the first Init or when the list is empty).
    [[nodiscard]] const std::string& PromotedAppId() const { return _promotedId; }

protected:
    [[nodiscard]] const services::MobileStoreConfig* TargetStoreConfig() const;
    std::optional<services::AppConfig> crossPromoAppConfig;

private:
    void ChoosePromotedApp();
    void LoadPictures();
    [[nodiscard]] std::shared_ptr<engine::Sprite> LoadPicture(CrossPromoGraphicsType type) const;
    void Finish(bool result);

    std::function<void()> _onLinkClick;
    std::function<void(bool)> _onClose;
    std::string _linkUri;
    bool _chosen = false;
    std::string _promotedId;
    std::map<std::string, std::string> _pictureSprites; // "Splash" -> sprite name
};

} // namespace ads
