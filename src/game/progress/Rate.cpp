/*
 * Runs a rating from the button press to the reveal. BtnRate has both dolls checked, saves the
 * outfit, clears the previous reveal, picks the number of stars and passes it to RateMaker, which
 * starts the coroutines for the two star rows and, for a high `rate`, the badge. Those coroutines
 * share the counters with BtnCloseRate, which must stop them and zero the counters before a new
 * reveal. The clothes, the picture and the first-rating flag are stored without waiting for the
 * reveal to end.
 */
#include "game/progress/Rate.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/dressup/CheckItemComplect.h"
#include "game/dressup/GameDressUp.h"
#include "game/dressup/ICouplePortrait.h"
#include "game/items/DressUpContext.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/RestoringDollState.h"
#include "services/container/ScreenHub.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace engine;

BV_REFLECT(Rate) {
    t.Field("panel_RATE", &Rate::panel_RATE);
    t.Field("stars_r", &Rate::stars_r);
    t.Field("stars", &Rate::stars);
    t.Field("rate", &Rate::rate, CanBeZero | CanBeNegative | RuntimeOnly);
    t.Field("count", &Rate::count, CanBeZero | RuntimeOnly);
    t.Field("number_star", &Rate::number_star, CanBeZero | RuntimeOnly);
    t.Field("number_star_r", &Rate::number_star_r, CanBeZero | RuntimeOnly);
    t.Field("achives", &Rate::achives);
    t.Field("btnEndRate", &Rate::btnEndRate, CanBeNull);
    t.Field("ButtonBack", &Rate::ButtonBack, CanBeNull);
    t.Field("PanetlRATE", &Rate::PanetlRATE, CanBeNull);
    t.Field("itemComplect", &Rate::itemComplect, CanBeNull);
    t.Field("fanfare", &Rate::fanfare, CanBeNull);
    t.Handler("BtnRate", &Rate::BtnRate);
    t.Handler("ClosePanel", &Rate::ClosePanel);
    t.Handler("BtnCloseRate", &Rate::BtnCloseRate);
}

Rate* Rate::Instance() { return services::CurrentScreen<Rate>(); }

void Rate::Construct(services::ScreenHub& screens, DressUpContext& context, RestoringDollState& store) {
    _screens = &screens;
    _context = &context;
    _store = &store;
    screens.Join(*this);
}

// Gives null before Construct has run or when no such screen is found, so callers test the result.
template <class T> T* Rate::Screen() const { return _screens ? _screens->Find<T>() : nullptr; }

void Rate::Awake() { services::InjectSelf(*this); }

void Rate::OnDestroy() {
    if (_screens) _screens->Leave(*this);
}

int Rate::RoundHalfToEven(float value) {
    const double v = value;
    const double down = std::floor(v);
    const double frac = v - down;
    // Flooring keeps the fraction in 0..1 for negative values too: -0.5 gives down = -1 and a
    // fraction of 0.5, and as -1 is odd the result is 0.
    double r = frac < 0.5 ? down : frac > 0.5 ? down + 1 : (std::fmod(down, 2.0) == 0 ? down : down + 1);
    return static_cast<int>(r);
}

// Badges are counted under current_save, while the outfit, clothes and picture are stored under
// the context's current_couple_id.
int Rate::BadgeCount() { return PlayerPrefs::GetInt(keys::SaveAchive(Prefs::current_save.Get())); }

CheckItemComplect* Rate::Checker() const {
    // An assigned check takes precedence over the screen's; the result is null when neither
    // exists.
    if (itemComplect) return itemComplect.Get();
    return Screen<CheckItemComplect>();
}

void Rate::CheckBoth() const {
    CheckItemComplect* check = Checker();
    if (!check) {
        Log::Error("Rate: no outfit check in the scene; the outfit is rated as it was last checked");
        return;
    }
    check->Check("PlayerGirl");
    check->Check("PlayerMan");
}

void Rate::AddBadge() { PlayerPrefs::SetInt(keys::SaveAchive(Prefs::current_save.Get()), BadgeCount() + 1); }

