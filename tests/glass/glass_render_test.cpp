// The Glass render driven directly: tiles against one render, the edge cases of its
// arithmetic, the highlight by image mode, and records and images a user could hand it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "effect_run.h"
#include "glass_params.h"
#include "glass_render.h"
#include "glass_shade.h"
#include "kernels/noise.h"
#include "shell/pixel_memory.h"
#include "test_memory.h"

namespace {

// Every test counts the blocks it leaves behind.
const EffectHooks kGlass {GlassRender, GlassAffectedRect, GlassNeededRects, false, GlassBegin, GlassEnd};

// Glass over the affected rectangle, Begin before the first tile and End after the last.
HostImage RunGlass(const RunSetup& setup, int16_t* code)
{
    return RunEffect(kGlass, setup, code);
}

// This class hides the render function of the same name from here on, so kGlass, which needs the
// function, has to be defined above it.
class GlassRender : public ::testing::Test {
protected:
    // Counting starts anew before each test. After it no block may be left and the noise tables'
    // pointer must be null again, so a run that skips End, or an End that forgets a table, fails
    // whichever test caused it.
    void SetUp() override { test_memory::Install(); }
    void TearDown() override
    {
        EXPECT_EQ(test_memory::LiveBlocks(), 0);
        EXPECT_EQ(CurrentNoiseTables<float>().permutation, nullptr);
    }
};

struct Mode {
    const char* name;
    int16_t imageMode;
    int16_t planes;
};
// Greyscale, RGB, CMYK, multichannel and duotone are the modes the module accepts; Lab's
// highlight rules are the render's too.
const Mode kModes[] = {{"grey", 1, 1},         {"RGB", 3, 3},     {"CMYK", 4, 4},
                       {"multichannel", 7, 2}, {"duotone", 8, 1}, {"Lab", 9, 3}};

// Fields not passed here keep their default values. Tests that need a single influence switch the
// others off themselves, usually opacity and highlightBrightness.
GlassParams Record(int16_t width, int16_t refraction, int16_t flawThickness, int16_t flawSpacing = 30)
{
    GlassParams p = kGlassDefaultRecord;
    p.width = width;
    p.refraction = refraction;
    p.flawThickness = flawThickness;
    p.flawSpacing = flawSpacing;
    return p;
}

const uint8_t kBlack[4] = {0, 0, 0, 0};
const uint8_t kWhite[4] = {255, 255, 255, 255};

// Each record is rendered once as a single tile and once in tiles of 128, and the two must match
// byte for byte. A tile that asks for too small a source or mask rectangle shows up as a
// difference at its border. FirstDifference returns an empty text for equal images.
TEST_F(GlassRender, TilesEqualOneRenderOfTheWholeArea)
{
    // Strong refraction and flaws move samples hundreds of pixels, beyond the tiles and far
    // beyond refraction + 50; the extremes of every field besides.
    GlassParams strong = Record(20, 100, 100, 7);
    // The least width and spacing go with the greatest refraction and flaw thickness, which makes
    // the pane change most steeply.
    GlassParams lowest = Record(3, 100, 100, 1);
    lowest.opacity = 100, lowest.angle = 0, lowest.highlightSharpness = 1, lowest.dropoff = 0;
    GlassParams highest = Record(400, 100, 100, 999);
    highest.opacity = 100, highest.angle = 90, highest.highlightSharpness = 100, highest.direction = 359;
    highest.dropoff = 1, highest.color = 2;
    GlassParams mesa = Record(45, 60, 30, 13);
    mesa.dropoff = 2, mesa.color = 1;
    const GlassParams records[] = {kGlassDefaultRecord, strong, lowest, highest, mesa};
    const HostImage mask = EllipseMask(300, 260, 150, 130, 120, 100);
    for (const Mode& mode : kModes) {
        const HostImage source = PatternImage(300, 260, mode.planes);
        for (const GlassParams& params : records) {
            RunSetup setup = MaskedSetup(source, mask, &params);
            setup.imageMode = mode.imageMode;
            setup.foreColour = kBlack;
            setup.backColour = kWhite;
            // Starting at -1 keeps a run that never sets the code from passing as a success.
            int16_t code = -1;
            setup.tileSize = 0;
            const HostImage whole = RunGlass(setup, &code);
            ASSERT_EQ(code, 0);
            setup.tileSize = 128;
            const HostImage tiled = RunGlass(setup, &code);
            ASSERT_EQ(code, 0);
            // Rect32 is ordered top, left, bottom, right, so the height 260 comes before the width
            // 300.
            EXPECT_EQ(FirstDifference(whole, tiled, Rect32 {0, 0, 260, 300}), "")
                << mode.name << ", width " << params.width << ", refraction " << params.refraction;
            // Two renders that do nothing would also be equal, so the result must differ from the
            // source as well.
            EXPECT_NE(FirstDifference(whole, source, Rect32 {0, 0, 260, 300}), "") << mode.name;
        }
    }
}

TEST_F(GlassRender, TilesEqualOneRenderWithoutAMask)
{
    // A rectangular selection, and the whole image (no selection at all).
    const HostImage source = PatternImage(200, 150, 3);
    const GlassParams params = Record(20, 100, 100, 9);
    // The first area is rows 20 to 139 and columns 30 to 169; the second has exactly the image's
    // size. The tops 20 and 0 tell them apart in a failure message.
    for (const Rect32& area : {Rect32 {20, 30, 140, 170}, Rect32 {0, 0, 150, 200}}) {
        RunSetup setup;
        setup.source = &source;
        setup.filterRect = area;
        setup.params = &params;
        int16_t code = -1;
        setup.tileSize = 0;
        const HostImage whole = RunGlass(setup, &code);
        ASSERT_EQ(code, 0);
        setup.tileSize = 128;
        const HostImage tiled = RunGlass(setup, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(FirstDifference(whole, tiled, Rect32 {0, 0, 150, 200}), "") << area.top;
    }
}

TEST_F(GlassRender, ChangesNothingOutsideTheFilterRectangle)
{
    const HostImage source = PatternImage(260, 220, 3);
    const HostImage mask = EllipseMask(260, 220, 130, 110, 90, 70);
    const GlassParams params = Record(20, 100, 100, 5);
    RunSetup setup = MaskedSetup(source, mask, &params);
    int16_t code = -1;
    const HostImage out = RunGlass(setup, &code);
    ASSERT_EQ(code, 0);
    // The filter rectangle is the mask's bounding box with bottom and right exclusive, so row
    // f.bottom and column f.right already have to be untouched.
    const Rect32& f = setup.filterRect;
    for (int32_t y = 0; y < 220; ++y)
        for (int32_t x = 0; x < 260; ++x)
            if (y < f.top || y >= f.bottom || x < f.left || x >= f.right) {
                ASSERT_EQ(std::memcmp(out.at(x, y), source.at(x, y), 3), 0) << x << "," << y;
            }
}

// A flat colour, so that every pixel of the glass's flat interior comes out alike.
HostImage FlatImage(int32_t width, int32_t height, int16_t planes, uint8_t value)
{
    HostImage image(width, height, planes);
    std::fill(image.pixels.begin(), image.pixels.end(), value);
    return image;
}

// Each case renders two records over the same source and compares them, in every image mode. Most
// pairs must agree; the opacity pair must differ, which shows that the colour setting has an
// effect and that the two agreeing tint cases mean something.
TEST_F(GlassRender, EdgeCases)
{
    const HostImage pattern = PatternImage(160, 140, 4);
    const HostImage mask = EllipseMask(160, 140, 80, 70, 60, 50);
    struct Case {
        const char* name;
        GlassParams params;
        GlassParams other;  // gives the same output; or, with same false, a different one
        bool same;
    };
    GlassParams plain = Record(20, 0, 30);  // refraction 0: every pixel samples itself
    plain.opacity = 0;
    plain.highlightBrightness = 0;
    GlassParams tinted = Record(20, 40, 50);
    tinted.opacity = 0;
    GlassParams foreground = tinted, background = tinted;
    foreground.color = 1, background.color = 2;
    GlassParams opaque = tinted, opaqueForeground = foreground;
    // At opacity 60 the two records differ in color alone, 0 against 1, so a difference in the
    // output can come only from the tint.
    opaque.opacity = opaqueForeground.opacity = 60;
    GlassParams width0 = kGlassDefaultRecord, width3 = kGlassDefaultRecord;
    // Width 0 and spacing -5 lie below their ranges and must render like the lowest allowed
    // values, 3 and 1.
    width0.width = 0, width3.width = 3;
    GlassParams spacing0 = kGlassDefaultRecord, spacing1 = kGlassDefaultRecord;
    spacing0.flawSpacing = -5, spacing1.flawSpacing = 1;
    const Case cases[] = {
        {"refraction 0, opacity 0 and no highlight give the source", plain, plain, true},
        {"opacity 0 gives no tint: foreground", tinted, foreground, true},
        {"opacity 0 gives no tint: background", tinted, background, true},
        {"with opacity the colour counts", opaque, opaqueForeground, false},
        {"width 0 renders as the least width, 3", width0, width3, true},
        {"a spacing below 1 renders as spacing 1", spacing0, spacing1, true},
    };
    for (const Mode& mode : kModes) {
        const HostImage source = PatternImage(160, 140, mode.planes);
        for (const Case& c : cases) {
            RunSetup setup = MaskedSetup(source, mask, &c.params);
            setup.imageMode = mode.imageMode;
            setup.foreColour = kBlack;
            setup.backColour = kWhite;
            int16_t code = -1;
            const HostImage a = RunGlass(setup, &code);
            ASSERT_EQ(code, 0);
            setup.params = &c.other;
            const HostImage b = RunGlass(setup, &code);
            ASSERT_EQ(code, 0);
            const std::string diff = FirstDifference(a, b, Rect32 {0, 0, 140, 160});
            if (c.same) {
                EXPECT_EQ(diff, "") << c.name << " (" << mode.name << ")";
            } else {
                EXPECT_NE(diff, "") << c.name << " (" << mode.name << ")";
            }
            // The first case compares a record with itself, which proves little; its real check is
            // this one against the source.
            if (&c == &cases[0]) {
                EXPECT_EQ(FirstDifference(a, source, Rect32 {0, 0, 140, 160}), "") << mode.name;
            }
        }
    }
}

// Along a straight edge the glass is flat from the end of its profile on (plus the blur's
// reach): a width below 10 shortens the profile by width / 2 instead of 5.
TEST_F(GlassRender, ProfileEndsWidthLessItsShrinkFromTheEdge)
{
    // White glass input, no refraction, no flaws and no highlight leave the depth of the pane as
    // the one thing that can alter a pixel. The mask begins at column 50 and runs to the right
    // border, which gives a single straight edge.
    const HostImage source = FlatImage(300, 200, 1, 255);
    HostImage mask(300, 200, 1);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 50; x < 300; ++x)
            mask.at(x, y)[0] = 255;
    for (int16_t width : {3, 4, 9, 10, 20, 40}) {
        GlassParams params = Record(width, 0, 0);
        params.opacity = 5;  // weak absorption: every change of depth shows
        params.highlightBrightness = 0;
        RunSetup setup = MaskedSetup(source, mask, &params);
        setup.imageMode = 1;
        int16_t code = -1;
        const HostImage out = RunGlass(setup, &code);
        ASSERT_EQ(code, 0);
        // Widths 3, 4, 9, 10, 20 and 40 give lengths 2, 2, 5, 5, 15 and 35. Integer division
        // matters for the odd ones: 9 loses 4, not 4.5.
        const int profile = width - std::min(5, width / 2);  // the profile's length L
        // Column 200 is 150 columns inside the edge, far past the longest profile of 35 plus the
        // blur, so it serves as the flat value.
        const uint8_t interior = out.at(200, 100)[0];
        // Column 50 + i lies at distance i + 1 from the edge: the profile reaches 0 at i = L - 1,
        // and the blur spreads it 5 further.
        for (int32_t i = profile + 4; i < 150; ++i)
            ASSERT_EQ(out.at(50 + i, 100)[0], interior) << "width " << width << ", column " << 50 + i;
        EXPECT_NE(out.at(50, 100)[0], interior) << "width " << width;
        // This guards the other side: a profile that ended too early would already be flat here.
        // For width 20 it looks at column 62; for width 3 the offset would be negative and is held
        // at 0.
        EXPECT_NE(out.at(50 + std::max(0, profile - 3), 100)[0], interior) << "width " << width;
    }
}

TEST_F(GlassRender, HighlightStrength)
{
    const float up[3] = {0, 0, 1};  // straight above the image
    const float grazing[3] = {1, 0, 0};
    // The squares add up to 0.25 + 0.25 + 0.5 = 1, so the tilted light has unit length like the
    // other two.
    const float tilted[3] = {0.5f, -0.5f, 0.70710677f};
    struct Case {
        const char* name;
        float nx, ny;
        const float* light;
        // A negative value marks a case whose result is worked out in the loop instead of being
        // given here.
        float expected;  // for strength 0.8 and exponent 9
    } cases[] = {
        {"flat pane lit from above: r = 1, not above 1, gives s", 0, 0, up, 0.8f},
        {"facing away: dot < 0", 2, 0, grazing, 0},
        {"mirrored into the image: r <= 0", 0, 0, grazing, 0},
        {"in between: s r^e", -0.2f, 0.1f, tilted, -1},
    };
    for (const Case& c : cases) {
        float expected = c.expected;
        if (expected < 0) {
            // The surface normal is (-nx, -ny, 1) / len, and r is the upward part of the light
            // mirrored about it. For the last case dot is about 0.836 and r about 0.925, so the
            // strength is 0.8 times r to the 9th, close to 0.40.
            const double len = std::sqrt(double(c.nx) * c.nx + double(c.ny) * c.ny + 1);
            const double dot = (c.light[2] - c.light[0] * c.nx - c.light[1] * c.ny) / len;
            const double r = 2 * dot / len - c.light[2];
            // These bounds make sure the case really falls between the two limits; outside them
            // the formula would not be what is tested.
            ASSERT_GT(r, 0.1);
            ASSERT_LT(r, 1);
            expected = 0.8f * static_cast<float>(std::pow(r, 9.0));
            EXPECT_NEAR(GlassHighlightStrength(c.nx, c.ny, 9, 0.8f, c.light), expected, 1e-5f) << c.name;
            continue;
        }
        // The limiting cases return 0 or the strength itself without a power, so they are compared
        // exactly.
        EXPECT_EQ(GlassHighlightStrength(c.nx, c.ny, 9, 0.8f, c.light), expected) << c.name;
    }
}

TEST_F(GlassRender, HighlightByImageMode)
{
    // A flat pane lit from straight above gets exactly h = s = 0.5: g = 127.
    const float up[3] = {0, 0, 1};
    const float colour[4] = {0.2f, 0.9f, 0.1f, 0.6f};
    // 0.5 * 255 is 127.5, cut to 127, which is where g comes from. The neutral value for Lab's a
    // and b happens to be the same number.
    const float g = 127 / 255.0f, n = 127 / 255.0f;
    struct Case {
        const char* name;
        int16_t mode;
        int planes;
        float expected[4];
    } cases[] = {
        {"Lab: lightness toward g, a and b toward 127",
         kGlassLabMode,
         3,
         {0.2f * 0.5f + g * 0.5f, 0.9f * 0.5f + n * 0.5f, 0.1f * 0.5f + n * 0.5f}},
        {"CMYK: toward no ink",
         kGlassCmykMode,
         4,
         {0.2f * 0.5f + 0.5f, 0.9f * 0.5f + 0.5f, 0.1f * 0.5f + 0.5f, 0.6f * 0.5f + 0.5f}},
        {"RGB: g added on top", 3, 3, {0.2f + g, 0.9f + g, 0.1f + g}},
        {"greyscale: g added on top", 1, 1, {0.2f + g}},
    };
    for (const Case& c : cases) {
        // The -1 in every slot reveals a write beyond the planes the mode has: greyscale may touch
        // only the first.
        float out[4] = {-1, -1, -1, -1};
        // With slopes 0, 0 and the light from above, r is 1, so the exponent 26 has no influence
        // and the strength 0.5 comes through unchanged.
        GlassHighlight(colour, c.planes, c.mode, 0, 0, 26, 0.5f, up, out);
        for (int p = 0; p < c.planes; ++p)
            EXPECT_EQ(out[p], c.expected[p]) << c.name << ", plane " << p;
        for (int p = c.planes; p < 4; ++p)
            EXPECT_EQ(out[p], -1) << c.name << ": plane " << p << " written";
    }
}

TEST_F(GlassRender, TransparencyPlaneIsLeftAsTheHostSuppliedIt)
{
    HostImage source = PatternImage(120, 100, 4);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 120; ++x)
            source.at(x, y)[3] = static_cast<uint8_t>(x + y);
    const HostImage mask = EllipseMask(120, 100, 60, 50, 50, 40);
    RunSetup setup = MaskedSetup(source, mask, &kGlassDefaultRecord);
    setup.hasAlpha = 1;
    int16_t code = -1;
    const HostImage out = RunGlass(setup, &code);
    ASSERT_EQ(code, 0);
    int changed = 0;
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 120; ++x) {
            ASSERT_EQ(out.at(x, y)[3], source.at(x, y)[3]) << x << "," << y;
            changed += std::memcmp(out.at(x, y), source.at(x, y), 3) != 0;
        }
    // The ellipse covers over 6000 pixels. Requiring more than 1000 changed ones rules out a
    // render that keeps the transparency merely by doing nothing.
    EXPECT_GT(changed, 1000);
}

