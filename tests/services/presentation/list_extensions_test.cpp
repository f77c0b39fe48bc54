/*
 * Checks the list helpers over vectors, lists, sets and pointers to them, and that the editor log
 * helper stays silent. A null container counts as empty for reading and is ignored when adding.
 * The random pick takes its generator as an argument, so the tests pass one with a fixed seed that
 * counts its draws.
 */
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "services/presentation/ListExtensions.h"
#include "services/presentation/StringXts.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace LX = services::ListExtensions;

namespace {

// Counts the numbers drawn from it.
struct CountingRandom {
    using result_type = uint32_t;
    // min, max and result_type are what the standard library asks of a random generator; the range
    // matches the 32 bits of the mt19937 inside.
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xffffffffu; }
    result_type operator()() {
        ++draws;
        return inner();
    }
    std::mt19937 inner{7};
    int draws = 0;
};

enum class Kind : uint8_t { Unknown, Banner, Interstitial, Reward };

TEST(ListExtensions, IsNullOrEmpty) {
    const std::vector<int> empty, one{1};
    const std::set<std::string> names{"a"};
    const std::vector<int>* missing = nullptr;
    EXPECT_TRUE(LX::IsNullOrEmpty(missing));
    EXPECT_TRUE(LX::IsNullOrEmpty(std::shared_ptr<std::vector<int>>()));
    EXPECT_TRUE(LX::IsNullOrEmpty(empty));
    EXPECT_TRUE(LX::IsNullOrEmpty(&empty));
    EXPECT_FALSE(LX::IsNullOrEmpty(one));
    EXPECT_FALSE(LX::IsNullOrEmpty(&one));
    EXPECT_FALSE(LX::IsNullOrEmpty(names));
}

TEST(ListExtensions, GetRandomItemOfNothingIsTheEmptyValueWithoutADraw) {
    CountingRandom random;
    EXPECT_EQ(LX::GetRandomItem(std::vector<std::string>{}, random), "");
    EXPECT_EQ(LX::GetRandomItem(std::vector<int>{}, random), 0);
    // Neither empty pick may use up a number, or later picks from the same generator would shift.
    EXPECT_EQ(random.draws, 0);
    const std::vector<std::shared_ptr<int>>* missing = nullptr;
    EXPECT_EQ(LX::GetRandomItem(missing), nullptr);
}

TEST(ListExtensions, GetRandomItemReachesEveryElement) {
    CountingRandom random;
    const std::vector<char> letters{'a', 'b', 'c', 'd'};
    // A std::list has no indexing, so this pick must also work by walking iterators.
    const std::list<int> numbers{10, 20, 30};
    std::set<char> seenLetters;
    std::set<int> seenNumbers;
    // 200 picks make a missed element practically impossible if the choice is even, and the fixed
    // seed makes each run the same.
    for (int i = 0; i < 200; ++i) {
        seenLetters.insert(LX::GetRandomItem(letters, random));
        seenNumbers.insert(LX::GetRandomItem(numbers, random));
    }
    EXPECT_EQ(seenLetters, (std::set<char>{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(seenNumbers, (std::set<int>{10, 20, 30}));
    EXPECT_EQ(LX::GetRandomItem(std::vector<int>{5}), 5);
}

TEST(ListExtensions, IsOneOf) {
    EXPECT_TRUE(LX::IsOneOf(Kind::Banner, {Kind::Interstitial, Kind::Banner}));
    EXPECT_FALSE(LX::IsOneOf(Kind::Reward, {Kind::Interstitial, Kind::Banner}));
    EXPECT_TRUE(LX::IsOneOf(Kind::Reward, Kind::Unknown, Kind::Reward));
    EXPECT_FALSE(LX::IsOneOf(Kind::Reward, std::vector<Kind>{}));
    EXPECT_TRUE(LX::IsOneOf(std::string("b"), std::set<std::string>{"a", "b"}));
}

TEST(ListExtensions, AddToListsAndSets) {
    std::vector<int> list{1};
    std::set<std::string> set;
    LX::AddTo(2, list);
    LX::AddTo(std::string("x"), set);
    LX::AddTo(std::string("x"), set);
    std::vector<int>* missing = nullptr;
    LX::AddTo(3, missing);
    LX::AddTo(4, &list);
    // The 3 went to a null list and left no trace, while the 4 arrived through a pointer.
    EXPECT_EQ(list, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(set, (std::set<std::string>{"x"}));
}

TEST(StringXts, LogEditorWritesNothing) {
    // Editor lines are switched on first, so the silence below cannot come from that switch being
    // off.
    engine::Log::SetEditorLinesEnabled(true);
    enginetest::LogCapture log;
    services::StringXts::LogEditor("hello");
    services::StringXts::LogEditor(42, engine::Color::Black());
    EXPECT_TRUE(log.infos.empty());
    EXPECT_TRUE(log.errors.empty());
}

} // namespace
