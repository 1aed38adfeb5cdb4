#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "effect_run.h"
#include "shell/pixel_memory.h"
#include "test_memory.h"
#include "trail_geometry.h"
#include "trail_params.h"
#include "trail_render.h"

namespace {

const EffectHooks kTrail {
    TrailRender,
    [](Rect32* affected, const Rect32* filterRect, const void* p) {
        TrailAffected(affected, filterRect, ReadTrailParams(p));
    },
    [](const Rect32* tile, Rect32* in, Rect32* mask, const void* p, int16_t maskMode) {
        TrailNeeded(in, tile, ReadTrailParams(p));
        if (maskMode != 0)
            *mask = *in;
    },
    true,
};

const int16_t kDirections[] = {0, 45, 90, 137, 180, 270, 359};

TrailParams Params(int16_t direction, int16_t edgesOnly, int16_t length = 20, int16_t opacity = 100)
{
    return TrailParams {0, length, opacity, direction, edgesOnly};
}

std::string Name(const TrailParams& p)
{
    return std::to_string(p.direction) + (p.edgesOnly ? " edges" : " box") + " length " +
        std::to_string(p.length);
}

class TrailRenderTest : public ::testing::Test {
protected:
    void SetUp() override { test_memory::Install(); }
    void TearDown() override { EXPECT_EQ(test_memory::LiveBlocks(), 0); }

