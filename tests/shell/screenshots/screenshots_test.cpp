// Screenshots: the desktop gallery (the XDG pictures folder, an album, new names, an unwritable
// folder), the camera button's platform table over the permission interface, the result popup, and
// the picture the packaged dress-up screen saves (the couple, not the controls).
#include "ads/core/IAdsService.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/desktop/DesktopGalleryExport.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "engine/platform/testing/FakeDeviceInfo.h"
#include "engine/platform/testing/FakePermissions.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/dressup/ActiveDollMarker.h"
#include "game/items/Doll.h"
#include "game/support/GameEngine.h"
#include "services/container/Container.h"
#include "services/container/ScreenHub.h"
#include "shell/localisation/Localization.h"
#include "shell/screenshots/BtnScreenshotMultiPlatform.h"
#include "shell/screenshots/ScreenPopupLocalize.h"
#include "shell/screenshots/ScreenshotCapture.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Follows a screenshot from the camera button to the picture file and the popup that reports the
// result. The gallery tests work on DesktopGalleryExport alone; the CameraButtonTest ones load a
// small scene on a faked device, press the button, and count files and read the popup; the last
// one plays the packaged dress-up screen and compares the saved picture with the screen pixel by
// pixel. The files are listed in sorted order, and a folder that doesn't exist lists as empty
// instead of throwing, so a test can count pictures before an album was ever made.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Opened as binary so that no byte is changed on the way; a file that can't be opened gives an
// empty vector, not an error.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(DesktopGallery, FindsTheXdgPicturesFolder) {
    enginetest::TempDir config;
    // The comment and the desktop entry are there to be skipped: the search has to find the
    // pictures entry among others.
    config.Write("user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                   "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    enginetest::TempDir relative;
    relative.Write("user-dirs.dirs", "XDG_PICTURES_DIR=\"Bilder\"\n");
    struct Case {
        const char* what;
        // Stands for the whole environment of the case; a name that isn't in it counts as unset.
        std::map<std::string, std::string> env;
        std::string expect;
    };
    const Case cases[] = {
        {"the environment first",
         {{"HOME", "/home/kid"}, {"XDG_PICTURES_DIR", "/data/pics"}, {"XDG_CONFIG_HOME", config.Path()}},
         "/data/pics"},
        {"user-dirs.dirs with $HOME", {{"HOME", "/home/kid"}, {"XDG_CONFIG_HOME", config.Path()}}, "/home/kid/Bilder"},
        {"a relative entry is no folder",
         {{"HOME", "/home/kid"}, {"XDG_CONFIG_HOME", relative.Path()}},
         "/home/kid/Pictures"},
        {"nothing set", {{"HOME", "/home/kid"}, {"XDG_CONFIG_HOME", "/nonexistent"}}, "/home/kid/Pictures"},
    };
    for (const Case& c : cases) {
        // Answers like getenv, with null for an unset name. The pointer leads into the map of the
        // case, which outlives the call.
        auto env = [&c](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        // The cases go down the order of the search: the variable itself, then the entry in
        // user-dirs.dirs with $HOME filled in, then "Pictures" under the home folder.
        EXPECT_EQ(DesktopGalleryExport::FindPicturesFolder(env), c.expect) << c.what;
    }
}

TEST(DesktopGallery, ReservesANewFileInTheAlbumEachTimeAndNeverAnExistingOne) {
    enginetest::TempDir pictures;
    // This "Pictures" folder doesn't exist yet, so the first reservation has to make it as well as
    // the album.
    DesktopGalleryExport gallery(pictures.Path() + "/Pictures");
    std::string error;
    const std::string first = gallery.ReservePicture("Dress Up", ".png", error);
    ASSERT_FALSE(first.empty()) << error;
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(pictures.Path()) / "Pictures" / "Dress Up") << "album made";
    // Gives the first file known content, so that its size shows later whether a second
    // reservation touched it.
    std::ofstream(first) << "a picture kept from before";
    const std::string second = gallery.ReservePicture("Dress Up", ".png", error);
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(second, first);
    EXPECT_EQ(ReadBytes(first).size(), std::string("a picture kept from before").size()) << "never overwritten";
    gallery.Abandon(second);
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(first));

    // None of these names a single folder inside the pictures folder: one is empty, one climbs out
    // and one goes a level deeper.
    for (const char* album : {"", "..", "a/b"}) {
        EXPECT_TRUE(gallery.ReservePicture(album, ".png", error).empty()) << album;
        EXPECT_FALSE(error.empty());
    }
    // A pictures folder that is a file: nothing can be made in it (also for root, who ignores modes).
    pictures.Write("file", "x");
    DesktopGalleryExport blocked(pictures.Path() + "/file");
    // The loop above left a message in `error`; without clearing it, old text could satisfy the
    // check below.
    error.clear();
    EXPECT_TRUE(blocked.ReservePicture("Dress Up", ".png", error).empty());
    EXPECT_NE(error.find("can't make"), std::string::npos) << error;
}

