// The dress-up screen: creation, starting and leaving a couple, camera framing per group, taps on the
// dolls and the unequip question.
#include "game/dressup/GameDressUp.h"

#include "ads/core/IAdsService.h"
#include "engine/assets/Sprite.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/dressup/ColorChange.h"
#include "game/dressup/ColorPanelItems.h"
#include "game/dressup/ICityLocks.h"
#include "game/dressup/ICoupleChoice.h"
#include "game/dressup/ICouplePortrait.h"
#include "game/dressup/IRatingPanel.h"
#include "game/dressup/ItemTileDrag.h"
#include "game/dressup/TouchScreen.h"
#include "game/dressup/WearSparkle.h"
#include "game/items/CatalogueLoader.h"
#include "game/items/DressUpContext.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/RestoringDollState.h"
#include "game/persistence/SaveManager.h"
#include "services/container/Container.h"
#include "shell/presentation/backg.h"

#include <algorithm>

namespace game {

using namespace engine;

BV_REFLECT(BtnItemGroupUnlock) {
    t.Field("unlock", &BtnItemGroupUnlock::unlock);
    t.Field("ItemUnlock", &BtnItemGroupUnlock::ItemUnlock);
}

BV_REFLECT(GameDressUp) {
    t.Field("colorButton", &GameDressUp::colorButton);
    t.Field("colorSlider", &GameDressUp::colorSlider);
    t.Field("itemGroupsLists", &GameDressUp::itemGroupsLists, CanBeEmpty);
    t.Field("viewedItemGroupListIndex", &GameDressUp::viewedItemGroupListIndex, RuntimeOnly);
    t.Field("scrollRectItemGroups", &GameDressUp::scrollRectItemGroups, CanBeNull);
    t.Field("selectedItemGroupIndex", &GameDressUp::selectedItemGroupIndex, RuntimeOnly);
    t.Field("itemsEquippedByDefault", &GameDressUp::itemsEquippedByDefault, CanBeEmpty);
    t.Field("slotsThatCantBeEmpty", &GameDressUp::slotsThatCantBeEmpty, CanBeEmpty);
    t.Field("newItems", &GameDressUp::newItems, CanBeEmpty | CanHaveNullElements);
    t.Field("newItemsPanel", &GameDressUp::newItemsPanel, CanBeNull);
    t.Field("colorChange", &GameDressUp::colorChange);
    t.Field("touchScreen", &GameDressUp::touchScreen, AutoLink);
    t.Field("panelDollSelection", &GameDressUp::panelDollSelection);
    t.Field("dollInsteadOfSelector", &GameDressUp::dollInsteadOfSelector, CanBeNull);
    t.Field("popupUnequipQ", &GameDressUp::popupUnequipQ);
    t.Field("imgItemToUnequip", &GameDressUp::imgItemToUnequip);
    t.Field("enum_girl", &GameDressUp::enum_girl);
    t.Field("enum_boy", &GameDressUp::enum_boy);
    t.Field("trash", &GameDressUp::trash);
    t.Field("trashIcons", &GameDressUp::trashIcons);
    t.Field("cameraTransitionDurationSec", &GameDressUp::cameraTransitionDurationSec, CanBeZero);
    t.Field("popupResetQ", &GameDressUp::popupResetQ, CanBeNull);
    t.Field("sndTap", &GameDressUp::sndTap, CanBeNull);
    t.Field("sndWear", &GameDressUp::sndWear, CanBeNull);
    t.Field("sndTakeOff", &GameDressUp::sndTakeOff, CanBeNull);
    t.Field("wearSparkle", &GameDressUp::wearSparkle, CanBeNull);
    t.Handler("OnItemGroupBtnPressed", &GameDressUp::OnItemGroupBtnPressed);
    t.Handler("OnItemBtnPressed", &GameDressUp::OnItemBtnPressed);
    t.Handler("CycleItemGroupList", &GameDressUp::CycleItemGroupList);
    t.Handler("BtnEnumGirl", &GameDressUp::BtnEnumGirl);
    t.Handler("BtnEnumBoy", &GameDressUp::BtnEnumBoy);
    t.Handler("OnUnequipItemA", &GameDressUp::OnUnequipItemA);
    t.Handler("OnBtnResetPressed", &GameDressUp::OnBtnResetPressed);
    t.Handler("ExitToMenu", &GameDressUp::ExitToMenu);
    t.Handler("BtnBackInStartMenu", &GameDressUp::BtnBackInStartMenu);
    t.Handler("PrivacyPol", &GameDressUp::PrivacyPol);
    t.Handler("OnResetA", &GameDressUp::OnResetA);
    t.Handler("BtnShuffle", &GameDressUp::BtnShuffle);
    t.Handler("BtnUndo", &GameDressUp::BtnUndo);
    t.Handler("BtnPlayFirstCouple", &GameDressUp::BtnPlayFirstCouple);
}

GameDressUp* GameDressUp::Instance() { return services::CurrentScreen<GameDressUp>(); }

// The ad service may be absent and is then null. Join tells whether this is the engine's one
// dressing screen; OnAwake acts on the answer.
void GameDressUp::Construct(services::Optional<ads::IAdsService> adsService, services::ScreenHub& screens,
                            Catalogue& catalogue, DressUpContext& context, RestoringDollState& store) {
    _adsService = adsService.Get();
    _screens = &screens;
    _catalogue = &catalogue;
    _context = &context;
    _store = &store;
    _isInstance = screens.Join(*this);
}

// Without a context no couple can be current, so readers get kNoCouple and the setter below drops
// its value.
int GameDressUp::current_couple_id() const {
    return _context ? _context->current_couple_id : DressUpContext::kNoCouple;
}
void GameDressUp::set_current_couple_id(int id) {
    if (_context) _context->current_couple_id = id;
}

// Sets the screen up in dependent steps: injection, scene objects by name, button spacing,
// catalogue lists, and last the parts only the one registered screen may have. Injection must come
// early, since the catalogue, the context and _isInstance are used further down.
void GameDressUp::OnAwake() {
    Game::OnAwake();
    services::InjectSelf(*this);
    PlayerPrefs::SetInt(keys::hasentered, 0);
    camera = GetObject()->GetComponent<Camera>();
    // The authored camera pose is kept as the framing for groups without a camera of their own and
    // for the start of a couple.
    defaultCameraPos = GetObject()->Position();
    if (camera) defaultCameraOrthoSize = camera->orthographicSize;

    World* world = World::Current();
    // Searches this object's own tree first and then the roots of the active scene. The first
    // object found with the name wins; a missing one is logged and gives null, so later uses must
    // check.
    auto find = [&](const char* name) -> Object* {
        Object* found = nullptr;
        for (Object* o : {GetObject()->Root()})
            o->Walk([&](Object& x) {
                if (!found && x.Name() == name) found = &x;
            });
        if (!found && world && world->ActiveScene())
            for (const auto& r : world->ActiveScene()->Roots())
                r->Walk([&](Object& x) {
                    if (!found && x.Name() == name) found = &x;
                });
        if (!found) Log::Error(std::string("GameDressUp: the scene has no '") + name + "'");
        return found;
    };
    panelItemGroups = find("PanelItemGroups");
    btnItemGroup0 = find("BtnItemGroup0");
    btnItemGroup1 = find("BtnItemGroup1");
    panelItems = find("PanelItems");
    btnItem0 = find("BtnItem0");
    btnItem1 = find("BtnItem1");
    if (Object* s = find("ScrollRectItems")) scrollRectItems = s->GetComponent<ScrollRect>();
    if (Object* s = find("ScrollRectItemGroups")) scrollRectItemGroups = s->GetComponent<ScrollRect>();
    // UI objects are measured by their anchored position and others by their local position; a
    // missing object counts as the origin.
    auto localPos = [](Object* o) {
        if (!o) return Vec3{};
        if (auto* rt = o->GetComponent<RectTransform>()) return Vec3{rt->anchoredPosition.x, rt->anchoredPosition.y, 0};
        return o->localPosition;
    };
    // Tiles can be dragged onto a doll; the clones made for larger groups carry it along.
    for (Object* tile : {btnItem0.Get(), btnItem1.Get()})
        if (tile && !tile->GetComponent<ItemTileDrag>()) tile->AddComponent<ItemTileDrag>();
    item0LocalPos = localPos(btnItem0.Get());
    // The gap between the two authored tiles is the step from one tile to the next: tiles at x 10
    // and 130 give a step of 120.
    itemsButtonsStep = localPos(btnItem1.Get()) - item0LocalPos;
    PopulateItemGroupsButtons();
    btnItemGroups = {btnItemGroup0, btnItemGroup1};
    btnItems = {btnItem0, btnItem1};
    // The authored buttons take their index as clones do: the reward key is the overlay's name, so
    // every button needs its own.
    for (size_t i = 0; i < btnItems.size(); ++i) {
        Object* b = btnItems[i].Get();
        // Child 0 and child 3 of each button are renamed by its index, so the second button gets
        // Lock1 and LockReward1.
        if (Object* c0 = b ? b->Child(0) : nullptr) c0->SetName("Lock" + std::to_string(i));
        if (Object* c3 = b ? b->Child(3) : nullptr) c3->SetName("LockReward" + std::to_string(i));
    }

    // The catalogue is loaded once per run (its check problems go to the error log).
    if (_catalogue) {
        // Lists already set in the scene win; the catalogue only fills those that are empty.
        if (itemGroupsLists.empty()) itemGroupsLists = _catalogue->Lists();
        if (itemsEquippedByDefault.empty()) itemsEquippedByDefault = _catalogue->EquippedByDefault();
    } else {
        Log::Error("GameDressUp: no catalogue (the screen was not composed)");
    }
    InitEquippableItems();
    ResetDressUp();

    // A second screen removes only this component, not its object, and stops here. It must not
    // reach the lines below, which would clear the first screen's couple, start another
    // interstitial routine and subscribe to quit and pause.
    if (!_isInstance) {
        Destroy(this);
        return;
    }
    // A new screen has no couple until one is chosen.
    set_current_couple_id(DressUpContext::kNoCouple);
    PlayerPrefs::SetInt(keys::group_index, 0);
    itemGroup0LocalPos = localPos(btnItemGroup0.Get());
    itemGroupsButtonsStep = localPos(btnItemGroup1.Get()) - itemGroup0LocalPos;
    // The key has to be looked up before it is written on the next line, or no launch would count
    // as the first.
    const bool firstLaunch = !PlayerPrefs::HasKey(keys::first_l);
    PlayerPrefs::SetInt(keys::first_l, 1);
    _interstitialStart = StartRoutine(InterstitialStart(firstLaunch));
    // The back key quits at once and a phone may end an app in the background without a word:
    // the dressing is stored on the way out, not only by the rating.
    if (Engine* e = Engine::TryGet()) {
        _quitSubscription = e->OnQuit().Subscribe([this] { StoreCurrentOutfit(); });
        _pauseSubscription = e->OnPause().Subscribe([this](bool paused) {
            // Stores when the app goes into the background; the return, with `paused` false, needs
            // nothing.
            if (paused) StoreCurrentOutfit();
        });
    }
}

// Both callbacks hold `this`, so they are cut off before the component goes away.
void GameDressUp::OnDestroy() {
    _quitSubscription.Reset();
    _pauseSubscription.Reset();
    if (_screens) _screens->Leave(*this);
}

// Taps are heard only while the component is enabled: OnDisable drops the subscription and
// enabling makes a new one.
void GameDressUp::OnEnable() {
    if (touchScreen)
        _touchSubscription = touchScreen->OnTouchDownEvent.Subscribe([this](Vec3 p) { HandleOnTouchDownEvent(p); });
}

void GameDressUp::OnDisable() { _touchSubscription.Reset(); }

// Closes the unequip question. The couple selection opens only if no dollInsteadOfSelector is set;
// otherwise the panel and the hasentered key stay as they are.
void GameDressUp::ResetDressUp() {
    if (popupUnequipQ) popupUnequipQ->SetActive(false);
    if (!dollInsteadOfSelector) {
        if (panelDollSelection) panelDollSelection->SetActive(true);
        PlayerPrefs::SetInt(keys::hasentered, 0);
    }
}

void GameDressUp::ShowInterstitial() {
    if (_adsService)
        _adsService->ShowInterstitial(nullptr);
    else
        Log::Info("GameDressUp: no ad service, no interstitial");
}

// Waits a frame, a second and another frame before the interstitial. On the first launch the
// routine runs too, but shows nothing.
Routine GameDressUp::InterstitialStart(bool isFirstLaunch) {
    co_await NextFrame();
    co_await Seconds(1);
    co_await NextFrame();
    if (!isFirstLaunch) ShowInterstitial();
}

// Waits one frame after the start of a couple before taking its portrait. The flag is set back to
// 0, so a newly made couple is pictured once.
Routine GameDressUp::Make() {
    co_await NextFrame();
    if (Prefs::new_couple_pressed.Get() == 1) {
        MakePicture(current_couple_id());
        Prefs::new_couple_pressed.Set(0);
    }
}

void GameDressUp::MakePicture(int id) {
    if (auto* portrait = Screen<ICouplePortrait>()) portrait->MakePicture(id);
}

// Turns saved entries into items through restoreDict, in saved order. An entry whose name is not
// there, or whose item is gone, is left out and, if the caller passed `unknown`, reported by its
// full name. An item counts as background when its object carries a backg component.
std::vector<GameDressUp::OutfitPiece> GameDressUp::StoredOutfit(const std::vector<RestoringDollState::Item>& saved,
                                                                std::vector<std::string>* unknown) const {
    std::vector<OutfitPiece> pieces;
    for (const auto& entry : saved) {
        auto it = restoreDict.find(entry.full);
        if (it == restoreDict.end() || !it->second) {
            if (unknown) unknown->push_back(entry.full);
            continue;
        }
        EquippableItem* item = it->second.Get();
        pieces.push_back({RestoringDollState::DollNumberByItemGroup(entry.groupName), item,
                          item->GetObject()->GetComponent<app::backg>() != nullptr});
    }
    return pieces;
}

// Creates the two dolls and dresses them from the store, or in the default items if the couple has
// nothing saved. The current couple id must be set before the call, because the saved outfit is
// read with it. new_start is true for the whole of the dressing.
void GameDressUp::StartGameWithDoll(const Doll& girlTemplate, const Doll& boyTemplate) {
    new_start = true;
    PlayerPrefs::SetInt(keys::hasentered, 1);
    if (panelDollSelection) panelDollSelection->SetActive(false);
    // The dolls on screen are clones; the templates passed in stay untouched and still supply the
    // portraits below.
    Object* girl = Instantiate(*girlTemplate.GetObject());
    Object* boy = Instantiate(*boyTemplate.GetObject());
    doll_1 = girl->GetComponent<Doll>();
    doll_2 = boy->GetComponent<Doll>();
    // Slot 0 is the girl and slot 1 the boy, the same numbers is_active_doll uses.
    is_active_doll = {doll_1, doll_2};
    if (doll_1) doll_1->SetColorChange(colorChange.Get());
    if (doll_2) doll_2->SetColorChange(colorChange.Get());
    if (PlayerPrefs::GetInt(keys::new_item_unlock, 0) == 1) UnlockNewItems();
    if (!itemGroupsLists.empty()) ViewItemGroupList(0);
    if (enum_girl) enum_girl->sprite = girlTemplate.ava;
    if (enum_boy) enum_boy->sprite = boyTemplate.ava;

    const int n = _store ? _store->GetSavedCount(current_couple_id()) : 0;
    if (_store) _store->ClearTempSave();
    if (n > 0) {
        const auto saved = _store->LoadEquipped(current_couple_id());
        _store->tempSave = saved;
        for (const OutfitPiece& piece : StoredOutfit(saved)) {
            Log::Info("6 " + piece.item->GetObject()->Name());
            // The doll number is written before each toggle, so that a piece goes to the doll it
            // was saved for.
            PlayerPrefs::SetInt(keys::is_active_doll, piece.doll);
            // Saved backgrounds are passed over here, since the background comes from the chosen
            // city below. A saved dress, background and hat thus give two toggles.
            if (!piece.background) ToggleItemEquippedState(piece.item, false);
        }
        // The chosen city's background, worn again without recording.
        if (!itemsEquippedByDefault.empty() && itemsEquippedByDefault[0]) {
            PlayerPrefs::SetInt(keys::is_active_doll, 0);
            // The call is a toggle, so a background already worn must be skipped or it would be
            // taken off.
            if (Doll* d = ActiveDoll(); d && !d->HasItemEquipped(itemsEquippedByDefault[0].Get()))
                ToggleItemEquippedState(itemsEquippedByDefault[0].Get(), false);
        }
    } else {
        // Nothing is saved for this couple, so it starts with the defaults, with the girl as the
        // active doll.
        PlayerPrefs::SetInt(keys::is_active_doll, 0);
        EquipDefaultItems(false);
    }
    PlayerPrefs::SetInt(keys::FirstLaunch, 1);
    // Dressing from the store is not the player's doing: undo starts empty and the outfit counts
    // as unchanged.
    _history.Clear();
    _coupleDressed = true;
    _outfitChanged = false;
    StartRoutine(Make());
    // The pieces above may have left the boy active; the screen opens on the girl.
    BtnEnumGirl();
    LerpCameraToPosAndSize(defaultCameraPos, defaultCameraOrthoSize);
    new_start = false;
    // Has to come after the dressing, because equipping a recolourable item brings the colour
    // button up.
    if (colorChange) colorChange->HideColor();
}

// Starts a couple without the selection screen. It needs a catalogue with at least one girl and
// one boy, and otherwise logs an error and changes nothing.
void GameDressUp::BtnPlayFirstCouple() {
    if (!_catalogue) {
        Log::Error("GameDressUp: no catalogue to start a couple with");
        return;
    }
    Catalogue& catalogue = *_catalogue;
    const auto girls = catalogue.Girls();
    const auto boys = catalogue.Boys();
    if (girls.empty() || boys.empty() || !girls[0] || !boys[0]) {
        Log::Error("GameDressUp: the catalogue has no dolls to start a couple with");
        return;
    }
    // Couple 1 is the first girl and the first boy; it is created on the first press.
    std::vector<int> ids = SaveManager::GetSavesIndexes();
    // If any saves exist, the first listed is used again; a new one is added only when there are
    // none.
    int id = ids.empty() ? SaveManager::AddSave(1, 0, 0) : ids.front();
    set_current_couple_id(id);
    PlayerPrefs::SetInt(keys::enum_boy, 1);
    const auto defaults = catalogue.EquippedByDefault();
    if (!defaults.empty()) {
        // Entry 0 is about to be overwritten, so an empty list is first given room for it; further
        // entries are kept.
        if (itemsEquippedByDefault.empty()) itemsEquippedByDefault.resize(1);
        itemsEquippedByDefault[0] = defaults[0];
    }
    StartGameWithDoll(*girls[0], *boys[0]);
}

// Destroys the doll objects only; callers clear the active slot of is_active_doll themselves.
void GameDressUp::DestroyDolls() {
    if (doll_1) Destroy(doll_1->GetObject());
    if (doll_2) Destroy(doll_2->GetObject());
}

void GameDressUp::OnBtnResetPressed() {
    PlaySound(sndTap);
    // Starting over wipes both outfits: the child is asked first.
    if (popupResetQ) {
        popupResetQ->SetActive(true);
        return;
    }
    Log::Error("GameDressUp: no reset question in the scene; nothing is reset");
}

// The question closes whatever the answer; only a yes goes on to ResetCouple.
void GameDressUp::OnResetA(bool wantsToReset) {
    if (popupResetQ) popupResetQ->SetActive(false);
    PlaySound(sndTap);
    if (wantsToReset) ResetCouple();
}

// Wipes the couple's saved outfit and returns to the couple selection. Unlike ExitToMenu it does
// not store the current look first, since that would bring back what is being erased.
void GameDressUp::ResetCouple() {
    _coupleDressed = false;
    _outfitChanged = false;
    _history.Clear();
    // Cleared before the portrait is redrawn at the end, so the card is made from the emptied
    // store.
    if (_store) _store->ClearSaved(current_couple_id());
    if (ActiveDoll()) DestroyDolls();
    is_active_doll[static_cast<size_t>(StoredActiveDoll())] = nullptr;
    if (panelDollSelection) panelDollSelection->SetActive(true);
    ShowInterstitial();
    PlayerPrefs::DeleteKey(keys::group_index);
    // The couple selection opens on the couples list, as Home leaves it: a doll choice left half
    // made under the dressing would show empty portraits and a Go button with nobody chosen.
    if (auto* choice = Screen<ICoupleChoice>()) {
        choice->ResetDollSelection();
        choice->HideSelectionIcons();
    }
    if (auto* cities = Screen<ICityLocks>()) cities->CheckingLockCity(false);
    // The card shows the couple as it starts now.
    if (auto* portrait = Screen<ICouplePortrait>()) portrait->MakeStoredPicture(current_couple_id());
}

// Leaves the couple but keeps its outfit, then shows the couple selection and hides the end of the
// rating.
void GameDressUp::ExitToMenu() {
    PlaySound(sndTap);
    // The outfit is stored while the dolls still exist and the couple still counts as dressed;
    // both end just below.
    StoreCurrentOutfit();
    _coupleDressed = false;
    _history.Clear();
    DestroyDolls();
    is_active_doll[static_cast<size_t>(StoredActiveDoll())] = nullptr;
    if (panelDollSelection) panelDollSelection->SetActive(true);
    auto* choice = Screen<ICoupleChoice>();
    if (choice) choice->ResetDollSelection();
    ShowInterstitial();
    PlayerPrefs::DeleteKey(keys::group_index);
    if (choice) choice->HideSelectionIcons();
    if (auto* rating = Screen<IRatingPanel>()) rating->HideEndOfRating();
    if (auto* cities = Screen<ICityLocks>()) cities->CheckingLockCity(false);
}

void GameDressUp::BtnBackInStartMenu() { SceneManager::LoadScene("Start"); }

void GameDressUp::PrivacyPol() {
    // The address comes from the settings; an empty one is logged and nothing is opened.
    const std::string address = Settings::Get().String("privacyPolicyUrl");
    if (address.empty()) {
        Log::Error("GameDressUp: the setting privacyPolicyUrl is missing");
        return;
    }
    Application::OpenURL(address);
}

// --- camera ---------------------------------------------------------------------------------------

void GameDressUp::SetCameraPosAndSize(Vec3 reqPos, float reqSize) {
    if (!camera) return;
    camera->GetObject()->SetPosition(reqPos);
    camera->orthographicSize = reqSize;
}

// A group frames the view with a Camera among its children, whose position and size are the
// target. An index out of range, an empty entry or a group without such a camera returns to the
// default view.
void GameDressUp::SetCameraParamsForItemGroup(int groupIndex) {
    Camera* framing = nullptr;
    if (groupIndex >= 0 && groupIndex < static_cast<int>(viewedItemGroups.size()) &&
        viewedItemGroups[static_cast<size_t>(groupIndex)])
        framing = viewedItemGroups[static_cast<size_t>(groupIndex)]->GetObject()->GetComponentInChildren<Camera>();
    if (!framing)
        LerpCameraToPosAndSize(defaultCameraPos, defaultCameraOrthoSize);
    else
        LerpCameraToPosAndSize(framing->GetObject()->Position(), framing->orthographicSize);
}

void GameDressUp::LerpCameraToPosAndSize(Vec3 reqPos, float reqSize) {
    if (!camera) return;
    const Vec3 d = camera->GetObject()->Position() - reqPos;
    // Already there: the squared distance is compared, so 1e-10 means within 0.00001 units.
    // Without this, choosing the same view again would start a transition that moves nothing.
    if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f && camera->orthographicSize == reqSize) return;
    // A duration of zero is allowed and jumps at once, which also keeps CameraTransition from
    // dividing by zero.
    if (cameraTransitionDurationSec == 0) {
        SetCameraPosAndSize(reqPos, reqSize);
        return;
    }
    // The pending start interstitial is kept: a camera move soon after the screen appears (the rate
    // button, a couple start) would otherwise cancel the only interstitial of the visit.
    StopRoutine(_cameraTransition);
    // The handle is kept so that the next move can stop this one; two transitions at once would
    // both set the camera every frame.
    _cameraTransition = StartRoutine(CameraTransition(reqPos, reqSize));
}

