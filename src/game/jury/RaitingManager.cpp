/*
 * Runs the jury show: the stored outfit score is split among four jurors, whose ratings are
 * revealed one at a time as stars that fly to the diadem. For each juror `Raiting` comes first,
 * then `GetEmoji` to start the flight and `ClearRaiting` to put the stars back; they share `cont`
 * and the running total `contStarsOnDiadem`. `EndRate` pays the rewards for that total and must
 * precede the `ShowStarsOnDiadem` call that opens the ending for 15 stars or fewer. The `Leave`
 * helper resets the score and changes scene.
 */
#include "game/jury/RaitingManager.h"

#include "ads/core/IAdsService.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/cities/AirMapManager.h"
#include "game/dressup/CheckItemComplect.h"
#include "game/jury/StarCabaleros.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "game/portraits/DollImgLoading.h"
#include "services/container/ScreenHub.h"
#include "shell/flow/SceneFlow.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace game {

using namespace engine;

BV_REFLECT(RaitingManager) {
    t.Field("raitings_jury", &RaitingManager::raitings_jury, RuntimeOnly);
    t.Field("cont", &RaitingManager::cont, RuntimeOnly);
    t.Field("contStarsOnDiadem", &RaitingManager::contStarsOnDiadem, RuntimeOnly);
    t.Field("stars", &RaitingManager::stars);
    t.Field("avas", &RaitingManager::avas);
    t.Field("starsOnDiadem", &RaitingManager::starsOnDiadem);
    t.Field("starsOnCavaler", &RaitingManager::starsOnCavaler);
    t.Field("speedStars", &RaitingManager::speedStars);
    t.Field("model", &RaitingManager::model, CanBeNull);
    t.Field("diademMessage", &RaitingManager::diademMessage);
    t.Field("panelUI", &RaitingManager::panelUI);
    t.Field("cabalerosDialog", &RaitingManager::cabalerosDialog);
    t.Field("cabaleros", &RaitingManager::cabaleros);
    t.Field("cities", &RaitingManager::cities, CanBeEmpty | CanHaveNullElements);
    t.Field("btn_GO_rate", &RaitingManager::btn_GO_rate);
    t.Field("amount_test", &RaitingManager::amount_test, CanBeZero);
    t.Field("starsSound", &RaitingManager::starsSound, CanBeNull);
    t.Field("crownSound", &RaitingManager::crownSound, CanBeNull);
    t.Handler("GGG", &RaitingManager::GGG);
    t.Handler("BtnGO_Rate", &RaitingManager::BtnGO_Rate);
    t.Handler("Raiting", &RaitingManager::Raiting);
    t.Handler("GetEmoji", &RaitingManager::GetEmoji);
    t.Handler("ClearRaiting", &RaitingManager::ClearRaiting);
    t.Handler("EndRate", &RaitingManager::EndRate);
    t.Handler("ShowStarsOnDiadem", &RaitingManager::ShowStarsOnDiadem);
    t.Handler("ShowCabaleros", &RaitingManager::ShowCabaleros);
    t.Handler("BtnBackInDollSelection", &RaitingManager::BtnBackInDollSelection);
    t.Handler("BtnGoPersonalArea_Diadem", &RaitingManager::BtnGoPersonalArea_Diadem);
    t.Handler("BtnGoPersonalArea_Cabaleros", &RaitingManager::BtnGoPersonalArea_Cabaleros);
}