// Images one pixel wide or tall, and more planes than a colour has bytes: every sample stays
// inside the source (the sanitizers watch), and the result is what the pane should give.
TEST_F(GlassRender, NarrowImagesAndManyPlanes)
{
    GlassParams plain = Record(20, 0, 0);
    plain.opacity = 0, plain.highlightBrightness = 0;
    const GlassParams strong = Record(20, 100, 100, 3);
    struct Case {
        const char* name;
        int32_t width, height;
        int16_t planes;
        int16_t mode;
    } cases[] = {
        {"one column", 1, 60, 3, 3},  {"one row", 70, 1, 1, 1},     {"one pixel", 1, 1, 4, 4},
        {"two columns", 2, 50, 3, 3}, {"six planes", 90, 80, 6, 7}, {"twenty planes", 40, 30, 20, 7},
    };
    // The colour has four bytes while two of the cases have 6 and 20 planes. With a heap block of
    // exactly that size, a read of a fifth byte falls outside the allocation, where a sanitizer
    // reports it.
    uint8_t* fore = new uint8_t[4] {10, 20, 30, 40};  // exactly the four bytes the host has
    for (const Case& c : cases) {
        const HostImage source = PatternImage(c.width, c.height, c.planes);
        // The cast gives both pointers the same const type, which the braced list needs to have
        // one element type.
        for (const GlassParams* params : {static_cast<const GlassParams*>(&plain), &strong}) {
            GlassParams p = *params;
            // The copy sets the foreground colour without touching the shared records. For the
            // plain record this must not show, because its opacity is 0, so the source is still
            // the expected output.
            p.color = 1;
            RunSetup setup;
            setup.source = &source;
            setup.filterRect = Rect32 {0, 0, c.height, c.width};
            setup.params = &p;
            setup.imageMode = c.mode;
            setup.foreColour = fore;
            setup.backColour = fore;
            int16_t code = -1;
            const HostImage out = RunGlass(setup, &code);
            ASSERT_EQ(code, 0) << c.name;
            if (params == &plain) {
                EXPECT_EQ(FirstDifference(out, source, Rect32 {0, 0, c.height, c.width}), "") << c.name;
            }
        }
    }
    // Beyond the colour's four bytes the glass is clear: with a black foreground and full
    // opacity the first four planes darken, the others keep (within a rounding) their value.
    const HostImage flat = FlatImage(60, 60, 6, 200);
    GlassParams dark = Record(20, 0, 0);
    dark.opacity = 100, dark.highlightBrightness = 0, dark.color = 1;
    RunSetup setup;
    setup.source = &flat;
    setup.filterRect = Rect32 {0, 0, 60, 60};
    setup.params = &dark;
    setup.imageMode = 7;
    setup.foreColour = kBlack;
    int16_t code = -1;
    const HostImage out = RunGlass(setup, &code);
    ASSERT_EQ(code, 0);
    // The centre is 30 pixels from every edge, past the 15 of the profile and the 5 of the blur,
    // so it shows the full depth of the pane.
    for (int p = 0; p < 6; ++p) {
        if (p < 4) {
            EXPECT_LT(out.at(30, 30)[p], 20) << p;
        } else {
            EXPECT_NEAR(out.at(30, 30)[p], 200, 1) << p;
        }
    }
    delete[] fore;
}

