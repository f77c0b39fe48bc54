// A couple card whose picture file is missing, over the packaged dress-up scene with a real SQLite
// store and real PNG files: the picture is drawn again from the stored outfit and the card shows
// it; the store is left as it was; a card whose couple is gone still goes; requests are served one
// per frame, each couple once.
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/store/SqliteKeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/cities/CityPanel.h"
#include "game/couples/DataAchives.h"
#include "game/couples/OpenDoll.h"
#include "game/couples/PodiumManager.h"
#include "game/dressup/ColorChange.h"
#include "game/dressup/GameDressUp.h"
#include "game/items/EquippableItem.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/RestoringDollState.h"
#include "game/persistence/SaveManager.h"
#include "game/portraits/CashImageDoll.h"
#include "game/portraits/CouplePictureRemaker.h"
#include "game/portraits/DollImgLoading.h"
#include "game/support/GameEngine.h"
#include "services/container/ScreenHub.h"
#include "shell/presentation/backg.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <tuple>
#include <vector>

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

// Every row of the store file: key -> (kind, value as text).
using StoreRows = std::map<std::string, std::pair<int, std::string>>;

class PictureRemake : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        CouplePictureRemaker::ForgetAsked();
        StartEngine();
    }
    // A start of the game over the data folder as it is.
    void StartEngine() {
        Platform p = enginetest::HeadlessPlatform(270, 480);
        ASSERT_TRUE(p.render);
        auto store = SqliteKeyValueStore::Open(data.Path() + "/store.sqlite");
        ASSERT_TRUE(store);
        sqlite = store.get();
        p.store = std::move(store);
        engine = gametest::ComposedGameEngine(std::move(p), data.Path());
    }
    void TearDown() override {
        StopEngine();
        CouplePictureRemaker::ForgetAsked();
    }
    void StopEngine() {
        CashImageDoll::cashed().reset();
        if (engine) engine->GetRenderer().FinishCaptures();
        sqlite = nullptr;
        engine.reset();
    }
    static RestoringDollState& Outfits() { return gametest::Game<RestoringDollState>(); }

    // The dress-up scene with its couples screen; without the city panel a card starts its couple on
    // the first city at once.
    void LoadScene() {
        ASSERT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
        if (CityPanel* cities = CityPanel::Instance()) gametest::Game<services::ScreenHub>().Leave(*cities);
    }
    void Frame() { engine->Step(1.f / 60); }
    // Frames, each followed by the end of the file writes it started and one more frame end, so
    // that written files and their callbacks are seen frame by frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
            engine->GetRenderer().FinishCaptures();
        }
    }
    CouplePictureRemaker& Remaker() {
        auto* r = engine->GetWorld().FindObjectOfType<CouplePictureRemaker>();
        EXPECT_NE(r, nullptr) << "the packaged capture camera carries the remaker";
        return *r;
    }
    DollImgLoading* Card(int coupleId) {
        OpenDoll* couples = OpenDoll::Instance();
        if (!couples || !couples->podiumManager) return nullptr;
        for (auto& card : couples->podiumManager->podiums)
            if (card && card->couple_id == coupleId) return card->GetObject()->GetComponent<DollImgLoading>();
        return nullptr;
    }
    static bool HasFile(int coupleId) { return fs::exists(DollImgLoading::CreateCoupleImagePath(coupleId)); }
    Bitmap ReadPicture(int coupleId) {
        Bitmap b;
        std::string error;
        EXPECT_TRUE(engine->GetResources().DecodeImageFile(DollImgLoading::CreateCoupleImagePath(coupleId), b, error))
            << error;
        return b;
    }
    static int OpaquePixels(const Bitmap& b) {
        int n = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) n += b.Pixel(x, y)[3] > 0;
        return n;
    }
    StoreRows ReadStore() {
        sqlite->Flush();
        StoreRows rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(sqlite->FilePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, CAST(value AS TEXT) FROM kv", -1, &st, nullptr), SQLITE_OK);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const auto* value = sqlite3_column_text(st, 2);
            rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = {
                sqlite3_column_int(st, 1), value ? reinterpret_cast<const char*>(value) : ""};
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }

    // Couple 1 (the first girl and boy) started, dressed in one more item of the girl's and rated
    // (its outfit stored), then left for the couples screen; its picture file is then removed.
    void MakeDressedCoupleWithoutPicture() {
        LoadScene();
        Frames(1);
        GameDressUp& gd = *GameDressUp::Instance();
        gd.BtnPlayFirstCouple();
        Frames(2);
        ASSERT_TRUE(HasFile(1));
        // A girl's item the default outfit does not hold, worn as a tap on its button wears it.
        EquippableItem* extra = nullptr;
        for (const auto& [identity, item] : gd.restoreDict) {
            const std::string group = identity.substr(0, identity.find('/'));
            if (item && RestoringDollState::DollNumberByItemGroup(group) == 0 &&
                !item->GetObject()->GetComponent<app::backg>() && !gd.doll_1->HasItemEquipped(item.Get())) {
                extra = item.Get();
                break;
            }
        }
        ASSERT_NE(extra, nullptr);
        PlayerPrefs::SetInt(keys::is_active_doll, 0);
        gd.ToggleItemEquippedState(extra, true);
        // A hue for one recoloured item and the second variant of one item with variants.
        bool coloured = false, varied = false;
        for (const auto& entry : gd.doll_1->displayedItems) {
            EquippableItem* copy = entry.copy.Get();
            if (!copy) continue;
            if (SpriteRenderer* r = ColorChange::ColoredRendererOf(*copy); r && !coloured) {
                Outfits().SaveItemColorCount(r->GetObject()->Name(), 0.6f, 1);
                coloured = true;
            }
            if (copy->haveChangedIcons && copy->GetObject()->ChildCount() > 1 && !varied) {
                Outfits().SaveEyesPuple(copy->GetObject()->Name(), 1, 1);
                varied = true;
            }
        }
        EXPECT_TRUE(coloured && varied) << "the default outfit has a recoloured item and one with variants";
        Outfits().SaveNow(1);
        gd.ExitToMenu();
        Frames(2);
        DollImgLoading::RemoveCouplePicture(1);
    }

    enginetest::TempDir data;
    SqliteKeyValueStore* sqlite = nullptr;
    std::unique_ptr<Engine> engine;
};

} // namespace