namespace {

// A small screen with a camera, the capture, the camera button and the result popup, on a device
// whose facts and permissions the test sets.
class CameraButtonTest : public enginetest::EngineTest {
protected:
    // Builds the device, the engine, the screen hub and the scene, in that order. An empty
    // `picturesFolder` means the fixture's own folder. A failed ASSERT in here ends only this
    // method, not the test that called it.
    void Start(const std::string& os, int sdk, const std::string& picturesFolder = {}) {
        Platform p = enginetest::HeadlessPlatform(200, 300);
        ASSERT_TRUE(p.render);
        auto device = std::make_unique<FakeDeviceInfo>();
        device->Edit().operatingSystem = os;
        device->Edit().osLevel = sdk;
        p.device = std::move(device);
        auto perms = std::make_unique<FakePermissions>();
        // Taken before the move below, so a test can read the requests and answer them while the
        // engine owns the object.
        permissions = perms.get();
        p.permissions = std::move(perms);
        p.gallery = std::make_unique<DesktopGalleryExport>(picturesFolder.empty() ? pictures.Path() : picturesFolder);
        p.store = std::make_unique<MemoryKeyValueStore>();
        StartEngine(std::move(p));
        auto made = std::make_unique<services::Container>();
        // The hub offers the popup and has to be in place before the scene loads. No Localization
        // is bound, which is why these tests see bare term names in the message.
        made->Bind<services::ScreenHub>().FromFactory([](services::Container&) {
            auto hub = std::make_unique<services::ScreenHub>();
            hub->Offer<app::ScreenPopupLocalize>();
            return hub;
        });
        services::Container::SetApplication(World(), std::move(made)).Build();
        // The parts find each other by path, so renaming an object here means changing the paths
        // in the components and in the helpers below too. The popup starts inactive, so seeing it
        // shown proves that a result arrived.
        assets.Write("scenes/Cam.json", R"({"objects": [
            {"name": "Cam", "components": [{"type": "Camera"}]},
            {"name": "Capture", "components": [{"type": "ScreenshotCapture", "captureCamera": "/Cam"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "BtnScreenshot", "rect": {"sizeDelta": [50, 50]},
                 "components": [{"type": "Image"}, {"type": "Button"}, {"type": "BtnScreenshotMultiPlatform"}]},
                {"name": "Status", "components": [{"type": "ScreenPopupLocalize", "popupScreenshot": "/Canvas/Status/Popup"}],
                 "children": [{"name": "Popup", "active": false, "rect": {"sizeDelta": [100, 100]},
                               "children": [{"name": "Message", "rect": {"sizeDelta": [100, 50]}, "components": [{"type": "Text"}]}]}]}]}]})");
        ASSERT_TRUE(engineInstance->Scenes().LoadNow("Cam")) << engineInstance->Scenes().LastError();
        Frames(2);
    }
    // Presses the button and lets the outcome arrive: outstanding captures are finished first,
    // then two frames run, and only after that does a test look at the files or the popup.
    void Click() {
        World().Find("/Canvas/BtnScreenshot")->GetComponent<Button>()->Press();
        engineInstance->GetRenderer().FinishCaptures();
        Frames(2);
    }
    bool PopupShown() { return World().Find("/Canvas/Status/Popup")->ActiveSelf(); }
    std::string Message() { return World().Find("/Canvas/Status/Popup/Message")->GetComponent<Text>()->text; }
    void ClosePopup() {
        World().Find("/Canvas/Status")->GetComponent<app::ScreenPopupLocalize>()->CloseScreenshotStatusPopup();
    }
    // An album that was never made counts as 0, because FilesIn returns an empty list for it.
    size_t Pictures() { return FilesIn(fs::path(pictures.Path()) / "Dress Up").size(); }

    enginetest::TempDir pictures;
    FakePermissions* permissions = nullptr;
};

constexpr const char* kStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

} // namespace

TEST_F(CameraButtonTest, AndroidFromSdk33CapturesWithoutTheStoragePermission) {
    Start("Android 13", 33);
    Click();
    EXPECT_EQ(Pictures(), 1u);
    // The picture was saved and no permission was asked for, so 33 is already on the free side of
    // the limit.
    EXPECT_TRUE(permissions->Requested().empty());
    EXPECT_TRUE(PopupShown());
    // The quotes have nothing between them here; in the packaged game below they hold 'Brightvale
    // Couple'.
    EXPECT_EQ(Message(), "ScreenSaved''") << "without a localisation the term's name stands";
}

