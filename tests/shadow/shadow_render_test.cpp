/*
 * Renders drop shadows, cutouts and a few glows on small synthetic images and checks the pixels
 * against values worked out by hand or against a second render that must agree. A test fills a
 * parameter record, joins it to a source and a mask through MaskedSetup, adjusts the setup and
 * passes it to Render, or to RunShadow where the result code matters. The setup refers to the
 * record and the colour arrays by pointer, so they must live until the render is done. The
 * CastShadowTest cases run under the fixture's count of global blocks, so a render that leaves one
 * behind fails its test; the compositor's own test at the end calls it directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "shadow_composite.h"
#include "shadow_modules.h"
#include "shadow_params.h"
#include "shadow_render.h"
#include "shadow_test_fixture.h"
#include "shell/filter_record.h"

namespace {

using CastShadowTest = ShadowRenderTest;

DropShadowParams Drop(int16_t x, int16_t y, int16_t blur, int16_t opacity = 100,
                      ShadowColour colour = ShadowColour::kBlack)
{
    return DropShadowParams {0, x, y, blur, opacity, static_cast<int16_t>(colour)};
}
// The fill comes before the opacity in the arguments but last in the record. The fields are all
// 16-bit numbers, so the compiler would not notice two of them swapped in the braces.
CutoutParams Cut(int16_t x, int16_t y, int16_t blur, FillColour fill, int16_t opacity = 100,
                 ShadowColour colour = ShadowColour::kBlack)
{
    return CutoutParams {0, x, y, blur, opacity, static_cast<int16_t>(colour), static_cast<int16_t>(fill)};
}

HostImage Flat(int32_t w, int32_t h, int16_t planes, uint8_t level)
{
    HostImage image(w, h, planes);
    std::fill(image.pixels.begin(), image.pixels.end(), level);
    return image;
}

// The rectangle is ordered top, left, bottom, right, and its bottom and right are excluded: {30,
// 40, 70, 90} selects rows 30 to 69 and columns 40 to 89.
HostImage SquareMask(int32_t w, int32_t h, const Rect32& square)
{
    HostImage mask(w, h, 1);
    for (int32_t y = square.top; y < square.bottom; ++y)
        for (int32_t x = square.left; x < square.right; ++x)
            mask.at(x, y)[0] = 255;
    return mask;
}

// Uses the same half-open bounds as SquareMask, so the expected shapes match the masks to the
// pixel.
bool Inside(const Rect32& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Blur 0: the shadow is the selection's own hard edge, moved, shown outside the selection only;
// offsets may move it partly or wholly out of the image.
TEST_F(CastShadowTest, DropShadowWithoutBlurIsTheMovedMask)
{
    const Rect32 square {30, 40, 70, 90};
    const HostImage mask = SquareMask(160, 120, square);
    const HostImage source = Flat(160, 120, 1, 200);
    struct Case {
        int16_t x, y;
    };
    // Offset 10, 8 moves the square to columns 50 to 99 and rows 38 to 77, of which columns 90 to
    // 99 and rows 70 to 77 show. Offset 0, 0 hides the shadow wholly behind the selection, 100,
    // -50 cuts it at the right and top borders, and the offsets of 600 take it out of the image,
    // so nothing may change.
    const Case cases[] = {{10, 8}, {-15, 20}, {0, 0}, {100, -50}, {600, 600}, {-600, 0}, {0, -600}};
    for (const Case& c : cases) {
        const DropShadowParams params = Drop(c.x, c.y, 0);
        const HostImage out = Render(kDropShadow, MaskedSetup(source, mask, &params));
        Rect32 moved = square;
        OffsetRect32(&moved, c.x, c.y);
        for (int32_t y = 0; y < 120; ++y)
            for (int32_t x = 0; x < 160; ++x) {
                const bool shadow = Inside(moved, x, y) && !Inside(square, x, y);
                ASSERT_EQ(out.at(x, y)[0], shadow ? 0 : 200) << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
}

TEST_F(CastShadowTest, DropShadowOpacityAndColours)
{
    const Rect32 square {30, 40, 70, 90};
    const HostImage mask = SquareMask(160, 120, square);
    const HostImage source = Flat(160, 120, 3, 255);
    struct Case {
        int16_t opacity;
        ShadowColour colour;
        uint8_t want[3];  // where the moved square falls outside the selection
    };
    // Opacity is cut down to whole 255ths: 1 percent is 2.55, which becomes 2, and white then
    // drops to 253.
    const Case cases[] = {
        {100, ShadowColour::kBlack, {0, 0, 0}},
        {80, ShadowColour::kBlack, {50, 50, 50}},    // q = 204 / 255: trunc(255 (1 - q)) = 50
        {1, ShadowColour::kBlack, {253, 253, 253}},  // q = 2 / 255
        {100, ShadowColour::kForeground, {10, 120, 250}},
        {100, ShadowColour::kBackground, {40, 50, 60}},
    };
    for (const Case& c : cases) {
        const DropShadowParams params = Drop(20, 10, 0, c.opacity, c.colour);
        RunSetup setup = MaskedSetup(source, mask, &params);
        const uint8_t fore[4] = {10, 120, 250, 0}, back[4] = {40, 50, 60, 0};
        setup.foreColour = fore;
        setup.backColour = back;
        const HostImage out = Render(kDropShadow, setup);
        // The square moved by 20, 10 covers columns 60 to 109 and rows 40 to 79, so column 100,
        // row 60 is in the shadow and right of the selection, which ends at column 89.
        EXPECT_EQ(std::memcmp(out.at(100, 60), c.want, 3), 0)
            << c.opacity << ": " << int(out.at(100, 60)[0]) << "," << int(out.at(100, 60)[1]);
        // Column 60, row 50 lies in both the moved square and the selection, where the selection
        // must hide the shadow.
        EXPECT_EQ(std::memcmp(out.at(60, 50), source.at(60, 50), 3), 0) << "inside the selection";
    }
}

// No offset: the shadow shows only where the blur spreads the mask past the edge, and fades.
TEST_F(CastShadowTest, DropShadowWithoutOffsetHaloesTheEdge)
{
    const Rect32 square {40, 40, 80, 120};
    const HostImage mask = SquareMask(160, 120, square);
    const HostImage source = Flat(160, 120, 1, 255);
    // The two blurs lie on either side of 25, above which the blur goes through the transform, so
    // both ways of blurring are tried.
    for (int16_t blur : {6, 40}) {
        const DropShadowParams params = Drop(0, 0, blur);
        const HostImage out = Render(kDropShadow, MaskedSetup(source, mask, &params));
        // Column 120 is the first one right of the selection, and row 60 is far from its corners
        // along the edge. The limit of 200 asks for a clear shadow there without fixing the blur's
        // exact weights.
        EXPECT_LT(out.at(120, 60)[0], 200) << blur;
        // Moving away from the edge, no pixel may be darker than its neighbour on the selection's
        // side; equal values are allowed because bytes are coarse.
        for (int32_t x = 121; x < 120 + blur; ++x)
            ASSERT_GE(out.at(x, 60)[0], out.at(x - 1, 60)[0]) << blur << " at " << x;
        EXPECT_EQ(out.at(121 + blur, 60)[0], 255) << blur;
        EXPECT_EQ(out.at(80, 60)[0], 255) << "inside";
    }
}

// Cutout, no offset and no blur: the moved shape is the selection, so no shadow falls and the
// hole holds exactly its fill, in the bytes of each mode; outside, the source stays.
TEST_F(CastShadowTest, CutoutFillsTheHoleWithItsColourInEveryMode)
{
    const Rect32 square {20, 20, 60, 70};
    const HostImage mask = SquareMask(100, 80, square);
    // Bytes missing from a shorter white list are 0 and are not compared, since the check below
    // takes only the mode's own number of planes.
    struct Mode {
        int16_t mode;
        int16_t planes;
        uint8_t white[4];
    };
    // White is not 255 in every plane: HSL and HSB have it at full lightness or brightness with
    // hue and saturation 0, and Lab at full lightness with both colour axes at their middle, 127.
    // A fill that wrote 255 throughout would fail in these modes.
    const Mode modes[] = {{kModeGrayScale, 1, {255}},
                          {kModeRGBColor, 3, {255, 255, 255}},
                          {kModeCMYKColor, 4, {255, 255, 255, 255}},
                          {kModeHSLColor, 3, {0, 0, 255}},
                          {kModeHSBColor, 3, {0, 0, 255}},
                          {kModeLabColor, 3, {255, 127, 127}},
                          {kModeMultichannel, 2, {255, 255}},
                          {kModeDuotone, 1, {255}}};
    const uint8_t fore[4] = {11, 22, 33, 44}, back[4] = {201, 202, 203, 204};
    for (const Mode& m : modes) {
        const HostImage source = PatternImage(100, 80, m.planes);
        for (FillColour fill :
             {FillColour::kNone, FillColour::kForeground, FillColour::kBackground, FillColour::kWhite}) {
            const CutoutParams params = Cut(0, 0, 0, fill);
            RunSetup setup = MaskedSetup(source, mask, &params);
            setup.imageMode = m.mode;
            setup.foreColour = fore;
            setup.backColour = back;
            const HostImage out = Render(kCutout, setup);
            // A null pointer stands for no fill. As no shadow falls either, the render must then
            // return the source in the hole too.
            const uint8_t* want = fill == FillColour::kNone ? nullptr
                : fill == FillColour::kForeground           ? fore
                : fill == FillColour::kBackground           ? back
                                                            : m.white;
            for (int32_t y = 0; y < 80; ++y)
                for (int32_t x = 0; x < 100; ++x) {
                    // The pattern differs from pixel to pixel, so the expected bytes outside the
                    // hole are looked up at each position.
                    const uint8_t* expected = Inside(square, x, y) && want ? want : source.at(x, y);
                    ASSERT_EQ(std::memcmp(out.at(x, y), expected, m.planes), 0)
                        << "mode " << m.mode << " fill " << int(fill) << " at " << x << "," << y;
                }
        }
    }
}

// With an offset the surround's shadow falls into the hole along its upper left edges; what of
// the moved shape lies beyond the selection casts the full shadow.
TEST_F(CastShadowTest, CutoutCastsTheSurroundsShadowIntoTheHole)
{
    const Rect32 square {20, 20, 60, 70};
    const HostImage mask = SquareMask(100, 80, square);
    const HostImage source = Flat(100, 80, 1, 255);
    const CutoutParams params = Cut(8, 6, 0, FillColour::kWhite, 80);
    const HostImage out = Render(kCutout, MaskedSetup(source, mask, &params));
    // The moved shape covers columns 28 to 77 and rows 26 to 65, which leaves columns 20 to 27 and
    // rows 20 to 25 of the hole in shadow. On paper 255 - 204 is 51, but 1 - 0.8 in doubles falls
    // just short of 0.2, so the truncated result is 50.
    EXPECT_EQ(out.at(22, 40)[0], 50) << "in the shadow band: trunc(255 (1 - 204 / 255))";
    EXPECT_EQ(out.at(40, 23)[0], 50);
    EXPECT_EQ(out.at(40, 40)[0], 255) << "beyond the band";
    EXPECT_EQ(out.at(10, 10)[0], 255) << "outside";
    // A soft version fades from the edge inward.
    const CutoutParams soft = Cut(8, 6, 10, FillColour::kNone);
    const HostImage blurred = Render(kCutout, MaskedSetup(source, mask, &soft));
    // Along row 40 the hole must brighten from its left edge at column 20, through column 30 near
    // the moved shape's edge at 28, to column 45 well inside.
    EXPECT_LT(blurred.at(20, 40)[0], blurred.at(30, 40)[0]);
    EXPECT_LT(blurred.at(30, 40)[0], blurred.at(45, 40)[0]);
}

TEST_F(CastShadowTest, TilesEqualOneRender)
{
    const HostImage mask = EllipseMask(300, 260, 150, 130, 100, 80);
    struct Case {
        int16_t x, y, blur;
    };
    // Blurs above 25 go through the transform.
    const Case cases[] = {{10, 10, 5}, {-30, 17, 0}, {25, -40, 20}, {12, 12, 40}, {-7, 5, 100}};
    for (int16_t mode : {kModeRGBColor, kModeCMYKColor}) {
        const HostImage source = PatternImage(300, 260, mode == kModeRGBColor ? 3 : 4);
        for (const Case& c : cases) {
            const DropShadowParams drop = Drop(c.x, c.y, c.blur, 80);
            const CutoutParams cut = Cut(c.x, c.y, c.blur, FillColour::kForeground, 90);
            for (const ShadowModule* module : {&kDropShadow, &kCutout}) {
                // The cast gives both arms of the choice one type, and the record has to follow
                // the module, because the module reads it through a void pointer.
                const void* params = module == &kDropShadow ? static_cast<const void*>(&drop) : &cut;
                RunSetup setup = MaskedSetup(source, mask, params);
                setup.imageMode = mode;
                // Tile size 0 renders in one piece and serves as the standard. Tiles of 128 cut
                // the 300 by 260 image into columns of 128, 128 and 44 and rows of 128, 128 and 4,
                // so their seams run through the ellipse and its shadow.
                const HostImage whole = Render(*module, setup, 0);
                const HostImage tiled = Render(*module, setup, 128);
                EXPECT_EQ(FirstDifference(whole, tiled, Rect32 {0, 0, 260, 300}), "")
                    << module->name << " mode " << mode << " blur " << c.blur;
                // The same setup is reused with only this flag cleared, so the whole and tiled
                // renders above have to come first. The preview must match them byte for byte.
                setup.savedMask = false;
                const HostImage preview = Render(*module, setup, 128);
                EXPECT_EQ(FirstDifference(whole, preview, Rect32 {0, 0, 260, 300}), "")
                    << module->name << " preview, blur " << c.blur;
            }
        }
    }
}

TEST_F(CastShadowTest, ShiftedImageAndMaskGiveTheShiftedOutput)
{
    // Neither step is a multiple of a usual tile size, so anything tied to a pixel's absolute
    // position, not to its place relative to the mask, would show. The ellipse is far enough from
    // the borders that neither shadow is cut off.
    const int32_t dx = 37, dy = 21;
    const HostImage mask = EllipseMask(340, 280, 150, 130, 80, 60);
    const HostImage shiftedMask = EllipseMask(340, 280, 150 + dx, 130 + dy, 80, 60);
    const HostImage source = PatternImage(340, 280, 3);
    const HostImage shiftedSource = PatternImage(340, 280, 3, dx, dy);
    for (int16_t blur : {8, 30}) {
        const DropShadowParams drop = Drop(12, -9, blur, 90);
        const CutoutParams cut = Cut(12, -9, blur, FillColour::kWhite, 90);
        for (const ShadowModule* module : {&kDropShadow, &kCutout}) {
            const void* params = module == &kDropShadow ? static_cast<const void*>(&drop) : &cut;
            const HostImage out = Render(*module, MaskedSetup(source, mask, params));
            const HostImage shifted = Render(*module, MaskedSetup(shiftedSource, shiftedMask, params));
            // Pixel x, y of the first render is held against x + 37, y + 21 of the second. The
            // rectangle stops at 303 columns and 259 rows so that the shifted position stays
            // inside the image.
            EXPECT_EQ(FirstDifference(out, shifted, Rect32 {0, 0, 280 - dy, 340 - dx}, dx, dy), "")
                << module->name << " blur " << blur;
        }
    }
}

TEST_F(CastShadowTest, ColourTablesTakeEveryPlaneOfAMultichannelImage)
{
    const int16_t planes = 9;
    const Rect32 square {10, 10, 30, 30};
    const HostImage mask = SquareMask(60, 50, square);
    const HostImage source = Flat(60, 50, planes, 200);
    const DropShadowParams drop = Drop(10, 10, 0);
    RunSetup setup = MaskedSetup(source, mask, &drop);
    setup.imageMode = kModeMultichannel;
    const HostImage out = Render(kDropShadow, setup);
    // Column 35, row 35 is in the moved square, which spans 20 to 39 both ways, and outside the
    // selection, which ends at 29.
    for (int c = 0; c < planes; ++c)
        EXPECT_EQ(out.at(35, 35)[c], 0) << "black in plane " << c;
    const CutoutParams cut = Cut(0, 0, 0, FillColour::kBackground);
    // The setup keeps its multichannel mode and mask; only the record and the background colour
    // change for the second render.
    setup.params = &cut;
    const uint8_t back[4] = {1, 2, 3, 4};
    setup.backColour = back;
    const HostImage filled = Render(kCutout, setup);
    // The host's colour has four bytes, so planes 4 to 8 must come out as 0 and must not read past
    // the end of back.
    for (int c = 0; c < planes; ++c)
        EXPECT_EQ(filled.at(20, 20)[c], c < 4 ? back[c] : 0) << "plane " << c;
}

// Stands in for the host's abort check and asks to stop the first time it is called.
uint8_t StopAtOnce()
{
    return 1;
}

TEST_F(CastShadowTest, StoppedDuringTheBlurLeavesTheDestinationUntouched)
{
    const HostImage source = PatternImage(100, 100, 3);
    const HostImage mask = EllipseMask(100, 100, 50, 50, 40, 40);
    const DropShadowParams drop = Drop(5, 5, 10);
    const CutoutParams cut = Cut(5, 5, 40, FillColour::kWhite);
    // The shadow's blur of 10 and the cutout's of 40 go through the direct blur and the transform,
    // so a stop is tried in each.
    for (const ShadowModule* module : {&kDropShadow, &kCutout}) {
        RunSetup setup =
            MaskedSetup(source, mask, module == &kDropShadow ? static_cast<const void*>(&drop) : &cut);
        setup.abortProc = StopAtOnce;
        // Starts at a value the check does not accept, so a run that never reports its result
        // cannot pass.
        int16_t code = -1;
        const HostImage out = RunShadow(*module, setup, &code);
        EXPECT_EQ(code, 5) << module->name;
        EXPECT_TRUE(out.pixels == source.pixels) << module->name;
    }
}

TEST_F(CastShadowTest, OutOfMemoryWritesNothingAndKeepsNothing)
{
    const HostImage source = PatternImage(90, 90, 3);
    const HostImage mask = EllipseMask(90, 90, 45, 45, 30, 30);
    const DropShadowParams drop = Drop(5, 5, 30);
    const CutoutParams cut = Cut(5, 5, 6, FillColour::kWhite);
    for (const ShadowModule* module : {&kDropShadow, &kCutout}) {
        int failures = 0;
        // Each round lets the failure come one allocation later, until a run gets through with
        // code 0. This visits the allocations one after another without the test having to know
        // how many there are.
        for (int n = 1; n < 40; ++n) {
            RunSetup setup =
                MaskedSetup(source, mask, module == &kDropShadow ? static_cast<const void*>(&drop) : &cut);
            setup.tileSize = 0;
            setup.failAllocationAfter = n;
            const int live = ZtLiveGlobalBlocks();
            int16_t code = -1;
            const HostImage out = RunShadow(*module, setup, &code);
            // Checked before the break, so the run that succeeds must also give back all it took.
            EXPECT_EQ(ZtLiveGlobalBlocks(), live) << "after " << n;
            if (code == 0)
                break;
            ++failures;
            EXPECT_EQ(code, -108) << n;
            EXPECT_TRUE(out.pixels == source.pixels) << module->name << " allocation " << n;
        }
        // More than one failure shows that the plan took effect and reached beyond the first
        // allocation; without this the loop could end at once and prove nothing.
        EXPECT_GT(failures, 1) << module->name;
    }
}

}  // namespace

namespace {

// A rectangular selection without a mask (mask mode 1) renders as a mask of 255 over the
// rectangle would.
TEST_F(CastShadowTest, RectangularSelectionEqualsItsFullMask)
{
    const Rect32 rect {30, 40, 90, 120};
    const HostImage full = SquareMask(160, 120, rect);
    const HostImage source = PatternImage(160, 120, 3);
    const GlowParams glow {0, 12, 100, 2, 1}, diffuse {0, 30, 100, 2, 3};
    const DropShadowParams drop = Drop(8, 6, 5);
    const CutoutParams cut = Cut(8, 6, 5, FillColour::kWhite);
    struct Case {
        const ShadowModule* module;
        const void* params;
    };
    const Case cases[] = {{&kGlow, &glow}, {&kGlow, &diffuse}, {&kDropShadow, &drop}, {&kCutout, &cut}};
    for (const Case& c : cases) {
        const HostImage masked = Render(*c.module, MaskedSetup(source, full, c.params));
        RunSetup setup = MaskedSetup(source, full, c.params);
        // Without a mask the setup has to name the selection itself, so the rectangle is given
        // directly; it is the one SquareMask filled with 255.
        setup.mask = nullptr;
        setup.filterRect = rect;
        const HostImage rectangular = Render(*c.module, setup);
        EXPECT_EQ(FirstDifference(masked, rectangular, Rect32 {0, 0, 120, 160}), "") << c.module->name;
        // Two renders that both did nothing would be equal too, so the masked one must also differ
        // from the source.
        EXPECT_FALSE(masked.pixels == source.pixels) << c.module->name;
    }
}

// With a transparency plane the colour is laid over the pixel by the pixel's own alpha and the
// result normalised; the plane receives the combined alpha.
TEST(ShadowComposite, TransparencyPlane)
{
    const double colour[3] = {1.0, 0.0, 0.0};
    const RenderPlanes planes {3, true};
    struct Case {
        double a;
        uint8_t source[4];
        uint8_t want[4];
    };
    // The last two cases show the normalising. Half red over opaque black has combined alpha 1, so
    // red is 127.5, cut to 127. Half red over nothing has combined alpha 0.5, and 0.5 / 0.5 gives
    // full red while the plane gets 127.
    const Case cases[] = {
        {0.0, {100, 150, 200, 255}, {100, 150, 200, 255}},  // opaque and no colour: unchanged
        {1.0, {100, 150, 200, 0}, {255, 0, 0, 255}},        // the colour alone
        {0.0, {100, 150, 200, 0}, {0, 0, 0, 0}},            // nothing at all: the reciprocal's guard
        {0.5, {0, 0, 0, 255}, {127, 0, 0, 255}},            // half the colour over opaque black
        {0.5, {0, 0, 0, 0}, {255, 0, 0, 127}},              // half the colour over nothing
    };
    for (const Case& c : cases) {
        // Filled with a value found in no expected result, so a byte left unwritten shows up.
        uint8_t out[4] = {9, 9, 9, 9};
        CompositeOverSource(colour, planes, c.a, c.source, out);
        EXPECT_EQ(std::memcmp(out, c.want, 4), 0)
            << c.a << ": " << int(out[0]) << "," << int(out[1]) << "," << int(out[2]) << "," << int(out[3]);
    }
}

}  // namespace
