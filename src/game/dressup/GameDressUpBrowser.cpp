// The item browser of the dress-up screen: group strip, item grid, wearing and taking off items,
// the default outfit, switching dolls and the random unlock of new items.
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/dressup/CheckItemComplect.h"
#include "game/dressup/ColorChange.h"
#include "game/dressup/ColorPanelItems.h"
#include "game/dressup/GameDressUp.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace game {

// Turns the catalogue, lists of groups of items, into two sets of reused buttons and carries taps
// on them to the active doll. ViewItemGroupList picks a list and fills the group strip,
// SelectItemGroup then loads one group into the grid, and RefreshEquipStateOfItemsPanel marks what
// the doll wears. A tap on an item goes through ToggleItemEquippedState, which changes the doll
// and repeats that marking. The methods share their position through stored preferences (active
// doll, list, group) and LockSelection. Button i stands for entry i of the viewed groups or items.
LockSelection& LockSelection::Current() { return engine::CurrentWorldShared<LockSelection>(); }

using namespace engine;

namespace {

Image* ImageOf(Object* o) { return o ? o->GetComponent<Image>() : nullptr; }
Image* ChildImage(Object* o, size_t i) { return o ? ImageOf(o->Child(i)) : nullptr; }

void SetChildActive(Object* o, size_t i, bool active) {
    if (Object* c = o ? o->Child(i) : nullptr) c->SetActive(active);
}

// Buttons are placed by their local position: on the UI that is the anchored position.
Vec3 LocalPos(Object* o) {
    if (!o) return {};
    // The anchored position has only x and y, so z still comes from localPosition.
    if (auto* rt = o->GetComponent<RectTransform>())
        return {rt->anchoredPosition.x, rt->anchoredPosition.y, o->localPosition.z};
    return o->localPosition;
}

void SetLocalPos(Object* o, Vec3 p) {
    if (!o) return;
    if (auto* rt = o->GetComponent<RectTransform>()) rt->anchoredPosition = {p.x, p.y};
    // Written for UI objects too: LocalPos reads z back from here.
    o->localPosition = p;
}

void SizePanel(Object* panel, Vec2 size) {
    if (auto* rt = panel ? panel->GetComponent<RectTransform>() : nullptr) rt->sizeDelta = size;
}

// Resets both axes, so one helper serves a panel that scrolls sideways and one that scrolls
// vertically.
void ScrollToStart(ScrollRect* s) {
    if (!s) return;
    s->SetHorizontalNormalizedPosition(0);
    s->SetVerticalNormalizedPosition(1);
}

} // namespace

// The clamp keeps the result a valid index into the two-entry is_active_doll: a stored 5 gives 1,
// a missing value gives 0, the girl.
int GameDressUp::StoredActiveDoll() const { return std::clamp(PlayerPrefs::GetInt(keys::is_active_doll, 0), 0, 1); }

// Null while that entry holds no doll, so callers check the result before using it.
Doll* GameDressUp::ActiveDoll() const { return is_active_doll[static_cast<size_t>(StoredActiveDoll())].Get(); }

// fabs is needed because buttons laid out downwards have a negative y step. Step (0, -120) with 5
// buttons gives w = 0 and h = 600, so (12, 650); step (100, 0) with 5 gives (512, 0).
Vec2 GameDressUp::PanelSizeFor(Vec3 step, int count) {
    const float w = std::fabs(step.x * count), h = std::fabs(step.y * count);
    return {w + 12, h > w ? h + 50 : h};
}

void GameDressUp::InitEquippableItems() {
    for (const auto& list : itemGroupsLists) {
        if (!list) continue;
        for (const auto& group : list->groups) {
            if (!group) continue;
            for (const auto& item : group->items) {
                if (!item) continue;
                // The id is group name, slash, item name, for example "Hair/Hair3", so renaming
                // either object in the catalogue changes the identity of the item.
                item->prefabId = group->GetObject()->Name() + "/" + item->GetObject()->Name();
                // try_emplace leaves an existing entry alone: when two items share an id, the
                // first one met keeps it, and running this again does no harm.
                restoreDict.try_emplace(item->prefabId, item);
            }
        }
    }
}