namespace {

constexpr int kJurors = 4;

// Empty references are skipped, so callers can pass unfilled entries without checking them.
void SetActive(const Ref<Object>& o, bool active) {
    if (o) o->SetActive(active);
}

// Centre of an object's rectangle in canvas units.
Vec2 CanvasCentre(Object& o) {
    auto* rt = o.GetComponent<RectTransform>();
    // An object without a rectangle falls back to its plain position.
    if (!rt) return o.Position().XY();
    const RectF r = rt->CanvasRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

void SetModelSize(const Ref<Object>& model, bool big) {
    if (auto* animator = model ? model->GetComponent<Animator>() : nullptr) animator->SetBool("modelSize", big);
}

} // namespace

RaitingManager* RaitingManager::Instance() { return services::CurrentScreen<RaitingManager>(); }

int RaitingManager::index_city() { return AirMapManager::index_city(); }

void RaitingManager::Construct(services::Optional<ads::IAdsService> adsService, services::ScreenHub& screens) {
    _adsService = adsService.Get();
    _screens = &screens;
    screens.Join(*this);
}

void RaitingManager::Awake() { services::InjectSelf(*this); }

// Undoes the `Join` made in `Construct`; the pointer is still null if `Construct` never ran.
void RaitingManager::OnDestroy() {
    if (_screens) _screens->Leave(*this);
}

int RaitingManager::StoredScore() {
    // The rating panel stores a real number, the end buttons an integer; a key reads as absent in
    // the other type.
    constexpr int kAbsent = -1000000;
    // The integer is tried first, so it wins whenever both forms could be read.
    const int whole = PlayerPrefs::GetInt(keys::amountrate, kAbsent);
    if (whole != kAbsent) return whole;
    const float real = PlayerPrefs::GetFloat(keys::amountrate, 0);
    // The range is narrowed before the cast because converting an out-of-range real to int is
    // undefined. The fraction is dropped, so 12.7 gives 12, and a NaN or infinity gives 0, which
    // `RateMaker` then raises to 1.
    return std::isfinite(real) ? static_cast<int>(std::clamp(real, -1e6f, 1e6f)) : 0;
}

void RaitingManager::Start() {
    // Shows only the current city; an index outside the list leaves them all off.
    for (size_t i = 0; i < cities.size(); ++i) SetActive(cities[i], static_cast<int>(i) == index_city());
    // The model is the picture of the couple whose results are shown.
    if (auto* picture = model ? model->GetComponent<DollImgLoading>() : nullptr) {
        picture->couple_id = Prefs::current_save.Get();
        picture->LoadPicture();
    }
    // Must run before the first `Raiting`, which indexes `raitings_jury` without checking its
    // size.
    RateMaker(StoredScore());
    StartRoutine(ShowStartButton());
    const float volume = PlayerPrefs::GetInt(keys::muz, 1) != 0 ? 1.f : 0.f;
    for (AudioSource* source : GetObject()->GetComponentsInChildren<AudioSource>(true)) source->SetVolume(volume);
}

Routine RaitingManager::ShowStartButton() {
    co_await Seconds(4);
    SetActive(btn_GO_rate, true);
}

// Splits the score into four ratings of 1 to 5. Every juror starts at 1 and the remaining points
// are dealt one by one to random jurors: a score of 12 deals 8 more, so the ratings add up to 12.
// Scores below 4 deal none and still total 4.
void RaitingManager::RateMaker(int amount) {
    // The upper bound is what lets the redraw loop below end: 20 points fill four jurors to 5
    // exactly, and a 21st would find no juror with room.
    amount = std::clamp(amount, 1, 20);
    raitings_jury.assign(kJurors, 1);
    static std::mt19937 rng = engine::NewRandomGenerator();
    std::uniform_int_distribution<int> juror(0, kJurors - 1);
    for (int k = 0; k < amount - kJurors; ++k) {
        int j = juror(rng);
        Log::Info("RateMaker: juror " + std::to_string(j));
        // A full juror is redrawn rather than skipped, so no point is lost and the total stays
        // exact.
        while (raitings_jury[static_cast<size_t>(j)] >= 5) {
            j = juror(rng);
            Log::Info("RateMaker: juror " + std::to_string(j));
        }
        ++raitings_jury[static_cast<size_t>(j)];
    }
}

void RaitingManager::BtnGO_Rate(Object* btn) {
    if (auto* animator = GetObject()->GetComponent<Animator>()) animator->SetBool("RaitingGo", true);
    // Hiding the pressed button keeps it from starting the show twice.
    if (btn) btn->SetActive(false);
}

// Reveals the next juror's rating: saves where the stars stand, switches on as many as the rating,
// and advances the juror and the running total.
void RaitingManager::Raiting() {
    if (cont >= kJurors) {
        Log::Error("RaitingManager: the show has only four jurors; Raiting was called again");
        return;
    }
    // Taken before this juror's stars are added, since `Update` uses it as the first free diadem
    // place. After a juror who gave 3, the next one's stars fly to places 3 and up.
    lastContStarsOnDiadem = contStarsOnDiadem;
    // `ClearRaiting` restores these values, so it must run before the next `Raiting`; otherwise
    // positions from the middle of a flight would be saved as the home ones.
    pos_x.assign(stars.size(), 0);
    pos_y.assign(stars.size(), 0);
    scale_x.assign(stars.size(), 1);
    scale_y.assign(stars.size(), 1);
    for (size_t i = 0; i < stars.size(); ++i) {
        Object* s = stars[i].Get();
        if (!s) continue;
        if (auto* rt = s->GetComponent<RectTransform>()) {
            pos_x[i] = rt->anchoredPosition.x;
            pos_y[i] = rt->anchoredPosition.y;
        }
        scale_x[i] = s->localScale.x;
        scale_y[i] = s->localScale.y;
    }
    const int n = raitings_jury[static_cast<size_t>(cont)];
    for (int i = 0; i < n && i < static_cast<int>(stars.size()); ++i) SetActive(stars[static_cast<size_t>(i)], true);
    if (starsSound) starsSound->Play();
    cont += 1;
    // The full rating counts even if there are fewer star objects to show.
    contStarsOnDiadem += n;
}

void RaitingManager::GetEmoji() {
    // `Raiting` has already moved `cont` on, so the juror just revealed is one behind. Before the
    // first `Raiting` this is -1 and nothing happens.
    const int juror = cont - 1;
    if (juror < 0 || juror >= static_cast<int>(avas.size()) || !avas[static_cast<size_t>(juror)]) return;
    Object* ava = avas[static_cast<size_t>(juror)].Get();
    // Emoji children are ordered by rating from 1, so a rating of 3 picks child 2.
    if (Object* emoji = ava->Child(static_cast<size_t>(raitings_jury[static_cast<size_t>(juror)] - 1)))
        emoji->SetActive(true);
    fly_stars = true;
}

// While a flight is on, moves each active star towards its own diadem place. Stars that have
// arrived keep following their place until `ClearRaiting` ends the flight.
void RaitingManager::Update() {
    if (!fly_stars) return;
    const float step = static_cast<float>(speedStars) * Time::DeltaTime();
    for (size_t i = 0; i < stars.size(); ++i) {
        Object* star = stars[i].Get();
        const size_t slotIndex = static_cast<size_t>(lastContStarsOnDiadem) + i;
        // Only the stars switched on for this juror fly; the rest, and any with no place left on
        // the diadem, stay put.
        if (!star || !star->ActiveSelf() || slotIndex >= starsOnDiadem.size() || !starsOnDiadem[slotIndex]) continue;
        Object* slot = starsOnDiadem[slotIndex].Get();
        auto* rt = star->GetComponent<RectTransform>();
        if (!rt) continue;
        const Vec2 from = CanvasCentre(*star), to = CanvasCentre(*slot);
        Vec2 d = to - from;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Caps the move at one step: with 30 units to go and a step of 10 the star moves 10.
        // Within the last step the whole distance is used, so it lands exactly and does not
        // overshoot.
        if (len > step && len > 0) d = d * (step / len);
        const Vec2 scale = rt->ParentCanvasScale();
        // The distance is in canvas units but the anchored position is in the parent's, so it is
        // divided by the parent's scale: 10 canvas units under a scale of 0.5 become 20. A zero
        // scale is left out to avoid dividing by it.
        rt->anchoredPosition += Vec2{scale.x != 0 ? d.x / scale.x : d.x, scale.y != 0 ? d.y / scale.y : d.y};
        star->localPosition.z = 0;
        star->localRotation = slot->Rotation();
    }
}

// Returns the stars to their saved places, hides them and stops the flight. A star with no saved
// entry keeps its position and scale.
void RaitingManager::ClearRaiting() {
    for (size_t i = 0; i < stars.size(); ++i) {
        Object* s = stars[i].Get();
        if (!s) continue;
        if (auto* rt = s->GetComponent<RectTransform>(); rt && i < pos_x.size())
            rt->anchoredPosition = {pos_x[i], pos_y[i]};
        if (i < scale_x.size()) {
            s->localScale.x = scale_x[i];
            s->localScale.y = scale_y[i];
        }
        s->localRotation = 0;
        s->SetActive(false);
    }
    fly_stars = false;
}

// Pays for the final total: 14 or less earns nothing, 15 a crown, 16 or more a crown and a
// present. Every call pays again, so it belongs once at the end of a show.
void RaitingManager::EndRate() {
    const int s = contStarsOnDiadem;
    if (s >= 15) PlayerPrefs::SetInt(keys::crowns, PlayerPrefs::GetInt(keys::crowns, 0) + 1);
    if (s > 15) {
        PlayerPrefs::SetInt(keys::presents, PlayerPrefs::GetInt(keys::presents, 0) + 1);
        PlayerPrefs::SetInt(keys::newpresent, 1);
        PlayerPrefs::SetInt(keys::new_item_unlock, 1);
    }
    endRate = true;
}

// Lights the diadem up to the running total and, once the result is settled, starts the matching
// ending.
void RaitingManager::ShowStarsOnDiadem() {
    const int s = contStarsOnDiadem;
    if (s <= 0) return;
    for (int i = 0; i < s && i < static_cast<int>(starsOnDiadem.size()); ++i)
        SetActive(starsOnDiadem[static_cast<size_t>(i)], true);
    // No `endRate` check is needed here: three jurors give at most 15, so a larger total means the
    // fourth has rated.
    if (s > 15) {
        StartRoutine(CrownRoutine());
        SetModelSize(model, true);
    }
    // A total of 15 can already stand after three jurors (5 + 5 + 5), so this ending waits for
    // `EndRate`.
    if (s == 15 && endRate) {
        SetActive(diademMessage, true);
        StartRoutine(CrownRoutine());
        SetModelSize(model, true);
        ShowUI_Podium();
    }
    if (s <= 14 && endRate) ShowUI_Podium();
}

void RaitingManager::ShowUI_Podium() { SetActive(panelUI, true); }

// Shows the crown after one second, starts the cavalier's stars three seconds later and hides the
// model two seconds after that.
Routine RaitingManager::CrownRoutine() {
    co_await Seconds(1);
    auto* diadem = GetObject()->GetComponent<CheckDiadem>();
    if (diadem && !diadem->diadems.empty()) {
        // Past the last image the last one stands for every further crown.
        const int last = static_cast<int>(diadem->diadems.size()) - 1;
        // The crown count itself is the index. With three images, 1 crown shows image 1 and 7
        // crowns show image 2. `EndRate` must have stored the new crown by now for it to count.
        const int index = std::clamp(PlayerPrefs::GetInt(keys::crowns, 0), 0, last);
        if (Image* crown = diadem->diadems[static_cast<size_t>(index)].Get()) crown->GetObject()->SetActive(true);
    }
    if (crownSound) crownSound->Play();
    co_await Seconds(3);
    // Stars above 15 go to the cavalier: a total of 18 gives 3, and 15 gives none but still
    // shrinks the model. Started as its own routine, it runs alongside the wait below.
    StartRoutine(CabalerosRoutine(contStarsOnDiadem - 15));
    co_await Seconds(2);
    SetActive(model, false);
}

Routine RaitingManager::CabalerosRoutine(int n) {
    co_await NextFrame();
    SetModelSize(model, false);
    co_await StarsRoutine(n);
}

Routine RaitingManager::StarsRoutine(int n) {
    co_await NextFrame();
    for (int i = 0; i < n && i < static_cast<int>(starsOnCavaler.size()); ++i) {
        Object* star = starsOnCavaler[static_cast<size_t>(i)].Get();
        if (!star) continue;
        star->SetActive(true);
        co_await Seconds(0.25f);
        // Marks the final star once its pause is over. If there are fewer star objects than `n`,
        // or that entry is empty, none is marked.
        if (i + 1 == n)
            if (auto* sc = star->GetComponent<StarCabaleros>()) sc->isLast = true;
    }
}

void RaitingManager::ShowCabaleros() {
    SetActive(cabalerosDialog, true);
    // Besides having nothing to pick, an empty list would make `size() - 1` wrap round to a huge
    // bound.
    if (cabaleros.empty()) return;
    static std::mt19937 rng = engine::NewRandomGenerator();
    std::uniform_int_distribution<size_t> pick(0, cabaleros.size() - 1);
    SetActive(cabaleros[pick(rng)], true);
}

void RaitingManager::Leave(const char* scene) {
    // The next game start grants bonus items; the show's score is spent.
    PlayerPrefs::SetInt(keys::new_item_unlock, 1);
    // Stored as an integer, which `StoredScore` reads first. A show started again without a new
    // score gives each juror a rating of 1.
    PlayerPrefs::SetInt(keys::amountrate, 4);
    SceneManager::LoadScene(scene);
}

void RaitingManager::BtnBackInDollSelection() {
    // The ads service is optional; without it the scene simply changes.
    if (_adsService) _adsService->ShowInterstitial(nullptr);
    Leave(app::Scenes::GameDressUp);
}

void RaitingManager::BtnGoPersonalArea_Diadem() { Leave(app::Scenes::PersonalArea); }
void RaitingManager::BtnGoPersonalArea_Cabaleros() { Leave(app::Scenes::PersonalArea); }

} // namespace game