// The common layouts (the pixels exactly the colour planes) run in vector lanes, any other
// pixel by pixel: with a transparency plane after the colours both must give the same colours.
TEST_F(GlassRender, LanesAndPixelByPixelGiveTheSameColours)
{
    const HostImage mask = EllipseMask(150, 120, 75, 60, 65, 50);
    GlassParams params = Record(15, 80, 70, 11);
    params.color = 1;
    const uint8_t fore[4] = {30, 200, 90, 140};
    for (const Mode& mode : kModes) {
        if (mode.imageMode == 7 || mode.imageMode == 8)
            continue;  // the same arithmetic as greyscale and RGB
        const HostImage plain = PatternImage(150, 120, mode.planes);
        // The extra plane widens each pixel, so the colours of the two images sit at different
        // strides and only the first mode.planes bytes may be compared.
        HostImage withAlpha(150, 120, static_cast<int16_t>(mode.planes + 1));
        for (int32_t y = 0; y < 120; ++y)
            for (int32_t x = 0; x < 150; ++x) {
                std::memcpy(withAlpha.at(x, y), plain.at(x, y), mode.planes);
                withAlpha.at(x, y)[mode.planes] = 77;
            }
        RunSetup setup = MaskedSetup(plain, mask, &params);
        setup.imageMode = mode.imageMode;
        setup.foreColour = fore;
        int16_t code = -1;
        const HostImage lanes = RunGlass(setup, &code);
        ASSERT_EQ(code, 0);
        // Only the source and hasAlpha change between the two runs; mask, record, mode and colour
        // stay, so a difference can come only from the way the pixels are walked.
        setup.source = &withAlpha;
        setup.hasAlpha = 1;
        const HostImage pixels = RunGlass(setup, &code);
        ASSERT_EQ(code, 0);
        int differing = 0;
        for (int32_t y = 0; y < 120; ++y)
            for (int32_t x = 0; x < 150; ++x)
                differing += std::memcmp(lanes.at(x, y), pixels.at(x, y), mode.planes) != 0;
        EXPECT_EQ(differing, 0) << mode.name;
        EXPECT_NE(FirstDifference(lanes, plain, Rect32 {0, 0, 120, 150}), "") << mode.name;
    }
}