void GameDressUp::ViewItemGroupList(int index) {
    PlayerPrefs::SetInt(keys::number_doll, index);
    viewedItemGroupListIndex = index;
    viewedItemGroups.clear();
    // An index outside the lists, or an empty entry, leaves viewedItemGroups empty. The strip
    // buttons are then all hidden and no group is selected, so the grid keeps its former content.
    if (index >= 0 && index < static_cast<int>(itemGroupsLists.size()) && itemGroupsLists[static_cast<size_t>(index)])
        viewedItemGroups = itemGroupsLists[static_cast<size_t>(index)]->groups;
    PopulateItemGroupsButtons();
    // The stored group index outlives a change of list: someone who was in group 3 of one list
    // lands in group 3 of the next, or in its last group when that list is shorter.
    if (!viewedItemGroups.empty()) SelectItemGroup(PlayerPrefs::GetInt(keys::group_index, 0));
}

void GameDressUp::CycleItemGroupList(Object* btnCycle) {
    if (itemGroupsLists.empty()) return;
    // The modulo wraps to the start: with three lists the order is 0, 1, 2, 0. The cycle button
    // gets the icon of the list being opened, not of the one after it.
    const int index = (viewedItemGroupListIndex + 1) % static_cast<int>(itemGroupsLists.size());
    if (Image* img = ChildImage(btnCycle, 0); img && itemGroupsLists[static_cast<size_t>(index)])
        img->sprite = itemGroupsLists[static_cast<size_t>(index)]->icon;
    ViewItemGroupList(index);
}

void GameDressUp::PopulateItemGroupsButtons() {
    const int n = static_cast<int>(viewedItemGroups.size());
    const Vec3 d = LocalPos(btnItemGroup1.Get()) - LocalPos(btnItemGroup0.Get());
    SizePanel(panelItemGroups.Get(), PanelSizeFor(d, n));
    ScrollToStart(scrollRectItemGroups.Get());
    // Buttons are a pool: only the missing ones are cloned and none is destroyed here. Going from
    // 8 groups to 6 keeps 8 buttons and hides numbers 6 and 7 in the loop below.
    for (int i = static_cast<int>(btnItemGroups.size()); i < n; ++i) {
        if (!btnItemGroup0 || !panelItemGroups) break;
        Object* clone = Instantiate(*btnItemGroup0, panelItemGroups.Get(), false);
        clone->SetName("BtnItemGroup" + std::to_string(i));
        btnItemGroups.emplace_back(clone);
        SetLocalPos(clone, itemGroup0LocalPos + itemGroupsButtonsStep * static_cast<float>(i));
    }
    for (int i = 0; i < static_cast<int>(btnItemGroups.size()); ++i) {
        Object* b = btnItemGroups[static_cast<size_t>(i)].Get();
        if (!b) continue;
        if (i < n) {
            b->SetActive(true);
            // Existing buttons are placed again as well, since both the authored origin and the
            // step are fields that may differ from when the clone was made.
            SetLocalPos(b, itemGroup0LocalPos + itemGroupsButtonsStep * static_cast<float>(i));
            if (Image* icon = ChildImage(b, 0); icon && viewedItemGroups[static_cast<size_t>(i)])
                icon->sprite = viewedItemGroups[static_cast<size_t>(i)]->icon;
        } else {
            b->SetActive(false);
        }
    }
}

void GameDressUp::RefreshSelectedGroupButtons() {
    for (size_t i = 0; i < btnItemGroups.size() && i < viewedItemGroups.size(); ++i) {
        Image* img = ImageOf(btnItemGroups[i].Get());
        EquippableItemGroup* g = viewedItemGroups[i].Get();
        if (!img || !g) continue;
        img->sprite = static_cast<int>(i) == selectedItemGroupIndex ? g->bgSelected : g->bg;
    }
}

