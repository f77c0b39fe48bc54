#pragma once
// GameDressUp: the dress-up screen controller, on the screen's camera object. One instance is used
// (`GameDressUp::Instance()`, the one joined to the engine's screens); the other screens reach the
// current couple, the catalogue and the start of a couple through it. It reaches the couples
// screen, the city panel, the rating panel and the portrait through the interfaces of this library
// (ICoupleChoice, ICityLocks, IRatingPanel, ICouplePortrait), which the composition connects.
//
// The item browser (GameDressUpBrowser.cpp): the group strip and the item grid built from two
// authored buttons each, selecting groups, drawing item buttons with their lock state, wearing and
// taking off items, the default outfit, switching dolls and the random unlock of new items.
// The couple flow (GameDressUp.cpp): creating the screen, starting and leaving a couple, framing
// the camera per group, taps on the dolls and the question whether to take an item off.
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Signal.h"
#include "game/dressup/OutfitLook.h"
#include "game/items/Doll.h"
#include "game/items/EquippableItemGroup.h"
#include "game/items/Slot.h"
#include "game/persistence/RestoringDollState.h"
#include "services/container/ScreenHub.h"
#include "shell/flow/Game.h"

#include <array>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class Camera;
class Image;
class ScrollRect;
class Button;
class Collider2D;
class Sprite;
class SpriteRenderer;
} // namespace engine

namespace ads {
class IAdsService;
}

namespace game {

class Catalogue;
class ColorChange;
class DressUpContext;
class TouchScreen;
class WearSparkle;

// The lock manager's selection as the browser sees it: the group whose item buttons are drawn and the
// object a reward unlock targets. The lock manager reads and writes the same state, one per engine
// (its world keeps it).
struct LockSelection {
    int index_group = 0;
    engine::Ref<engine::Object> curent_Gameobject;
    static LockSelection& Current();
};

// Record on every group button: the group holds a newly unlocked item at index ItemUnlock.
class BtnItemGroupUnlock : public engine::Component {
    BV_COMPONENT(BtnItemGroupUnlock, engine::Component)
public:
    bool unlock = false;
    int ItemUnlock = 0;
};

class GameDressUp : public app::Game {
    BV_COMPONENT(GameDressUp, app::Game)
public:
    // The screen of the current engine, or null.
    [[nodiscard]] static GameDressUp* Instance();

    // --- item browser ---------------------------------------------------------------------------
    engine::Ref<engine::Object> colorButton;
    engine::Ref<engine::Object> colorSlider;
    // The catalogue: list 0 the girl's, list k boy k's. Empty in the scene: filled from the packaged
    // catalogue when the screen is created.
    std::vector<engine::Ref<EquippableItemGroupList>> itemGroupsLists;
    int viewedItemGroupListIndex = 0;
    std::vector<engine::Ref<EquippableItemGroup>> viewedItemGroups;
    engine::Ref<engine::ScrollRect> scrollRectItemGroups;
    std::vector<engine::Ref<engine::Object>> btnItemGroups;
    engine::Vec3 itemGroup0LocalPos;
    engine::Vec3 itemGroupsButtonsStep;
    int selectedItemGroupIndex = -1;
    engine::Ref<engine::Object> panelItemGroups;
    engine::Ref<engine::Object> btnItemGroup0;
    engine::Ref<engine::Object> btnItemGroup1;
    engine::Ref<engine::Object> panelItems;
    engine::Ref<engine::Object> btnItem0;
    engine::Ref<engine::Object> btnItem1;
    engine::Ref<engine::ScrollRect> scrollRectItems;
    std::vector<engine::Ref<EquippableItem>> itemsInSelectedGroup;
    std::vector<engine::Ref<engine::Object>> btnItems;
    engine::Vec3 item0LocalPos;
    engine::Vec3 itemsButtonsStep;
    // Worn by a new couple; entry 0 is the chosen city's background. Empty in the scene: taken from
    // the catalogue's defaults.
    std::vector<engine::Ref<EquippableItem>> itemsEquippedByDefault;
    std::vector<Slot> slotsThatCantBeEmpty;
    std::vector<engine::Ref<engine::Image>> newItems;
    // Shown with the icons of the bonus items when a couple start opened some.
    engine::Ref<engine::Object> newItemsPanel;
    engine::Ref<ColorChange> colorChange;
    bool clearItems = false;
    bool ready_zoom_boy = false;
    bool ready_zoom_girl = false;
    bool new_start = false;
    std::map<std::string, engine::Ref<EquippableItem>> restoreDict;

