// Couple portraits: the capture into the shared picture and the file, the display holder, the card
// pictures with a missing file, the lazy sprites and their deferred release; and the picture of a
// new couple over the packaged dress-up screen.
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/sdl2/SdlImageCodec.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/dressup/GameDressUp.h"
#include "game/persistence/Prefs.h"
#include "game/persistence/RestoringDollState.h"
#include "game/persistence/SaveManager.h"
#include "game/portraits/CashImageDoll.h"
#include "game/portraits/CouplePictureRemaker.h"
#include "game/portraits/DollImgLoading.h"
#include "game/portraits/DynamicSprite.h"
#include "game/portraits/DynamicUnloader.h"
#include "game/portraits/ICoupleCards.h"
#include "game/support/GameEngine.h"
#include "services/container/ScreenHub.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

// The alpha is 255 throughout, so a pixel of this picture can be told apart from a camera's
// transparent clear by its alpha alone.
std::shared_ptr<Bitmap> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    auto bm = std::make_shared<Bitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = bm->Pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return bm;
}

// The fixture runs the composed game without a window, with preferences held in memory. The
// captured picture and its file name are statics that outlive an engine, so both are reset around
// the tests.
class Portraits : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The kit goes to disk before the engine starts, so the manifest is in place whenever the
        // resources come to read it.
        WriteSpriteKit();
        Platform p = enginetest::HeadlessPlatform(64, 64);
        ASSERT_TRUE(p.render);
        p.store = std::make_unique<MemoryKeyValueStore>();
        services::ComposeGame(StartEngine(std::move(p)));
        // A picture or file name left by an earlier test would let a capture check pass without a
        // capture, or send it to the wrong file.
        CashImageDoll::cashed().reset();
        CashImageDoll::saveFileName().clear();
    }
    void TearDown() override {
        // The static holder would otherwise keep its picture past the engine that made it, so it
        // lets go first.
        CashImageDoll::cashed().reset();
        EngineTest::TearDown();
    }
    static services::ScreenHub& Screens() { return gametest::Game<services::ScreenHub>(); }

    // A capture camera over a red square.
    CashImageDoll* CaptureRig() {
        Object* square = Object::Create("Square");
        // At 100 pixels per unit the 16-pixel square spans 0.16 world units, half the height of
        // the view. It covers the middle of the target and leaves the corners to the clear colour,
        // which is why tests read (16, 16) for red and (1, 1) for transparency.
        square->AddComponent<SpriteRenderer>()->sprite = Sprite::FromImage("square", Solid(16, 16, 220, 30, 30));
        Object* camObject = Object::Create("CaptureCamera");
        camObject->SetPosition({0, 0, -10});
        auto* cam = camObject->AddComponent<Camera>();
        cam->orthographicSize = 0.16f; // 32 px tall over 0.32 world units: the square fills the middle
        cam->backgroundColor = {0, 0, 0, 0};
        auto* cash = camObject->AddComponent<CashImageDoll>();
        // The target is set before a test calls Cash; its 32 x 32 pixels are the size the capture
        // and the PNG must have.
        cam->targetTexture = std::make_shared<RenderTexture>(32, 32);
        return cash;
    }
    // The PNG need not exist when Cash returns. A test that looks for the file, or for its
    // absence, calls this first, so that a capture still in flight is not mistaken for one that
    // was never made.
    void WaitForFiles() {
        engineInstance->GetRenderer().FinishCaptures();
        Frames(1);
    }
    std::string DataFile(const std::string& name) const { return (fs::path(data.Path()) / name).string(); }

    // Sprite "kit/a", 4 x 4 pixels.
    void WriteSpriteKit() {
        // The directory has to exist first, because the PNG is saved straight into it.
        fs::create_directories(assets.Path() + "/sprites");
        SdlImageCodec codec;
        std::string error;
        ASSERT_TRUE(codec.SavePng(*Solid(4, 4, 10, 200, 10), assets.Path() + "/sprites/kit.png", error)) << error;
        nlohmann::json manifest = {{"version", 1}, {"sprites", nlohmann::json::object()}};
        // The rectangle takes in the whole 4 x 4 image and the pivot (2, 2) is its centre in
        // pixels. The key is the resource name that "Assets/Resources/kit/a.png" is reduced to in
        // the lazy sprite test.
        manifest["sprites"]["kit/a"] = {
            {"file", "sprites/kit.png"}, {"rect", {0, 0, 4, 4}}, {"pivot", {2, 2}}, {"pixelsPerUnit", 100}};
        assets.Write("sprites/sprites.json", manifest.dump());
    }
};

