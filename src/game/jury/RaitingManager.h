#pragma once
// RaitingManager: the jury show of the scene "Podium", reached at the end of the air-map flight. The
// outfit score is split among four jurors (1..5 stars each); the show's animation, started by the
// start button (the animator bool "RaitingGo"), calls the juror steps through its events: Raiting
// reveals a juror's stars, GetEmoji shows the juror's face and lets the stars fly to the diadem,
// ClearRaiting puts them back, EndRate writes the counters and ShowStarsOnDiadem chooses the ending.
// Fifteen stars earn a crown; more earn a crown, a present and a flight of the stars left over to a
// gentleman. Every end button asks for bonus items at the next game start.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "services/container/Container.h"

#include <vector>

namespace engine {
class AudioSource;
class Image;
} // namespace engine

namespace ads {
class IAdsService;
}

namespace services {
class ScreenHub;
}

namespace game {

class RaitingManager : public engine::Component {
    BV_COMPONENT(RaitingManager, engine::Component)
public:
    [[nodiscard]] static RaitingManager* Instance();

    std::vector<int> raitings_jury = {1, 1, 1, 1};
    int cont = 0;
    int contStarsOnDiadem = 0;
    int lastContStarsOnDiadem = 0;
    std::vector<engine::Ref<engine::Object>> stars;
    std::vector<float> pos_x, pos_y, scale_x, scale_y;
    std::vector<engine::Ref<engine::Object>> avas;
    std::vector<engine::Ref<engine::Object>> starsOnDiadem;
    std::vector<engine::Ref<engine::Object>> starsOnCavaler;
    bool fly_stars = false;
    int speedStars = 1500;
    engine::Ref<engine::Object> model;
    engine::Ref<engine::Object> diademMessage;
    engine::Ref<engine::Object> panelUI;
    engine::Ref<engine::Object> cabalerosDialog;
    std::vector<engine::Ref<engine::Object>> cabaleros;
    std::vector<engine::Ref<engine::Object>> cities;
    engine::Ref<engine::Object> btn_GO_rate;
    bool endRate = false;
    int amount_test = 0;
    // Played when a juror's stars appear and when a crown is shown.
    engine::Ref<engine::AudioSource> starsSound;
    engine::Ref<engine::AudioSource> crownSound;

    // The background to show: the air map's chosen city.
    [[nodiscard]] static int index_city();

    void RateMaker(int amount);
    void GGG() { RateMaker(amount_test); }
    void BtnGO_Rate(engine::Object* btn);
    void Raiting();
    void GetEmoji();
    void ClearRaiting();
    void EndRate();
    void ShowStarsOnDiadem();
    void ShowUI_Podium();
    void ShowCabaleros();
    void BtnBackInDollSelection();
    void BtnGoPersonalArea_Diadem();
    void BtnGoPersonalArea_Cabaleros();

    // The stored outfit score as a whole number: an integer as it is, a real number (what the rating
    // panel stores) truncated; 0 when absent.
    [[nodiscard]] static int StoredScore();

    // The ad service when the build has one (tests set it directly).
    ads::IAdsService* _adsService = nullptr;
    void Construct(services::Optional<ads::IAdsService> adsService, services::ScreenHub& screens);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine ShowStartButton();
    engine::Routine CrownRoutine();
    engine::Routine CabalerosRoutine(int n);
    engine::Routine StarsRoutine(int n);
    static void Leave(const char* scene);
    services::ScreenHub* _screens = nullptr;
};

} // namespace game
