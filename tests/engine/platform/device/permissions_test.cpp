/*
 * Checks how permission requests are answered. The desktop version grants at once, inside the
 * call, while the fake holds each request until the test answers it, so code under test can be
 * observed while it waits.
 */
#include "engine/platform/desktop/DesktopPermissions.h"
#include "engine/platform/testing/FakePermissions.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

TEST(DesktopPermissions, EverythingGrantedAtOnce) {
    engine::DesktopPermissions permissions;
    EXPECT_TRUE(permissions.Has(kStorage));
    std::vector<bool> answers;
    permissions.Request(kStorage, [&](bool granted) { answers.push_back(granted); });
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST(FakePermissions, RequestWaitsForTheAnswer) {
    engine::FakePermissions permissions;
    EXPECT_FALSE(permissions.Has(kStorage));
    std::vector<bool> answers;
    permissions.Request(kStorage, [&](bool granted) { answers.push_back(granted); });
    // A second request for the same permission is queued beside the first, and one answer later
    // serves both.
    permissions.Request(kStorage, [&](bool granted) { answers.push_back(granted); });
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(permissions.Pending(kStorage), 2u);
    // Answers go by permission name: nobody asked for this one, so none is served and the two
    // above keep waiting.
    EXPECT_EQ(permissions.Answer("android.permission.CAMERA", true), 0u);

    EXPECT_EQ(permissions.Answer(kStorage, false), 2u);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_FALSE(permissions.Has(kStorage));

    // Asking again from inside the answer waits for the next one.
    permissions.Request(kStorage, [&](bool granted) {
        answers.push_back(granted);
        // Queued while the answer is being delivered, so that delivery must not pick it up, or it
        // would be answered twice over by one call.
        permissions.Request(kStorage, [&](bool again) { answers.push_back(again); });
    });
    EXPECT_EQ(permissions.Answer(kStorage, true), 1u);
    EXPECT_TRUE(permissions.Has(kStorage));
    EXPECT_EQ(permissions.Pending(kStorage), 1u);
    EXPECT_EQ(answers.size(), 3u);
    // Two at first, one after the refusal and one from inside the callback; answered requests stay
    // in the record.
    EXPECT_EQ(permissions.Requested().size(), 4u);

    permissions.SetGranted(kStorage, false);
    EXPECT_FALSE(permissions.Has(kStorage));
}

} // namespace
