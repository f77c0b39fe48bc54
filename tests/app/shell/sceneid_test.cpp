/*
 * Pins the number behind one scene identifier to exactly 100.
 */
#include <gtest/gtest.h>

#include "app/shell/SceneId.h"

TEST(SceneIdValues, MatchTheStoredNumbers) { EXPECT_EQ(static_cast<int>(app::SceneId::GameplayTest), 100); }