void Rate::BtnRate() {
    // Zeroed before the checks and read after them, so the score of an earlier rating does not
    // carry over.
    Prefs::amountrate.Set(0);
    CheckBoth();
    // Without a context, the outfit, picture and clothes are all stored under kNoCouple.
    const int couple = _context ? _context->current_couple_id : DressUpContext::kNoCouple;
    if (_store) _store->SaveNow(couple);
    // Must come before RateMaker: the rows continue from the shared counters, so old routines left
    // running would advance the same counters as the new ones.
    BtnCloseRate();
    // The stars are for the whole couple: step back from a close-up so both dolls show behind the panel.
    if (GameDressUp* screen = Screen<GameDressUp>())
        screen->LerpCameraToPosAndSize(screen->defaultCameraPos, screen->defaultCameraOrthoSize);
    // A value of 0 marks the first rating, which ignores the score and takes the else branch; the
    // flag is set to 1 at the end.
    if (PlayerPrefs::GetInt(keys::First_L) != 0) {
        rate = RoundHalfToEven(Prefs::amountrate.Get());
        Log::Info("RATE = " + std::to_string(rate));
        const CheckItemComplect* check = Checker();
        const int maxStar = check ? check->maxStar : 5;
        // Caps the score: 7 with a maxStar of 5 becomes 5. A score of 0 or less still shows one
        // star, though `rate` keeps its value.
        if (maxStar < rate) rate = maxStar;
        if (rate < 5) {
            if (rate <= 0) {
                RateMaker(1);
            } else {
                RateMaker(rate);
                if (rate == 4) BreackCity();
            }
        } else {
            // The badge is added first, so BreackCity compares the new count. Four stars also
            // reach BreackCity, but add no badge.
            AddBadge();
            BreackCity();
            RateMaker(5);
            Log::Info("save_achive_" + std::to_string(Prefs::current_save.Get()) + " = " +
                      std::to_string(BadgeCount()));
        }
    } else {
        // The argument 5 sets the number of stars, while a `rate` of 10 passes RateMaker's test
        // for the badge reveal.
        rate = 10;
        Prefs::amountrate.Set(10);
        RateMaker(5);
        Log::Info("RATE= 10");
        AddBadge();
        Log::Info("save_achive_" + std::to_string(Prefs::current_save.Get()) + " = " + std::to_string(BadgeCount()));
    }
    SaveRateClothes();
    if (auto* portrait = Screen<ICouplePortrait>()) portrait->MakePicture(couple);
    if (btnEndRate) btnEndRate->SetActive(true);
    PlayerPrefs::SetInt(keys::First_L, 1);
}

void Rate::BtnCloseRate() {
    // Stopped before the stars are hidden; a row still running would show its next star again.
    StopAllRoutines();
    for (auto* row : {&stars_r, &stars})
        for (auto& s : *row)
            if (s) s->SetActive(false);
    for (auto& a : achives)
        if (a) a->SetActive(false);
    number_star = number_star_r = count = 0;
}

void Rate::RateMaker(int amount) {
    count = amount;
    if (panel_RATE) panel_RATE->SetActive(true);
    StartRoutine(RevealRow(false));
    StartRoutine(RevealRow(true));
    // Tests `rate`, not `amount`, so callers must set `rate` before the call.
    if (rate > 4) StartRoutine(RevealBadge());
}

// "muz": 1 or absent is sound on.
bool Rate::SoundOn() { return PlayerPrefs::GetInt(keys::muz, 1) != 0; }

void Rate::ClosePanel() {
    BtnCloseRate();
    if (panel_RATE) panel_RATE->SetActive(false);
    if (btnEndRate) btnEndRate->SetActive(false);
}

void Rate::HideEndOfRating() {
    for (const Ref<Object>& o : {btnEndRate, PanetlRATE, ButtonBack})
        if (o) o->SetActive(false);
}

void Rate::ShowStar(Object* star) {
    if (!star) return;
    star->SetActive(true);
    auto* sound = star->GetComponent<AudioSource>();
    if (!sound) return;
    if (SoundOn()) {
        // Set on every play, because a star shown with the sound off was left at volume 0.
        sound->SetVolume(0.4f);
        sound->Play();
    } else {
        sound->SetVolume(0);
    }
}

Routine Rate::RevealRow(bool rated) {
    // A reference to the member, so progress is kept outside the coroutine and BtnCloseRate can
    // reset it.
    int& shown = rated ? number_star : number_star_r;
    const auto& row = rated ? stars : stars_r;
    // The background row always fills completely, while the rated row stops at `count` or at its
    // own size: 3 stars in a row of 5 show positions 0..2, one every 0.1 seconds.
    auto limit = [&] { return rated ? std::min(count, static_cast<int>(row.size())) : static_cast<int>(row.size()); };
    while (shown < limit()) {
        co_await Seconds(0.1f);
        ShowStar(row[static_cast<size_t>(shown)].Get());
        ++shown;
    }
}

Routine Rate::RevealBadge() {
    co_await Seconds(2);
    const int n = BadgeCount();
    // A count outside the list reveals no badge, but the fanfare below still plays if the sound is
    // on.
    if (n >= 0 && n < static_cast<int>(achives.size()) && achives[static_cast<size_t>(n)])
        achives[static_cast<size_t>(n)]->SetActive(true);
    if (fanfare && SoundOn()) fanfare->Play();
}

void Rate::BreackCity() {
    // Once the count reaches the number of badge objects, break_city_ is left as it is: with 12
    // objects, a count of 11 still sets it to 0 and 12 does not.
    if (BadgeCount() < static_cast<int>(achives.size())) Prefs::break_city_.Set(0);
}

void Rate::SaveRateClothes() {
    // Repeats both checks before the clothes lists are read, so a direct call does not depend on
    // BtnRate having run them.
    CheckBoth();
    const CheckItemComplect* check = Checker();
    const std::string man = check ? CheckItemComplect::CreateStringItems(check->manClothes) : "";
    const std::string girl = check ? CheckItemComplect::CreateStringItems(check->girlClothes) : "";
    const int couple = _context ? _context->current_couple_id : DressUpContext::kNoCouple;
    Log::Info("In Rate current_couple_id " + std::to_string(couple));
    PlayerPrefs::SetString(keys::ManItems(couple), man);
    PlayerPrefs::SetString(keys::GirlItems(couple), girl);
}

} // namespace game
