/*
 * Fills the couples list with one card per stored couple and keeps the list's width and scroll
 * position in step with it. Each activation discards the old cards, reads the couple ids from
 * SaveManager and builds a card for each, then puts the plus card last and sizes the content.
 * Presses on a card or on its delete button go to the couples screen. The press subscriptions are
 * kept beside the cards and dropped with them at each rebuild.
 */
#include "game/couples/PodiumManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/couples/DataAchives.h"
#include "game/couples/OpenDoll.h"
#include "game/persistence/SaveManager.h"
#include "game/portraits/DollImgLoading.h"
#include "game/progress/Achievements.h"
#include "services/container/ScreenHub.h"

namespace game {

using namespace engine;

BV_REFLECT(PodiumManager) {
    t.Field("podium_default", &PodiumManager::podium_default);
    t.Field("panelPodiums", &PodiumManager::panelPodiums);
    t.Field("podiums", &PodiumManager::podiums, CanBeEmpty | RuntimeOnly);
    t.Field("plus", &PodiumManager::plus);
    t.Field("opendoll", &PodiumManager::opendoll, CanBeNull);
    t.Field("centr", &PodiumManager::centr, CanBeNull);
    t.Handler("LoadPodiums", &PodiumManager::LoadPodiums);
    t.Handler("ClearButtonsDelete", &PodiumManager::ClearButtonsDelete);
    t.Handler("ShowAchivements", &PodiumManager::ShowAchivements);
}

void PodiumManager::Awake() { services::InjectSelf(*this); }

void PodiumManager::OnEnable() { LoadPodiums(); }

void PodiumManager::LoadPodiums() {
    for (auto& card : podiums)
        if (card) {
            // Deferred: a card may be asking for this rebuild from its own handler.
            card->GetObject()->SetActive(false);
            // The old card can still be a child of the panel while the new list is built, which is
            // why FitContent leaves out inactive and dying children.
            Destroy(card->GetObject());
        }
    podiums.clear();
    _cardPresses.clear();
    const std::vector<int> ids = SaveManager::GetSavesIndexes();
    Log::Info("Podium in Save -> " + std::to_string(ids.size()));
    // The index is only the place in the list; the couple id is what ties a card to its save.
    // Stored ids 2 and 5 give "Podium0" for couple 2 and "Podium1" for couple 5.
    for (size_t i = 0; i < ids.size(); ++i) {
        const CoupleMembers m = SaveManager::ReadSave(ids[i]);
        CreateNewPodium(static_cast<int>(i), m.boy_num, m.girl_num, ids[i]);
    }
    // Has to follow the loop, since cards are added to the panel there, and to come before the
    // next rebuild shows the row.
    if (plus) plus->SetAsLastSibling();
    FitContent();
}

void PodiumManager::FitContent() {
    auto* content = panelPodiums ? panelPodiums->GetComponent<RectTransform>() : nullptr;
    auto* row = panelPodiums ? panelPodiums->GetComponent<HorizontalLayoutGroup>() : nullptr;
    if (!content || !row) return;
    // The row lays the cards out; the content must be as wide for the list to scroll to the plus card.
    float width = row->paddingLeft * 2;
    int shown = 0;
    for (size_t i = 0; i < panelPodiums->ChildCount(); ++i) {
        Object* c = panelPodiums->Child(i);
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt || !c->ActiveSelf() || c->IsDestroying()) continue;
        // Spacing is added before each counted child but the first. With left padding 10, spacing
        // 20 and three cards 100 wide, the width is 20 + 100 + 120 + 120 = 360.
        width += rt->sizeDelta.x + (shown++ ? row->spacing : 0);
    }
    content->sizeDelta.x = width;
    // A short list stands centred; one longer than the screen opens on its first card, not its middle.
    auto* scroll = panelPodiums->GetComponentInParent<ScrollRect>();
    if (!scroll || !scroll->viewport) return;
    content->anchoredPosition.x = 0;
    scroll->StopMovement();
    // Comes after the new width is set, because a normalised position is measured against the
    // content's size; 0 is the left end.
    if (content->ScreenRect().w > scroll->viewport->ScreenRect().w) scroll->SetHorizontalNormalizedPosition(0);
}

// Returns the new card's data, or null after logging when the template, the parent or the
// DataAchives component is missing. It neither moves the plus card nor widens the content:
// LoadPodiums does both after its last card.
DataAchives* PodiumManager::CreateNewPodium(int index, int boy_id, int /*girl_id*/, int couple_id) {
    Log::Info(" CREATE NEW PODIUM ");
    if (!podium_default || !panelPodiums) {
        Log::Error("PodiumManager: the card template or the card parent is missing");
        return nullptr;
    }
    Object* card = Instantiate(*podium_default, panelPodiums.Get(), false);
    card->SetName("Podium" + std::to_string(index));
    auto* data = card->GetComponent<DataAchives>();
    if (!data) {
        Log::Error("PodiumManager: the card template '" + podium_default->Name() + "' has no DataAchives");
        // Removed at once, so that the useless copy is not counted by FitContent in this same
        // rebuild.
        DestroyImmediate(card);
        return nullptr;
    }
    data->id = index;
    data->couple_id = couple_id;
    data->num_boy = boy_id;
    // A marker already set in the template is kept; the list's own one only fills the gap.
    if (!data->centr) data->centr = centr;
    // The card's picture and badges belong to this couple.
    if (auto* picture = card->GetComponent<DollImgLoading>()) picture->couple_id = couple_id;
    if (auto* badges = card->GetComponent<ShowAchiveOnPodium>()) {
        badges->couple_id = couple_id;
        badges->Show();
    }
    // The listeners hold Refs and test them at the press, so a press that outlives the card or
    // this manager does nothing.
    Ref<Object> cardRef = card;
    // The couples screen is looked up at the press: the list may be filled before it is set up.
    Ref<PodiumManager> self = this;
    auto screen = [self]() -> OpenDoll* {
        if (!self) return nullptr;
        if (self->opendoll) return self->opendoll.Get();
        return self->_screens ? self->_screens->Find<OpenDoll>() : nullptr;
    };
    if (auto* b = card->GetComponent<Button>())
        _cardPresses.push_back(b->onClick.AddListener([cardRef, screen] {
            if (OpenDoll* s = screen(); s && cardRef) s->BtnCouplePress(cardRef.Get());
        }));
    if (data->button_delete)
        if (auto* b = data->button_delete->GetComponent<Button>()) {
            // The screen is given the delete button's own object here, while a press on the card
            // passes the card itself.
            Ref<Object> del = data->button_delete;
            _cardPresses.push_back(b->onClick.AddListener([del, screen] {
                if (OpenDoll* s = screen(); s && del) s->DeleteCouple(del.Get());
            }));
        }
    podiums.emplace_back(data);
    // Switched on last, once the ids and listeners are in place; the copy of an inactive template
    // would otherwise stay hidden.
    card->SetActive(true);
    return data;
}

void PodiumManager::ClearButtonsDelete() {
    for (auto& card : podiums) {
        if (!card) continue;
        if (card->button_delete) card->button_delete->SetActive(false);
        if (auto* b = card->GetObject()->GetComponent<Button>()) b->SetEnabled(true);
    }
}

void PodiumManager::ShowAchivements() {
    World* world = World::Current();
    if (!world) return;
    // Goes through the badge components found in the world, not through `podiums`.
    for (ShowAchiveOnPodium* card : world->FindObjectsOfType<ShowAchiveOnPodium>()) card->ShowEarned();
}

} // namespace game