TEST_F(Portraits, ACaptureIsKeptInMemoryAndWrittenAsAPngOfTheTargetsSize) {
    CashImageDoll* cash = CaptureRig();
    // The name is set before the capture, since Cash(true) takes no name of its own.
    CashImageDoll::saveFileName() = "DollImage_7";
    cash->Cash(true);
    ASSERT_TRUE(CashImageDoll::cashed());
    const Bitmap& mem = CashImageDoll::cashed()->pixels;
    EXPECT_EQ(mem.width, 32);
    EXPECT_EQ(mem.Pixel(16, 16)[0], 220);
    EXPECT_EQ(mem.Alpha(1, 1), 0) << "the camera clears to transparent";
    WaitForFiles();
    ASSERT_TRUE(fs::exists(DataFile("DollImage_7")));
    Bitmap file;
    std::string error;
    // Decoding the file again proves that the size, the colour and the transparent background all
    // survive the way through PNG.
    ASSERT_TRUE(engineInstance->GetResources().DecodeImageFile(DataFile("DollImage_7"), file, error)) << error;
    EXPECT_EQ(file.width, 32);
    EXPECT_EQ(file.height, 32);
    EXPECT_EQ(file.Pixel(16, 16)[0], 220);
    EXPECT_EQ(file.Alpha(1, 1), 0);

    // The couple's id is the number at the end of the file name, so removing couple 7 has to
    // delete DollImage_7.
    DollImgLoading::RemoveCouplePicture(7);
    EXPECT_FALSE(fs::exists(DataFile("DollImage_7")));
}

TEST_F(Portraits, TwoCapturesLeaveOneTexture) {
    CashImageDoll* cash = CaptureRig();
    // The count of live pictures is shared by the whole process, so the test compares it with a
    // starting value: two captures may add one, not two.
    const int before = CashedImage::live;
    cash->Cash(false);
    // A weak reference, because a shared one held here would itself keep the first picture alive
    // and hide a leak.
    std::weak_ptr<CashedImage> first = CashImageDoll::cashed();
    cash->Cash(false);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(CashedImage::live, before + 1);
}

TEST_F(Portraits, WithoutAFileNameACaptureStaysInMemory) {
    CashImageDoll* cash = CaptureRig();
    // A file is asked for, but SetUp left the name empty: the capture must still reach memory.
    cash->Cash(true);
    WaitForFiles();
    EXPECT_TRUE(CashImageDoll::cashed());
    // Either nothing was written at all, or at least no file appeared under the bare prefix
    // without an id.
    EXPECT_TRUE(fs::is_empty(data.Path()) || !fs::exists(DataFile("DollImage_")));
}

