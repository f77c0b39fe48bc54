#pragma once
// A headless engine for tests of the SDK stand-ins and what stands on them: a routine host, the
// main-thread executor over the engine's queue, the sandbox stage and a reachability the test
// switches, over the packaged assets with the test's files as an overlay. Frames are stepped at 60 a second; the
// sandbox workers are real threads.
#include "engine/core/Object.h"
#include "engine/platform/testing/FakeReachability.h"
#include "sdk/sandbox/SandboxStage.h"
#include "services/shared/GlobalCoroutinePlayer.h"
#include "services/shared/MainThreadDispatcher.h"
#include "support/EngineFixture.h"

#include <functional>
#include <memory>

namespace enginetest {

class SandboxTest : public EngineTest {
protected:
    // `audio` and `device` may be null.
    void StartSandbox(std::unique_ptr<engine::IAudioDevice> audio = nullptr,
                      std::unique_ptr<engine::IDeviceInfo> device = nullptr) {
        engine::Platform p;
        auto reach = std::make_unique<engine::FakeReachability>();
        reachability = reach.get();
        p.reachability = std::move(reach);
        p.audio = std::move(audio);
        p.device = std::move(device);
        // The packaged assets (the stage's windows are templates) under the test's own files.
        engine::EngineOptions o;
        o.assetsRoot = BV_ASSET_DIR;
        o.overlayRoot = assets.Path();
        o.dataFolder = data.Path();
        o.headless = true;
        engineInstance = std::make_unique<engine::Engine>(o, std::move(p));
        engineInstance->GetWorld().SetActiveScene(std::make_unique<engine::Scene>("Test"));
        host = engine::Object::Create("Host")->AddComponent<services::GlobalCoroutinePlayer>();
        executor = std::make_unique<services::MainThreadDispatcher>();
        stage = sdk::SandboxStage::Of(World());
    }
    void TearDown() override {
        EngineTest::TearDown();
        executor.reset();
    }
    void Offline() { reachability->Set(engine::NetworkReachability::NotReachable); }
    void Online() { reachability->Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork); }
    // Steps frames until `done` holds or `seconds` of frames have passed; whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds * 60)); }

    engine::FakeReachability* reachability = nullptr;
    services::GlobalCoroutinePlayer* host = nullptr;
    std::unique_ptr<services::MainThreadDispatcher> executor;
    sdk::SandboxStage* stage = nullptr;
};

} // namespace enginetest
