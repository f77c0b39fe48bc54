/*
 * Gives each test a fresh engine with its own in-memory store and a temporary data folder; the
 * test then loads a scene and steps time by hand, so the show advances only by the frames asked
 * for.
 */
#pragma once
// The packaged jury show and crowns-and-presents scenes on a headless composed engine, with an ad
// service that counts interstitials.
#include "ads/support/QuietAdsService.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/store/MemoryKeyValueStore.h"
#include "game/support/GameEngine.h"
#include "support/EngineFixture.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>

namespace jurytest {

class CountingAds : public adstest::QuietAdsService {
public:
    int interstitials = 0;
    void ShowInterstitial(ads::Callback) override { ++interstitials; }
};

class PackagedScenes : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::Platform p = enginetest::HeadlessPlatform(540, 960);
        ASSERT_TRUE(p.render);
        p.store = std::make_unique<engine::MemoryKeyValueStore>();
        engineInstance = gametest::ComposedGameEngine(std::move(p), data.Path());
    }
    // Destroys the engine while the ad counter that a show may point to still exists; as the later
    // member, ads would otherwise go first.
    void TearDown() override { engineInstance.reset(); }
    void Load(const char* scene) {
        ASSERT_TRUE(engineInstance->Scenes().LoadNow(scene)) << engineInstance->Scenes().LastError();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engineInstance->Step(1.f / 60);
    }
    // Rounds to the nearest frame: 3.9 seconds becomes 234 steps.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    enginetest::TempDir data;
    std::unique_ptr<engine::Engine> engineInstance;
    CountingAds ads;
};

} // namespace jurytest
