/*
 * Runs the opening sequence of a full-screen window. OnEnable starts the backdrop fade, sets the
 * name text and then starts Progress, which holds the close button back until the time from
 * WaitingTime has run out. Widgets are held through refs tested for null, so a window lacking one
 * of them still runs the rest.
 */
#include "ads/crosspromo/CrossPromoAdsWindowFullScreen.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "services/config/TargetStore.h"
#include "services/presentation/Animate.h"
#include "services/presentation/ColorExtensions.h"
#include "services/presentation/Easing.h"

namespace ads {

BV_REFLECT(CrossPromoAdsWindowFullScreen) {
    t.Field("_progressBar", &CrossPromoAdsWindowFullScreen::_progressBar);
    t.Field("_closeButton", &CrossPromoAdsWindowFullScreen::_closeButton);
    t.Field("_appNameText", &CrossPromoAdsWindowFullScreen::_appNameText);
    t.Field("_bgImage", &CrossPromoAdsWindowFullScreen::_bgImage);
}

namespace {
constexpr float kBackdropFade = 0.2f;
constexpr float kBackdropAlpha = 0.92f;
constexpr float kBarFadeIn = 1.0f;
constexpr float kCloseGrow = 0.5f;
} // namespace

float CrossPromoAdsWindowFullScreen::WaitingTime() const {
    if (_adsType == AdsType::Reward || _adsType == AdsType::RewardedInterstitial) {
        const auto* store = TargetStoreConfig();
        // With no configuration for the target store, the longer reward time applies.
        return store && store->BackFill_skippableReward ? CHILDRENS_REWARD_TIME : REWARD_TIME;
    }
    return INTERSTITIAL_TIME;
}

std::string CrossPromoAdsWindowFullScreen::GetTranslatedAppName() const {
    std::vector<const CrossPromoLocalizator::Table*> tables;
    if (crossPromoAppConfig) {
        auto it = crossPromoAppConfig->LocalizedAppNameStores.find(services::TargetStore::StoreId);
        // The store's own table goes first, so its name wins for the same code. A closer code in
        // the general table still beats a looser one here: for "pt-BR", a general "pt-BR" is taken
        // before a store "pt".
        if (it != crossPromoAppConfig->LocalizedAppNameStores.end()) tables.push_back(&it->second);
        tables.push_back(&crossPromoAppConfig->LocalizedAppName);
    }
    if (auto name = _localizator.Localize(tables)) return *name;
    engine::Log::Info(NotLocalized);
    return NotLocalized;
}

void CrossPromoAdsWindowFullScreen::OnEnable() {
    if (engine::Image* bg = _bgImage.Get()) {
        // Back to transparent on each enable, or a reopened window would start from the alpha the
        // last fade left.
        bg->color = {1, 1, 1, 0};
        engine::Ref<engine::Image> bgRef(bg);
        StartRoutine(services::Animate::DoRealTime(kBackdropFade, [bgRef](float, float t) {
            if (bgRef) bgRef->color = services::ColorExtensions::WithAlpha(bgRef->color, kBackdropAlpha * t);
        }));
    }

    engine::Log::Info("CrossPomo - appname lang: '" + _localizator.CurrentLangCode().value_or("") + "'");
    if (engine::Text* name = _appNameText.Get()) name->text = GetTranslatedAppName();

    StartRoutine(Progress(WaitingTime()));
}

engine::Routine CrossPromoAdsWindowFullScreen::Progress(float seconds) {
    engine::Ref<engine::Image> bar = _progressBar;
    engine::Ref<engine::Button> close = _closeButton;
    // Zero scale hides the button for the whole wait; it grows only after the first co_await below
    // has ended.
    if (close) close->GetObject()->localScale = {0, 0, 1};
    if (bar) {
        bar->color = services::ColorExtensions::WithAlpha(bar->color, 0.5f);
        bar->fillAmount = 0;
    }
    co_await services::Animate::DoRealTime(seconds, [bar](float, float t) {
        if (bar) bar->fillAmount = t;
    });
    // Both at once: the bar fades in full while the close button grows.
    StartRoutine(services::Animate::DoRealTime(kBarFadeIn, [bar](float, float t) {
        if (bar) bar->color = services::ColorExtensions::WithAlpha(bar->color, t);
    }));
    co_await services::Animate::DoRealTime(kCloseGrow, [close](float, float t) {
        const float s = services::Easing::Back::Out(t);
        if (close) close->GetObject()->localScale = {s, s, 1};
    });
}

} // namespace ads
