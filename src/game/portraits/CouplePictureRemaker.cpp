#include "game/portraits/CouplePictureRemaker.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/dressup/ColorChange.h"
#include "game/dressup/ColorPanelItems.h"
#include "game/dressup/GameDressUp.h"
#include "game/items/CatalogueLoader.h"
#include "game/items/DressUpContext.h"
#include "game/persistence/RestoringDollState.h"
#include "game/persistence/SaveManager.h"
#include "game/portraits/CashImageDoll.h"
#include "game/portraits/DollImgLoading.h"
#include "services/container/ScreenHub.h"

#include <algorithm>
#include <vector>

namespace game {

std::set<int>& CouplePictureRemaker::Asked() {
    struct AskedCouples {
        std::set<int> ids;
    };
    return engine::CurrentWorldShared<AskedCouples>().ids;
}

using namespace engine;

BV_REFLECT(CouplePictureRemaker) {}

namespace {

// The doll steps of a remake: the stored colour and variant of each worn copy, and none of the
// screen's panels or outfit checks.
class StoredLook final : public IDollScreen {
public:
    StoredLook(int coupleId, const RestoringDollState& store) : _couple(coupleId), _store(store) {}
    void ClearVariants() override {}
    void ChooseColoredGroup(Doll&, EquippableItem& copy) override {
        if (SpriteRenderer* r = ColorChange::ColoredRendererOf(copy))
            ColorChange::ApplyStoredColor(*r, _couple, _store);
    }
    void PanelChooseEyes(EquippableItem& copy) override { ColorPanelItems::OpenStoredVariant(copy, _couple, _store); }
    void CheckOutfits() override {}

private:
    int _couple;
    const RestoringDollState& _store;
};

// Puts the dress-up screen's doll steps back however the remake ends.
class ScreenSwap {
public:
    ScreenSwap(DressUpContext& context, IDollScreen* screen) : _context(context), _saved(context.screen) {
        context.screen = screen;
    }
    ~ScreenSwap() { _context.screen = _saved; }
    ScreenSwap(const ScreenSwap&) = delete;
    ScreenSwap& operator=(const ScreenSwap&) = delete;

private:
    DressUpContext& _context;
    IDollScreen* _saved;
};

// What a doll wears after putting `items` on in order, as Doll::EquipItem does it: an item takes off
// whatever shares a slot with it; one already worn stays. Dressing a fresh doll with the result
// gives the same outfit without taking anything off, which would reset the stored outfit score.
std::vector<EquippableItem*> WornAfter(const std::vector<EquippableItem*>& items) {
    std::vector<EquippableItem*> table(static_cast<size_t>(NUM_OF), nullptr);
    std::vector<EquippableItem*> worn;
    for (EquippableItem* item : items) {
        if (!item || std::find(worn.begin(), worn.end(), item) != worn.end()) continue;
        for (Slot s : item->neededSlots) {
            if (!IsSlot(s)) continue;
            EquippableItem* off = table[static_cast<size_t>(s)];
            if (!off) continue;
            std::replace(table.begin(), table.end(), off, static_cast<EquippableItem*>(nullptr));
            std::erase(worn, off);
        }
        for (Slot s : item->neededSlots)
            if (IsSlot(s)) table[static_cast<size_t>(s)] = item;
        worn.push_back(item);
    }
    return worn;
}

} // namespace

void CouplePictureRemaker::Construct(services::ScreenHub& screens, Catalogue& catalogue, DressUpContext& context,
                                     RestoringDollState& store) {
    _screens = &screens;
    _catalogue = &catalogue;
    _context = &context;
    _store = &store;
    screens.Join(*this);
}

void CouplePictureRemaker::Awake() { services::InjectSelf(*this); }

void CouplePictureRemaker::OnDestroy() {
    if (_screens) _screens->Leave(*this);
}

void CouplePictureRemaker::Request(int coupleId) {
    if (!Asked().insert(coupleId).second) return;
    _queue.push_back({coupleId, Time::FrameCount()});
}

void CouplePictureRemaker::Update() {
    while (!_queue.empty() && _queue.front().frame < Time::FrameCount()) {
        const int id = _queue.front().coupleId;
        _queue.pop_front();
        // The couple may have been deleted since its card asked.
        if (!DollImgLoading::CoupleExists(id)) {
            Log::Info("CouplePictureRemaker: couple " + std::to_string(id) + " is gone; no picture made");
            continue;
        }
        Remake(id);
        return; // one couple per frame
    }
}

bool CouplePictureRemaker::Remake(int coupleId) {
    const std::string what = "CouplePictureRemaker: couple " + std::to_string(coupleId);
    GameDressUp* screen = _screens ? _screens->Find<GameDressUp>() : nullptr;
    auto* capture = GetObject()->GetComponent<CashImageDoll>();
    if (!screen || !capture || !_catalogue || !_context || !_store) {
        Log::Error(what + ": no dress-up screen or capture camera; the default picture stays");
        return false;
    }
    if (!DollImgLoading::CoupleExists(coupleId)) {
        Log::Error(what + " is not registered; no picture made");
        return false;
    }
    Catalogue& catalogue = *_catalogue;
    const CoupleMembers members = SaveManager::ReadSave(coupleId);
    Doll* girl = catalogue.Girl(members.girl_num);
    Doll* boy = catalogue.Boy(members.boy_num);
    if (!girl || !boy) {
        Log::Error(what + " names girl " + std::to_string(members.girl_num) + " and boy " +
                   std::to_string(members.boy_num) + ", which the catalogue does not have; the default picture stays");
        return false;
    }

    // The dolls stand where a start puts them: where their templates stand.
    Object* stage = Object::Create("CouplePictureRemake");
    Object* girlObject = Instantiate(*girl->GetObject(), stage, true);
    Object* boyObject = Instantiate(*boy->GetObject(), stage, true);
    Doll* dolls[2] = {girlObject->GetComponent<Doll>(), boyObject->GetComponent<Doll>()};

    // The outfit a continued couple wears: the stored items on the dolls their groups name, then
    // the city, here the one stored with the outfit (the catalogue's first when none is).
    std::vector<EquippableItem*> wear[2];
    RestoringDollState& store = *_store;
    if (store.GetSavedCount(coupleId) > 0) {
        std::vector<std::string> unknown;
        EquippableItem* city = nullptr;
        for (const GameDressUp::OutfitPiece& piece : screen->StoredOutfit(store.LoadEquipped(coupleId), &unknown)) {
            if (piece.background)
                city = piece.item;
            else
                wear[piece.doll == 1 ? 1 : 0].push_back(piece.item);
        }
        for (const std::string& name : unknown)
            Log::Info(what + ": the stored item '" + name + "' is not in the catalogue; left out of the picture");
        if (!city && !catalogue.EquippedByDefault().empty()) city = catalogue.EquippedByDefault()[0].Get();
        if (city) wear[0].push_back(city);
    } else {
        // A new couple's outfit: the default items on the girl, then each doll's own.
        for (const auto& item : catalogue.EquippedByDefault()) wear[0].push_back(item.Get());
        for (int d = 0; d < 2; ++d)
            if (dolls[d])
                for (const auto& item : dolls[d]->defaultDollSpecificItems) wear[d].push_back(item.Get());
    }
    {
        StoredLook look(coupleId, store);
        ScreenSwap swap(*_context, &look);
        for (int d = 0; d < 2; ++d)
            if (dolls[d])
                for (EquippableItem* item : WornAfter(wear[d])) dolls[d]->EquipItem(item, false);
    }
    stage->Walk([](Object& o) { o.layer = kLayer; });

    const bool drawn =
        capture->CashLayerToFile(kLayer, DollImgLoading::CreateCoupleImagePath(coupleId), [coupleId](bool ok) {
            if (ok) DollImgLoading::LoadShownCards(coupleId);
        });
    DestroyImmediate(stage);
    if (drawn) Log::Info(what + ": picture made again from the stored outfit");
    return drawn;
}

} // namespace game