TEST_F(GlassRender, ExponentialAgreesWithTheLibrarys)
{
    // The transmission's arguments lie in [-52, 0]; the function holds far beyond.
    double worst = 0;
    int floatsDiffering = 0;
    for (int i = 0; i <= 400000; ++i) {
        // The arguments run from -60 to 10 in steps of 0.000175. The small extra term, at most
        // 6e-7, keeps them off a regular grid, so errors between the steps are met as well.
        const double a = -60.0 + 70.0 * i / 400000.0 + 1e-7 * (i % 7);
        const double mine = GlassExp(a), library = std::exp(a);
        // The error is measured in units of the gap between the library's value and the next
        // larger double. Results range from about 1e-26 to 22000, so one absolute tolerance could
        // not fit them all.
        worst = std::max(worst, std::fabs(mine - library) / (std::nextafter(library, 1e300) - library));
        // After rounding to float not a single sample may differ, a separate demand from the two
        // units allowed in double.
        floatsDiffering += static_cast<float>(mine) != static_cast<float>(library);
    }
    EXPECT_LE(worst, 2.0);
    EXPECT_EQ(floatsDiffering, 0);
    EXPECT_EQ(GlassExp(0.0), 1.0);
    EXPECT_EQ(GlassExp(-0.0), 1.0);
    // Near 1e-304 and 1e304 a difference says nothing, so the ratio to the library's value is
    // checked instead.
    EXPECT_NEAR(GlassExp(-700.0) / std::exp(-700.0), 1.0, 1e-15);
    EXPECT_NEAR(GlassExp(700.0) / std::exp(700.0), 1.0, 1e-15);
}