TEST_F(Portraits, ADisplayHolderShowsTheLastCaptureAndDropsOnlyItsSprite) {
    // The capture comes before the holder's first frame, in which the holder builds its sprite
    // from the shared picture.
    CaptureRig()->Cash(false);
    Object* holder = Object::Create("Holder");
    auto* img = Object::Create("Picture", holder)->AddComponent<Image>();
    Object::Create("Holder")->SetActive(true);
    auto* display = holder->AddComponent<CashImageDoll>();
    // The mode turns the same component from taking pictures to showing them. It is set together
    // with the image list before the frame that reads both.
    display->mode = CashImageDoll::Mode::uncash;
    display->images = {img};
    Frames(1);
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->Width(), 32);
    EXPECT_FLOAT_EQ(img->sprite->pixelsPerUnit, 100);
    // Half of the 32-pixel width: the sprite hangs by its centre.
    EXPECT_FLOAT_EQ(img->sprite->pivot.x, 16);
    std::weak_ptr<Sprite> spr = display->spr;
    // The image gives up its reference first, so the display component is the last owner and
    // destroying the holder must free the sprite.
    img->sprite.reset();
    DestroyImmediate(holder);
    EXPECT_TRUE(spr.expired());
    EXPECT_TRUE(CashImageDoll::cashed()) << "the capture is shared and stays";
}

TEST_F(Portraits, TheCaptureHolderAnswersTheScreensPictureRequest) {
    CashImageDoll* cash = CaptureRig();
    // The request goes through the interface, and the hub has to find the very component on the
    // camera, not another holder.
    ICouplePortrait* portrait = Screens().Find<ICouplePortrait>();
    ASSERT_EQ(portrait, static_cast<ICouplePortrait*>(cash));
    portrait->MakePicture(12);
    WaitForFiles();
    EXPECT_TRUE(fs::exists(DataFile("DollImage_12")));
    // Destroying the camera's object must also withdraw it from the hub, or the next request would
    // reach a dead component.
    DestroyImmediate(cash->GetObject());
    EXPECT_EQ(Screens().Find<ICouplePortrait>(), nullptr) << "no request reaches a destroyed camera";
}

// Stands in for the couples screen's card list on the engine's screens.
class CardList : public Component, public ICoupleCards {
    BV_COMPONENT(CardList, Component)
public:
    std::function<void(int coupleId)> gone;
    void CoupleGone(Object*, int coupleId) override {
        // Without a callback the notice is dropped, so the list can join the screens before a test
        // listens.
        if (gone) gone(coupleId);
    }
};
BV_REFLECT(CardList) {}

// A couple card with its two pictures.
class CardPictures : public Portraits {
protected:
    // The card is built hidden, because its picture is loaded when it becomes active. By then the
    // two images, the podium and the couple id must all be set; the test decides when to show it.
    DollImgLoading* Card(int coupleId) {
        Object* card = Object::Create("Card");
        card->SetActive(false);
        auto* loading = card->AddComponent<DollImgLoading>();
        loading->imagePrg = Object::Create("ImagePrg", card)->AddComponent<Image>();
        loading->imageDef = Object::Create("ImageDef", card)->AddComponent<Image>();
        loading->podium = card;
        loading->couple_id = coupleId;
        return loading;
    }
    void WritePicture(int coupleId) {
        SdlImageCodec codec;
        std::string error;
        // Width and height differ, so a picture stretched to a square or with its sides swapped
        // would be noticed.
        ASSERT_TRUE(codec.SavePng(*Solid(24, 20, 1, 2, 3), DollImgLoading::CreateCoupleImagePath(coupleId), error))
            << error;
    }
    // Both halves count: the loaded picture on and the default one off. Each object's own flag is
    // read, so the answer does not depend on whether the card itself is active.
    bool ShowsPicture(const DollImgLoading& l) const {
        return l.imagePrg->GetObject()->ActiveSelf() && !l.imageDef->GetObject()->ActiveSelf();
    }
};