    // --- screen ------------------------------------------------------------------------------------
    engine::Ref<TouchScreen> touchScreen;
    engine::Ref<engine::Object> panelDollSelection;
    engine::Ref<Doll> doll_1;
    engine::Ref<Doll> doll_2;
    engine::Ref<engine::Object> dollInsteadOfSelector;
    engine::Ref<engine::Object> popupUnequipQ;
    engine::Ref<EquippableItem> displayedItemToUnequip;
    engine::Ref<engine::Image> imgItemToUnequip;
    engine::Ref<engine::Image> enum_girl;
    engine::Ref<engine::Image> enum_boy;
    std::array<engine::Ref<Doll>, 2> is_active_doll;
    engine::Ref<engine::Image> trash;
    std::vector<std::shared_ptr<engine::Sprite>> trashIcons;
    float defaultCameraOrthoSize = 8;
    float cameraTransitionDurationSec = 0;
    engine::Vec3 defaultCameraPos{0, 0, -10};
    engine::Ref<engine::Camera> camera;
    ads::IAdsService* _adsService = nullptr;
    // The question whether to start the couple's dressing over (the reset button asks it).
    engine::Ref<engine::Object> popupResetQ;
    // Sounds of the screen (each may be missing): a tap on a control, an item put on, an item
    // taken off. Played through the screen's own audio source while the sound switch is on.
    std::shared_ptr<engine::AudioClip> sndTap;
    std::shared_ptr<engine::AudioClip> sndWear;
    std::shared_ptr<engine::AudioClip> sndTakeOff;
    // Sparkles over an item the child puts on (may be missing).
    engine::Ref<WearSparkle> wearSparkle;

    // The couple being dressed (9 until one is chosen).
    [[nodiscard]] int current_couple_id() const;
    void set_current_couple_id(int id);
    [[nodiscard]] Doll* GetDoll() const { return doll_1.Get(); }
    void SetDoll(Doll* newDoll) { doll_1 = newDoll; }
    // The doll being dressed: is_active_doll[stored "is_active_doll"].
    [[nodiscard]] Doll* ActiveDoll() const;

    // Receives its services from the application container (the ad service when the build has
    // one) and joins the engine's screens.
    void Construct(services::Optional<ads::IAdsService> adsService, services::ScreenHub& screens, Catalogue& catalogue,
                   DressUpContext& context, RestoringDollState& store);

    // Browser operations.
    void InitEquippableItems();
    void ViewItemGroupList(int index);
    void SelectItemGroup(int groupIndex);
    void PopulateItemsButtons();
    void RefreshEquipStateOfItemsPanel();
    void ToggleItemEquippedState(EquippableItem* item, bool needSave);
    [[nodiscard]] bool CanUnequipItemWithoutReplacement(const EquippableItem* item) const;
    void EquipDefaultItems(bool needSave);
    void UnlockNewItems();
    // The unlock key of item button `button` ("LockReward5_doll_0group_index3").
    [[nodiscard]] static std::string UnlockKey(const engine::Object& button);
    // Sizes a content panel for `count` buttons `step` apart (width |dx n| + 12; height |dy n| + 50
    // when the y extent dominates, else |dy n|).
    [[nodiscard]] static engine::Vec2 PanelSizeFor(engine::Vec3 step, int count);

    // Button handlers.
    void OnItemGroupBtnPressed(engine::Object* btnItemGroup);
    void OnItemBtnPressed(engine::Object* btnItem);
    void CycleItemGroupList(engine::Object* btnCycle);
    void BtnEnumGirl();
    void BtnEnumBoy();
    void OnUnequipItemA(bool wantsToUnequip);
    void OnBtnResetPressed();
    void ExitToMenu();
    void BtnBackInStartMenu();
    void PrivacyPol();
    // Answers the reset question: yes starts the couple over (OnBtnResetPressed's reset), no keeps it.
    void OnResetA(bool wantsToReset);
    // Dresses the active doll in a random outfit of its unlocked items (every slot that can't be
    // empty filled, random colours and variants); one undo step.
    void BtnShuffle();
    // Puts the couple back as it was before its last change (wear, take off, colour, variant,
    // shuffle); nothing when there is none.
    void BtnUndo();
    // The couple's look before each change, newest last.
    [[nodiscard]] const OutfitHistory& History() const { return _history; }
    // Called ahead of a change of the couple's look: keeps the look for undo and marks the outfit to
    // be stored when the couple is left. Changes with the same `mergeKey` in a row are one step.
    void BeforeLookChange(const std::string& mergeKey = {});
    // What the dolls wear now, as the outfit store keeps it (the girl's items, then the boy's).
    [[nodiscard]] std::vector<RestoringDollState::Item> WornOutfit() const;
    // Stores the current outfit of the couple being dressed as the rating does (list and picture),
    // when it changed since it was last stored: the app quits or goes to the background, or the
    // child leaves the couple.
    void StoreCurrentOutfit();
    // An item template dropped at screen position `screenPos` (a tile dragged out of the grid): worn
    // as a tap on its tile wears it when the drop lands on the active doll; false (nothing worn) else.
    bool DropItemAt(EquippableItem* item, engine::Vec2 screenPos);
    // Item `itemIndex` of group `groupIndex` of the viewed kind of list may be worn by the active doll:
    // not locked, or the reward lock of its tile opened (the unlock key the grid reads).
    [[nodiscard]] bool IsItemUnlocked(int groupIndex, int itemIndex, const EquippableItem& item) const;
    // The couple panel's plain start, until the couple screens exist: the first girl and the first
    // boy on the first city, as couple 1.
    void BtnPlayFirstCouple();

