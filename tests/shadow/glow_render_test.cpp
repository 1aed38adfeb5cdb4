/*
 * Renders the glow filter on small synthetic images and checks the pixels against values known in
 * advance or against a second render. A test builds a parameter record with Glow, joins it with a
 * source and a mask in a RunSetup, and passes that to Render, or to RunShadow where the result
 * code matters. The first tests pin down the profiles, the diffuse blur and the opacity
 * arithmetic. The later ones compare tiled, preview, shifted and clamped renders with their plain
 * counterparts, then stop the render or starve it of memory and look for an untouched destination.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "glow_render.h"
#include "kernels/dropoff.h"
#include "shadow_composite.h"
#include "shadow_modules.h"
#include "shadow_params.h"
#include "shadow_test_fixture.h"
#include "shell/filter_record.h"
#include "shell/pixel_memory.h"

namespace {

using GlowRenderTest = ShadowRenderTest;

// Builds a record with full opacity and white unless told otherwise. The enumerations are stored
// as 16-bit numbers, which is why the corrupt records further down can hold values outside them.
GlowParams Glow(int16_t width, GlowDropoff dropoff, int16_t opacity = 100,
                GlowColour colour = GlowColour::kWhite)
{
    return GlowParams {0, width, opacity, static_cast<int16_t>(colour), static_cast<int16_t>(dropoff)};
}

// A grey image of one level and a mask selecting the columns left of `edge`.
struct HalfPlane {
    // Column edge - 1 is the last selected one, so distances in the tests are counted from there
    // and column edge is at distance 1.
    HostImage source;
    HostImage mask;
    HalfPlane(int32_t width, int32_t height, int32_t edge, uint8_t level)
        : source(width, height, 1), mask(width, height, 1)
    {
        std::fill(source.pixels.begin(), source.pixels.end(), level);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < edge; ++x)
                mask.at(x, y)[0] = 255;
    }
};

// White glow on black: a pixel d whole pixels beyond the edge shows the profile at d itself.
TEST_F(GlowRenderTest, EachProfileFadesFromTheEdgeToNothingAtItsWidth)
{
    // Pairs a dropoff setting with the kernel shape whose table it must reproduce.
    struct Case {
        GlowDropoff dropoff;
        DropoffShape shape;
        int16_t width;
    };
    const Case cases[] = {{GlowDropoff::kFat, kDropoffButton, 20},
                          {GlowDropoff::kMedium, kDropoffRounded, 20},
                          {GlowDropoff::kThin, kDropoffMesa, 20},
                          {GlowDropoff::kFat, kDropoffButton, 7},
                          {GlowDropoff::kMedium, kDropoffRounded, 33}};
    const int32_t edge = 60;
    // 80 columns lie beyond the selection, well over the largest width of 33, so the run of zeros
    // after each profile is checked too.
    const HalfPlane scene(140, 12, edge, 0);
    for (const Case& c : cases) {
        const GlowParams params = Glow(c.width, c.dropoff);
        const HostImage out = Render(kGlow, MaskedSetup(scene.source, scene.mask, &params));
        uint8_t* table = nullptr;
        // The expected profile comes from the kernel itself. The table is allocated by this call
        // and released with BufferFree at the end of the pass.
        ASSERT_EQ(MakeDropoffBytes(&table, c.width, c.shape), 0);
        // On black with white at full opacity the output byte equals the table byte. For width 20,
        // distances 1 to 19 read the table and 20 to 80 must be 0.
        for (int32_t d = 1; edge - 1 + d < 140; ++d) {
            const int want = d < c.width ? table[d] : 0;
            ASSERT_EQ(out.at(edge - 1 + d, 6)[0], want)
                << "dropoff " << int(c.dropoff) << " width " << c.width << " at distance " << d;
        }
        EXPECT_EQ(out.at(edge - 1, 6)[0], 0) << "the selection itself keeps its source";
        BufferFree(table);
    }
    // The three profiles keep their characters halfway out.
    auto halfway = [&](GlowDropoff dropoff) {
        // Samples column 69, ten pixels out with width 20.
        const GlowParams params = Glow(20, dropoff);
        return Render(kGlow, MaskedSetup(scene.source, scene.mask, &params)).at(edge - 1 + 10, 6)[0];
    };
    // Strict comparisons: two dropoffs sharing one profile by mistake would fail here.
    EXPECT_GT(halfway(GlowDropoff::kFat), halfway(GlowDropoff::kMedium));
    EXPECT_GT(halfway(GlowDropoff::kMedium), halfway(GlowDropoff::kThin));
}

TEST_F(GlowRenderTest, DiffuseIsTheBlurredSelectionAndEndsWithinItsWidth)
{
    const int32_t edge = 100;
    // Row 100 is further from the top and bottom than the largest width, 40, so the blur there
    // sees nothing but the straight vertical edge.
    const HalfPlane scene(260, 200, edge, 0);
    for (int16_t width : {10, 40}) {  // the direct blur and the one through the transform
        const GlowParams params = Glow(width, GlowDropoff::kDiffuse);
        const HostImage out = Render(kGlow, MaskedSetup(scene.source, scene.mask, &params));
        const uint8_t* row = out.at(0, 100);
        EXPECT_EQ(row[edge - 1], 0) << "selected";
        // A blurred straight edge is about half covered at the boundary, near 127 of 255; the
        // bounds leave room for the shape of the blur.
        EXPECT_GT(row[edge], 90) << width;
        EXPECT_LT(row[edge], 160) << width;
        // Equal neighbours are allowed because rounding to bytes can repeat a value; a rise is
        // not.
        for (int32_t x = edge + 1; x < edge + width; ++x)
            ASSERT_LE(row[x], row[x - 1]) << width << " at " << x;
        // For width 10 this is column 110, eleven pixels from the last selected column.
        EXPECT_EQ(row[edge + width], 0) << "the blur reaches no further than its width";
    }
}

TEST_F(GlowRenderTest, OpacityFactors)
{
    // Profile modes: opacity / 100 exactly, so opacity 100 gives the profile value itself.
    for (int v = 0; v < 256; ++v) {
        const uint8_t value = static_cast<uint8_t>(v);
        ASSERT_EQ(GlowProfileAlpha(0, value, 100), v / 255.0) << v;
        ASSERT_EQ(GlowProfileAlpha(0, value, 50), v / 255.0 * 0.5) << v;
        ASSERT_EQ(GlowProfileAlpha(255, value, 100), 0.0) << v;
    }
    EXPECT_EQ(GlowProfileAlpha(0, 255, 1), 0.01);
    // The diffuse mode's opacity goes through a byte first.
    struct Case {
        int16_t opacity;
        double q;
    };
    // The byte is cut off, not rounded: 1 percent is 2.55 and becomes 2, 50 percent is 127.5 and
    // becomes 127, while 80 percent is exactly 204.
    const Case cases[] = {{100, 1.0}, {1, 2 / 255.0}, {50, 127 / 255.0}, {80, 204 / 255.0}};
    for (const Case& c : cases)
        EXPECT_EQ(QuantisedOpacity(c.opacity), c.q) << c.opacity;
}

TEST_F(GlowRenderTest, WidthOneShowsOnlyOnPartlySelectedPixels)
{
    HostImage source(8, 1, 1);
    std::fill(source.pixels.begin(), source.pixels.end(), 100);
    HostImage mask(8, 1, 1);
    // Falls from fully selected to unselected, with 128 and 127 on either side of the point where
    // a pixel starts to count as selected.
    const uint8_t selection[8] = {255, 255, 200, 128, 127, 0, 0, 0};
    std::memcpy(mask.pixels.data(), selection, 8);
    const GlowParams params = Glow(1, GlowDropoff::kFat);
    RunSetup setup = MaskedSetup(source, mask, &params);
    const HostImage out = Render(kGlow, setup);
    struct Case {
        int32_t x;
        bool glows;
    };
    // 200 and 128 count as selected (distance 0, full profile) and receive (1 - s) of it; 127
    // is unselected, one pixel from the selection, where width 1's profile has ended.
    const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {5, false}, {7, false}};
    // White glow can only raise the source level of 100, so anything above 100 means glow.
    for (const Case& c : cases)
        EXPECT_EQ(out.at(c.x, 0)[0] > 100, c.glows) << c.x << ": " << int(out.at(c.x, 0)[0]);
    // The less selected pixel gets more: 128 leaves 127/255 of the way to white, about 177, and
    // 200 leaves 55/255, about 133.
    EXPECT_GT(out.at(3, 0)[0], out.at(2, 0)[0]);
}

TEST_F(GlowRenderTest, FullySelectedPixelsKeepTheirSourceInEveryModeAndDropoff)
{
    const HostImage mask = EllipseMask(160, 120, 80, 60, 50, 40);
    // The plane count decides the image mode below: 1 is grey, 3 is RGB and 4 is CMYK.
    for (int16_t planes : {1, 3, 4}) {
        const HostImage source = PatternImage(160, 120, planes);
        for (int16_t dropoff = 0; dropoff <= 3; ++dropoff) {
            const GlowParams params = Glow(15, static_cast<GlowDropoff>(dropoff));
            RunSetup setup = MaskedSetup(source, mask, &params);
            setup.imageMode = planes == 1 ? kModeGrayScale : planes == 3 ? kModeRGBColor : kModeCMYKColor;
            const HostImage out = Render(kGlow, setup);
            for (int32_t y = 0; y < 120; ++y)
                for (int32_t x = 0; x < 160; ++x) {
                    // Pixels below 255 are passed over, since a partly selected pixel may receive
                    // glow.
                    if (mask.at(x, y)[0] == 255) {
                        ASSERT_EQ(std::memcmp(out.at(x, y), source.at(x, y), planes), 0) << x << "," << y;
                    }
                }
        }
    }
}

TEST_F(GlowRenderTest, TilesEqualOneRenderForEveryProfile)
{
    // The widths run from 10 to 130. The last exceeds the 128-pixel tile, so a tile's glow can
    // depend on a selection more than one tile away.
    const GlowParams records[] = {kGlowDefaultRecord,
                                  Glow(12, GlowDropoff::kMedium, 60),
                                  Glow(30, GlowDropoff::kThin, 100, GlowColour::kForeground),
                                  Glow(130, GlowDropoff::kFat),
                                  Glow(10, GlowDropoff::kDiffuse, 70),
                                  Glow(40, GlowDropoff::kDiffuse),  // through the transform
                                  Glow(90, GlowDropoff::kDiffuse, 100, GlowColour::kBackground)};
    const HostImage mask = EllipseMask(300, 260, 150, 130, 100, 80);
    for (int16_t mode : {kModeRGBColor, kModeCMYKColor}) {
        const HostImage source = PatternImage(300, 260, mode == kModeRGBColor ? 3 : 4);
        for (const GlowParams& params : records) {
            RunSetup setup = MaskedSetup(source, mask, &params);
            setup.imageMode = mode;
            // Tile size 0 renders the image in one piece, which serves as the reference for both
            // comparisons.
            const HostImage whole = Render(kGlow, setup, 0);
            const HostImage tiled = Render(kGlow, setup, 128);
            // The rectangle is given as top, left, bottom, right, so 260 is the height and 300 the
            // width. An empty string means no difference was found.
            EXPECT_EQ(FirstDifference(whole, tiled, Rect32 {0, 0, 260, 300}), "")
                << "mode " << mode << ", width " << params.width << ", dropoff " << params.dropoff;
            // A preview gets the host's mask over the needed rectangle instead of the saved copy.
            setup.savedMask = false;
            // The setup is rebuilt for each record, so switching off the saved mask does not carry
            // over to the next one.
            const HostImage preview = Render(kGlow, setup, 128);
            EXPECT_EQ(FirstDifference(whole, preview, Rect32 {0, 0, 260, 300}), "")
                << "preview, width " << params.width << ", dropoff " << params.dropoff;
        }
    }
}

TEST_F(GlowRenderTest, ShiftedImageAndMaskGiveTheShiftedOutput)
{
    // Odd shifts, so a result that depended on pixels being aligned to some even step would
    // differ.
    const int32_t dx = 37, dy = 21;
    const HostImage mask = EllipseMask(340, 280, 140, 120, 80, 60);
    const HostImage shiftedMask = EllipseMask(340, 280, 140 + dx, 120 + dy, 80, 60);
    const HostImage source = PatternImage(340, 280, 3);
    const HostImage shiftedSource = PatternImage(340, 280, 3, dx, dy);
    for (int16_t dropoff = 0; dropoff <= 3; ++dropoff) {
        // The glow stays inside the image in both positions. The shifted ellipse is centred at
        // 177, 141; adding 80 and 60 for its size and at most 35 for the glow reaches 292 of 340
        // columns and 236 of 280 rows.
        const GlowParams params = Glow(dropoff == 3 ? 35 : 24, static_cast<GlowDropoff>(dropoff), 90);
        const HostImage out = Render(kGlow, MaskedSetup(source, mask, &params));
        const HostImage shifted = Render(kGlow, MaskedSetup(shiftedSource, shiftedMask, &params));
        // The comparison stops at 259 rows and 303 columns, because pixels beyond that have no
        // shifted partner inside the image.
        EXPECT_EQ(FirstDifference(out, shifted, Rect32 {0, 0, 280 - dy, 340 - dx}, dx, dy), "") << dropoff;
    }
}

TEST_F(GlowRenderTest, ColourTablesTakeEveryPlaneOfAMultichannelImage)
{
    // Twenty planes of 100; the foreground's four bytes colour the first four, the rest glow
    // toward 0; white is 255 in every plane.
    const int16_t planes = 20;
    // Supplies the one-plane mask; its own source is not used, as the image under test has twenty
    // planes.
    HalfPlane scene(80, 4, 30, 0);
    HostImage source(80, 4, planes);
    std::fill(source.pixels.begin(), source.pixels.end(), 100);
    for (GlowColour colour : {GlowColour::kForeground, GlowColour::kWhite}) {
        const GlowParams params = Glow(20, GlowDropoff::kFat, 100, colour);
        RunSetup setup = MaskedSetup(source, scene.mask, &params);
        setup.imageMode = kModeMultichannel;
        const uint8_t fore[4] = {10, 20, 30, 40};
        setup.foreColour = fore;
        const HostImage out = Render(kGlow, setup);
        const uint8_t* p = out.at(30, 2);  // one pixel out: 254 of 255 of the colour
        for (int c = 0; c < planes; ++c) {
            const int want = colour == GlowColour::kWhite ? 255 : c < 4 ? fore[c] : 0;
            // One level of tolerance covers the missing 1/255: from 100 toward 10 the result is
            // about 10.35, and toward 255 about 254.4.
            EXPECT_NEAR(p[c], want, 1) << "plane " << c;
        }
    }
}

TEST_F(GlowRenderTest, CorruptRecordsRenderAsTheirClampedCopyAndStayUnchanged)
{
    const HostImage mask = EllipseMask(120, 100, 60, 50, 35, 30);
    const HostImage source = PatternImage(120, 100, 3);
    // Fields are in the order Glow fills them: a leading 0, width, opacity, colour, dropoff.
    const GlowParams corrupt[] = {{0, 0, 100, 2, 0},      // width 0 used to divide by zero
                                  {0, -5, 50, 1, 3},      // a negative width in the diffuse mode
                                  {0, 32767, -3, 9, -1},  // everything out of range
                                  {0, 1200, 300, -4, 7}};
    for (const GlowParams& bad : corrupt) {
        // Taken before the render, so that the comparison at the end shows whether the render
        // wrote its clamped values back into the caller's record.
        const GlowParams copy = bad;
        const GlowParams clamped = ClampedGlowParams(&bad);
        const HostImage a = Render(kGlow, MaskedSetup(source, mask, &bad));
        const HostImage b = Render(kGlow, MaskedSetup(source, mask, &clamped));
        EXPECT_TRUE(a.pixels == b.pixels) << bad.width;
        EXPECT_EQ(std::memcmp(&copy, &bad, sizeof bad), 0);
    }
    // The smallest width is 1, so a width of 0 is raised to it.
    EXPECT_EQ(ClampedGlowParams(&corrupt[0]).width, 1);
}

// Kept outside the procedure because the abort callback takes no arguments. It is used up by a run
// and must be set again before the next.
int pollsBeforeStop = 0;
uint8_t StopAfterSomePolls()
{
    // With 1, the first poll returns 0 and the second returns 1; later polls keep asking for a
    // stop.
    return pollsBeforeStop-- <= 0 ? 1 : 0;
}

// A stop at once or part way through the render's pass: result 5 and the destination untouched.
TEST_F(GlowRenderTest, AbortProcedureStopsTheRender)
{
    const HostImage source = PatternImage(100, 100, 3);
    const HostImage mask = EllipseMask(100, 100, 50, 50, 40, 40);
    // 0 stops at the first poll. 20 needs the render to poll at least 21 times, so polling less
    // often can make this case finish normally and fail.
    for (int polls : {0, 1, 20}) {
        for (int16_t dropoff = 0; dropoff <= 3; ++dropoff) {
            const GlowParams params = Glow(30, static_cast<GlowDropoff>(dropoff));
            RunSetup setup = MaskedSetup(source, mask, &params);
            // One piece, so no earlier tile can have been written when the stop comes.
            setup.tileSize = 0;
            setup.abortProc = StopAfterSomePolls;
            pollsBeforeStop = polls;
            // Starts at a value that is not an expected result, so a code left unset fails the
            // check.
            int16_t code = -1;
            const HostImage out = RunShadow(kGlow, setup, &code);
            EXPECT_EQ(code, 5) << "dropoff " << dropoff << ", stopped after " << polls << " polls";
            EXPECT_TRUE(out.pixels == source.pixels)
                << "dropoff " << dropoff << ", stopped after " << polls << " polls";
        }
    }
}

TEST_F(GlowRenderTest, OutOfMemoryWritesNothingAndKeepsNothing)
{
    const HostImage source = PatternImage(90, 90, 3);
    const HostImage mask = EllipseMask(90, 90, 45, 45, 30, 30);
    // One profile dropoff and the diffuse one.
    for (int16_t dropoff : {0, 3}) {
        const GlowParams params = Glow(12, static_cast<GlowDropoff>(dropoff));
        int failures = 0;
        // Moves the failing allocation one step later on each pass until the render succeeds, so
        // the failure paths are taken in turn without the test knowing how many allocations there
        // are.
        for (int n = 1; n < 40; ++n) {
            RunSetup setup = MaskedSetup(source, mask, &params);
            setup.tileSize = 0;
            setup.failAllocationAfter = n;
            // Counted afresh on each pass, so a leak is reported for the allocation that caused
            // it. The successful pass is checked as well, before the loop ends.
            const int live = ZtLiveGlobalBlocks();
            int16_t code = -1;
            const HostImage out = RunShadow(kGlow, setup, &code);
            EXPECT_EQ(ZtLiveGlobalBlocks(), live) << "after " << n;
            if (code == 0)
                break;
            ++failures;
            // The failure must be reported as -108, with the destination still equal to the
            // source.
            EXPECT_EQ(code, -108) << n;
            EXPECT_TRUE(out.pixels == source.pixels) << "written before failing, allocation " << n;
        }
        // At least two passes must have failed; otherwise the loop would have ended early and
        // shown little about the failure paths.
        EXPECT_GT(failures, 1) << dropoff;
    }
}

}  // namespace
