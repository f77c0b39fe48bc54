/*
 * Checks how CanvasInfo finds the CanvasScaler above a component and turns its settings into
 * factors between screen pixels and canvas units. The fixture fixes the screen at 1000 x 1000 and
 * the reference at 1080 x 1920, so width and height give clearly different factors. Init has to
 * succeed before a factor is read; both a missing scaler and a read without Init raise errors.
 */
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/presentation/CanvasInfo.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using engine::CanvasScaler;
using engine::ScaleMode;
using engine::ScreenMatchMode;
using services::CanvasInfo;

namespace {

// A scaler at the top, the component that asks two levels below it.
class CanvasInfoTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine().SetScreenSize({1000, 1000});
        root = engine::Object::Create("Canvas");
        scaler = root->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        auto* panel = engine::Object::Create("Panel", root);
        asker = engine::Object::Create("Button", panel)->AddComponent<engine::RectTransform>();
    }
    engine::Object* root = nullptr;
    CanvasScaler* scaler = nullptr;
    engine::Component* asker = nullptr;
};

// Returns the message of the exception f throws, or an empty string when it throws none, so a call
// that wrongly succeeds fails the comparison with the expected text.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST_F(CanvasInfoTest, InitTakesTheScalerAboveEvenWhenInactive) {
    // Switches off the whole branch, asker included, so a search that skips inactive objects would
    // miss the scaler.
    root->SetActive(false);
    CanvasInfo info;
    EXPECT_FALSE(info.IsInited());
    info.Init(*asker);
    EXPECT_TRUE(info.IsInited());
    EXPECT_EQ(info.canScl.Get(), scaler);
}

TEST_F(CanvasInfoTest, InitWithoutAScalerRaisesItsError) {
    auto* lone = engine::Object::Create("Lone")->AddComponent<engine::RectTransform>();
    CanvasInfo info;
    EXPECT_EQ(ErrorOf([&] { info.Init(*lone); }), "You must have CanvasScaler in up of hierarchy!");
    EXPECT_FALSE(info.IsInited());
    EXPECT_THROW((void)info.pixels2canvas(), std::logic_error) << "used before Init: an error, not a crash";
}

TEST_F(CanvasInfoTest, ConvertsByTheScalerMode) {
    // Screen 1000 x 1000 against a reference of 1080 x 1920.
    const struct {
        const char* name;
        ScaleMode mode;
        ScreenMatchMode match;
        float factor;
        float pixels2canvas;
        float canvas2pixels; // NAN: raises its error
    } cases[] = {
        {"match width", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, 1.08f, 1000 / 1080.f},
        {"match height", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, 1.92f, 1000 / 1920.f},
        {"match 0.4 reads as width", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.4f, 1.08f,
         NAN},
        {"match 0.5 reads as height", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.92f,
         NAN},
        {"expand fits the taller side", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0.5f, 1.92f,
         1000 / 1920.f},
        {"shrink fits the wider side", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0.5f, 1.08f,
         1000 / 1080.f},
        {"constant pixel size", ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 0, 0},
    };
    // By width the factor is 1080 / 1000 = 1.08, by height 1920 / 1000 = 1.92, and canvas2pixels
    // is the inverse. With MatchWidthOrHeight the inverse exists for a factor of 0 or 1, while 0.4
    // and 0.5 raise the error. Expand and Shrink ignore the factor, so their 0.5 does not raise
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scaler->uiScaleMode = c.mode;
        scaler->screenMatchMode = c.match;
        scaler->matchWidthOrHeight = c.factor;
        CanvasInfo info;
        // A fresh CanvasInfo is initialised after the scaler is changed, so no case leans on
        // values from the one before.
        info.Init(*asker);
        EXPECT_NEAR(info.pixels2canvas(), c.pixels2canvas, 1e-5);
        // NaN compares unequal even to itself, so the marker needs isnan.
        if (std::isnan(c.canvas2pixels))
            EXPECT_EQ(ErrorOf([&] { (void)info.canvas2pixels(); }),
                      "Code an improved formule for CanvasInfo.canvas2pixels.");
        else
            EXPECT_NEAR(info.canvas2pixels(), c.canvas2pixels, 1e-5);
    }
}

} // namespace
