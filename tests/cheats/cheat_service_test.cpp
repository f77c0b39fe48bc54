/*
 * Checks who may switch the cheats on and whether that lasts over a restart. The service tests
 * work on one in-memory store per test, and each Run puts a new service over it, so a later Run
 * sees what an earlier one stored. The last test uses no service: it feeds taps to the button and
 * counts the calls of its callback.
 */
#include "cheats/CheatBtnForTrustedDevice.h"
#include "cheats/CheatService.h"
#include "engine/platform/store/MemoryKeyValueStore.h"

#include <gtest/gtest.h>
#include <memory>

namespace cheats {
namespace {

const std::string kTrusted = "0123456789abcdef0123456789abcdef";
const std::string kOther = "ffffffffffffffffffffffffffffffff";

class CheatServiceTest : public ::testing::Test {
protected:
    // One run of the app over the same store: a restart is a new service.
    std::unique_ptr<CheatService> Run(const std::optional<std::string>& deviceId, bool debugBuild = false) {
        // Only kTrusted is on the trusted list, so kOther acts as a foreign device. Start is given
        // the device id before any test reads the state.
        auto service = std::make_unique<CheatService>(store, std::vector<std::string>{kTrusted}, debugBuild);
        service->Start(deviceId);
        return service;
    }
    engine::MemoryKeyValueStore store;
};

TEST_F(CheatServiceTest, StoredKeySurvivesARestartOnlyOnATrustedDevice) {
    struct Case {
        const char* name;
        std::optional<std::string> deviceId;
        bool debugBuild;
        bool onAfterRestart;
    };
    const Case cases[] = {
        {"trusted", kTrusted, false, true},
        {"untrusted", kOther, false, false},
        {"unreadable id", std::nullopt, false, false},
        {"debug build is always on", kOther, true, true},
    };
    for (const auto& c : cases) {
        // Without this, the key left by one case would leak into the next.
        store.DeleteAll();
        auto first = Run(c.deviceId, c.debugBuild);
        first->Enable();
        // Enable stores 1 even on an untrusted device. The refusal comes at the next start: in the
        // untrusted row the second service is off and the key reads 0 again.
        EXPECT_EQ(store.GetInt(CheatService::CHEAT_SERVICE_PREFS_KEY), 1) << c.name;
        auto second = Run(c.deviceId, c.debugBuild);
        EXPECT_EQ(second->IsEnabled(), c.onAfterRestart) << c.name;
        EXPECT_EQ(store.GetInt(CheatService::CHEAT_SERVICE_PREFS_KEY), c.onAfterRestart ? 1 : 0) << c.name;
    }
}

TEST_F(CheatServiceTest, ToggleFlipsStateAndStoredKey) {
    auto service = Run(kTrusted);
    EXPECT_FALSE(service->IsEnabled());
    service->Toggle();
    EXPECT_TRUE(service->IsEnabled());
    EXPECT_EQ(store.GetInt(CheatService::CHEAT_SERVICE_PREFS_KEY), 1);
    service->Toggle();
    EXPECT_FALSE(service->IsEnabled());
    EXPECT_EQ(store.GetInt(CheatService::CHEAT_SERVICE_PREFS_KEY), 0);
}

TEST_F(CheatServiceTest, GestureCodeOpensAReleaseBuildOnlyOnATrustedDevice) {
    auto untrusted = Run(kOther);
    untrusted->ToggleByCode();
    EXPECT_FALSE(untrusted->IsEnabled());
    auto trusted = Run(kTrusted);
    trusted->ToggleByCode();
    EXPECT_TRUE(trusted->IsEnabled());
    auto debug = Run(kOther, true);
    debug->ToggleByCode();
    EXPECT_FALSE(debug->IsEnabled()); // on from the start in a debug build; the code switches it off
}

TEST(CheatBtnForTrustedDeviceTest, EverySixthTapTogglesOnlyWhenSupported) {
    int toggles = 0;
    CheatBtnForTrustedDevice trusted(true, [&] { ++toggles; });
    // Taps 6, 12 and 18 return true, which makes three toggles; the count starts over after each.
    for (int tap = 1; tap <= 18; ++tap) {
        EXPECT_EQ(trusted.OnClick(), tap % 6 == 0) << tap;
    }
    EXPECT_EQ(toggles, 3);
    CheatBtnForTrustedDevice untrusted(false, [&] { ++toggles; });
    for (int tap = 1; tap <= 12; ++tap) {
        EXPECT_FALSE(untrusted.OnClick());
    }
    // Both buttons share the counter, so twelve taps on the unsupported one, enough for two
    // toggles, added nothing.
    EXPECT_EQ(toggles, 3);
}

} // namespace
} // namespace cheats