// Moves in a straight line from the pose held at the start, by elapsed time and not by frame
// count. With a duration of 0.5 s, 0.2 s in gives f = 0.4, and a size going from 5 to 3 is then
// 4.2.
Routine GameDressUp::CameraTransition(Vec3 reqPos, float reqSize) {
    const double t0 = Time::TimeSinceStart();
    const double t1 = t0 + cameraTransitionDurationSec;
    const Vec3 p0 = camera->GetObject()->Position();
    const float s0 = camera->orthographicSize;
    for (;;) {
        const double now = Time::TimeSinceStart();
        if (now < t1) {
            const float f = std::clamp(static_cast<float>((now - t0) / cameraTransitionDurationSec), 0.f, 1.f);
            SetCameraPosAndSize(p0 + (reqPos - p0) * f, s0 + (reqSize - s0) * f);
            co_await NextFrame();
        } else {
            // The last step sets the exact target, so no rounding is left over and the early
            // return in LerpCameraToPosAndSize can match the size.
            SetCameraPosAndSize(reqPos, reqSize);
            co_return;
        }
    }
}

// --- taps -----------------------------------------------------------------------------------------

SpriteRenderer* GameDressUp::GetFrontmostSpriteFromColliders(const std::vector<Collider2D*>& colliders) {
    SpriteRenderer* best = nullptr;
    for (Collider2D* c : colliders) {
        auto* sr = c ? c->GetObject()->GetComponent<SpriteRenderer>() : nullptr;
        // Colliders without a sprite are passed over. The comparison is strict, so of two sprites
        // with equal sortingOrder the earlier in the list stays.
        if (sr && (!best || sr->sortingOrder > best->sortingOrder)) best = sr;
    }
    return best;
}