    HostImage Run(const RunSetup& setup)
    {
        int16_t code = -1;
        HostImage out = RunEffect(kTrail, setup, &code);
        EXPECT_EQ(code, 0);
        return out;
    }
};

// The selection with its soft rim, and the same with a hard edge.
HostImage HardMask(HostImage mask)
{
    for (uint8_t& v : mask.pixels)
        v = v >= 128 ? 255 : 0;
    return mask;
}

TEST_F(TrailRenderTest, TilesEqualOneRenderOfTheWholeArea)
{
    // Edges-only lines blend each partly selected pixel into the colour they carry, so a line
    // running along a feathered rim remembers it for longer than the trail: there a tile's
    // warm-up can differ from the whole render by a few levels. Box sums hold exactly the
    // trail's length, so every selection agrees.
    const HostImage soft = EllipseMask(300, 260, 150, 130, 100, 80);
    const HostImage hard = HardMask(soft);
    struct Mode {
        int16_t imageMode, planes;
    };
    for (const Mode mode : {Mode {3, 3}, Mode {1, 1}, Mode {4, 4}}) {
        const HostImage source = PatternImage(300, 260, mode.planes);
        for (int16_t direction : kDirections)
            for (int16_t edges : {1, 0})
                for (int16_t length : {20, 75}) {
                    const TrailParams p = Params(direction, edges, length, 80);
                    RunSetup setup = MaskedSetup(source, edges ? hard : soft, &p);
                    setup.imageMode = mode.imageMode;
                    setup.tileSize = 0;
                    const HostImage whole = Run(setup);
                    setup.tileSize = 128;
                    const HostImage tiled = Run(setup);
                    EXPECT_EQ(FirstDifference(whole, tiled, Rect32 {0, 0, 260, 300}), "")
                        << Name(p) << ", planes " << mode.planes;
                }
    }
}

// The largest difference of one byte between two images of one size.
int LargestDifference(const HostImage& a, const HostImage& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        largest = std::max(largest, std::abs(a.pixels[i] - b.pixels[i]));
    return largest;
}

TEST_F(TrailRenderTest, EdgesOnlyTilesOverAFeatheredRimStayWithinTheMeasuredBound)
{
    // A line that runs along a partly selected rim never empties its weight, and its colour
    // keeps a decaying memory of what it crossed longer ago than a tile's warm-up reaches (the
    // warm-up is exactly the steps in which a full weight fades). A trail of 1 remembers
    // nothing; one of 100 has forgotten the rim's colours below one level by the time its
    // warm-up ends; in between, tiles and one render differ by the figures measured here.
    const HostImage soft = EllipseMask(300, 260, 150, 130, 100, 80);
    const HostImage source = PatternImage(300, 260, 3);
    struct Bound {
        int16_t length;
        int largest;  // levels
    };
    for (const Bound bound : {Bound {1, 0}, Bound {20, 13}, Bound {100, 0}})
        for (int16_t direction : kDirections) {
            const TrailParams p = Params(direction, 1, bound.length, 80);
            RunSetup setup = MaskedSetup(source, soft, &p);
            setup.tileSize = 0;
            const HostImage whole = Run(setup);
            setup.tileSize = 128;
            const HostImage tiled = Run(setup);
            EXPECT_LE(LargestDifference(whole, tiled), bound.largest)
                << Name(p) << ", " << CountDifferences(whole, tiled) << " pixels differ";
        }
}

TEST_F(TrailRenderTest, BoxTilesAgreeWhereTheBoxReachesAboveTheImage)
{
    // A selection from the image's top row: the first rows' trailing rows lie above the image.
    // Truncated toward zero there, the box of a call starting at the top would hold a row less
    // than that of a call further down.
    const HostImage source = PatternImage(60, 300, 3);
    HostImage mask(60, 300, 1);
    std::fill(mask.pixels.begin(), mask.pixels.end(), 255);
    for (int16_t direction : {270, 300}) {
        const TrailParams p = Params(direction, 0, 20);
        RunSetup setup = MaskedSetup(source, mask, &p);
        setup.tileSize = 0;
        const HostImage whole = Run(setup);
        setup.tileSize = 128;
        EXPECT_EQ(FirstDifference(whole, Run(setup), Rect32 {0, 0, 300, 60}), "") << Name(p);
        int16_t code = -1;
        const Rect32 view {5, 0, 200, 60};
        EXPECT_EQ(FirstDifference(whole, RunPreview(kTrail, setup, view, &code), view), "") << Name(p);
    }
}

TEST_F(TrailRenderTest, PreviewOfAViewEqualsTheFinalRunThere)
{
    const HostImage soft = EllipseMask(300, 260, 150, 130, 100, 80);
    const HostImage hard = HardMask(soft);
    const HostImage source = PatternImage(300, 260, 3);
    const Rect32 views[] = {{30, 40, 130, 170}, {100, 150, 260, 300}, {0, 0, 260, 300}};
    for (int16_t direction : kDirections)
        for (int16_t edges : {1, 0}) {
            const TrailParams p = Params(direction, edges, 30);
            const RunSetup setup = MaskedSetup(source, edges ? hard : soft, &p);
            const HostImage final = Run(setup);
            for (const Rect32& view : views) {
                int16_t code = -1;
                const HostImage preview = RunPreview(kTrail, setup, view, &code);
                ASSERT_EQ(code, 0);
                EXPECT_EQ(FirstDifference(final, preview, view), "") << Name(p) << " view " << view.top;
            }
        }
}

TEST_F(TrailRenderTest, ShiftedImageAndMaskGiveTheShiftedOutput)
{
    const int32_t dx = 37, dy = 21;
    const HostImage mask = EllipseMask(320, 260, 140, 120, 80, 60);
    const HostImage source = PatternImage(320, 260, 3);
    const HostImage shiftedMask = ShiftedImage(mask, dx, dy);
    const HostImage shiftedSource = PatternImage(320, 260, 3, dx, dy);
    for (int16_t direction : kDirections)
        for (int16_t edges : {1, 0}) {
            const TrailParams p = Params(direction, edges);
            RunSetup setup = MaskedSetup(source, mask, &p);
            const HostImage out = Run(setup);
            RunSetup shifted = MaskedSetup(shiftedSource, shiftedMask, &p);
            const HostImage moved = Run(shifted);
            EXPECT_EQ(FirstDifference(out, moved, Rect32 {0, 0, 260 - dy, 320 - dx}, dx, dy), "") << Name(p);
        }
}

TEST_F(TrailRenderTest, WideImagesKeepTheirTrailsBeyondColumn32768)
{
    // 16.16 positions of 32-bit integers would overflow here; the output must move with the image.
    const int32_t shift = 33000;
    const HostImage mask = EllipseMask(300, 60, 150, 30, 40, 20);
    const HostImage source = PatternImage(300, 60, 3);
    HostImage wideMask(shift + 300, 60, 1), wideSource(shift + 300, 60, 3);
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            wideMask.at(x + shift, y)[0] = mask.at(x, y)[0];
            std::copy(source.at(x, y), source.at(x, y) + 3, wideSource.at(x + shift, y));
        }
    for (int16_t direction : {45, 137, 359})
        for (int16_t edges : {1, 0}) {
            const TrailParams p = Params(direction, edges);
            const HostImage out = Run(MaskedSetup(source, mask, &p));
            const HostImage wide = Run(MaskedSetup(wideSource, wideMask, &p));
            EXPECT_EQ(FirstDifference(out, wide, Rect32 {0, 60, 60, 240}, shift, 0), "") << Name(p);
        }
}