TEST_F(CameraButtonTest, AndroidSdk30RefusedShowsTheFailureEachTimeAndAsksAgain) {
    Start("Android 11", 30);
    for (int click = 1; click <= 2; ++click) {
        Click();
        EXPECT_TRUE(PopupShown()) << click;
        EXPECT_EQ(Message(), "ScreenFailed");
        // One request for each press, 1 after the first and 2 after the second: an earlier refusal
        // must not stop the button from asking again.
        EXPECT_EQ(permissions->Requested().size(), static_cast<size_t>(click));
        // The answer comes only now, so the failure seen above was shown while the request was
        // still open.
        permissions->Answer(kStorage, false);
        ClosePopup();
    }
    EXPECT_EQ(Pictures(), 0u);
    // Granted in the system dialog: the next press captures.
    permissions->Answer(kStorage, true);
    // Set before the press, so the button finds the permission already granted and the count goes
    // from 0 to 1.
    permissions->SetGranted(kStorage, true);
    Click();
    EXPECT_EQ(Pictures(), 1u);
    EXPECT_EQ(Message(), "ScreenSaved''");
}

TEST_F(CameraButtonTest, TheOtherPlatformsOfTheTable) {
    struct Case {
        const char* os;
        size_t pictures;
    };
    // Only the Linux row saves a picture here; on the other two the press gives neither a file nor
    // a popup.
    const Case cases[] = {{"iOS 17", 0}, {"Linux 6.1", 1}, {"TestOS 1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        Start(c.os, 0);
        Click();
        EXPECT_EQ(Pictures(), c.pictures);
        EXPECT_EQ(PopupShown(), c.pictures > 0);
        // The running engine has to go before the next Start builds another one.
        engineInstance.reset();
        // All the cases share one folder. Without this the picture from the Linux row would still
        // be counted in the "TestOS 1" row, which expects 0.
        fs::remove_all(fs::path(pictures.Path()) / "Dress Up");
    }
}

TEST_F(CameraButtonTest, APopupEnabledTwiceShowsOneResult) {
    Start("Linux 6.1", 0);
    Object* status = World().Find("/Canvas/Status");
    // The popup was enabled once by the scene load. If switching off left its subscriptions
    // behind, two more rounds would make 3 listeners, and one result would be reported three
    // times.
    for (int i = 0; i < 2; ++i) {
        status->SetActive(false);
        status->SetActive(true);
    }
    auto* capture = app::ScreenshotCapture::Find();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->ExportSucceeded.Count(), 1u);
    EXPECT_EQ(capture->ExportFailed.Count(), 1u);
    status->SetActive(false);
    EXPECT_EQ(capture->ExportSucceeded.Count(), 0u) << "a disabled popup does not listen";
}

TEST_F(CameraButtonTest, AFolderThatCannotBeWrittenGivesTheFailureAndLosesNothing) {
    // A plain file takes the album's name, so the album folder can't be made. It has to be there
    // before the first press.
    pictures.Write("Dress Up", "a file where the album would be");
    Start("Linux 6.1", 0);
    Click();
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(Message(), "ScreenFailed");
    // The size is unchanged, so the failed save neither replaced the file nor wrote into it.
    EXPECT_EQ(ReadBytes(fs::path(pictures.Path()) / "Dress Up").size(),
              std::string("a file where the album would be").size());
}

