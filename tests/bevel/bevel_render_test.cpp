/*
 * Renders synthetic images through the three bevel effects and checks how the outputs relate to
 * one another, with no stored pictures to compare against. Usually an image, a mask and a record
 * go into a RunSetup, RunEffect drives one module's hooks over it, and FirstDifference compares
 * the results, an empty string meaning equal. The result code starts at -1, so a run that never
 * sets it cannot pass for a success, which is 0. Towards the end, BevelBegin and BevelEnd enclose
 * a run whose tiles share work, and live block counts become part of the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bevel_params.h"
#include "bevel_render.h"
#include "effect_run.h"
#include "shell/pixel_memory.h"
#include "win/kernel.h"
#include "zt/kernel_ext.h"

namespace {

// Outer bevel draws outside the selection; Carve and Inner bevel stay inside it.
const EffectHooks kCarve {CarveRender, BevelAffectedRect, BevelNeededRects, false};
const EffectHooks kInner {InnerBevelRender, BevelAffectedRect, BevelNeededRects, false};
const EffectHooks kOuter {OuterBevelRender, OuterBevelAffectedRect, BevelNeededRects, true};

struct NamedModule {
    const char* name;
    const EffectHooks* module;
};
const NamedModule kModules[] = {{"Carve", &kCarve}, {"Inner bevel", &kInner}, {"Outer bevel", &kOuter}};

struct Mode {
    const char* name;
    int16_t imageMode;
    int16_t planes;
};
// The plane count cannot be taken from the mode number: Lab is mode 9 but has three planes. That
// is why both are listed.
const Mode kModes[] = {{"grey", 1, 1}, {"RGB", 3, 3}, {"CMYK", 4, 4}, {"Lab", 9, 3}};

// Fields without an argument keep their defaults, among them direction 135, angle 45 and
// darkenDeep 50. Tests that need other light or darkening set those fields afterwards.
BevelParams Record(int16_t width, int16_t smoothness, int16_t dropoff, int16_t shadowDepth = 50)
{
    BevelParams p = kBevelDefaultRecord;
    p.width = width;
    p.smoothness = smoothness;
    p.dropoff = dropoff;
    p.shadowDepth = shadowDepth;
    return p;
}

TEST(BevelRender, TilesEqualOneRenderOfTheWholeArea)
{
    // Width 120 makes the small tiles at the right and bottom compute their heights directly
    // and the larger ones from a table by squared distance.
    const BevelParams records[] = {kBevelDefaultRecord, Record(45, 10, 0), Record(3, 0, 2, 100),
                                   Record(120, 3, 1)};
    const HostImage mask = EllipseMask(300, 260, 150, 130, 110, 90);
    for (const Mode& mode : kModes) {
        const HostImage source = PatternImage(300, 260, mode.planes);
        for (const NamedModule& m : kModules) {
            for (const BevelParams& params : records) {
                RunSetup setup = MaskedSetup(source, mask, &params);
                setup.imageMode = mode.imageMode;
                int16_t code = -1;
                // A tile size of 0 asks for the whole area in one render. The ellipse is about 220
                // by 180 pixels, so tiles of 128 must cut it both ways and put seams across the
                // slopes.
                setup.tileSize = 0;
                const HostImage whole = RunEffect(*m.module, setup, &code);
                ASSERT_EQ(code, 0);
                setup.tileSize = 128;
                const HostImage tiled = RunEffect(*m.module, setup, &code);
                ASSERT_EQ(code, 0);
                // Rect32 lists top, left, bottom, right, so an image 300 wide and 260 high is {0,
                // 0, 260, 300}. The comparison covers the whole image, including pixels that no
                // tile should have touched.
                EXPECT_EQ(FirstDifference(whole, tiled, Rect32 {0, 0, 260, 300}), "")
                    << m.name << ", " << mode.name << ", width " << params.width;
            }
        }
    }
}

TEST(BevelRender, TilesEqualOneRenderWithoutAMask)
{
    // A rectangular selection, and the whole image (no selection at all).
    const HostImage source = PatternImage(200, 150, 3);
    // In the first area the bevel has image around it on all sides. In the second the selection
    // edge is the image edge, so there are no pixels beyond it to read. Setup.mask stays unset in
    // both.
    const Rect32 areas[] = {{20, 30, 140, 170}, {0, 0, 150, 200}};
    for (const NamedModule& m : kModules) {
        for (const Rect32& area : areas) {
            RunSetup setup;
            setup.source = &source;
            setup.filterRect = area;
            setup.params = &kBevelDefaultRecord;
            int16_t code = -1;
            setup.tileSize = 0;
            const HostImage whole = RunEffect(*m.module, setup, &code);
            ASSERT_EQ(code, 0);
            setup.tileSize = 128;
            const HostImage tiled = RunEffect(*m.module, setup, &code);
            ASSERT_EQ(code, 0);
            EXPECT_EQ(FirstDifference(whole, tiled, Rect32 {0, 0, 150, 200}), "")
                << m.name << " " << area.top;
        }
    }
}

TEST(BevelRender, OuterBevelFromTheNeededMaskEqualsTheSavedWholeMask)
{
    const HostImage mask = EllipseMask(300, 260, 150, 130, 100, 80);
    const HostImage source = PatternImage(300, 260, 3);
    // The margin asked for is width + smoothness + 1, so the two records need 24 and 71 pixels of
    // mask around a tile.
    for (const BevelParams& params : {kBevelDefaultRecord, Record(60, 10, 2)}) {
        RunSetup setup = MaskedSetup(source, mask, &params);
        int16_t code = -1;
        const HostImage saved = RunEffect(kOuter, setup, &code);
        ASSERT_EQ(code, 0);
        // Only this flag changes between the two runs, so a difference can come only from the way
        // the mask reaches the render. A margin that is too narrow would show up here.
        setup.savedMask = false;
        const HostImage needed = RunEffect(kOuter, setup, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(FirstDifference(saved, needed, Rect32 {0, 0, 260, 300}), "") << params.width;
    }
}

TEST(BevelRender, ShiftedImageAndMaskGiveTheShiftedOutput)
{
    const int32_t dx = 37, dy = 21;
    const BevelParams params = Record(24, 5, 1);
    const HostImage mask = EllipseMask(320, 260, 140, 120, 90, 70);
    const HostImage shiftedMask = EllipseMask(320, 260, 140 + dx, 120 + dy, 90, 70);
    const HostImage source = PatternImage(320, 260, 3);
    // The pattern moves with the mask: what the source has at (x, y) the shifted image has at (x +
    // 37, y + 21). Without that, the outputs would differ even where the bevel is right.
    const HostImage shiftedSource = PatternImage(320, 260, 3, dx, dy);
    for (const NamedModule& m : kModules) {
        RunSetup setup = MaskedSetup(source, mask, &params);
        int16_t code = -1;
        const HostImage out = RunEffect(*m.module, setup, &code);
        ASSERT_EQ(code, 0);
        setup.source = &shiftedSource;
        setup.mask = &shiftedMask;
        // The setup still holds the bounds of the unshifted mask, so the filter rectangle has to
        // be taken again along with the image and the mask.
        setup.filterRect = MaskBounds(shiftedMask);
        const HostImage shifted = RunEffect(*m.module, setup, &code);
        // The compared area is cut to 239 rows and 283 columns, so that the shifted positions end
        // at row 259 and column 319, the last ones in the image.
        ASSERT_EQ(code, 0);
        // Everything the bevel reaches lies well inside both images.
        EXPECT_EQ(FirstDifference(out, shifted, Rect32 {0, 0, 260 - dy, 320 - dx}, dx, dy), "") << m.name;
    }
}

// Sum over an area of the first plane's change from the source: positive when the area
// came out brighter.
double Brightening(const HostImage& source, const HostImage& out, const Rect32& area)
{
    // The samples are subtracted as signed numbers, so a darker pixel lowers the sum instead of
    // wrapping round. Right and bottom are exclusive.
    double sum = 0;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            sum += out.at(x, y)[0] - source.at(x, y)[0];
    return sum;
}

TEST(BevelRender, LitFromTheUpperLeftByDefault)
{
    // A flat grey image and a disc: Inner and Outer bevel raise it, Carve sinks it.
    HostImage source(200, 200, 1);
    // Mid grey leaves room both ways: a pixel can rise by 105 or fall by 150 before it reaches the
    // end of the byte range.
    std::fill(source.pixels.begin(), source.pixels.end(), 150);
    const HostImage mask = EllipseMask(200, 200, 100, 100, 60, 60);
    struct Case {
        const char* name;
        const EffectHooks* module;
        int32_t inset;  // where the slopes are: inside (positive) or outside the edge
        bool raised;
    } cases[] = {{"Carve", &kCarve, 8, false},
                 {"Inner bevel", &kInner, 8, true},
                 {"Outer bevel", &kOuter, -8, true}};
    for (const Case& c : cases) {
        RunSetup setup = MaskedSetup(source, mask, &kBevelDefaultRecord);
        setup.imageMode = 1;
        int16_t code = -1;
        const HostImage out = RunEffect(*c.module, setup, &code);
        ASSERT_EQ(code, 0);
        // Small squares on the diagonal through the centre, on the slope at the upper left and
        // at the lower right.
        const int32_t d = static_cast<int32_t>((60 - c.inset) / 1.41421356);
        // With an inset of 8, d is 52 / 1.414 cut to 36, so this square covers 62 to 66 on both
        // axes. Its middle lies about 51 from the centre, within the radius of 60. An inset of -8
        // gives d = 48 and a middle about 68 out, beyond the edge.
        const Rect32 upperLeft {100 - d - 2, 100 - d - 2, 100 - d + 3, 100 - d + 3};
        const Rect32 lowerRight {100 + d - 2, 100 + d - 2, 100 + d + 3, 100 + d + 3};
        const double ul = Brightening(source, out, upperLeft);
        const double lr = Brightening(source, out, lowerRight);
        if (c.raised) {
            // Each square holds 25 pixels, so a gap of 100 in the sums is an average of 4 levels
            // per pixel, more than rounding can produce.
            EXPECT_GT(ul, lr + 100) << c.name;
        } else {
            EXPECT_LT(ul + 100, lr) << c.name;
        }
    }
}

TEST(BevelRender, FlatAreasKeepTheSourceAndCarveDarkensItsFloor)
{
    const HostImage source = PatternImage(260, 220, 3);
    const HostImage mask = EllipseMask(260, 220, 130, 110, 110, 95);
    for (const NamedModule& m : kModules) {
        RunSetup setup = MaskedSetup(source, mask, &kBevelDefaultRecord);
        int16_t code = -1;
        const HostImage out = RunEffect(*m.module, setup, &code);
        ASSERT_EQ(code, 0);
        // The centre lies more than width + smoothness + 1 from the edge.
        for (int32_t y = 90; y < 130; ++y)
            for (int32_t x = 110; x < 150; ++x)
                for (int p = 0; p < 3; ++p) {
                    const int s = source.at(x, y)[p], o = out.at(x, y)[p];
                    if (m.module == &kCarve) {  // the floor at depth 0 is darkened by half
                        // The division drops the half of an odd value, and the render may round
                        // the other way. For s = 101 the expected value is 50, and 49 to 51 pass.
                        ASSERT_NEAR(o, s / 2, 1) << x << "," << y;
                    } else {
                        ASSERT_EQ(o, s) << m.name << " " << x << "," << y;
                    }
                }
        // Carve and Inner bevel change nothing outside the filter rectangle.
        if (m.module != &kOuter) {
            // Rows 0 to 9 lie above the ellipse, whose top is at row 15, and so outside the filter
            // rectangle.
            EXPECT_EQ(FirstDifference(source, out, Rect32 {0, 0, 10, 260}), "") << m.name;
        }
    }
}

TEST(BevelRender, OuterBevelDrawsOnlyWithinItsWidthOutsideTheSelection)
{
    const HostImage source = PatternImage(300, 260, 3);
    const HostImage mask = EllipseMask(300, 260, 150, 130, 80, 60);
    BevelParams params = Record(30, 3, 3);
    RunSetup setup = MaskedSetup(source, mask, &params);
    int16_t code = -1;
    const HostImage out = RunEffect(kOuter, setup, &code);
    ASSERT_EQ(code, 0);
    Rect32 grown = setup.filterRect;
    // The limit is the width alone, 30. Smoothness widens the area that is read but not the area
    // that is drawn, in line with OuterBevelAffectedRect.
    GrowRect32(&grown, 30);
    int changedOutsideFilterRect = 0;
    for (int32_t y = 0; y < 260; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            const bool differs = std::memcmp(source.at(x, y), out.at(x, y), 3) != 0;
            const bool inGrown = y >= grown.top && y < grown.bottom && x >= grown.left && x < grown.right;
            const bool inFilter = y >= setup.filterRect.top && y < setup.filterRect.bottom &&
                x >= setup.filterRect.left && x < setup.filterRect.right;
            if (differs) {
                ASSERT_TRUE(inGrown) << x << "," << y;
            }
            // The filter rectangle also holds corners that lie outside the ellipse, and changes
            // there are not counted. The count at the end keeps a render that draws nothing, or
            // stays inside the rectangle, from passing.
            if (differs && !inFilter)
                ++changedOutsideFilterRect;
        }
    EXPECT_GT(changedOutsideFilterRect, 1000);
}

TEST(BevelRender, CorruptRecordRendersAsItsClampedCopyAndStaysUnchanged)
{
    const HostImage source = PatternImage(160, 140, 4);
    const HostImage mask = EllipseMask(160, 140, 80, 70, 60, 50);
    // The first two records push fields past both ends of their ranges. The all-zero one is legal
    // except for its width, which is raised from 0 to 3.
    const BevelParams corrupt[] = {
        {0x7fffffff, 32767, -32768, 32767, -7, 32767, -32768, -32768, 32767, 32767},
        {-1, -32768, 32767, -32768, 32767, -32768, 32767, 32767, -32768, -32768},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const NamedModule& m : kModules) {
        for (const BevelParams& bad : corrupt) {
            // The render gets a copy, so that the original is still there to show whether a hook
            // wrote to the caller's record.
            BevelParams record = bad;
            const BevelParams clamped = ClampedBevelParams(&bad);
            RunSetup setup;
            setup.source = &source;
            setup.mask = &mask;
            setup.filterRect = MaskBounds(mask);
            setup.imageMode = 4;
            int16_t code = -1;
            setup.params = &record;
            const HostImage fromCorrupt = RunEffect(*m.module, setup, &code);
            ASSERT_EQ(code, 0) << m.name;
            EXPECT_EQ(std::memcmp(&record, &bad, sizeof record), 0) << m.name;
            setup.params = &clamped;
            const HostImage fromClamped = RunEffect(*m.module, setup, &code);
            ASSERT_EQ(code, 0);
            EXPECT_EQ(FirstDifference(fromCorrupt, fromClamped, Rect32 {0, 0, 140, 160}), "") << m.name;
        }
    }
}

TEST(BevelRender, InnerBevelKeepsTheRecordsDropoff)
{
    const HostImage source = PatternImage(100, 100, 3);
    const HostImage mask = EllipseMask(100, 100, 50, 50, 40, 40);
    // Inner bevel swaps shapes 0 and 2 for its own use, as InnerBevelTradesButtonAndMesa shows.
    // The swap must not reach the caller's record: a dropoff of 0 would come back as 2, and the
    // next render with that record would use the other shape.
    for (int16_t dropoff : {0, 1, 2, 3}) {
        BevelParams record = Record(20, 3, dropoff);
        RunSetup setup = MaskedSetup(source, mask, &record);
        int16_t code = -1;
        RunEffect(kInner, setup, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(record.dropoff, dropoff);
    }
}

// Inner bevel lights its plane as a depth; Carve lights the same kind of plane as a height.
// With the light turned round and no darkening, Carve therefore shows what Inner bevel
// does, which tells which profile shape Inner bevel used.
TEST(BevelRender, InnerBevelTradesButtonAndMesa)
{
    const HostImage source = PatternImage(160, 140, 3);
    const HostImage mask = EllipseMask(160, 140, 80, 70, 60, 50);
    // The record is built anew in each call, so nothing carries over between renders. Darkening is
    // set to 0 because Carve would otherwise darken its floor and hide the match.
    auto render = [&](const EffectHooks& module, int16_t dropoff, int16_t direction) {
        BevelParams params = Record(20, 2, dropoff);
        params.direction = direction;
        params.darkenDeep = 0;
        RunSetup setup = MaskedSetup(source, mask, &params);
        int16_t code = -1;
        HostImage out = RunEffect(module, setup, &code);
        EXPECT_EQ(code, 0);
        return out;
    };
    // Pixels whose bytes differ by more than the rounding of a light vector turned round.
    auto farApart = [](const HostImage& a, const HostImage& b) {
        // This counts bytes rather than pixels, so one pixel can add up to three. A difference of
        // exactly 2 still counts as equal.
        int count = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            count += std::abs(a.pixels[i] - b.pixels[i]) > 2;
        return count;
    };
    // Shapes 0 and 2 change places, while 1 and 3 stand for themselves. The directions 135 and 315
    // used below are half a turn apart.
    struct Case {
        int16_t innerDropoff, carveDropoff;
    } cases[] = {{0, 2}, {2, 0}, {1, 1}, {3, 3}};
    for (const Case& c : cases) {
        const HostImage inner = render(kInner, c.innerDropoff, 135);
        EXPECT_LT(farApart(inner, render(kCarve, c.carveDropoff, 315)), 20) << c.innerDropoff;
        // For 1 and 3 the untraded render is the very one just compared, so demanding a large
        // difference would contradict the check above. For 0 and 2 it proves that the trade really
        // happened.
        if (c.carveDropoff != c.innerDropoff) {
            EXPECT_GT(farApart(inner, render(kCarve, c.innerDropoff, 315)), 500) << c.innerDropoff;
        }
    }
}

// A nonzero result asks the render to stop, here at the first poll.
uint8_t StopAtOnce()
{
    return 1;
}

TEST(BevelRender, AbortProcedureStopsTheRender)
{
    const HostImage source = PatternImage(100, 100, 3);
    const HostImage mask = EllipseMask(100, 100, 50, 50, 40, 40);
    BevelParams params = kBevelDefaultRecord;
    params.smoothness = 0;  // the distance pass alone polls
    for (const NamedModule& m : kModules) {
        RunSetup setup = MaskedSetup(source, mask, &params);
        setup.abortProc = StopAtOnce;
        int16_t code = -1;
        RunEffect(*m.module, setup, &code);
        // A stopped run reports 5, which differs from success and from the initial -1, so this
        // also proves that the abort procedure was polled at all.
        EXPECT_EQ(code, 5) << m.name;
    }
}

TEST(BevelRender, HooksRectanglesAndPolicies)
{
    BevelParams params = Record(20, 3, 1);
    const Rect32 filter {10, 20, 110, 220};
    Rect32 affected {};
    BevelAffectedRect(&affected, &filter, &params);
    EXPECT_TRUE(RectEqual(&affected, &filter));
    OuterBevelAffectedRect(&affected, &filter, &params);
    // Width 20 moves each side: 10 - 20 = -10, 20 - 20 = 0, 110 + 20 = 130, 220 + 20 = 240. The
    // hook does not clip to the image, so negative sides are a normal result.
    const Rect32 grown {-10, 0, 130, 240};
    EXPECT_TRUE(RectEqual(&affected, &grown));

    const Rect32 tile {0, 0, 128, 128};
    const Rect32 margin {-24, -24, 152, 152};  // width + smoothness + 1
    Rect32 in {}, maskRect {1, 2, 3, 4};
    // The last argument decides which rectangle gets the margin. With 2 the mask is asked for with
    // 24 pixels around the tile and the source for the tile alone. With 0 the source gets the
    // margin and maskRect must keep what the caller put in it.
    BevelNeededRects(&tile, &in, &maskRect, &params, 2);
    EXPECT_TRUE(RectEqual(&in, &tile));
    EXPECT_TRUE(RectEqual(&maskRect, &margin));
    const Rect32 untouched {1, 2, 3, 4};
    maskRect = untouched;
    BevelNeededRects(&tile, &in, &maskRect, &params, 0);
    EXPECT_TRUE(RectEqual(&in, &margin));
    EXPECT_TRUE(RectEqual(&maskRect, &untouched));

    int16_t drawsOutside = -1, autoMask = -1;
    BevelMaskPolicy(&drawsOutside, &autoMask);
    EXPECT_EQ(drawsOutside, 0);
    EXPECT_EQ(autoMask, 1);
    // Outer bevel gives both answers the other way round, which agrees with the flag that sets
    // kOuter apart from the other two hook sets.
    OuterBevelMaskPolicy(&drawsOutside, &autoMask);
    EXPECT_EQ(drawsOutside, 1);
    EXPECT_EQ(autoMask, 0);
}

TEST(BevelRender, RecordInAShortGlobalBlockReadsNoFurther)
{
    // The first two fields only: the rest of the record lies beyond the block.
    const HGLOBAL block = GlobalAlloc(GHND, 8);
    ASSERT_NE(block, 0);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    const int16_t fields[2] = {33, 90};
    std::memcpy(bytes + 4, fields, sizeof fields);
    const BevelParams p = ReadBevelParams(bytes);
    EXPECT_EQ(p.width, 33);
    EXPECT_EQ(p.shadowDepth, 90);
    EXPECT_EQ(p.smoothness, kBevelDefaultRecord.smoothness);
    EXPECT_EQ(p.darkenDeep, kBevelDefaultRecord.darkenDeep);
    // A record that is not in a global block is read whole.
    const BevelParams stackRecord = Record(44, 4, 3);
    EXPECT_EQ(ReadBevelParams(&stackRecord).width, 44);
    // The pointer is valid only while the block is locked, so the unlock comes after the last read
    // through it. The record p is a separate value and outlives the block.
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST(BevelRender, DefaultParamsBlock)
{
    void* block = nullptr;
    int16_t size = 0;
    ASSERT_EQ(BevelDefaultParams(&block, &size), 0);
    ASSERT_EQ(size, 22);
    // These are the nine two-byte fields from width to darkenDeep in stored order: 18 bytes from
    // offset 4, which end at the reported size of 22. The first field is left out of the
    // comparison.
    const int16_t expected[9] = {20, 50, 3, 1, 80, 50, 135, 45, 50};
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(block) + 4, expected, sizeof expected), 0);
    // The block handed out belongs to the caller, who releases it with BufferFree.
    BufferFree(block);
}

}  // namespace

namespace {

// Inside a run (between Begin and End) the tiles of a row share their heights and each row of
// tiles carries on from the one above; the output is that of each tile's own pass, for every
// filter, at narrow and wide bevels (wider than the image), on the usual and an odd tile grid,
// and End gives back every block the run kept.
TEST(BevelRender, KeptWorkOfARunGivesEachTilesOwnOutput)
{
    const BevelParams records[] = {kBevelDefaultRecord, Record(3, 0, 2, 100), Record(100, 10, 0),
                                   Record(300, 5, 1), Record(600, 3, 2)};
    const HostImage mask = EllipseMask(700, 420, 330, 200, 290, 170);
    const HostImage source = PatternImage(700, 420, 3);
    for (const int32_t tileSize : {128, 77})
        for (const NamedModule& m : kModules) {
            for (const BevelParams& params : records) {
                SCOPED_TRACE(tileSize);
                RunSetup setup = MaskedSetup(source, mask, &params);
                setup.tileSize = tileSize;
                int16_t code = -1;
                // This run happens before BevelBegin, so each tile does its own full pass and
                // gives the reference for the kept run.
                const HostImage own = RunEffect(*m.module, setup, &code);
                ASSERT_EQ(code, 0);
                // Only the balance matters: blocks that are live for other reasons are in both
                // counts and cancel out.
                const int blocks = ZtLiveGlobalBlocks();
                ASSERT_EQ(BevelBegin(&params), 0);
                const HostImage kept = RunEffect(*m.module, setup, &code);
                // End comes before the check of the code, because a failed ASSERT leaves the test
                // at once and would carry the kept work into later tests.
                BevelEnd(&params);
                ASSERT_EQ(code, 0);
                EXPECT_EQ(ZtLiveGlobalBlocks(), blocks) << m.name;
                EXPECT_EQ(FirstDifference(own, kept, Rect32 {0, 0, 420, 700}), "")
                    << m.name << ", width " << params.width << ", smoothness " << params.smoothness;
            }
        }
}

// A stop inside a run: 5, and the kept work is released at once.
TEST(BevelRender, AStopInsideARunReleasesTheKeptWork)
{
    const HostImage source = PatternImage(400, 300, 3);
    const HostImage mask = EllipseMask(400, 300, 200, 150, 150, 120);
    BevelParams params = kBevelDefaultRecord;
    for (const NamedModule& m : kModules) {
        RunSetup setup = MaskedSetup(source, mask, &params);
        setup.abortProc = StopAtOnce;
        const int blocks = ZtLiveGlobalBlocks();
        ASSERT_EQ(BevelBegin(&params), 0);
        int16_t code = -1;
        RunEffect(*m.module, setup, &code);
        EXPECT_EQ(code, 5) << m.name;
        // The count is taken before BevelEnd, so the stopped render itself must have released the
        // blocks. BevelEnd then has to cope with a run that holds nothing any more.
        EXPECT_EQ(ZtLiveGlobalBlocks(), blocks) << m.name;
        BevelEnd(&params);
    }
}

}  // namespace
