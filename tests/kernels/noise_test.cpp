/*
 * Exercises the noise kernel from its seeded tables up to the planes built from them, in single
 * and double precision. The generator and the tables are global state, so a test first seeds the
 * one and fills the other through the fixture's Init; the functions under test then read the
 * tables of their own precision. Expected values are largely rebuilt here from the tables, from a
 * replay of the generator or from Noise2D itself, and many comparisons are exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "kernels/noise.h"
#include "shell/random.h"
#include "shell/result_codes.h"
#include "test_memory.h"

namespace {

// Owns the buffers of a test. One handed to Keep must not be deleted by the test itself, since
// tear-down deletes it before the count of live blocks has to be 0.
class NoiseTest : public ::testing::Test {
protected:
    void SetUp() override { test_memory::Install(); }
    void TearDown() override
    {
        for (PixelBuffer* b : buffers_)
            DeleteBuffer(b);
        // The tables come from the same counted memory, so they must go before the count below can
        // reach zero.
        NoiseFree();
        EXPECT_EQ(test_memory::LiveBlocks(), 0);
    }
    // Seeding has to come first, because the tables are filled from the generator's next values. A
    // failed ASSERT returns from Init alone, not from the calling test.
    template <typename Real> void Init(std::int32_t seed, int detail, Real amplitude = Real(1))
    {
        SeedRandom(seed);
        ASSERT_EQ(NoiseInit<Real>(amplitude, static_cast<std::int16_t>(detail)), 0);
    }
    PixelBuffer* Keep(PixelBuffer* b)
    {
        buffers_.push_back(b);
        return b;
    }
    std::vector<PixelBuffer*> buffers_;
};

// Replays the generator to recompute what NoiseInit drew, so it reseeds the generator and leaves
// it advanced. The amplitude must be the one given to Init.
template <typename Real> void ExpectTablesFromSeed(std::int32_t seed, Real amplitude)
{
    const NoiseTables<Real>& t = CurrentNoiseTables<Real>();
    ASSERT_NE(t.permutation, nullptr);
    std::vector<int> seen(4096, 0);
    for (int i = 0; i < 4096; ++i)
        ++seen[t.permutation[i]];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 4096) << "a permutation of 0 ... 4095";
    // The gradients are the generator's values 4097 to 4360 after the seed.
    SeedRandom(seed);
    // One draw per permutation entry is skipped, since the permutation is shuffled before the
    // gradients are drawn.
    for (int i = 0; i < 4096; ++i)
        NextRandom();
    for (int i = 0; i < kNoiseTableSize; ++i)
        ASSERT_EQ(t.gradients[i], RandomRange<Real>(-amplitude, amplitude)) << i;
}

TEST_F(NoiseTest, TablesComeFromTheSeedInOrder)
{
    Init<float>(1234, 0, 1.0f);
    ExpectTablesFromSeed<float>(1234, 1.0f);
    Init<double>(99, 0, 2.5);
    ExpectTablesFromSeed<double>(99, 2.5);
    // The first swap of seed 1 draws 16807, which picks entry 16807 mod 4096 = 423; the values
    // it places at 0 are not moved again unless a later draw picks 0.
    Init<float>(1, 0);
    std::vector<std::uint16_t> first(CurrentNoiseTables<float>().permutation,
                                     CurrentNoiseTables<float>().permutation + 4096);
    Init<float>(1, 0);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), CurrentNoiseTables<float>().permutation));
    Init<float>(2, 0);
    EXPECT_FALSE(std::equal(first.begin(), first.end(), CurrentNoiseTables<float>().permutation));
}

// The reaches fit 127 * detail / 100 cut to an integer: 50 gives 63.5 and so 63, 1 gives 1.27 and
// so 1.
TEST_F(NoiseTest, StreakOffsetsFollowTheDetail)
{
    struct Case {
        int detail, reach;
    };
    for (const Case c : {Case {0, 0}, Case {50, 63}, Case {100, 127}, Case {1, 1}}) {
        Init<double>(7, c.detail);
        const NoiseTables<double>& t = CurrentNoiseTables<double>();
        const auto [lo, hi] = std::minmax_element(t.offsets, t.offsets + kNoiseTableSize);
        EXPECT_GE(*lo, -c.reach) << c.detail;
        EXPECT_LE(*hi, c.reach) << c.detail;
        // Shows that the offsets spread out instead of bunching near 0. Integer division makes the
        // limits -63 and 63 for reach 127, and 0 and 0 for reach 1, which then demands both -1 and
        // 1. Reach 0 could not meet strict limits.
        if (c.reach > 0) {
            EXPECT_LT(*lo, -c.reach / 2) << c.detail;
            EXPECT_GT(*hi, c.reach / 2) << c.detail;
        }
    }
}

// At a lattice point both fractions are 0, so the slope terms vanish and the other three corners
// get weight 0. What remains is half of one gradient, with no tolerance needed.
TEST_F(NoiseTest, NoiseAtLatticePointsIsHalfTheGradient)
{
    Init<float>(5, 0);
    const NoiseTables<float>& t = CurrentNoiseTables<float>();
    for (int y : {0, 3, -1, -7, 4095}) {
        for (int x : {0, 1, -1, -2, 100, 4100}) {
            EXPECT_EQ(Noise2D<float>(float(x), float(y)), 0.5f * t.gradients[NoiseHash<float>(x, y)])
                << x << "," << y;
        }
    }
    // The lattice repeats every 4096 cells.
    EXPECT_EQ(NoiseHash<float>(17, 5), NoiseHash<float>(17 + 4096, 5 - 4096));
    EXPECT_EQ(Noise2D<float>(3.25f, 1.5f), Noise2D<float>(4099.25f, 1.5f));
}

TEST_F(NoiseTest, NoiseIsContinuousAcrossNegativeCoordinates)
{
    // Rounding a negative coordinate toward zero would blend the wrong cell and jump at -1.
    Init<double>(3, 0);
    double worst = 0;
    for (double y : {-2.3, -0.4, 0.6}) {
        double previous = Noise2D<double>(-3.0, y);
        for (int i = 1; i <= 6000; ++i) {
            const double x = -3.0 + i * 0.001;
            const double v = Noise2D<double>(x, y);
            worst = std::max(worst, std::abs(v - previous));
            previous = v;
        }
    }
    // With gradients within 1, a corner gives at most 2.5 and the blend weight changes at a rate
    // of at most 1.5, so one step moves the value by at most (5 * 1.5 + 1) * 0.001 = 0.0085. A
    // jump between cells has no such bound.
    EXPECT_LT(worst, 0.02);
    // Inside a cell left of the origin the blend uses that cell's corners.
    const NoiseTables<double>& t = CurrentNoiseTables<double>();
    // The cell is found by flooring: -0.25 lies in cell -1 with fraction -0.25 - (-1) = 0.75, and
    // 2.5 in cell 2 with fraction 0.5.
    const double fx = 0.75, fy = 0.5;  // the point (-0.25, 2.5)
    // Takes the offset from the corner itself, which is why the far corners get fx - 1 and fy - 1.
    // It reads two entries past the hash, so the gradient table must extend that far beyond the
    // largest hash.
    auto corner = [&](int cx, int cy, double dx, double dy) {
        const int k = NoiseHash<double>(cx, cy);
        return 0.5 * t.gradients[k] + dx * t.gradients[k + 1] + dy * t.gradients[k + 2];
    };
    // Smoothstep weights: 0.75 gives 0.5625 * 1.5 = 0.84375 and 0.5 gives 0.5, so the corners at x
    // = 0 weigh 0.421875 each and those at x = -1 weigh 0.078125, together 1.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double want = corner(-1, 2, fx, fy) * (1 - sx) * (1 - sy) +
        corner(0, 2, fx - 1, fy) * sx * (1 - sy) + corner(-1, 3, fx, fy - 1) * (1 - sx) * sy +
        corner(0, 3, fx - 1, fy - 1) * sx * sy;
    EXPECT_NEAR(Noise2D<double>(-0.25, 2.5), want, 1e-15);
}

// Field and streak bytes carry signed values: 129 reads as -127, 255 as -1.
int Signed(std::uint8_t b)
{
    return static_cast<std::int8_t>(b);
}

TEST_F(NoiseTest, DirectionFieldHoldsUnitVectorsTurnedByTheTwist)
{
    Init<double>(11, 0);
    // Rect32 lists top, left, bottom, right: 24 rows of 30 pixels.
    const Rect32 r {0, 0, 24, 30};
    PixelBuffer* straight = nullptr;
    PixelBuffer* turned = nullptr;
    ASSERT_EQ(NoiseDirectionField<double>(&straight, &r, 8, 0), 0);
    Keep(straight);
    ASSERT_EQ(NoiseDirectionField<double>(&turned, &r, 8, 90), 0);
    Keep(turned);
    ASSERT_EQ(straight->planes, 2);
    for (std::int32_t y = r.top; y < r.bottom; ++y)
        for (std::int32_t x = r.left; x < r.right; ++x) {
            const int ex = Signed(PixelAt(straight, x, y)[0]), ey = Signed(PixelAt(straight, x, y)[1]);
            // With both components off by 1.5 the length is off by 1.5 * sqrt(2), about 2.12,
            // which the tolerance of 2.2 just admits.
            const double len = std::sqrt(double(ex * ex + ey * ey));
            // Adding one half and truncating toward zero costs a negative component up to 1.5.
            ASSERT_NEAR(len, 127, 2.2) << x << "," << y << " (" << ex << ", " << ey << ")";
            // A quarter turn: (dx, dy) becomes (dy, -dx).
            ASSERT_NEAR(Signed(PixelAt(turned, x, y)[0]), ey, 1) << x << "," << y;
            ASSERT_NEAR(Signed(PixelAt(turned, x, y)[1]), -ex, 1) << x << "," << y;
        }
    // Twist 0 keeps the direction of the noise's gradient (x right, y down).
    const double d = 1.0 / 8;
    // At spacing 8 this pixel sits at (1.625, 1.125) in the lattice. The differences below span
    // two pixels, a factor that cancels when they are divided by their length g.
    const int x = 13, y = 9;
    const double gx = Noise2D<double>((x + 1) * d, y * d) - Noise2D<double>((x - 1) * d, y * d);
    const double gy = Noise2D<double>(x * d, (y + 1) * d) - Noise2D<double>(x * d, (y - 1) * d);
    const double g = std::sqrt(gx * gx + gy * gy);
    EXPECT_NEAR(Signed(PixelAt(straight, x, y)[0]), 127 * gx / g, 1.5);
    EXPECT_NEAR(Signed(PixelAt(straight, x, y)[1]), 127 * gy / g, 1.5);
}

// PixelAt takes image coordinates in both buffers, so the same (x, y) names the same pixel
// whatever corner a buffer has.
TEST_F(NoiseTest, DirectionFieldJoinsAcrossTilesAndTheImageOrigin)
{
    Init<float>(21, 0);
    const Rect32 whole {-6, -6, 40, 40};
    PixelBuffer* big = nullptr;
    ASSERT_EQ(NoiseDirectionField<float>(&big, &whole, 5, 30), 0);
    Keep(big);
    for (Rect32 tile :
         {Rect32 {0, 0, 20, 20}, Rect32 {20, 0, 40, 20}, Rect32 {0, 20, 20, 40}, Rect32 {13, 27, 17, 33}}) {
        PixelBuffer* part = nullptr;
        ASSERT_EQ(NoiseDirectionField<float>(&part, &tile, 5, 30), 0);
        Keep(part);
        for (std::int32_t y = tile.top; y < tile.bottom; ++y)
            for (std::int32_t x = tile.left; x < tile.right; ++x)
                for (int c = 0; c < 2; ++c)
                    ASSERT_EQ(PixelAt(part, x, y)[c], PixelAt(big, x, y)[c])
                        << "tile " << tile.top << "," << tile.left << " pixel " << x << "," << y;
    }
}

TEST_F(NoiseTest, StreakBytesReadTheOffsetTable)
{
    Init<double>(4, 100);
    const Rect32 r {-3, 10, 12, 30};
    PixelBuffer* s = nullptr;
    ASSERT_EQ(NoiseStreakBytes<double>(&s, &r), 0);
    Keep(s);
    const NoiseTables<double>& t = CurrentNoiseTables<double>();
    std::set<int> values;
    for (std::int32_t y = r.top; y < r.bottom; ++y)
        for (std::int32_t x = r.left; x < r.right; ++x) {
            ASSERT_EQ(Signed(PixelAt(s, x, y)[0]), t.offsets[NoiseHash<double>(x, y)]);
            values.insert(Signed(PixelAt(s, x, y)[0]));
        }
    // The comparison above would also hold for a table of equal values; 300 pixels at detail 100
    // must show more than 50 different ones.
    EXPECT_GT(values.size(), 50u);
    Init<double>(4, 0);
    PixelBuffer* flat = nullptr;
    ASSERT_EQ(NoiseStreakBytes<double>(&flat, &r), 0);
    Keep(flat);
    for (std::int32_t y = r.top; y < r.bottom; ++y)
        for (std::int32_t x = r.left; x < r.right; ++x)
            ASSERT_EQ(PixelAt(flat, x, y)[0], 0);
}

TEST_F(NoiseTest, FlawsTouchOnlyTheFlatPartAndStayBelowTheCap)
{
    Init<float>(8, 0);
    const Rect32 r {0, 0, 30, 30};
    // Each call builds a new plane, because the flaws are written in place: 0 left of column 15,
    // and 0.5 from there on, well above the cap of 0.05 used below.
    auto plane = [&]() {
        PixelBuffer* p = Keep(test_memory::NewPlane(r, 1, 4));
        for (std::int32_t y = 0; y < 30; ++y)
            for (std::int32_t x = 0; x < 30; ++x)
                FloatPixelAt(p, x, y)[0] = x < 15 ? 0.0f : 0.5f;
        return p;
    };
    PixelBuffer* none = plane();
    NoiseAddFlaws<float>(none, 1.0f, 4, 0);
    PixelBuffer* flawed = plane();
    // Amount 60 makes the factor amount / 60 equal to 1, so a flat pixel becomes min(0.05 * noise,
    // 0.05). Spacing 4 gives lattice steps of 0.25. Negative noise is not raised to 0.
    NoiseAddFlaws<float>(flawed, 0.05f, 4, 60);
    bool changed = false;
    for (std::int32_t y = 0; y < 30; ++y)
        for (std::int32_t x = 0; x < 30; ++x) {
            const float v = FloatPixelAt(flawed, x, y)[0];
            ASSERT_EQ(FloatPixelAt(none, x, y)[0], x < 15 ? 0.0f : 0.5f);
            if (x >= 15) {
                ASSERT_EQ(v, 0.5f);
            } else {
                ASSERT_LE(v, 0.05f);
                ASSERT_EQ(v, std::min(0.05f * Noise2D<float>(x * 0.25f, y * 0.25f), 0.05f));
                changed |= v != 0.0f;
            }
        }
    EXPECT_TRUE(changed);
}

// Planes of adjacent tiles, each with its own corner, must give every pixel the same flaw: the
// lattice coordinate is the pixel's index times 1 / spacing (a spacing whose reciprocal is not
// exact in binary, and corners far from the origin, where a sum stepped from the corner drifts).
TEST_F(NoiseTest, FlawsDependOnThePixelNotOnThePlaneAroundIt)
{
    Init<float>(30, 0);
    const float d = 1.0f / 30.0f;
    const Rect32 whole {-6, -6, 400, 400};
    const Rect32 tiles[] = {{-6, 122, 140, 262}, {250, 250, 400, 400}, {101, -6, 233, 77}};
    PixelBuffer* reference = Keep(test_memory::NewPlane(whole, 1, 4));
    for (std::int32_t y = whole.top; y < whole.bottom; ++y)
        for (std::int32_t x = whole.left; x < whole.right; ++x)
            FloatPixelAt(reference, x, y)[0] = 0.0f;
    NoiseAddFlaws<float>(reference, 3.0f, 30, 100);
    for (const Rect32& r : tiles) {
        PixelBuffer* tile = Keep(test_memory::NewPlane(r, 1, 4));
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x)
                FloatPixelAt(tile, x, y)[0] = 0.0f;
        NoiseAddFlaws<float>(tile, 3.0f, 30, 100);
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x) {
                // Amount 100 scales the cap by 100 / 60, so the noise is multiplied by about 5 and
                // cut at 3 once it exceeds about 0.6.
                const float expected = std::min(3.0f * (100.0f / 60.0f) * Noise2D<float>(x * d, y * d), 3.0f);
                ASSERT_EQ(FloatPixelAt(tile, x, y)[0], expected) << x << "," << y;
                ASSERT_EQ(FloatPixelAt(reference, x, y)[0], expected) << x << "," << y;
            }
    }
}

TEST_F(NoiseTest, DegenerateRequestsStayDefined)
{
    Init<double>(6, 50);
    // A spacing of 0 or less puts the lattice far from the image; the field is still written.
    for (std::int16_t spacing : {std::int16_t {0}, std::int16_t {-3}}) {
        const Rect32 r {0, 0, 6, 6};
        PixelBuffer* field = nullptr;
        ASSERT_EQ(NoiseDirectionField<double>(&field, &r, spacing, 45), 0);
        Keep(field);
    }
    // Empty rectangles give buffers without pixels.
    for (Rect32 empty : {Rect32 {0, 0, 0, 0}, Rect32 {4, 4, 2, 9}}) {
        PixelBuffer* field = nullptr;
        ASSERT_EQ(NoiseDirectionField<double>(&field, &empty, 8, 0), 0);
        Keep(field);
        // The rectangle {4, 4, 2, 9} has its bottom above its top; the field must have height 0,
        // not -2, and the streaks below width 0, not 5.
        EXPECT_EQ(field->rect.bottom - field->rect.top, 0);
        PixelBuffer* streaks = nullptr;
        ASSERT_EQ(NoiseStreakBytes<double>(&streaks, &empty), 0);
        Keep(streaks);
        EXPECT_EQ(streaks->rect.right - streaks->rect.left, 0);
    }
}

TEST_F(NoiseTest, OutOfMemoryKeepsNothing)
{
    SeedRandom(1);
    test_memory::FailAfter(0);
    EXPECT_EQ(NoiseInit<float>(1.0f, 0), kResultOutOfMemory);
    EXPECT_EQ(CurrentNoiseTables<float>().permutation, nullptr);
    Init<float>(1, 20);
    const int live = test_memory::LiveBlocks();
    const Rect32 r {0, 0, 8, 8};
    // Each turn lets one more allocation succeed, so the failure moves through the call until
    // nothing fails. A failed call must return to the count in live; a successful one adds the 3
    // blocks of the kept field.
    for (int successes = 0; successes < 8; ++successes) {
        PixelBuffer* out = nullptr;
        test_memory::FailAfter(successes);
        const std::int16_t code = NoiseDirectionField<float>(&out, &r, 4, 0);
        test_memory::FailAfter(-1);
        if (code == 0)
            Keep(out);
        else
            EXPECT_EQ(code, kResultOutOfMemory);
        EXPECT_EQ(test_memory::LiveBlocks(), live + (code == 0 ? 3 : 0)) << successes;
        if (code == 0)
            break;
    }
    test_memory::FailAfter(0);
    PixelBuffer* streaks = nullptr;
    EXPECT_EQ(NoiseStreakBytes<float>(&streaks, &r), kResultOutOfMemory);
    test_memory::FailAfter(-1);
    // The 3 blocks belong to the field kept in the loop, so this also shows that the loop reached
    // a success.
    EXPECT_EQ(test_memory::LiveBlocks(), live + 3);
}

}  // namespace