void GameDressUp::SelectItemGroup(int groupIndex) {
    // Must be set before PopulateItemsButtons runs, because UnlockKey builds the key of each tile
    // from index_group.
    LockSelection::Current().index_group = groupIndex;
    selectedItemGroupIndex = groupIndex;
    if (viewedItemGroups.empty()) return;
    // Only the upper end is limited: 9 in a list of 6 groups becomes 5. A negative index stays
    // negative and leaves the grid empty.
    const int clamped = std::min(groupIndex, static_cast<int>(viewedItemGroups.size()) - 1);
    itemsInSelectedGroup.clear();
    if (clamped >= 0 && viewedItemGroups[static_cast<size_t>(clamped)])
        itemsInSelectedGroup = viewedItemGroups[static_cast<size_t>(clamped)]->items;
    RefreshSelectedGroupButtons();
    PopulateItemsButtons();
    // While new_start is set, choosing group 0 leaves the camera where it is; a later group still
    // moves it.
    if (clamped >= 1 || !new_start) SetCameraParamsForItemGroup(clamped);
}

void GameDressUp::PopulateItemsButtons() {
    const int m = static_cast<int>(itemsInSelectedGroup.size());
    const Vec3 d = LocalPos(btnItem1.Get()) - LocalPos(btnItem0.Get());
    SizePanel(panelItems.Get(), PanelSizeFor(d, m));
    ScrollToStart(scrollRectItems.Get());
    for (int i = static_cast<int>(btnItems.size()); i < m; ++i) {
        if (!btnItem0 || !panelItems) break;
        Object* clone = Instantiate(*btnItem0, panelItems.Get(), false);
        const std::string index = std::to_string(i);
        clone->SetName("BtnItem" + index);
        if (Object* c0 = clone->Child(0)) c0->SetName("Lock" + index);
        // This name is the first part of the tile's unlock key, so changing the pattern would
        // orphan the unlocks already stored.
        if (Object* c3 = clone->Child(3)) c3->SetName("LockReward" + index);
        SetLocalPos(clone, LocalPos(btnItem0.Get()) + d * static_cast<float>(i));
        btnItems.emplace_back(clone);
    }
    for (int i = 0; i < static_cast<int>(btnItems.size()); ++i) {
        Object* b = btnItems[static_cast<size_t>(i)].Get();
        if (!b) continue;
        // A null item hides its button instead of closing the gap, which keeps button i matched to
        // item i for OnItemBtnPressed.
        if (i < m && itemsInSelectedGroup[static_cast<size_t>(i)]) {
            b->SetActive(true);
            SetLocalPos(b, item0LocalPos + itemsButtonsStep * static_cast<float>(i));
            UpdateItemBtnImage(*b, *itemsInSelectedGroup[static_cast<size_t>(i)]);
        } else {
            b->SetActive(false);
        }
    }
    // Comes last because it paints the backgrounds of tiles that must already exist and belong to
    // the new items.
    RefreshEquipStateOfItemsPanel();
}

// The key names a position (tile, doll, group), not the item itself. Reordering items or groups in
// the catalogue therefore moves stored unlocks to other items.
std::string GameDressUp::UnlockKey(const Object& button) {
    const Object* c3 = button.Child(3);
    return (c3 ? c3->Name() : std::string()) + "_doll_" + std::to_string(PlayerPrefs::GetInt(keys::is_active_doll, 0)) +
           "group_index" + std::to_string(LockSelection::Current().index_group);
}

