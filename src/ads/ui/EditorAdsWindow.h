#pragma once
// A plain stand-in window for a full-screen ad, for runs on the desktop: a progress bar during
// which it can't be closed (2 s for Reward, 0.75 s for Interstitial; other types are closable at
// once and show no bar), a link, and close and skip actions bound to its buttons in the scene.
// Nothing in the game shows it on its own; adapters for desktop runs do.
#include "ads/core/AdsTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <string>

namespace ads {

class EditorAdsWindow : public engine::Component {
    BV_COMPONENT(EditorAdsWindow, engine::Component)
public:
    static constexpr float kRewardProgressSeconds = 2.0f;
    static constexpr float kOtherProgressSeconds = 0.75f;

    AdsType _adsType = AdsType::Interstitial;
    engine::Ref<engine::Object> _progressBar; // scaled along its width from 0 to 1
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Text> _linkText;
    std::string _url; // empty: the maker's web site from the settings

    [[nodiscard]] AdsType GetAdsType() const { return _adsType; }

    void Init(std::function<void()> onLinkClick, std::function<void(bool)> onClose);
    void Show();
    // Button handlers.
    void Close();
    void Skip();
    void OnLinkClick();

    [[nodiscard]] bool CanBeClosed() const;

    void OnEnable() override;

private:
    engine::Routine Progress(float seconds);
    engine::Routine FadeLinkBack();
    std::function<void()> _onLinkClick;
    std::function<void(bool)> _onClose;
    engine::RoutineHandle _fade;
};

} // namespace ads