TEST_F(PictureRemake, MissingPictureIsDrawnAgainAsTheContinuedCoupleLooksAndTheCardShowsIt) {
    MakeDressedCoupleWithoutPicture();
    // What the couple looks like when it is continued: started again and captured at once.
    Outfits().ClearTempSave();
    GameDressUp& gd = *GameDressUp::Instance();
    gd.set_current_couple_id(1);
    OpenDoll::Instance()->StartOnFirstCity();
    gd.MakePicture(1);
    engine->GetRenderer().FinishCaptures();
    ASSERT_TRUE(HasFile(1));
    const Bitmap continued = ReadPicture(1);
    gd.ExitToMenu();
    Frames(2);
    DollImgLoading::RemoveCouplePicture(1);

    // The card is shown again: default picture first, the remade one a frame later.
    DollImgLoading* card = Card(1);
    ASSERT_NE(card, nullptr);
    card->GetObject()->SetActive(false);
    card->GetObject()->SetActive(true);
    EXPECT_TRUE(card->imageDef->GetObject()->ActiveSelf());
    EXPECT_EQ(Remaker().Pending(), 1u);
    Frames(2);
    ASSERT_TRUE(HasFile(1));
    const Bitmap remade = ReadPicture(1);
    EXPECT_EQ(remade.width, 320) << "the capture target's size";
    EXPECT_EQ(remade.height, 512);
    EXPECT_GT(OpaquePixels(remade), remade.width * remade.height / 20) << "the couple is in the picture";
    ASSERT_EQ(remade.width, continued.width);
    ASSERT_EQ(remade.height, continued.height);
    int differing = 0;
    for (int y = 0; y < remade.height; ++y)
        for (int x = 0; x < remade.width; ++x)
            differing += !std::equal(remade.Pixel(x, y), remade.Pixel(x, y) + 4, continued.Pixel(x, y));
    EXPECT_EQ(differing, 0) << "the remade picture is the continued couple's";

    ASSERT_TRUE(card->imagePrg->GetObject()->ActiveSelf()) << "the card shows its picture";
    EXPECT_FALSE(card->imageDef->GetObject()->ActiveSelf());
    ASSERT_TRUE(card->imagePrg->sprite);
    EXPECT_EQ(card->imagePrg->sprite->rect.w, 320);
    EXPECT_EQ(card->imagePrg->sprite->rect.h, 512);
    EXPECT_EQ(SaveManager::GetSavesIndexes(), (std::vector<int>{1})) << "the couple stays";
}