void GameDressUp::UpdateItemBtnImage(Object& button, EquippableItem& item) {
    // Enables only the image component; whether it is seen depends on the active state that child
    // 3 gets further down.
    if (Image* lockImg = ChildImage(&button, 3)) lockImg->SetEnabled(true);
    if (Image* icon = ChildImage(&button, 2)) {
        std::shared_ptr<Sprite> sprite;
        Color color = Color::White();
        item.GetIcon(sprite, color);
        icon->sprite = sprite;
        icon->color = color;
    }
    // The icon also lives outside child 2 (which doubles as the new-item highlight and is switched off
    // at the next group change), so every item keeps its icon.
    if (Image* keep = ImageOf(button.FindChild("Icon"))) {
        std::shared_ptr<Sprite> sprite;
        Color color = Color::White();
        item.GetIcon(sprite, color);
        keep->sprite = sprite;
        keep->color = color;
    }
    // A stored unlock outranks the item's own flag: with a nonzero value both locks go away even
    // if item.locking is true. Without one, both locks follow item.locking.
    const bool unlocked = PlayerPrefs::GetInt(UnlockKey(button), 0) != 0;
    if (unlocked) {
        SetChildActive(&button, 0, false);
        SetChildActive(&button, 3, false);
    } else {
        SetChildActive(&button, 0, item.locking);
        SetChildActive(&button, 3, item.locking);
    }
    // Tiles are reused between groups, so marks left by the previous item have to be switched off.
    SetChildActive(&button, 1, false);
    SetChildActive(&button, 4, false);
    // The visible lock veil is drawn over the icon, so it follows child 3 from the end of the button.
    if (Object* veil = button.FindChild("LockVeil")) veil->SetActive(button.Child(3) && button.Child(3)->ActiveSelf());
}

EquippableItem* GameDressUp::DisplayedCopyByName(const EquippableItem& item) const {
    Doll* doll = ActiveDoll();
    if (!doll) return nullptr;
    // The worn piece is an instance of the template and is found by the template's name plus
    // "(Clone)": "Dress3" is looked up as "Dress3(Clone)". Renaming worn copies would break this
    // lookup.
    Object* copy = doll->GetObject()->FindChild(item.GetObject()->Name() + "(Clone)");
    return copy ? copy->GetComponent<EquippableItem>() : nullptr;
}

void GameDressUp::RefreshEquipStateOfItemsPanel() {
    Doll* doll = ActiveDoll();
    // Also protects the clamp below, whose upper bound would be -1, under its lower bound, for an
    // empty list.
    if (viewedItemGroups.empty()) return;
    const int b =
        std::clamp(PlayerPrefs::GetInt(keys::group_index, 0), 0, static_cast<int>(viewedItemGroups.size()) - 1);
    EquippableItemGroup* group = viewedItemGroups[static_cast<size_t>(b)].Get();
    for (size_t i = 0; i < itemsInSelectedGroup.size() && i < btnItems.size(); ++i) {
        EquippableItem* item = itemsInSelectedGroup[i].Get();
        Image* bg = ImageOf(btnItems[i].Get());
        if (!item) continue;
        if (doll && doll->HasItemEquipped(item)) {
            // The colour controls get the copy on the doll rather than the catalogue template, so
            // they work on what is actually being worn.
            if (item->colorized || item->colorizedChild)
                if (EquippableItem* copy = DisplayedCopyByName(*item); copy && colorChange)
                    colorChange->ChooseColoredGroup(copy);
            if (item->haveChangedIcons)
                if (ColorPanelItems* panel = Screen<ColorPanelItems>()) {
                    panel->ShowPanel(true);
                    if (EquippableItem* copy = DisplayedCopyByName(*item)) panel->PanelChooseEyes(copy);
                }
            if (bg && group) bg->sprite = group->itemBgEquipped;
        } else {
            if (bg && group) bg->sprite = group->itemBg;
            PlayerPrefs::SetInt(keys::group_index, b);
        }
    }
}

void GameDressUp::HideColourControls() {
    if (colorChange) colorChange->HideColor();
    if (ColorPanelItems* panel = Screen<ColorPanelItems>()) panel->ShowPanel(false);
}