// The packaged dress-up screen: a couple on its city, the camera button pressed; the saved file is a
// PNG of the couple and the city, without the tray and the buttons.
TEST(PackagedScreenshot, SavesTheCoupleWithoutTheControls) {
    Log::SetConsole(false);
    enginetest::TempDir data, pictures;
    Platform p = enginetest::HeadlessPlatform(540, 960);
    ASSERT_TRUE(p.render);
    auto store = std::make_unique<MemoryKeyValueStore>();
    // Set before the store moves into the platform, so the game finds the value from its first
    // frame.
    store->SetInt("Tutor_Complete", 1);
    p.store = std::move(store);
    auto device = std::make_unique<FakeDeviceInfo>();
    device->Edit().operatingSystem = "Linux 6.1";
    p.device = std::move(device);
    p.gallery = std::make_unique<DesktopGalleryExport>(pictures.Path());
    auto engine = gametest::ComposedGameEngine(std::move(p), data.Path());
    ASSERT_TRUE(engine->Scenes().LoadNow("GameDressUp")) << engine->Scenes().LastError();
    auto frames = [&engine](int n) {
        for (int i = 0; i < n; ++i) engine->Step(1.f / 60);
    };
    // Runs 30 frames, half a second, so that the last press can take effect, then presses the
    // active button of that name. Inactive ones are passed over, because a screen may hold hidden
    // buttons of the same name. A missing button ends only this lambda; the test itself runs on
    // with the failure noted.
    auto press = [&](const char* name) {
        frames(30);
        Object* found = nullptr;
        for (Button* b : World::Current()->FindObjectsOfType<Button>())
            if (b->GetObject()->Name() == name && b->GetObject()->ActiveInHierarchy()) found = b->GetObject();
        ASSERT_NE(found, nullptr) << name;
        found->GetComponent<Button>()->Press();
    };
    // The order matters: each doll is chosen and confirmed with its own "BtnYes" before the next,
    // and the city comes only after "BtnGo".
    for (const char* name : {"Girl0", "BtnYes", "Boy0", "BtnYes", "BtnGo", "BtnCity0", "BtnOk"}) press(name);
    // One and a half seconds at 60 frames a second, so the screen has time to come to rest before
    // it is taken for comparison.
    frames(90);
    // Taken before the camera button is pressed, since the result popup would otherwise cover part
    // of the screen that the saved picture is measured against.
    const Bitmap screen = engine->GetRenderer().CaptureScreen();
    press("BtnScreenshot");
    engine->GetRenderer().FinishCaptures();
    frames(2);

    const auto files = FilesIn(fs::path(pictures.Path()) / "Dress Up");
    ASSERT_EQ(files.size(), 1u);
    Bitmap picture;
    std::string error;
    ASSERT_TRUE(engine->Facilities().images->Decode(ReadBytes(files[0]), picture, error)) << error;
    // Sizes must agree first, because the checks below read both bitmaps at the same coordinates.
    ASSERT_EQ(picture.width, screen.width);
    ASSERT_EQ(picture.height, screen.height);
    // Rows through the dolls' faces match the screen; the tray's rows and the camera button differ.
    auto rowDiffers = [&](int y) {
        int differing = 0;
        for (int x = 0; x < screen.width; ++x)
            if (std::memcmp(screen.Pixel(x, y), picture.Pixel(x, y), 3) != 0) ++differing;
        // A few odd pixels don't count: at a width of 540 more than 135 of them must differ. Only
        // the first three bytes of each pixel are compared.
        return differing > screen.width / 4;
    };
    // Rows count from the top: at a height of 960 this is row 288, and the tray's row below is
    // 864.
    EXPECT_FALSE(rowDiffers(screen.height * 30 / 100)) << "the couple and the city are in the picture";
    EXPECT_TRUE(rowDiffers(screen.height * 90 / 100)) << "the tray is not";
    // The glow under the doll being dressed is on the screen only: beside the doll's feet, where only the
    // floor is in the picture.
    auto* marker = World::Current()->FindObjectOfType<game::ActiveDollMarker>();
    ASSERT_TRUE(marker && marker->Marked());
    Vec2 min, size;
    ASSERT_TRUE(marker->GetComponent<SpriteRenderer>()->WorldBounds(min, size));
    // The point lies at 92 percent of the glow's width and half its height, near its right end, so
    // that the doll standing in the middle doesn't hide it.
    const Vec2 beside = Camera::Main()->WorldToScreenPoint({min.x + size.x * 0.92f, min.y + size.y / 2});
    // Screen points count upwards from the bottom and bitmap rows downwards from the top, so y is
    // turned over: at a height of 960, y = 100 becomes row 859.
    const int gx = static_cast<int>(beside.x), gy = screen.height - 1 - static_cast<int>(beside.y);
    // Checked before any pixel is read, as a glow partly off the screen would lead outside the
    // bitmap.
    ASSERT_TRUE(gx >= 0 && gx < screen.width && gy >= 0 && gy < screen.height);
    EXPECT_NE(std::memcmp(screen.Pixel(gx, gy), picture.Pixel(gx, gy), 3), 0) << "the glow is not in the picture";
    EXPECT_TRUE(World::Current()->Find("/Canvas/ScreenshotStatus/PopupScreenshot")->ActiveSelf());
    const std::string text =
        World::Current()->Find("/Canvas/ScreenshotStatus/PopupScreenshot/Card/Message")->GetComponent<Text>()->text;
    // The composed game has a localisation, so the sentence stands here with the couple's title
    // filled in, not the bare term name of the small scene.
    EXPECT_EQ(text, "Picture saved! 'Brightvale Couple'");
}