TEST_F(CardPictures, APictureIsLoadedWhileTheCardShowsAndFreedWhenItHides) {
    EXPECT_EQ(DollImgLoading::CreateCoupleImagePath(7), DataFile("DollImage_7"));
    const int id = SaveManager::AddSave(1, 0, 0);
    WritePicture(id);
    DollImgLoading* card = Card(id);
    // No frame runs between this call and the checks: the load happens within the activation
    // itself.
    card->GetObject()->SetActive(true);
    EXPECT_TRUE(ShowsPicture(*card));
    ASSERT_TRUE(card->imagePrg->sprite);
    EXPECT_EQ(card->imagePrg->sprite->Width(), 24) << "the picture keeps the file's own size";
    EXPECT_EQ(card->imagePrg->sprite->Height(), 20);
    // Held weakly, so that the card's image is the one thing keeping the sprite alive until the
    // card hides.
    std::weak_ptr<Sprite> loaded = card->imagePrg->sprite;
    card->GetObject()->SetActive(false);
    EXPECT_FALSE(card->imagePrg->sprite);
    EXPECT_TRUE(loaded.expired()) << "a hidden card holds no picture";
}

TEST_F(CardPictures, AMissingPictureKeepsARegisteredCoupleAndOnlyAStaleCardGoes) {
    int deleted = 0;
    auto* list = Object::Create("Cards")->AddComponent<CardList>();
    list->gone = [&](int id) { deleted = id; };
    // The list is first offered under its interface and then joined as an instance; the cards
    // reach it through the screens and know nothing of this class.
    Screens().Offer<CardList, ICoupleCards>();
    Screens().Join(*list);
    // Requests already made are remembered across tests, so they are cleared for the Pending count
    // to speak of this card alone.
    CouplePictureRemaker::ForgetAsked();
    auto* remaker = Object::Create("Remaker")->AddComponent<CouplePictureRemaker>();
    const int kept = SaveManager::AddSave(1, 2, 0);
    // The couple also has a stored outfit under a key ending in its id, so there is something to
    // draw its picture from again.
    RestoringDollState::SaveStrList("EquippedItemsList_couple" + std::to_string(kept), {"Hair_girl_1/H1"});
    DollImgLoading* card = Card(kept);
    card->GetObject()->SetActive(true);
    EXPECT_FALSE(ShowsPicture(*card));
    EXPECT_TRUE(card->imageDef->GetObject()->ActiveSelf()) << "the default picture";
    EXPECT_EQ(deleted, 0) << "a child's couple is never deleted for a lost picture";
    EXPECT_EQ(SaveManager::GetSavesIndexes(), std::vector<int>{kept});
    EXPECT_EQ(remaker->Pending(), 1u) << "the picture is asked for again";

    // This card lacks a picture just as the first one does; the difference is that id 8 has no
    // save, and that alone makes the card report its couple as gone.
    DollImgLoading* stale = Card(8); // never registered
    stale->GetObject()->SetActive(true);
    EXPECT_EQ(deleted, 8);
}

TEST_F(CardPictures, AnUnreadablePictureShowsTheDefaultAndIsAskedForAgain) {
    // This file serves as a source of real PNG bytes; the cases below write theirs under ids of
    // their own.
    WritePicture(100);
    std::ifstream in(DollImgLoading::CreateCoupleImagePath(100), std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With more than 60 bytes the half is at least 30 long, past the 8-byte PNG signature. The cut
    // file therefore begins like a real picture and fails later than plain text does.
    ASSERT_GT(png.size(), 60u);
    const std::pair<const char*, std::string> cases[] = {
        {"a write cut short", png.substr(0, png.size() / 2)},
        {"not a picture", "not a picture"},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        CouplePictureRemaker::ForgetAsked();
        // Each case gets a new remaker and a new couple, so a Pending of 1 can come only from the
        // damaged file at hand.
        auto* remaker = Object::Create("Remaker")->AddComponent<CouplePictureRemaker>();
        const int id = SaveManager::AddSave(1, 0, 0);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the card opens the file.
        std::ofstream(DollImgLoading::CreateCoupleImagePath(id), std::ios::binary) << bytes;
        enginetest::LogCapture log;
        DollImgLoading* card = Card(id);
        card->GetObject()->SetActive(true);
        EXPECT_TRUE(card->imageDef->GetObject()->ActiveSelf());
        EXPECT_FALSE(card->imagePrg->sprite);
        EXPECT_TRUE(log.HasError("cannot read the picture"));
        EXPECT_EQ(remaker->Pending(), 1u) << "a damaged picture is made again as a missing one is";
        // A remaker left behind would still be there to take the next case's request.
        DestroyImmediate(remaker->GetObject());
    }
}

TEST(DynamicSpritePath, ProjectPathsBecomeResourceNames) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Everything up to and including "Assets/Resources/" is dropped, even with a folder in front,
    // and then the extensions: "p.png.jpg" loses both and becomes "p". A name with neither part
    // comes back unchanged.
    for (const Case c : {Case{"Assets/Resources/Dolls/girl_1.png", "Dolls/girl_1"}, Case{"Assets/Resources/a.jpg", "a"},
                         Case{"Other/Assets/Resources/x/y.png", "x/y"}, Case{"plain/name", "plain/name"},
                         Case{"Assets/Resources/p.png.jpg", "p"}})
        EXPECT_EQ(DynamicSprite::ResourcePath(c.in), c.out) << c.in;
}

