/*
 * Runs the swirl effect through the shared effect harness on synthetic images and compares the
 * output with the source, with a second run, or with a slow reference that follows each pixel's
 * walk. kSwirl bundles the effect's entry points for RunEffect and RunPreview, and kRecords
 * supplies the parameter sets that several tests loop over. The fixture installs the test memory
 * layer before each rendering test and expects no live block after it, so failed and cancelled
 * runs are checked for leaks too. The last test needs no rendering and covers the parameter block
 * alone.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "effect_run.h"
#include "kernels/noise.h"
#include "shell/pixel_memory.h"
#include "swirl_params.h"
#include "swirl_render.h"
#include "test_memory.h"

namespace {

// The affected area is the filter rectangle itself, with no margin. The third hook only drops the
// trailing int16_t, which SwirlNeededRects does not take.
const EffectHooks kSwirl {
    SwirlRender,
    [](Rect32* affected, const Rect32* filterRect, const void*) { *affected = *filterRect; },
    [](const Rect32* tile, Rect32* in, Rect32* mask, const void* p, int16_t) {
        SwirlNeededRects(tile, in, mask, p);
    },
    false,
    SwirlBegin,
    SwirlEnd,
};

constexpr int16_t kLab = 9;

// The arguments follow the record's own order, with twist before detail. The leading 0 fills the
// first member, which Name leaves out of its text.
SwirlParams Params(int16_t spacing, int16_t smear, int16_t twist, int16_t detail, int16_t warp,
                   int16_t smooth)
{
    return SwirlParams {0, spacing, smear, twist, detail, warp, smooth};
}

// The default record and some factory presets: Typical, Rings, Fountains, Super Warpo, Smudger.
const SwirlParams kRecords[] = {kSwirlDefaultRecord,         Params(30, 15, 70, 40, 1, 1),
                                Params(40, 9, 90, 60, 1, 1), Params(40, 9, 0, 60, 1, 0),
                                Params(40, 25, 45, 0, 1, 1), Params(40, 15, 45, 10, 0, 1)};

std::string Name(const SwirlParams& p)
{
    return std::to_string(p.whirlpoolSpacing) + ", " + std::to_string(p.smearLength) + ", " +
        std::to_string(p.twist) + ", " + std::to_string(p.streakDetail) + ", " + std::to_string(p.warp) +
        ", " + std::to_string(p.smooth);
}

class SwirlRenderTest : public ::testing::Test {
protected:
    void SetUp() override { test_memory::Install(); }
    void TearDown() override
    {
        // Blocks the noise code still holds would count as live, so they are released before the
        // check.
        NoiseFree();
        EXPECT_EQ(test_memory::LiveBlocks(), 0);
    }
    HostImage Run(const RunSetup& setup)
    {
        // Starting at -1 makes a run that never sets the code fail the check below.
        int16_t code = -1;
        HostImage out = RunEffect(kSwirl, setup, &code);
        EXPECT_EQ(code, 0);
        return out;
    }
};

TEST_F(SwirlRenderTest, TilesEqualOneRenderOfTheWholeArea)
{
    const HostImage mask = EllipseMask(300, 260, 150, 130, 110, 90);
    struct Mode {
        int16_t imageMode, planes;
    };
    // Grey, RGB, CMYK, Lab, and a multichannel image of 7 planes.
    for (const Mode mode : {Mode {1, 1}, Mode {3, 3}, Mode {4, 4}, Mode {kLab, 3}, Mode {7, 7}}) {
        const HostImage source = PatternImage(300, 260, mode.planes);
        for (const SwirlParams& p : kRecords) {
            RunSetup setup = MaskedSetup(source, mask, &p);
            setup.imageMode = mode.imageMode;
            // A tile size of 0 asks for the single render. The ellipse is about 220 by 180 pixels,
            // so tiles of 128 have to cut through it, and walks that cross a seam show any mistake
            // in the rectangles the effect asks for.
            setup.tileSize = 0;
            const HostImage whole = Run(setup);
            setup.tileSize = 128;
            const HostImage tiled = Run(setup);
            // Rect32 lists top, left, bottom, right, so an image 300 wide and 260 high is {0, 0,
            // 260, 300}.
            EXPECT_EQ(FirstDifference(whole, tiled, Rect32 {0, 0, 260, 300}), "")
                << Name(p) << ", mode " << mode.imageMode;
            // Guards the comparison above: two runs that both did nothing would also be equal.
            EXPECT_GT(CountDifferences(whole, source), 1000) << Name(p);
        }
    }
}

TEST_F(SwirlRenderTest, PreviewOfAViewEqualsTheFinalRunThere)
{
    const HostImage mask = EllipseMask(300, 260, 150, 130, 110, 90);
    const HostImage source = PatternImage(300, 260, 3);
    // The first view lies inside the image, with its top at 30 and left at 40. The second runs to
    // the bottom right corner, so its walks also meet the image border.
    const Rect32 views[] = {{30, 40, 130, 170}, {100, 150, 260, 300}};
    for (const SwirlParams& p : kRecords) {
        const RunSetup setup = MaskedSetup(source, mask, &p);
        const HostImage final = Run(setup);
        for (const Rect32& view : views) {
            int16_t code = -1;
            const HostImage preview = RunPreview(kSwirl, setup, view, &code);
            ASSERT_EQ(code, 0);
            EXPECT_EQ(FirstDifference(final, preview, view), "") << Name(p) << " view " << view.top;
        }
    }
}

// The walk of one pixel as the effect describes it, over a field and streaks made for the
// whole image at once.
struct Reference {
    const HostImage& source;
    const PixelBuffer* field;
    const PixelBuffer* streak;
    SwirlParams p;
    int16_t imageMode;

    // Streak bytes are signed: a stored 0xF0 is read as -16 and darkens.
    int Streak(int32_t x, int32_t y) const { return static_cast<int8_t>(*PixelAt(streak, x, y)); }

    // Averages the samples met on a walk through the direction field, forwards and then backwards
    // from (x, y). The start pixel counts once with its streak added once; each later sample adds
    // its streak twice. m is the mask value at the pixel and sets how far the walk goes.
    std::vector<int> Pixel(int32_t x, int32_t y, int m) const
    {
        const int planes = source.planes;
        // In Lab mode the grain goes into plane 0 alone; in the other modes it goes into every
        // plane.
        const int grainPlanes = imageMode == kLab ? 1 : planes;
        std::vector<int> sum(planes);
        for (int k = 0; k < planes; ++k)
            sum[k] = source.at(x, y)[k] + (k < grainPlanes ? Streak(x, y) : 0);
        // The mask scales the smear. With a length of 15, a mask of 255 gives 3825 >> 8 = 14
        // steps, 128 gives 7, and 0 gives none, which leaves just the start pixel and its streak.
        const int c = (p.smearLength * m) >> 8;
        int taken = 1;
        for (int sign : {+1, -1}) {
            // With warp the whole walk of 2c steps goes forwards; without it c steps go each way.
            // Either way at most 2c + 1 samples are averaged.
            const int limit = p.warp ? (sign > 0 ? 2 * c : 0) : c;
            // Positions are fixed point with 128 units to a pixel, so a field byte of 64 moves the
            // walk half a pixel. Both directions restart from the same point.
            int fx = x * 128, fy = y * 128, px = x, py = y;
            for (int j = 0; j < limit; ++j) {
                const int8_t* f = reinterpret_cast<const int8_t*>(PixelAt(field, px, py));
                fx += sign * f[0];
                fy += sign * f[1];
                // The shift rounds down, so a position of -1 becomes pixel -1 and the border test
                // stops it. A division would give 0 and let the walk go on.
                px = fx >> 7;
                py = fy >> 7;
                // The limit is one short of the last column and row because the smooth case reads
                // px + 1 and py + 1. The step that leaves is not counted in taken, and the break
                // ends only this direction.
                if (px < 0 || py < 0 || px >= source.width - 1 || py >= source.height - 1)
                    break;
                ++taken;
                int t;
                if (p.smooth) {
                    const int ax = fx - px * 128, ay = fy - py * 128;
                    // The four bilinear weights add up to 128 * 128 = 16384, which the shift by 14
                    // divides out. With ax = 64 and ay = 0 they are 8192, 8192, 0 and 0, so
                    // neighbours of 100 and 200 give 150.
                    const int w[4] = {(128 - ax) * (128 - ay), ax * (128 - ay), (128 - ax) * ay, ax * ay};
                    const int at[4][2] = {{px, py}, {px + 1, py}, {px, py + 1}, {px + 1, py + 1}};
                    for (int k = 0; k < planes; ++k) {
                        int s = 0;
                        for (int i = 0; i < 4; ++i)
                            s += w[i] * source.at(at[i][0], at[i][1])[k];
                        sum[k] += s >> 14;
                    }
                    int g = 0;
                    for (int i = 0; i < 4; ++i)
                        g += w[i] * Streak(at[i][0], at[i][1]);
                    // Doubling comes after the shift, and the order matters for an exact match: a
                    // blended g of -1 shifts to -1 and gives -2, while doubling first would give
                    // -1.
                    t = 2 * (g >> 14);
                } else {
                    for (int k = 0; k < planes; ++k)
                        sum[k] += source.at(px, py)[k];
                    t = 2 * Streak(px, py);
                }
                for (int k = 0; k < grainPlanes; ++k)
                    sum[k] += t;
            }
        }
        // Clamping waits until after the division, so bright and dark samples can offset each
        // other along the walk. A sum of 4000 over 15 samples is 266 and becomes 255.
        for (int& v : sum)
            v = std::clamp(v / taken, 0, 255);
        return sum;
    }
};

TEST_F(SwirlRenderTest, EveryPixelIsTheAverageAlongItsWalk)
{
    const HostImage mask = EllipseMask(120, 100, 60, 50, 45, 35);
    for (int16_t mode : {int16_t {3}, kLab}) {
        const HostImage source = PatternImage(120, 100, 3);
        for (const SwirlParams& p : kRecords) {
            RunSetup setup = MaskedSetup(source, mask, &p);
            setup.imageMode = mode;
            const HostImage out = Run(setup);
            // The noise is made here outside RunEffect, so the begin and end hooks that kSwirl
            // carries are called by hand around it.
            ASSERT_EQ(SwirlBegin(&p), 0);
            // The field and streaks cover the whole image, not just the filter rectangle, because
            // a walk may leave the selection and read them anywhere up to the border.
            const Rect32 all {0, 0, 100, 120};
            PixelBuffer* field = nullptr;
            PixelBuffer* streak = nullptr;
            ASSERT_EQ(NoiseDirectionField<double>(&field, &all, p.whirlpoolSpacing, p.twist), 0);
            ASSERT_EQ(NoiseStreakBytes<double>(&streak, &all), 0);
            const Reference ref {source, field, streak, p, mode};
            const Rect32 f = setup.filterRect;
            for (int32_t y = f.top; y < f.bottom; ++y)
                for (int32_t x = f.left; x < f.right; ++x) {
                    const std::vector<int> want = ref.Pixel(x, y, mask.at(x, y)[0]);
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(out.at(x, y)[k], want[k])
                            << Name(p) << " mode " << mode << " at " << x << ", " << y;
                }
            DeleteBuffer(field);
            DeleteBuffer(streak);
            SwirlEnd(&p);
        }
    }
}

TEST_F(SwirlRenderTest, UnselectedPixelsTakeOnlyTheirStreak)
{
    // Without grain an unselected pixel keeps the source; the host's masking then keeps it too.
    const HostImage source = PatternImage(160, 120, 3);
    HostImage mask(160, 120, 1);
    // Squares of 10 pixels alternate: (20, 20) gives 2 + 2, even and unselected, while (30, 20)
    // gives 3 + 2 and is selected. Unselected pixels therefore lie right beside smeared ones.
    for (int32_t y = 20; y < 100; ++y)
        for (int32_t x = 20; x < 140; ++x)
            *mask.at(x, y) = (x / 10 + y / 10) % 2 ? 255 : 0;
    // The fourth argument, streak detail, is 0, so a pixel with no walk has nothing added to it.
    const SwirlParams p = Params(30, 12, 45, 0, 0, 1);
    const HostImage out = Run(MaskedSetup(source, mask, &p));
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x)
            if (*mask.at(x, y) == 0) {
                ASSERT_EQ(std::memcmp(out.at(x, y), source.at(x, y), 3), 0) << x << ", " << y;
            }
}

TEST_F(SwirlRenderTest, LabGrainTouchesOnlyTheLightness)
{
    // Each plane is flat, so averaging along a walk cannot change it and any difference must come
    // from the grain.
    HostImage source(100, 80, 3);
    for (int32_t i = 0; i < 100 * 80; ++i) {
        source.pixels[3 * i] = 120;
        source.pixels[3 * i + 1] = 128;
        source.pixels[3 * i + 2] = 90;
    }
    HostImage mask(100, 80, 1);
    std::fill(mask.pixels.begin(), mask.pixels.end(), 255);
    const SwirlParams p = Params(20, 9, 70, 100, 0, 1);
    RunSetup setup = MaskedSetup(source, mask, &p);
    setup.imageMode = kLab;
    const HostImage out = Run(setup);
    bool grain = false;
    for (int32_t i = 0; i < 100 * 80; ++i) {
        grain = grain || out.pixels[3 * i] != 120;
        ASSERT_EQ(out.pixels[3 * i + 1], 128);
        ASSERT_EQ(out.pixels[3 * i + 2], 90);
    }
    // Without this the test would also pass if no grain were drawn at all.
    EXPECT_TRUE(grain);
}

TEST_F(SwirlRenderTest, EveryChannelOfAManyChannelImageIsSmeared)
{
    // Seven planes holding the same picture come out the same in every plane.
    const HostImage grey = PatternImage(140, 120, 1);
    HostImage source(140, 120, 7);
    // Pixels are interleaved, so the seven bytes from 7 * i are one pixel, and each gets the same
    // grey value.
    for (int32_t i = 0; i < 140 * 120; ++i)
        std::fill(source.pixels.begin() + 7 * i, source.pixels.begin() + 7 * i + 7, grey.pixels[i]);
    const HostImage mask = EllipseMask(140, 120, 70, 60, 50, 40);
    for (const SwirlParams& p : kRecords) {
        RunSetup setup = MaskedSetup(source, mask, &p);
        setup.imageMode = 7;
        const HostImage out = Run(setup);
        EXPECT_GT(CountDifferences(out, source), 1000);
        for (int32_t i = 0; i < 140 * 120; ++i)
            for (int k = 1; k < 7; ++k)
                ASSERT_EQ(out.pixels[7 * i + k], out.pixels[7 * i]) << Name(p) << " plane " << k;
    }
}

TEST_F(SwirlRenderTest, DarkPixelsWithNegativeGrainComeOutBlack)
{
    HostImage source(80, 80, 3);
    std::fill(source.pixels.begin(), source.pixels.end(), 2);
    HostImage mask(80, 80, 1);
    std::fill(mask.pixels.begin(), mask.pixels.end(), 255);
    const SwirlParams p = Params(20, 9, 70, 100, 0, 0);
    const HostImage out = Run(MaskedSetup(source, mask, &p));
    // Averages below zero clamp to black; they never wrap to bright values.
    int black = 0, bright = 0;
    // With a source of 2, negative grain pulls many averages below zero. An average of -3 stored
    // without the clamp would be 253 and count as bright.
    for (uint8_t v : out.pixels) {
        black += v == 0;
        bright += v > 250;
    }
    EXPECT_GT(black, 100);
    EXPECT_LT(bright, 10);
}

TEST_F(SwirlRenderTest, TheSpacingSeedsTheWhirlpools)
{
    const HostImage mask = EllipseMask(120, 100, 60, 50, 45, 35);
    const HostImage source = PatternImage(120, 100, 3);
    // The two records differ only in spacing, by a single step.
    const SwirlParams a = Params(30, 9, 70, 60, 0, 1), b = Params(31, 9, 70, 60, 0, 1);
    const HostImage first = Run(MaskedSetup(source, mask, &a));
    // Repeating a run gives the same picture, so nothing random carries over from the run before.
    EXPECT_EQ(CountDifferences(first, Run(MaskedSetup(source, mask, &a))), 0);
    EXPECT_GT(CountDifferences(first, Run(MaskedSetup(source, mask, &b))), 1000);
}

TEST_F(SwirlRenderTest, StopAndOutOfMemory)
{
    const HostImage mask = EllipseMask(100, 100, 50, 50, 30, 30);
    const HostImage source = PatternImage(100, 100, 3);
    RunSetup setup = MaskedSetup(source, mask, &kSwirlDefaultRecord);
    // Asks to stop at every poll. The output must then equal the source, with no partly rendered
    // area left in it.
    setup.abortProc = [] { return static_cast<uint8_t>(1); };
    int16_t code = 0;
    EXPECT_EQ(CountDifferences(RunEffect(kSwirl, setup, &code), source), 0);
    EXPECT_EQ(code, 5);
    // The field, the streak plane (after the field's two blocks and its row table), the sums.
    for (int successes : {0, 1, 2, 3, 4, 5}) {
        // The lambda below captures nothing, so the count reaches it through a static variable.
        static int planned;
        planned = successes;
        RunSetup failing = MaskedSetup(source, mask, &kSwirlDefaultRecord);
        // Failure is armed from the beforeRender hook instead of before RunEffect, so earlier
        // allocations do not use up the count. Each value lets one more allocation succeed, which
        // moves the failure along the render's allocations.
        failing.beforeRender = [] { test_memory::FailAfter(planned); };
        RunEffect(kSwirl, failing, &code);
        EXPECT_EQ(code, -108) << successes;
    }
}

TEST(SwirlParams, CorruptAndShortBlocksAreClamped)
{
    struct Case {
        SwirlParams in, expected;
    };
    // The first record is in range and stays as it is. The others go past the limits: spacing
    // rises to at least 5, smear is held to 3..100, twist to 0..90 and detail to 0..100, while the
    // two switches become 0 or 1, so 9 gives 1 and -1 gives 0.
    const Case cases[] = {
        {{0, 30, 8, 70, 40, 0, 0}, {0, 30, 8, 70, 40, 0, 0}},
        {{0, 2, 200, -5, 101, 3, 9}, {0, 5, 100, 0, 100, 1, 1}},
        {{0, -32768, -1, 32767, -32768, -1, -1}, {0, 5, 3, 90, 0, 0, 0}},
    };
    for (const Case& t : cases) {
        const SwirlParams p = ClampedSwirlParams(&t.in);
        EXPECT_EQ(std::memcmp(&p, &t.expected, sizeof p), 0) << t.in.whirlpoolSpacing;
    }
    // Eight bytes hold the four leading bytes, the spacing and the smear, and nothing after them.
    // The members past the end must come from the default record.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    const int16_t spacing = 77, smear = 50;
    std::memcpy(bytes + 4, &spacing, 2);
    std::memcpy(bytes + 6, &smear, 2);
    const SwirlParams p = ReadSwirlParams(bytes);
    EXPECT_EQ(p.whirlpoolSpacing, 77);
    EXPECT_EQ(p.smearLength, 50);
    EXPECT_EQ(p.twist, kSwirlDefaultRecord.twist);
    EXPECT_EQ(p.smooth, kSwirlDefaultRecord.smooth);
    GlobalUnlock(block);
    GlobalFree(block);

    void* record = nullptr;
    int16_t size = 0;
    ASSERT_EQ(SwirlDefaultParams(&record, &size), 0);
    EXPECT_EQ(size, 16);
    // The comparison skips the first four bytes and covers the six 16-bit settings, 12 of the 16
    // bytes.
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(record) + 4,
                          reinterpret_cast<const uint8_t*>(&kSwirlDefaultRecord) + 4, 12),
              0);
    // The caller owns the record that SwirlDefaultParams hands out.
    BufferFree(record);
}

}  // namespace