    // One piece of a stored outfit as a continued couple wears it: the doll (0 the girl, 1 the boy)
    // named by the item's group, and the template. Backgrounds are marked: a start wears the chosen
    // city instead of them.
    struct OutfitPiece {
        int doll = 0;
        EquippableItem* item = nullptr;
        bool background = false;
    };
    // `saved` resolved against this screen's catalogue, in stored order. Identities the catalogue
    // lacks are left out and, when `unknown` is given, added to it.
    [[nodiscard]] std::vector<OutfitPiece> StoredOutfit(const std::vector<RestoringDollState::Item>& saved,
                                                        std::vector<std::string>* unknown = nullptr) const;

    // Couple flow.
    void StartGameWithDoll(const Doll& girlTemplate, const Doll& boyTemplate);
    void LerpCameraToPosAndSize(engine::Vec3 reqPos, float reqSize);
    void SetCameraPosAndSize(engine::Vec3 reqPos, float reqSize);
    void SetCameraParamsForItemGroup(int groupIndex);
    void HandleOnTouchDownEvent(engine::Vec3 tapPos);
    [[nodiscard]] engine::SpriteRenderer* GetFrontmostSpriteAtTapPos(engine::Vec3 tapPos) const;
    [[nodiscard]] static engine::SpriteRenderer*
    GetFrontmostSpriteFromColliders(const std::vector<engine::Collider2D*>& colliders);
    // The couple's picture, by the portrait (ICouplePortrait); nothing without one.
    void MakePicture(int id);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void OnAwake() override;

private:
    engine::Routine InterstitialStart(bool isFirstLaunch);
    engine::Routine Make();
    engine::Routine CameraTransition(engine::Vec3 reqPos, float reqSize);
    void ResetDressUp();
    void PopulateItemGroupsButtons();
    void RefreshSelectedGroupButtons();
    void UpdateItemBtnImage(engine::Object& button, EquippableItem& item);
    void HideColourControls();
    void ShowInterstitial();
    void DestroyDolls();
    [[nodiscard]] int StoredActiveDoll() const;
    [[nodiscard]] EquippableItem* DisplayedCopyByName(const EquippableItem& item) const;
    void ResetCouple();
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);
    // The sparkle over the copy of `item` the active doll now wears.
    void SparkleOver(const EquippableItem& item);
    void ApplyLook(const OutfitLook& look);
    void ApplyHues(const OutfitLook& look);
    void ReleaseColourControl();
    void AfterOutfitChange();
    [[nodiscard]] OutfitLook CurrentLook() const;
    [[nodiscard]] std::vector<EquippableItem*> UnlockedItemsOf(int listIndex) const;
    // A screen this one talks to, or null when it is not there.
    template <class T> [[nodiscard]] T* Screen() const { return _screens ? _screens->Find<T>() : nullptr; }
    services::ScreenHub* _screens = nullptr;
    Catalogue* _catalogue = nullptr;
    DressUpContext* _context = nullptr;
    RestoringDollState* _store = nullptr;
    engine::Subscription _touchSubscription;
    engine::Subscription _quitSubscription;
    engine::Subscription _pauseSubscription;
    OutfitHistory _history;
    bool _coupleDressed = false; // a couple is on screen (started, not left)
    bool _outfitChanged = false; // its look changed since it was last stored
    bool _restoring = false;     // an undo or a shuffle is changing the look: no step of its own
    std::mt19937 _random = engine::NewRandomGenerator();
    // A new camera transition replaces the running one and a pending interstitial, never the pending
    // portrait (Make): a couple started while the camera was framing a close-up still gets its picture.
    engine::RoutineHandle _cameraTransition;
    engine::RoutineHandle _interstitialStart;
    bool _isInstance = true; // false: another screen joined first
};

} // namespace game
