/*
 * Pins the random generator and the small numeric helpers to known results. The generator keeps
 * one global state: SeedRandom sets it, NextRandom advances it, and RandomUnit and RandomRange
 * take their value from the same sequence, so each generator test seeds before it draws. The
 * helpers are plain functions checked on tables of cases around zero, sign changes and the ends of
 * their ranges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shell/numeric_utils.h"
#include "shell/random.h"

namespace {

TEST(RandomTest, SeedZeroActsAsOneAndFirstValueIs16807)
{
    SeedRandom(0);
    EXPECT_EQ(NextRandom(), 16807);
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 16807);
    EXPECT_EQ(NextRandom(), 282475249);
    EXPECT_EQ(NextRandom(), 1622650073);
}

TEST(RandomTest, MatchesTheMultiplicativeRecurrence)
{
    const std::int32_t seeds[] = {1, 2, 12345, 2147483646, 1043618065};
    for (std::int32_t seed : seeds) {
        SeedRandom(seed);
        std::int64_t state = seed;
        for (int i = 0; i < 2000; ++i) {
            // The product reaches about 3.6e13, so the reference works in 64 bits.
            state = state * 16807 % 2147483647;
            ASSERT_EQ(NextRandom(), state) << "seed " << seed << " step " << i;
        }
    }
}

TEST(RandomTest, SeedsCongruentToZeroDoNotStickTheGenerator)
{
    // A state of 2147483647 would map to itself for good; such seeds start like seed 1.
    for (std::int32_t seed : {std::int32_t {2147483647}, std::int32_t {-2147483647}}) {
        SeedRandom(seed);
        EXPECT_EQ(NextRandom(), 16807) << seed;
        EXPECT_EQ(NextRandom(), 282475249) << seed;
    }
}

TEST(RandomTest, NegativeSeedsGiveTheSequenceOfTheirPositiveResidue)
{
    // -5 acts as 2147483642, and the first value is 2147483647 - 5 * 16807 = 2147399612.
    SeedRandom(-5);
    const std::int32_t first = NextRandom();
    SeedRandom(2147483647 - 5);
    EXPECT_EQ(first, NextRandom());
    EXPECT_GT(first, 0);
}

TEST(RandomTest, UnitAndRangeInBothPrecisions)
{
    SeedRandom(1);
    // No float equals 2147483647; the nearest is 2147483648, hence the other divisor.
    EXPECT_FLOAT_EQ(RandomUnit<float>(), 16807.0f / 2147483648.0f);
    SeedRandom(1);
    EXPECT_DOUBLE_EQ(RandomUnit<double>(), 16807.0 / 2147483647.0);
    // The largest state (2147483646, reached from 739806647) rounds to exactly 1 in single
    // precision and stays below 1 in double precision.
    SeedRandom(739806647);
    EXPECT_EQ(RandomUnit<float>(), 1.0f);
    SeedRandom(739806647);
    EXPECT_LT(RandomUnit<double>(), 1.0);
    SeedRandom(1);
    for (int i = 0; i < 10000; ++i) {
        const double u = RandomUnit<double>();
        ASSERT_GT(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    SeedRandom(1);
    const double expected = -3.0 + (16807.0 / 2147483647.0) * 8.0;
    EXPECT_DOUBLE_EQ(RandomRange<double>(-3.0, 5.0), expected);
}

// The result is held within 1e5 in float and 1e7 in double: 5e-8 would give 2e7 and returns 1e7.
// Zero takes the negative limit, and DivideSafe passes it on for a zero divisor.
TEST(NumericTest, SafeReciprocal)
{
    EXPECT_EQ(SafeReciprocal(0.0f), -100000.0f);
    EXPECT_EQ(SafeReciprocal(0.0), -10000000.0);
    EXPECT_EQ(SafeReciprocal(1e-5f), 100000.0f);
    EXPECT_EQ(SafeReciprocal(-1e-8), -10000000.0);
    EXPECT_EQ(SafeReciprocal(5e-8), 10000000.0);
    EXPECT_EQ(SafeReciprocal(2.0f), 0.5f);
    EXPECT_EQ(SafeReciprocal(2.0), 0.5);
    EXPECT_EQ(SafeReciprocal(-4.0f), -0.25f);
    EXPECT_EQ(DivideSafe(3.0, 2.0), 1.5);
    EXPECT_EQ(DivideSafe(1.0f, 0.0f), -100000.0f);
}

// When the operands differ in sign, the divisor is added to the truncated remainder, even to a
// remainder of 0: -360 mod 360 gives 360, and 30 mod -360 gives -330. A divisor of 0 returns the
// dividend.
TEST(NumericTest, FloorModLooksAtTheDividendsSign)
{
    struct Case {
        double a, b, expected;
    };
    const Case cases[] = {
        {-360, 360, 360}, {-30, 360, 330},  {30, 360, 30},    {-5, 0, -5},
        {725, 360, 5},    {30, -360, -330}, {-30, -360, -30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloorMod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
        EXPECT_EQ(FloorMod(static_cast<float>(c.a), static_cast<float>(c.b)), static_cast<float>(c.expected))
            << c.a << " mod " << c.b;
    }
}

// Zero and negative numbers share the result 0 with 1, so a caller cannot tell them apart by it.
TEST(NumericTest, HighestBitIsTheTopSetBitOfEveryLength)
{
    struct Case {
        std::int32_t n, expected;
    };
    const Case cases[] = {{-7, 0},     {0, 0},        {1, 0},          {2, 1},      {3, 1},
                          {4096, 12},  {4126, 12},    {32767, 14},     {32768, 15}, {65536, 16},
                          {65537, 16}, {1 << 30, 30}, {2147483647, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(HighestBit(c.n), c.expected) << c.n;
    // What the spectral blur needs of it: 2^(HighestBit(m) + 1) exceeds m for every length m.
    for (std::int32_t m = 1; m < 200000; m += 37) {
        ASSERT_GT(std::int64_t {1} << (HighestBit(m) + 1), m) << m;
        ASSERT_LE(std::int64_t {1} << HighestBit(m), m) << m;
    }
}

// Rounds down, gives 0 for a negative number and is expected to stop at 32768, which both 2^30 and
// 2147483647 return. The loop checks the rounding on n below 300000, with the squares in 64 bits.
TEST(NumericTest, IntSqrt)
{
    struct Case {
        std::int32_t n, expected;
    };
    const Case cases[] = {{-4, 0},
                          {0, 0},
                          {1, 1},
                          {3, 1},
                          {4, 4 / 2},
                          {15, 3},
                          {16, 4},
                          {17, 4},
                          {998001, 999},
                          {998000, 998},
                          {1073741823, 32767},
                          {1 << 30, 32768},
                          {2147483647, 32768}};
    for (const Case& c : cases)
        EXPECT_EQ(IntSqrt(c.n), c.expected) << c.n;
    for (std::int32_t n = 0; n < 300000; n += 7) {
        const std::int32_t r = IntSqrt(n);
        ASSERT_LE(std::int64_t {r} * r, n);
        ASSERT_GT(std::int64_t {r + 1} * (r + 1), n);
    }
}

}  // namespace