TEST_F(PictureRemake, LeavesTheStoreAndTheOutfitBeingDressedAsTheyWere) {
    MakeDressedCoupleWithoutPicture();
    // Something unsaved in the outfit memory, and a stored item the catalogue lost.
    RestoringDollState& outfits = Outfits();
    auto stored = outfits.LoadEquipped(1);
    stored.push_back(RestoringDollState::Item::FromString("Gone_girl_group/GoneItem"));
    // And a later item taking the slot of an earlier one, as a child's changes of mind store it.
    const GameDressUp& gd = *GameDressUp::Instance();
    const auto pieces = gd.StoredOutfit(stored);
    std::string replacing;
    for (const auto& [identity, item] : gd.restoreDict) {
        if (!item || std::any_of(stored.begin(), stored.end(), [&](const auto& e) { return e.full == identity; }))
            continue;
        for (const auto& piece : pieces)
            if (!piece.background && std::any_of(item->neededSlots.begin(), item->neededSlots.end(), [&](Slot s) {
                    return std::find(piece.item->neededSlots.begin(), piece.item->neededSlots.end(), s) !=
                           piece.item->neededSlots.end();
                }))
                replacing = identity;
        if (!replacing.empty()) break;
    }
    ASSERT_FALSE(replacing.empty());
    stored.push_back(RestoringDollState::Item::FromString(replacing));
    Prefs::amountrate.Set(3.5f); // a score waiting for the rating panel
    outfits.SaveEquipped(1, stored);
    outfits.tempSave = {RestoringDollState::Item::FromString("A_girl_b/Unsaved")};
    const auto tempSave = outfits.tempSave;
    Frames(1);
    const StoreRows before = ReadStore();
    ASSERT_FALSE(before.empty());

    enginetest::LogCapture log;
    ASSERT_TRUE(Remaker().Remake(1));
    EXPECT_FALSE(sqlite->HasPendingWrites()) << "the remake writes no key, not even an unchanged value";
    Frames(2);
    ASSERT_TRUE(HasFile(1)) << "a stored item the catalogue lacks does not keep the couple from a picture";
    EXPECT_GT(OpaquePixels(ReadPicture(1)), 0);
    EXPECT_TRUE(log.HasInfo("GoneItem"));
    EXPECT_EQ(ReadStore(), before);
    EXPECT_EQ(outfits.tempSave, tempSave);
    EXPECT_EQ(GameDressUp::Instance()->doll_1.Get(), nullptr) << "no dress-up doll made";
}

TEST_F(PictureRemake, ACardWhoseCoupleIsGoneStillGoesAndGetsNoPicture) {
    SaveManager::AddSave(1, 0, 0);
    SaveManager::AddSave(1, 0, 0);
    LoadScene();
    Frames(1);
    ASSERT_EQ(Remaker().Pending(), 2u) << "asked while the cards load, served from the next frame";
    // Couple 2 goes before its request is served; couple 1's card is then shown for a gone record.
    SaveManager::DeleteSave(2);
    SaveManager::DeleteSave(1);
    DollImgLoading* card = Card(1);
    ASSERT_NE(card, nullptr);
    card->GetObject()->SetActive(false);
    card->GetObject()->SetActive(true);
    Frames(4);
    EXPECT_FALSE(HasFile(1));
    EXPECT_FALSE(HasFile(2));
    EXPECT_EQ(Card(1), nullptr) << "the couples screen removed the card";
    EXPECT_EQ(Remaker().Pending(), 0u);
    EXPECT_FALSE(Remaker().Remake(2)) << "no picture for a record that is gone";
    Frames(1);
    EXPECT_FALSE(HasFile(2));
}