// A white disc, fully selected, on black.
struct Disc {
    HostImage source, mask;
    static constexpr int32_t kSide = 200, kCentre = 100, kRadius = 40;
    Disc() : source(kSide, kSide, 3), mask(kSide, kSide, 1)
    {
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                const int32_t dx = x - kCentre, dy = y - kCentre;
                const bool in = dx * dx + dy * dy <= kRadius * kRadius;
                mask.at(x, y)[0] = in ? 255 : 0;
                std::fill(source.at(x, y), source.at(x, y) + 3, in ? 255 : 0);
            }
    }
};

TEST_F(TrailRenderTest, TrailRunsBeyondTheSelectionInItsDirectionOnly)
{
    const Disc disc;
    for (int16_t direction : kDirections)
        for (int16_t edges : {1, 0}) {
            const TrailParams p = Params(direction, edges, 30);
            const HostImage out = Run(MaskedSetup(disc.source, disc.mask, &p));
            const double t = direction * 3.14159265358979 / 180;
            const double ux = std::cos(t), uy = -std::sin(t);  // rows grow downward
            // Ahead of the disc, 10 pixels beyond its edge, the trail brightens the black.
            const int32_t ax = static_cast<int32_t>(std::lround(Disc::kCentre + ux * (Disc::kRadius + 10)));
            const int32_t ay = static_cast<int32_t>(std::lround(Disc::kCentre + uy * (Disc::kRadius + 10)));
            EXPECT_GT(out.at(ax, ay)[0], 40) << Name(p);
            // Every pixel changed outside the disc lies ahead of it, within the trail's length.
            for (int32_t y = 0; y < Disc::kSide; ++y)
                for (int32_t x = 0; x < Disc::kSide; ++x) {
                    if (disc.mask.at(x, y)[0] != 0 || out.at(x, y)[0] == 0)
                        continue;
                    const double along = (x - Disc::kCentre) * ux + (y - Disc::kCentre) * uy;
                    const double across = std::fabs((x - Disc::kCentre) * uy - (y - Disc::kCentre) * ux);
                    // Not behind the disc: at most a pixel's spill past its rear half.
                    const double rear =
                        std::sqrt(std::max(Disc::kRadius * Disc::kRadius - (across - 2) * (across - 2), 0.0));
                    ASSERT_GT(along, -rear - 1) << Name(p) << " at " << x << ", " << y;
                    ASSERT_LE(across, Disc::kRadius + 2) << Name(p) << " at " << x << ", " << y;
                    ASSERT_LE(along,
                              std::sqrt(Disc::kRadius * Disc::kRadius - std::min(across * across, 1600.0)) +
                                  30 + 5)
                        << Name(p) << " at " << x << ", " << y;
                }
        }
}

