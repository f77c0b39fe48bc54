#pragma once
// The ads cheat panel: a heading per ad type with a button per adapter (dummies left out), each
// coloured every 0.1 s by that adapter's live state and acting directly on that adapter when tapped,
// bypassing the ad service's choice, pauses and cooldown; below them the adapters with their
// descriptions.
#include "ads/core/AdsTypes.h"
#include "ads/core/IAdsImplementation.h"
#include "cheats/AdsBtn.h"
#include "cheats/BaseCheatPanel.h"

#include <map>
#include <string>
#include <vector>

namespace ads {
class IAdsDebugInfo;
}

namespace cheats {

class AdsCheatPanel : public BaseCheatPanel {
    BV_COMPONENT(AdsCheatPanel, BaseCheatPanel)
public:
    static constexpr float UPDATE_PERIOD = 0.1f;
    static constexpr const char* APP_OPEN_MESSAGE = "You can't call AppOpen from AdsService";

    // State colour ids.
    static constexpr int READY = 0;
    static constexpr int ON_SCREEN = 1;
    static constexpr int NOT_READY = 2;

    // Models copied for each entry; hidden once the list is built.
    engine::Ref<AdsBtn> _adsBtn;
    engine::Ref<engine::Text> _separator;
    engine::Ref<engine::Text> _implInfo;

    void Construct(ads::IAdsDebugInfo& adsDebugInfo);

    // A tap on a button: acts on the first adapter with that id.
    void AdsBtnClickHandler(ads::AdsType adsType, const std::string& implId);
    // Colours every button by its adapter's state now (the repeating update).
    void UpdateButtons();

    [[nodiscard]] const std::map<ads::AdsType, std::vector<engine::Ref<AdsBtn>>>& Buttons() const { return _buttons; }
    [[nodiscard]] engine::Color StateColor(int state) const { return _stateColors.at(state); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    [[nodiscard]] ads::IAdsImplementation* FindImplementation(const std::string& implId) const;
    void BuildButtons();
    void FillImplInfo();
    // Lays the list out top down: headings and other rows full width, buttons in rows beneath
    // their heading; the content grows so that it scrolls.
    void Arrange();
    engine::Routine Updating();

    ads::IAdsDebugInfo* _adsDebugInfo = nullptr;
    std::map<int, engine::Color> _stateColors{
        {READY, {0.7f, 1, 0.7f, 1}},
        {ON_SCREEN, {0.7f, 0.7f, 1, 1}},
        {NOT_READY, {1, 0.7f, 0.7f, 1}},
    };
    // Keyed in AdsType order: Banner, Interstitial, Reward, RewardedInterstitial, AppOpen.
    std::map<ads::AdsType, std::vector<engine::Ref<AdsBtn>>> _buttons{
        {ads::AdsType::Banner, {}},  {ads::AdsType::Interstitial, {}},
        {ads::AdsType::Reward, {}},  {ads::AdsType::RewardedInterstitial, {}},
        {ads::AdsType::AppOpen, {}},
    };
    bool _built = false;
    engine::RoutineHandle _updating;
};

} // namespace cheats