TEST_F(PictureRemake, TwoMissingPicturesAreMadeInDifferentFramesAndEachOnlyOnce) {
    SaveManager::AddSave(1, 0, 0);
    SaveManager::AddSave(2, 1, 0);
    LoadScene();
    Frames(1);
    EXPECT_FALSE(HasFile(1) || HasFile(2)) << "not while the cards load";
    EXPECT_EQ(Remaker().Pending(), 2u);
    std::vector<std::pair<bool, bool>> seen;
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        seen.emplace_back(HasFile(1), HasFile(2));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}, {true, true}}));
    for (int id : {1, 2}) {
        EXPECT_GT(OpaquePixels(ReadPicture(id)), 0) << "nothing stored: the default outfit is drawn, couple " << id;
        ASSERT_NE(Card(id), nullptr);
        EXPECT_TRUE(Card(id)->imagePrg->GetObject()->ActiveSelf()) << id;
    }

    // Removed again in the same run: the card shows the default picture and no new remake runs.
    DollImgLoading::RemoveCouplePicture(1);
    Card(1)->GetObject()->SetActive(false);
    Card(1)->GetObject()->SetActive(true);
    Frames(3);
    EXPECT_FALSE(HasFile(1));
    EXPECT_TRUE(Card(1)->imageDef->GetObject()->ActiveSelf());
}

TEST_F(PictureRemake, ADamagedPictureIsMadeAgainAndTheCardShowsIt) {
    MakeDressedCoupleWithoutPicture();
    // A next run makes the removed picture again.
    StopEngine();
    CouplePictureRemaker::ForgetAsked();
    StartEngine();
    LoadScene();
    Frames(3);
    ASSERT_TRUE(HasFile(1));
    const std::string path = DollImgLoading::CreateCoupleImagePath(1);
    const auto size = fs::file_size(path);
    StopEngine();
    fs::resize_file(path, size / 2); // what a cut write or a bad disk leaves

    // The run after: the card finds the damaged file.
    CouplePictureRemaker::ForgetAsked();
    StartEngine();
    LoadScene();
    Frames(1);
    ASSERT_NE(Card(1), nullptr) << "the couple stays";
    EXPECT_TRUE(Card(1)->imageDef->GetObject()->ActiveSelf());
    EXPECT_EQ(Remaker().Pending(), 1u) << "asked for as a missing picture is";
    Frames(2);
    EXPECT_GT(OpaquePixels(ReadPicture(1)), 0) << "the file decodes again";
    EXPECT_EQ(fs::file_size(path), size);
    EXPECT_TRUE(Card(1)->imagePrg->GetObject()->ActiveSelf()) << "the card shows the remade picture";
}

TEST_F(PictureRemake, AStartRemovesUnfinishedPictureFilesOnly) {
    const std::string picture = DollImgLoading::CreateCoupleImagePath(1);
    StopEngine();
    // What a kill during two writes leaves, beside files that stay.
    const std::vector<std::string> stale = {picture + ".tmp0", picture + ".tmp3"};
    const std::vector<std::string> kept = {picture, data.Path() + "/device_id.tmp", data.Path() + "/store.sqlite"};
    for (const std::string& file : stale) std::ofstream(file) << "half a picture";
    for (const std::string& file : kept)
        if (!fs::exists(file)) std::ofstream(file) << "stays";
    enginetest::LogCapture log;
    StartEngine();
    for (const std::string& file : stale) EXPECT_FALSE(fs::exists(file)) << file;
    for (const std::string& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(log.HasInfo("Removed 2 unfinished picture file(s)"));
}