void GameDressUp::OnItemGroupBtnPressed(Object* btnItemGroup) {
    PlaySound(sndTap);
    HideColourControls();
    // Stays -1 when the button isn't part of the strip; no group is selected then.
    int groupIndex = -1;
    for (size_t i = 0; i < btnItemGroups.size(); ++i)
        if (btnItemGroups[i].Get() == btnItemGroup) groupIndex = static_cast<int>(i);
    if (groupIndex >= 0) {
        // clearItems means an earlier tap lit a new-item highlight. It is put out before the tiles
        // are handed to the next group.
        if (clearItems) {
            for (auto& b : btnItems) SetChildActive(b.Get(), 2, false);
            clearItems = false;
        }
        SelectItemGroup(groupIndex);
        auto* unlock = btnItemGroup->GetComponent<BtnItemGroupUnlock>();
        // Checked after SelectItemGroup, which may have grown btnItems to fit this group. The
        // unlock flag is left set here, so tapping the group again highlights the item again.
        if (unlock && unlock->unlock && unlock->ItemUnlock >= 0 &&
            unlock->ItemUnlock < static_cast<int>(btnItems.size())) {
            Object* itemButton = btnItems[static_cast<size_t>(unlock->ItemUnlock)].Get();
            // Hands the tile's child 0 to the lock manager as the target of a reward unlock.
            LockSelection::Current().curent_Gameobject = itemButton ? itemButton->Child(0) : nullptr;
            SetChildActive(itemButton, 2, true);
            clearItems = true;
        }
    }
    PlayerPrefs::SetInt(keys::group_index, groupIndex);
}

void GameDressUp::OnItemBtnPressed(Object* btnItem) {
    for (size_t i = 0; i < btnItems.size(); ++i)
        if (btnItems[i].Get() == btnItem && i < itemsInSelectedGroup.size()) {
            ToggleItemEquippedState(itemsInSelectedGroup[i].Get(), true);
            return;
        }
}

bool GameDressUp::CanUnequipItemWithoutReplacement(const EquippableItem* item) const {
    if (!item) return false;
    // One protected slot is enough to refuse: an item covering two slots, only one of them in
    // slotsThatCantBeEmpty, can't be taken off. An item that needs no slots always can.
    for (Slot s : item->neededSlots)
        if (std::find(slotsThatCantBeEmpty.begin(), slotsThatCantBeEmpty.end(), s) != slotsThatCantBeEmpty.end())
            return false;
    return true;
}

void GameDressUp::ToggleItemEquippedState(EquippableItem* item, bool needSave) {
    Doll* doll = ActiveDoll();
    if (!item || !doll) return;
    // A recorded change is one the child made: it is an undo step and is stored when the couple is left.
    const bool worn = doll->HasItemEquipped(item);
    // Tapping a worn item that can't come off changes nothing, so it must not leave an empty undo
    // step or play a sound. BeforeLookChange has to run before the doll changes, since it keeps
    // the old look.
    if (needSave && (!worn || CanUnequipItemWithoutReplacement(item))) {
        BeforeLookChange();
        PlaySound(worn ? sndTakeOff : sndWear);
    }
    if (worn) {
        Log::Editor("Item Already exist");
        if (CanUnequipItemWithoutReplacement(item)) {
            doll->UnequipItem(item, needSave);
            if (colorButton) colorButton->SetActive(false);
            if (colorSlider) colorSlider->SetActive(false);
        }
    } else {
        doll->EquipItem(item, needSave);
        // Follows EquipItem because the sparkle is placed over the worn copy, which must exist
        // first.
        if (needSave) SparkleOver(*item);
    }
    Prefs::amountrate.Set(0);
    if (CheckItemComplect* check = Screen<CheckItemComplect>()) {
        check->Check("PlayerGirl");
        check->Check("PlayerMan");
    }
    RefreshEquipStateOfItemsPanel();
}

void GameDressUp::EquipDefaultItems(bool needSave) {
    (void)needSave; // the default outfit is always recorded
    // These defaults go to the active doll alone, while both dolls get their own specific items
    // below. Calling the doll directly bypasses ToggleItemEquippedState, so no undo step, sound or
    // sparkle results.
    if (Doll* doll = ActiveDoll())
        for (auto& item : itemsEquippedByDefault)
            if (item) doll->EquipItem(item.Get(), true);
    if (doll_1) doll_1->EquipDefaultDollSpecificItems();
    if (doll_2) doll_2->EquipDefaultDollSpecificItems();
    RefreshEquipStateOfItemsPanel();
}