TEST_F(TrailRenderTest, EdgesTrailFadesLinearlyOverItsLength)
{
    // A fully selected white band over black rows: below it, at 270 degrees, the weight 65280
    // falls by 3450 per row, the band's last row included.
    HostImage source(60, 80, 1), mask(60, 80, 1);
    for (int32_t y = 10; y < 30; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            *source.at(x, y) = 255;
            *mask.at(x, y) = 255;
        }
    for (int16_t opacity : {100, 50}) {
        const TrailParams p = Params(270, 1, 20, opacity);
        const int32_t K = opacity * 258 / 100;  // 258 and 129
        RunSetup setup = MaskedSetup(source, mask, &p);
        setup.imageMode = 1;
        const HostImage out = Run(setup);
        for (int32_t d = 1; d < 25; ++d) {
            const int32_t weight = std::max(65280 - 3450 * d, 0);
            const int32_t a = (weight * K) >> 16;
            EXPECT_EQ(*out.at(30, 29 + d), (255 * a) >> 8) << "opacity " << opacity << ", row " << d;
        }
    }
}

TEST_F(TrailRenderTest, BoxHoldsTheTrailsLengthInRows)
{
    // A white band over black: just beyond it the box holds fewer and fewer of its rows. At 270
    // the box holds 20 rows, at 90 only 19 (the trailing row comes out one short).
    HostImage source(60, 120, 1), mask(60, 120, 1);
    for (int32_t y = 50; y < 70; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            *source.at(x, y) = 255;
            *mask.at(x, y) = 255;
        }
    struct Case {
        int16_t direction;
        int32_t rows;  // in the box
        int32_t firstOutside, towardOutside;
    };
    for (const Case c : {Case {270, 20, 70, 1}, Case {90, 19, 49, -1}}) {
        const TrailParams p = Params(c.direction, 0, 20);
        RunSetup setup = MaskedSetup(source, mask, &p);
        setup.imageMode = 1;
        const HostImage out = Run(setup);
        for (int32_t d = 0; d < c.rows; ++d) {
            const int32_t selected = c.rows - 1 - d;  // band rows still in the box
            const int32_t a = ((256 * selected / 20) * 256) >> 8;
            EXPECT_EQ(*out.at(30, c.firstOutside + c.towardOutside * d), (255 * a) >> 8)
                << c.direction << ", " << d << " rows beyond the band";
        }
        EXPECT_EQ(*out.at(30, 60), 255) << c.direction << ": inside the band the average is white";
    }
}

TEST_F(TrailRenderTest, LongBoxOverWhiteStaysWhite)
{
    // More than 257 fully selected rows of white in the box: the sums need 64 bits.
    HostImage source(8, 700, 3), mask(8, 700, 1);
    std::fill(source.pixels.begin(), source.pixels.end(), 255);
    std::fill(mask.pixels.begin(), mask.pixels.end(), 255);
    const TrailParams p = Params(270, 0, 300);
    const HostImage out = Run(MaskedSetup(source, mask, &p));
    EXPECT_EQ(CountDifferences(out, source), 0);
}

TEST_F(TrailRenderTest, PartlySelectedAreaOfOneColourKeepsIt)
{
    // A line meeting a half-selected area takes the area's own colour: nothing older or black
    // is blended in, on the first output row or any other.
    HostImage source(200, 200, 3), mask(200, 200, 1);
    std::fill(source.pixels.begin(), source.pixels.end(), 200);
    for (int32_t y = 50; y < 150; ++y)
        for (int32_t x = 50; x < 150; ++x)
            *mask.at(x, y) = 128;
    for (int16_t direction : kDirections) {
        const TrailParams p = Params(direction, 1);
        const HostImage out = Run(MaskedSetup(source, mask, &p));
        EXPECT_EQ(CountDifferences(out, source), 0) << Name(p);
    }
}

TEST_F(TrailRenderTest, FullySelectedAreaOfOneColourIsUnchangedAtFullOpacity)
{
    HostImage source(150, 150, 3);
    std::fill(source.pixels.begin(), source.pixels.end(), 90);
    const HostImage mask = EllipseMask(150, 150, 75, 75, 50, 50);
    for (int16_t direction : kDirections)
        for (int16_t length : {1, 2, 20}) {
            const TrailParams p = Params(direction, 1, length);
            const HostImage out = Run(MaskedSetup(source, mask, &p));
            EXPECT_EQ(CountDifferences(out, source), 0) << Name(p);
        }
}