TEST_F(Portraits, LazySpritesLoadOnStartAndTheirReleaseIsDeferredAndMerged) {
    Object* unloaderObject = Object::Create("Unloader");
    unloaderObject->AddComponent<DynamicUnloader>();
    // The renderer sits on a child of the object with the lazy component, so the component has to
    // find it below itself. The path is set before the first frame, when the load takes place.
    auto lazy = [](const char* path) {
        Object* o = Object::Create("Lazy");
        auto* r = Object::Create("Art", o)->AddComponent<SpriteRenderer>();
        o->AddComponent<DynamicSprite>()->texturePath = path;
        return std::pair{o, r};
    };
    // The first two share a path and so the cached sprite; the third names a sprite that is not in
    // the manifest.
    auto [a, ra] = lazy("Assets/Resources/kit/a.png");
    auto [b, rb] = lazy("Assets/Resources/kit/a.png");
    auto [c, rc] = lazy("Assets/Resources/kit/missing.png");
    enginetest::LogCapture log;
    Frames(1);
    ASSERT_TRUE(ra->sprite);
    EXPECT_EQ(ra->sprite->name, "kit/a");
    EXPECT_FALSE(rc->sprite) << "nothing found: the renderer is left as it was";
    std::weak_ptr<Sprite> kit = ra->sprite;

    // Both the request flag and the release counter are static, so the flag is cleared and the
    // counter noted before the objects go.
    DynamicUnloader::needUnload() = false;
    const int releases = DynamicUnloader::releases();
    // Destruction is completed in the next frame. Each object then raises the same flag, which is
    // how two requests become one release.
    Destroy(a);
    Destroy(b);
    Frames(1);
    EXPECT_TRUE(DynamicUnloader::needUnload()) << "the first half second serves no request";
    EXPECT_FALSE(kit.expired()) << "still cached";
    // Thirty more frames carry the unloader over its half-second mark, where it serves the flag,
    // lowers it and counts one release.
    Frames(30);
    EXPECT_FALSE(DynamicUnloader::needUnload());
    EXPECT_EQ(DynamicUnloader::releases(), releases + 1) << "two requests, one release";
    EXPECT_TRUE(kit.expired()) << "nothing held the sprite";
    EXPECT_TRUE(DynamicUnloader::_inst());
}

// The packaged dress-up screen with the packaged capture camera.
class NewCouplePicture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        Platform p = enginetest::HeadlessPlatform(270, 480);
        ASSERT_TRUE(p.render);
        p.store = std::make_unique<MemoryKeyValueStore>();
        // The whole game is composed over its packaged content, with a temporary directory for the
        // files it writes.
        engine = gametest::ComposedGameEngine(std::move(p), data.Path());
    }
    void TearDown() override {
        // The static picture is let go while the engine still exists, as in the other fixture.
        CashImageDoll::cashed().reset();
        engine.reset();
    }
    // Declared before the engine and so destroyed after it: the directory stays for as long as the
    // engine may write to it.
    enginetest::TempDir data;
    std::unique_ptr<Engine> engine;
};

