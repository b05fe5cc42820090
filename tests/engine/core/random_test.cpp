/*
 * Checks a seedable random generator by comparing number sequences and sampling ranges. The tests
 * use fixed seeds, so a failure repeats exactly. Two generators with equal seeds serve as
 * references for one another, which shows both what a draw returns and whether a call consumed
 * one. The global generator is shared state, so its test seeds it before reading.
 */
#include "engine/core/random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace engine {
namespace {

TEST(Random, MatchesPublishedPcg32Sequence) {
    // The PCG32 reference demo (seed 42, stream 54): pins the algorithm on every platform.
    Random random(42, 54);
    const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t value : expected) EXPECT_EQ(random.nextUInt32(), value);
}

// Takes the generator by reference so the caller's state moves on by all 150 draws. Widening a
// float to double is exact, so comparing two results compares the drawn values exactly.
std::vector<double> mixedDraws(Random& random) {
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(random.range(0, 1000));
        out.push_back(random.range(-2.0f, 2.0f));
        out.push_back(random.value());
    }
    return out;
}

TEST(Random, SameSeedSameSequence) {
    Random a;
    Random b;
    a.seed(1234);
    b.seed(1234);
    std::vector<double> first = mixedDraws(a);
    EXPECT_EQ(first, mixedDraws(b));

    a.seed(1234);  // reseeding restarts the sequence
    EXPECT_EQ(first, mixedDraws(a));

    b.seed(1235);
    EXPECT_NE(first, mixedDraws(b));

    // Unseeded generators are deterministic too.
    Random c;
    Random d;
    EXPECT_EQ(c.nextUInt32(), d.nextUInt32());
}

TEST(Random, IntegerRangeStaysInBoundsAndReachesBothEnds) {
    struct Case {
        int min, maxExclusive;
    };
    const Case cases[] = {{0, 10}, {-5, 5}, {0, 14}, {INT_MIN, INT_MAX}, {INT_MAX - 3, INT_MAX}, {-1, 0}};
    Random random(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.maxExclusive << ")");
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            int value = random.range(c.min, c.maxExclusive);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.maxExclusive);
            seen.insert(value);
        }
        // Widened first because INT_MAX - INT_MIN overflows int. Full coverage is asked of the
        // narrow ranges alone, since 5000 draws cannot fill the widest one.
        if (static_cast<long long>(c.maxExclusive) - c.min <= 20) {
            EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.maxExclusive) - c.min);
        }
    }
}

TEST(Random, IntegerRangeIsRoughlyUniform) {
    Random random(5);
    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) ++counts[random.range(0, 6)];
    // 60000 draws over 6 values average 10000 each with a standard deviation near 91, so 500
    // leaves wide room.
    for (int count : counts) EXPECT_NEAR(count, 10000, 500);
}

TEST(Random, DegenerateRangesGiveMinWithoutDrawing) {
    Random random(7);
    Random reference(7);
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(5, 3), 5);
    EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
    // Equal next outputs prove the three calls above left the state alone; one hidden draw would
    // shift the sequence.
    EXPECT_EQ(random.nextUInt32(), reference.nextUInt32());
}

TEST(Random, FloatRangesIncludeTheirBounds) {
    Random random(3);
    // Each extreme starts at the opposite bound, so real draws must pull it across.
    float lowest = 2.0f;
    float highest = -1.0f;
    for (int i = 0; i < 20000; ++i) {
        float unit = random.value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        float value = random.range(-1.0f, 2.0f);
        ASSERT_GE(value, -1.0f);
        ASSERT_LE(value, 2.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        float reversed = random.range(4.0f, 3.0f);
        ASSERT_GE(reversed, 3.0f);
        ASSERT_LE(reversed, 4.0f);
    }
    EXPECT_LT(lowest, -0.99f);
    EXPECT_GT(highest, 1.99f);
}

TEST(Random, GlobalGeneratorIsOneSeedableInstance) {
    EXPECT_EQ(&globalRandom(), &globalRandom());
    globalRandom().seed(2024);
    int first = globalRandom().range(0, 1000000);
    globalRandom().seed(2024);
    EXPECT_EQ(globalRandom().range(0, 1000000), first);
}

}  // namespace
}  // namespace engine
