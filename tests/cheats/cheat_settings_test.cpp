/*
 * Checks how raw settings are filtered: a gesture list becomes a code only as a whole, while a
 * device id list just loses its bad entries.
 */
#include "cheats/CheatSettings.h"

#include <gtest/gtest.h>

namespace cheats {
namespace {

TEST(CheatSettingsTest, CodeIsExactlyTenKnownGestures) {
    const std::vector<std::string> good = {"Up", "Up", "Down", "Down", "Left", "Right", "Left", "Right", "Tap", "Tap"};
    const auto code = CheatSettings::ParseCode(good);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ((*code)[0], SwypeType::Up);
    EXPECT_EQ((*code)[9], SwypeType::Tap);

    auto nine = good;
    nine.pop_back();
    auto unknown = good;
    // None is a SwypeType value too, yet its name is refused inside a code.
    unknown[3] = "None";
    auto eleven = good;
    eleven.emplace_back("Tap");
    for (const auto& bad : {nine, unknown, eleven, std::vector<std::string>{}}) {
        EXPECT_FALSE(CheatSettings::ParseCode(bad).has_value()) << bad.size();
    }
}

TEST(CheatSettingsTest, OnlyWellFormedDeviceIdsAreTrusted) {
    const std::vector<std::string> ids = {"0123456789abcdef0123456789abcdef", "0123456789ABCDEF0123456789ABCDEF",
                                          "0123", "", "0123456789abcdef0123456789abcdeg"};
    // The others fail for upper case, length, emptiness and a final g, which is no hex digit.
    EXPECT_EQ(CheatSettings::ValidDeviceIds(ids), std::vector<std::string>{"0123456789abcdef0123456789abcdef"});
}

} // namespace
} // namespace cheats