TEST_F(NewCouplePicture, IsWrittenOneFrameAfterTheFirstStartAndGoesWithTheCouple) {
    ASSERT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
    // The capture camera is a template of its own and is added beside the loaded screen.
    Instantiate(*engine->GetResources().LoadTemplate("portraits/DollCapture"));
    GameDressUp* gd = GameDressUp::Instance();
    ASSERT_NE(gd, nullptr);
    engine->Step(1.f / 60);
    gd->BtnPlayFirstCouple();
    // The path is taken after the button press, since the press is what makes the new couple
    // current.
    const std::string file = DollImgLoading::CreateCoupleImagePath(gd->current_couple_id());
    // Pending captures are finished before looking, so a missing file means that none was
    // requested yet.
    engine->GetRenderer().FinishCaptures();
    EXPECT_FALSE(fs::exists(file)) << "not at the start itself: the dolls are dressed first";
    engine->Step(1.f / 60);
    engine->GetRenderer().FinishCaptures();
    ASSERT_TRUE(fs::exists(file));
    Bitmap picture;
    std::string error;
    ASSERT_TRUE(engine->GetResources().DecodeImageFile(file, picture, error)) << error;
    EXPECT_EQ(picture.width, 320) << "the packaged target's size";
    EXPECT_EQ(picture.height, 512);
    // Setting this variable to a path keeps a copy of the portrait to look at; the check itself
    // does not depend on it.
    if (const char* keep = std::getenv("BV_KEEP_PORTRAIT"))
        fs::copy_file(file, keep, fs::copy_options::overwrite_existing);

    // A second capture would rewrite the same file, so an unchanged write time after ten more
    // frames shows there was none.
    const auto before = fs::last_write_time(file);
    for (int i = 0; i < 10; ++i) engine->Step(1.f / 60);
    engine->GetRenderer().FinishCaptures();
    EXPECT_EQ(fs::last_write_time(file), before) << "once per new couple";

    // The save and the picture are removed by separate calls; the file is checked after both.
    SaveManager::DeleteSave(gd->current_couple_id());
    DollImgLoading::RemoveCouplePicture(gd->current_couple_id());
    EXPECT_FALSE(fs::exists(file));
}

} // namespace

namespace {
// A couple started while the camera still frames a close-up (the shoes of the couple left before): the
// ease back to the whole couple must not cancel the pending picture.
TEST_F(NewCouplePicture, IsWrittenWhenTheCameraEasesBackFromACloseUp) {
    ASSERT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
    Instantiate(*engine->GetResources().LoadTemplate("portraits/DollCapture"));
    GameDressUp* gd = GameDressUp::Instance();
    ASSERT_NE(gd, nullptr);
    engine->Step(1.f / 60);
    // With a duration of zero the camera would jump back at once, and there would be no ease to
    // test.
    ASSERT_GT(gd->cameraTransitionDurationSec, 0.f);
    // Five units down and a third of the normal size: a close-up well away from the default
    // framing.
    gd->SetCameraPosAndSize(gd->defaultCameraPos + engine::Vec3{0, -5, 0}, gd->defaultCameraOrthoSize / 3);
    gd->BtnPlayFirstCouple();
    // Three frames are only 0.05 seconds. The picture must be written in that time, whether or not
    // the ease is over.
    for (int i = 0; i < 3; ++i) engine->Step(1.f / 60);
    engine->GetRenderer().FinishCaptures();
    EXPECT_TRUE(fs::exists(DollImgLoading::CreateCoupleImagePath(gd->current_couple_id())));
    // The mark left by the button press is used up, so the same couple is not pictured again.
    EXPECT_EQ(Prefs::new_couple_pressed.Get(), 0);
}
} // namespace