TEST_F(GlassRender, CorruptRecordRendersAsItsClampedCopyAndStaysUnchanged)
{
    const HostImage source = PatternImage(160, 140, 4);
    const HostImage mask = EllipseMask(160, 140, 80, 70, 60, 50);
    const GlassParams corrupt[] = {
        {0x7fffffff, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767},
        {-1, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const GlassParams& bad : corrupt) {
        // The render works on a copy, and comparing that copy with the original afterwards shows
        // that clamping did not write back into the caller's record.
        GlassParams record = bad;
        const GlassParams clamped = ClampedGlassParams(&bad);
        RunSetup setup = MaskedSetup(source, mask, &record);
        setup.imageMode = 4;
        setup.foreColour = kBlack;
        setup.backColour = kWhite;
        int16_t code = -1;
        const HostImage fromCorrupt = RunGlass(setup, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(std::memcmp(&record, &bad, sizeof record), 0);
        setup.params = &clamped;
        const HostImage fromClamped = RunGlass(setup, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(FirstDifference(fromCorrupt, fromClamped, Rect32 {0, 0, 140, 160}), "") << bad.width;
    }
}

TEST_F(GlassRender, ClampedRecordHoldsEveryFieldToItsRange)
{
    const GlassParams high {7, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767};
    const GlassParams low {7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // The head, 7, is not a setting and passes through unchanged. The two expected records spell
    // out the ranges, such as dropoff 0 to 3, width 3 to 400 and flawSpacing 1 to 999; a changed
    // limit has to be changed here too.
    const GlassParams wantHigh {7, 3, 400, 999, 100, 100, 100, 100, 100, 359, 90, 2};
    const GlassParams wantLow {7, 0, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const GlassParams gotHigh = ClampedGlassParams(&high), gotLow = ClampedGlassParams(&low);
    EXPECT_EQ(std::memcmp(&gotHigh, &wantHigh, sizeof gotHigh), 0);
    EXPECT_EQ(std::memcmp(&gotLow, &wantLow, sizeof gotLow), 0);
    // A null record is valid input and gives the defaults.
    const GlassParams none = ClampedGlassParams(nullptr);
    EXPECT_EQ(std::memcmp(&none, &kGlassDefaultRecord, sizeof none), 0);
}

TEST_F(GlassRender, RecordInAShortGlobalBlockReadsNoFurther)
{
    // The head and the first two fields only: the rest lies beyond the block.
    const HGLOBAL block = GlobalAlloc(GHND, 8);
    ASSERT_NE(block, 0);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    const int16_t fields[2] = {1, 33};
    std::memcpy(bytes + 4, fields, sizeof fields);
    const GlassParams p = ReadGlassParams(bytes);
    EXPECT_EQ(p.dropoff, 1);
    EXPECT_EQ(p.width, 33);
    // Fields past the end take the defaults and not zero, which the clamping would otherwise turn
    // into a spacing of 1.
    EXPECT_EQ(p.flawSpacing, kGlassDefaultRecord.flawSpacing);
    EXPECT_EQ(p.color, kGlassDefaultRecord.color);
    // A record that is not in a global block is read whole.
    const GlassParams stackRecord = Record(44, 4, 3);
    EXPECT_EQ(ReadGlassParams(&stackRecord).width, 44);
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST_F(GlassRender, DefaultParamsBlock)
{
    void* block = nullptr;
    int16_t size = 0;
    ASSERT_EQ(GlassDefaultParams(&block, &size), 0);
    // 26 is the four-byte head plus eleven fields of two bytes; the comparison below starts after
    // the head.
    ASSERT_EQ(size, 26);
    const int16_t expected[11] = {3, 20, 30, 30, 50, 30, 100, 40, 135, 45, 0};
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(block) + 4, expected, sizeof expected), 0);
    // The block belongs to the caller, who returns it with BufferFree; TearDown would count it
    // otherwise.
    BufferFree(block);
    // With no allocation allowed to succeed, the call must report -108 and leave the null pointer
    // as it was.
    test_memory::FailAfter(0);
    block = nullptr;
    EXPECT_EQ(GlassDefaultParams(&block, &size), -108);
    EXPECT_EQ(block, nullptr);
}

TEST_F(GlassRender, HooksRectanglesAndPolicies)
{
    const Rect32 filter {10, 20, 110, 220};
    Rect32 affected {};
    GlassAffectedRect(&affected, &filter, &kGlassDefaultRecord);
    EXPECT_TRUE(RectEqual(&affected, &filter));

    struct Case {
        GlassParams params;
        int32_t sourceMargin;  // at least refraction + 50, and the farthest displacement
    } cases[] = {
        {Record(20, 30, 30), 80},      // the default: the displacement stays within 31 pixels
        {Record(20, 0, 100), 50},      // no refraction: no displacement
        {Record(20, 100, 0), 349},     // 0.98 * 100 / (2 sqrt(0.02)) + 2
        {Record(20, 100, 100), 1072},  // flaws can deepen the glass to 258
    };
    const Rect32 tile {0, 0, 128, 128};
    for (const Case& c : cases) {
        EXPECT_EQ(GlassSourceReach(c.params), c.sourceMargin) << c.params.refraction;
        Rect32 in {}, maskRect {};
        // The hook does not clip: for the default record the source rectangle starts at -80, -80.
        // Keeping it inside the image is the caller's task.
        GlassNeededRects(&tile, &in, &maskRect, &c.params, 2);
        Rect32 want = tile;
        GrowRect32(&want, c.sourceMargin);
        EXPECT_TRUE(RectEqual(&in, &want));
        Rect32 wantMask = tile;
        GrowRect32(&wantMask, 26);  // width + 6
        EXPECT_TRUE(RectEqual(&maskRect, &wantMask));
        const Rect32 untouched {1, 2, 3, 4};
        maskRect = untouched;
        // In mode 0 no mask is read, so the mask rectangle must keep its old values, while the
        // source rectangle grows by the further 26: a margin of 80 becomes 106.
        GlassNeededRects(&tile, &in, &maskRect, &c.params, 0);
        GrowRect32(&want, 26);
        EXPECT_TRUE(RectEqual(&in, &want));
        EXPECT_TRUE(RectEqual(&maskRect, &untouched));
    }

    int16_t drawsOutside = -1, autoMask = -1;
    GlassMaskPolicy(&drawsOutside, &autoMask);
    EXPECT_EQ(drawsOutside, 0);
    EXPECT_EQ(autoMask, 1);
}

uint8_t StopAtOnce()
{
    return 1;
}

// A stop request must end the run with code 5 and leave no block behind. The memory part then
// moves the failure one allocation further each time, so every clean-up path of a run is taken
// once.
TEST_F(GlassRender, AbortAndMemoryFailuresKeepNothing)
{
    const HostImage source = PatternImage(100, 100, 3);
    const HostImage mask = EllipseMask(100, 100, 50, 50, 40, 40);
    RunSetup setup = MaskedSetup(source, mask, &kGlassDefaultRecord);
    setup.abortProc = StopAtOnce;
    int16_t code = -1;
    RunGlass(setup, &code);
    EXPECT_EQ(code, 5);
    ASSERT_EQ(test_memory::LiveBlocks(), 0);

    // Every allocation of a run in turn fails: -108, and nothing stays allocated.
    setup.abortProc = nullptr;
    // The loop has no fixed end: it stops at the first run that gets by with the allocations
    // allowed, which is also how it adapts when the render needs more or fewer. The leak check
    // comes before the exit, so the successful run is covered too.
    for (int successes = 0;; ++successes) {
        test_memory::FailAfter(successes);
        RunGlass(setup, &code);
        ASSERT_EQ(test_memory::LiveBlocks(), 0) << successes;
        if (code == 0)
            break;
        ASSERT_EQ(code, -108) << successes;
    }
    test_memory::FailAfter(-1);
}

// Two runs with one record must give identical images, so the flaws cannot depend on state left
// over from an earlier run. Changing the spacing from 17 to 18 must alter the image, which shows
// that flaws are visible with this record at all.
TEST_F(GlassRender, BeginGivesTheSameFlawsEveryTime)
{
    const HostImage source = PatternImage(120, 100, 3);
    const HostImage mask = EllipseMask(120, 100, 60, 50, 55, 45);
    GlassParams a = Record(10, 60, 100, 17), b = a;
    b.flawSpacing = 18;
    RunSetup setup = MaskedSetup(source, mask, &a);
    int16_t code = -1;
    const HostImage first = RunGlass(setup, &code);
    const HostImage again = RunGlass(setup, &code);
    setup.params = &b;
    const HostImage other = RunGlass(setup, &code);
    EXPECT_EQ(FirstDifference(first, again, Rect32 {0, 0, 100, 120}), "");
    EXPECT_NE(FirstDifference(first, other, Rect32 {0, 0, 100, 120}), "");
}

}  // namespace