void GameDressUp::BtnEnumGirl() {
    if (!new_start) PlaySound(sndTap);
    ready_zoom_boy = false;
    HideColourControls();
    // The first tap opens the girl's list and sets ready_zoom_girl; further taps return the camera
    // to its default framing until BtnEnumBoy clears the flag.
    if (ready_zoom_girl)
        LerpCameraToPosAndSize(defaultCameraPos, defaultCameraOrthoSize);
    else
        ViewItemGroupList(0);
    PlayerPrefs::SetInt(keys::is_active_doll, 0);
    ready_zoom_girl = true;
}

void GameDressUp::BtnEnumBoy() {
    PlaySound(sndTap);
    ready_zoom_girl = false;
    HideColourControls();
    // Mirrors BtnEnumGirl, except that the list comes from the stored boy number, 1 when none is
    // stored, because list 0 is the girl's.
    if (ready_zoom_boy)
        LerpCameraToPosAndSize(defaultCameraPos, defaultCameraOrthoSize);
    else
        ViewItemGroupList(PlayerPrefs::GetInt(keys::enum_boy, 1));
    PlayerPrefs::SetInt(keys::is_active_doll, 1);
    ready_zoom_boy = true;
}

void GameDressUp::UnlockNewItems() {
    if (itemGroupsLists.empty() || !itemGroupsLists[0]) return;
    const auto& groups = itemGroupsLists[0]->groups;
    // An empty list would also give the random pick below the invalid range 0 to -1.
    if (groups.empty()) return;
    // The group buttons of list 0 must exist before they are marked.
    if (viewedItemGroupListIndex != 0 || btnItemGroups.size() < groups.size()) ViewItemGroupList(0);
    // Static, so later calls continue the same random sequence instead of seeding a new one.
    static std::mt19937 rng = engine::NewRandomGenerator();
    int shownBonus = 0;
    for (auto& img : newItems)
        if (img) img->GetObject()->SetActive(false);
    // Four draws with repetition, each opening the first locked item of the drawn group. Draws 2,
    // 5, 2, 0 can open two items in group 2; a draw that hits a group with nothing locked opens
    // none, so fewer than four may result.
    for (int i = 0; i < 4; ++i) {
        std::uniform_int_distribution<int> pick(0, static_cast<int>(groups.size()) - 1);
        const int c = pick(rng);
        EquippableItemGroup* group = groups[static_cast<size_t>(c)].Get();
        if (!group) continue;
        for (size_t k = 0; k < group->items.size(); ++k) {
            EquippableItem* item = group->items[k].Get();
            if (!item || !item->locking) continue;
            item->locking = false;
            if (c < static_cast<int>(btnItemGroups.size())) {
                Object* b = btnItemGroups[static_cast<size_t>(c)].Get();
                SetChildActive(b, 1, true);
                if (auto* unlock = b ? b->GetComponent<BtnItemGroupUnlock>() : nullptr) {
                    unlock->unlock = true;
                    // A second hit on the same group overwrites this, so the group button points
                    // at the item opened last.
                    unlock->ItemUnlock = static_cast<int>(k);
                }
            }
            // The image slot follows the draw number, not the count of hits: if only draws 0 and 2
            // open something, images 0 and 2 are shown, image 1 stays hidden and shownBonus is 2.
            if (i < static_cast<int>(newItems.size()) && newItems[static_cast<size_t>(i)]) {
                Image* shown = newItems[static_cast<size_t>(i)].Get();
                std::shared_ptr<Sprite> icon;
                Color color = Color::White();
                item->GetIcon(icon, color);
                // Falls back to the plain icon when GetIcon supplies no sprite.
                shown->sprite = icon ? icon : item->iconSprite;
                shown->color = color;
                shown->GetObject()->SetActive(true);
                ++shownBonus;
            }
            Log::Editor("Group = " + group->GetObject()->Name() + "Item = " + item->GetObject()->Name());
            // One item per draw: without this the draw would open every locked item of the group.
            break;
        }
    }
    Log::Editor("3");
    if (newItemsPanel && shownBonus > 0) newItemsPanel->SetActive(true);
    // Cleared even when nothing was opened; the early returns at the top leave it as it was.
    PlayerPrefs::SetInt(keys::new_item_unlock, 0);
}

} // namespace game