TEST_F(TrailRenderTest, EveryChannelOfAManyChannelImageIsTrailed)
{
    // Twenty planes holding the same picture come out the same in every plane.
    const HostImage grey = PatternImage(160, 140, 1);
    HostImage source(160, 140, 20);
    for (int32_t i = 0; i < 160 * 140; ++i)
        std::fill(source.pixels.begin() + 20 * i, source.pixels.begin() + 20 * i + 20, grey.pixels[i]);
    const HostImage mask = HardMask(EllipseMask(160, 140, 80, 70, 50, 40));
    for (int16_t edges : {1, 0}) {
        const TrailParams p = Params(137, edges);
        RunSetup setup = MaskedSetup(source, mask, &p);
        setup.imageMode = 7;
        const HostImage out = Run(setup);
        EXPECT_GT(CountDifferences(out, source), 500);
        for (int32_t i = 0; i < 160 * 140; ++i)
            for (int k = 1; k < 20; ++k)
                ASSERT_EQ(out.pixels[20 * i + k], out.pixels[20 * i]) << Name(p) << " plane " << k;
    }
}

TEST_F(TrailRenderTest, WhatNoTrailReachesHoldsTheSource)
{
    // The host's destination holds something else before the run: every pixel of the affected
    // area comes out as if it had held the source.
    const HostImage mask = EllipseMask(200, 180, 100, 90, 60, 50);
    const HostImage source = PatternImage(200, 180, 3);
    for (int16_t direction : kDirections)
        for (int16_t edges : {1, 0})
            for (int16_t length : {1, 20}) {
                const TrailParams p = Params(direction, edges, length);
                RunSetup setup = MaskedSetup(source, mask, &p);
                const HostImage expected = Run(setup);
                setup.fillDestination = 7;
                const HostImage out = Run(setup);
                Rect32 affected;
                kTrail.affectedRect(&affected, &setup.filterRect, &p);
                const Rect32 bounds {0, 0, 180, 200};
                IntersectRect32(&affected, &bounds, &affected);
                EXPECT_EQ(FirstDifference(expected, out, affected), "") << Name(p);
            }
}

TEST_F(TrailRenderTest, StopBeforeTheFirstRowWritesNothing)
{
    const HostImage mask = EllipseMask(100, 100, 50, 50, 30, 30);
    const HostImage source = PatternImage(100, 100, 3);
    for (int16_t direction : {0, 90}) {
        const TrailParams p = Params(direction, 1);
        RunSetup setup = MaskedSetup(source, mask, &p);
        setup.abortProc = [] { return static_cast<uint8_t>(1); };
        setup.fillDestination = 3;
        int16_t code = 0;
        const HostImage out = RunEffect(kTrail, setup, &code);
        EXPECT_EQ(code, 5);
        HostImage filling(out.width, out.height, 3);
        std::fill(filling.pixels.begin(), filling.pixels.end(), 3);
        EXPECT_EQ(CountDifferences(out, filling), 0) << "nothing but the filling";
    }
}

TEST_F(TrailRenderTest, OutOfMemoryIsReported)
{
    const HostImage mask = EllipseMask(100, 100, 50, 50, 30, 30);
    const HostImage source = PatternImage(100, 100, 3);
    const TrailParams p = Params(45, 0);
    // The line sums, then the line weights.
    for (auto plan : {+[] { test_memory::FailAfter(0); }, +[] { test_memory::FailAfter(1); }}) {
        RunSetup setup = MaskedSetup(source, mask, &p);
        setup.beforeRender = plan;
        int16_t code = 0;
        RunEffect(kTrail, setup, &code);
        EXPECT_EQ(code, -108);
    }
}

}  // namespace