SpriteRenderer* GameDressUp::GetFrontmostSpriteAtTapPos(Vec3 tapPos) const {
    // Uses the screen's own camera, or the main one if it has none; with neither, no sprite is
    // found.
    Camera* cam = camera ? camera.Get() : Camera::Main();
    if (!cam) return nullptr;
    const Vec2 world = cam->ScreenToWorldPoint(tapPos.XY());
    return GetFrontmostSpriteFromColliders(Physics2D::OverlapPointAll(world));
}

// Runs from a tap to the unequip question: frontmost sprite, the displayed copy it belongs to,
// then the checks. Nothing is taken off here; the copy waits in displayedItemToUnequip for
// OnUnequipItemA.
void GameDressUp::HandleOnTouchDownEvent(Vec3 tapPos) {
    SpriteRenderer* sprite = GetFrontmostSpriteAtTapPos(tapPos);
    displayedItemToUnequip = EquippableItem::GetEquippableItemToWhichSpriteBelongs(sprite);
    EquippableItem* copy = displayedItemToUnequip.Get();
    if (!copy) return;
    Doll* doll = ActiveDoll();
    // The question opens only for something the active doll wears and that may be removed without
    // a replacement; a tap on the other doll's clothes does nothing.
    if (!doll || !doll->HasDisplayedItemEquipped(copy) || !CanUnequipItemWithoutReplacement(copy)) return;
    // Icon 1 is for animals and icon 0 for everything else, so both must exist before either is
    // used.
    if (trash && trashIcons.size() >= 2) trash->sprite = copy->animal ? trashIcons[1] : trashIcons[0];
    if (popupUnequipQ) popupUnequipQ->SetActive(true);
    if (imgItemToUnequip) {
        std::shared_ptr<Sprite> icon;
        Color color = Color::White();
        // GetIcon fills in both the picture and its colour; white is the starting value.
        copy->GetIcon(icon, color);
        imgItemToUnequip->sprite = icon;
        imgItemToUnequip->color = color;
    }
}

void GameDressUp::OnUnequipItemA(bool wantsToUnequip) {
    if (popupUnequipQ) popupUnequipQ->SetActive(false);
    // The copy is tested again because it may have gone while the question was open.
    if (wantsToUnequip && displayedItemToUnequip) {
        EquippableItem* copy = displayedItemToUnequip.Get();
        // Must run before the item comes off, so that the look with it can be brought back by
        // undo.
        BeforeLookChange();
        PlaySound(sndTakeOff);
        // Both dolls are told to remove the copy, so the answer does not depend on which one is
        // active by now.
        if (doll_1) doll_1->UnequipDisplayedItem(copy);
        if (doll_2) doll_2->UnequipDisplayedItem(copy);
        RefreshEquipStateOfItemsPanel();
    }
    // Cleared after a no as well, so a later answer cannot act on an old tap.
    displayedItemToUnequip = nullptr;
}

} // namespace game
