/*
 * Checks HSB noise from its colour arithmetic up to the strings in the built module. The colour
 * tests call the two conversions directly, while the render tests pass HsbNoiseRender through
 * RunEffect and compare whole images. Both lean on one shared random generator: a test seeds it,
 * lets the code draw, then reads the next number to learn how far the sequence moved, so the order
 * of seeding, running and reading matters. The parameter tests cover the way from text to record
 * and back, with clamping and defaults, and the last test applies that parser to the module's own
 * presets.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <zt/kernel_ext.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "effect_run.h"
#include "hsbnoise_colour.h"
#include "hsbnoise_factory_presets.h"
#include "hsbnoise_params.h"
#include "hsbnoise_render.h"
#include "shell/pixel_memory.h"
#include "shell/random.h"
#include "test_memory.h"

namespace {

// The noise needs no neighbouring pixels, so the input rectangle asked for is the output tile
// itself, with no margin, and the affected area is the whole filter rectangle.
const EffectHooks kHsbNoise {
    HsbNoiseRender,
    [](Rect32* affected, const Rect32* filterRect, const void*) { *affected = *filterRect; },
    [](const Rect32* tile, Rect32* in, Rect32*, const void*, int16_t) { *in = *tile; },
    false,
};

// All six values run from 0 to 1, hue being a fraction of the full turn. For 0.2, 0.4, 0.3 the
// largest is green and the spread is 0.2, so hue is (2 + (0.3 - 0.2) / 0.2) / 6 = 5/12, saturation
// 0.2 / 0.4 = 0.5 and brightness 0.4.
struct HsbCase {
    double r, g, b;
    double hue, saturation, brightness;
};

// Pure hues, the secondary colours (ties: red wins over green, green over blue), a dark red.
const HsbCase kColours[] = {
    {1, 0, 0, 0, 1, 1},
    {0, 1, 0, 1.0 / 3, 1, 1},
    {0, 0, 1, 2.0 / 3, 1, 1},
    {1, 1, 0, 1.0 / 6, 1, 1},
    {0, 1, 1, 0.5, 1, 1},
    {1, 0, 1, 5.0 / 6, 1, 1},
    {0.5, 0.25, 0.25, 0, 0.5, 0.5},
    {0.2, 0.4, 0.3, 5.0 / 12, 0.5, 0.4},
};

TEST(HsbColour, RgbToHsbOfColours)
{
    for (const HsbCase& c : kColours) {
        double h, s, v;
        RgbToHsb(c.r, c.g, c.b, &h, &s, &v);
        EXPECT_NEAR(h, c.hue, 1e-12) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(s, c.saturation, 1e-12);
        EXPECT_NEAR(v, c.brightness, 1e-12);
    }
}

// Reads the same table backwards. That works only while its rows have a single answer both ways,
// so a grey, whose hue is random, or a hue of 1.0, which comes back as 0, can't be added there.
TEST(HsbColour, HsbToRgbOfColours)
{
    for (const HsbCase& c : kColours) {
        double r, g, b;
        HsbToRgb(c.hue, c.saturation, c.brightness, &r, &g, &b);
        EXPECT_NEAR(r, c.r, 1e-12) << c.hue;
        EXPECT_NEAR(g, c.g, 1e-12) << c.hue;
        EXPECT_NEAR(b, c.b, 1e-12) << c.hue;
    }
}

TEST(HsbColour, HueOneIsRedAndSaturationZeroIsGrey)
{
    struct Case {
        double hue, saturation, brightness, r, g, b;
    };
    // Hue times 6 gives the sector and the position in it: 0.25 becomes 1.5, halfway from yellow
    // to green, so red is 0.5. At saturation 0 the hue must have no influence.
    const Case cases[] = {
        {1.0, 1, 1, 1, 0, 0},       // the wrap's exact 1.0 is the red sector
        {0.999999, 1, 1, 1, 0, 0},  // just below: magenta's side of red
        {0.25, 1, 1, 0.5, 1, 0},    // sector 1 halfway
        {0.7, 0, 0.6, 0.6, 0.6, 0.6}, {0.0, 0, 0.3, 0.3, 0.3, 0.3},
    };
    for (const Case& c : cases) {
        double r, g, b;
        HsbToRgb(c.hue, c.saturation, c.brightness, &r, &g, &b);
        // The tolerance is wider than in the table tests because hue 0.999999 is not quite red: 6
        // * 0.000001 leaves about 0.000006 of blue.
        EXPECT_NEAR(r, c.r, 1e-5) << c.hue;
        EXPECT_NEAR(g, c.g, 1e-5) << c.hue;
        EXPECT_NEAR(b, c.b, 1e-5) << c.hue;
    }
}

// A grey has no hue of its own, so the conversion takes one from the generator. Seeding twice with
// the same number lets the test draw the expected hue first and then demand exactly that value.
TEST(HsbColour, GreysDrawTheirHueFromTheGenerator)
{
    for (double grey : {0.0, 0.5, 1.0}) {
        SeedRandom(77);
        const double expected = RandomUnit<double>();
        SeedRandom(77);
        double h, s, v;
        RgbToHsb(grey, grey, grey, &h, &s, &v);
        EXPECT_EQ(h, expected) << grey;
        EXPECT_EQ(s, 0);
        EXPECT_EQ(v, grey);
    }
    // A coloured pixel draws nothing.
    SeedRandom(77);
    double h, s, v;
    RgbToHsb(0.3, 0.6, 0.9, &h, &s, &v);
    SeedRandom(77);
    // The first number after seed 77. If the conversion below took even one number, the next draw
    // would be the second of the sequence and no longer match.
    const int32_t first = NextRandom();
    SeedRandom(77);
    RgbToHsb(0.3, 0.6, 0.9, &h, &s, &v);
    EXPECT_EQ(NextRandom(), first);
}

class HsbNoiseRenderTest : public ::testing::Test {
protected:
    void SetUp() override { test_memory::Install(); }
    // Runs after each render test, so a block that a render leaves allocated fails the test that
    // caused it, including the one that stops early.
    void TearDown() override { EXPECT_EQ(test_memory::LiveBlocks(), 0); }
    // Seeds right before the render, so the image depends on the seed and setup alone, and leaves
    // the generator where the render stopped, which the draw-counting test reads.
    HostImage Run(const RunSetup& setup, int32_t seed)
    {
        SeedRandom(seed);
        // Starts at a value other than success, so the check for 0 also shows that the run
        // reported a result.
        int16_t code = -1;
        HostImage out = RunEffect(kHsbNoise, setup, &code);
        EXPECT_EQ(code, 0);
        return out;
    }
};

// The expected bytes for black follow from cutting off fractions: 0.02 * 255 = 5.1 gives 5, and
// the weakest channel, 5.1 * (1 - 0.02) = 4.998, gives 4.
TEST_F(HsbNoiseRenderTest, WithoutVariationOnlyTheFloorMoves)
{
    // Black comes out in a random hue at brightness and saturation 0.02: its strongest channel
    // 5, its weakest 4; a saturated colour keeps its bytes or loses one level.
    HostImage source(64, 8, 3);
    for (int32_t x = 0; x < 64; ++x)
        for (int32_t y = 0; y < 8; ++y) {
            uint8_t* p = source.at(x, y);
            if (y < 4) {
                p[0] = p[1] = p[2] = 0;
            } else {
                // The first channel stays between 192 and 255 and above the other two, so these
                // pixels are never grey and their saturation lies far above the 0.02 floor.
                p[0] = static_cast<uint8_t>(255 - x);
                p[1] = static_cast<uint8_t>(x * 2);
                p[2] = 40;
            }
        }
    const HsbNoiseParams still {0, 0, 0, 0};
    RunSetup setup;
    setup.source = &source;
    // Rect32 is in the order top, left, bottom, right, so an image 64 wide and 8 high ends in 8,
    // 64.
    setup.filterRect = Rect32 {0, 0, 8, 64};
    setup.params = &still;
    const HostImage out = Run(setup, 5);
    for (int32_t x = 0; x < 64; ++x) {
        for (int32_t y = 0; y < 4; ++y) {
            const uint8_t* p = out.at(x, y);
            EXPECT_EQ(*std::max_element(p, p + 3), 5) << x;
            EXPECT_EQ(*std::min_element(p, p + 3), 4) << x;
        }
        for (int32_t y = 4; y < 8; ++y)
            for (int c = 0; c < 3; ++c) {
                EXPECT_LE(out.at(x, y)[c], source.at(x, y)[c]) << x << " " << c;
                // The 1 is added to the output as an int, so neither side can wrap around at 0 or
                // 255.
                EXPECT_GE(out.at(x, y)[c] + 1, source.at(x, y)[c]) << x << " " << c;
            }
    }
}

TEST_F(HsbNoiseRenderTest, SameSeedAndTilesGiveTheSameBytesAndSeedsDiffer)
{
    const HostImage source = PatternImage(300, 200, 3);
    const HostImage mask = EllipseMask(300, 200, 150, 100, 120, 80);
    const HsbNoiseParams p = kHsbNoiseDefaultRecord;
    const RunSetup setup = MaskedSetup(source, mask, &p);
    const HostImage a = Run(setup, 1234);
    EXPECT_EQ(CountDifferences(a, Run(setup, 1234)), 0);
    EXPECT_GT(CountDifferences(a, Run(setup, 1235)), 20000);
    EXPECT_GT(CountDifferences(a, source), 20000);
}

TEST_F(HsbNoiseRenderTest, DrawsThreeNumbersPerPixelAndOneMoreForGreys)
{
    HostImage source(20, 10, 3);
    for (int32_t i = 0; i < 200; ++i) {
        // Equal channels make the first 50 pixels grey; the other 150 have a red surplus and
        // therefore a hue.
        source.pixels[3 * i] = static_cast<uint8_t>(i < 50 ? 128 : 200);  // 50 greys
        source.pixels[3 * i + 1] = 128;
        source.pixels[3 * i + 2] = 128;
    }
    const HsbNoiseParams p = kHsbNoiseDefaultRecord;
    RunSetup setup;
    setup.source = &source;
    setup.filterRect = Rect32 {0, 0, 10, 20};
    setup.params = &p;
    Run(setup, 99);
    const int32_t after = NextRandom();
    SeedRandom(99);
    // Replays the expected use of the generator: 200 pixels at three numbers each plus 50 greys
    // make 650, so both sides then compare number 651. A draw added to or dropped from the render
    // changes this count.
    for (int i = 0; i < 200 * 3 + 50; ++i)
        NextRandom();
    EXPECT_EQ(after, NextRandom());
}

TEST_F(HsbNoiseRenderTest, PixelsFollowTheBuffersOwnPlanes)
{
    // Four planes: the three colours move as in an RGB image, the fourth is kept.
    const HostImage rgb = PatternImage(90, 70, 3);
    HostImage four(90, 70, 4);
    for (int32_t i = 0; i < 90 * 70; ++i) {
        std::memcpy(&four.pixels[4 * i], &rgb.pixels[3 * i], 3);
        four.pixels[4 * i + 3] = static_cast<uint8_t>(i * 7);
    }
    const HsbNoiseParams p = {0, 30, 90, 60};
    RunSetup setup;
    // Leaves a border of 5 pixels on each side of the 90 by 70 image, and the comparison below
    // covers the border too.
    setup.filterRect = Rect32 {5, 5, 65, 85};
    setup.params = &p;
    setup.source = &rgb;
    const HostImage a = Run(setup, 42);
    setup.source = &four;
    const HostImage b = Run(setup, 42);
    for (int32_t i = 0; i < 90 * 70; ++i) {
        // Equal bytes under the same seed also show that the plane count changes neither the
        // number nor the order of the draws.
        ASSERT_EQ(std::memcmp(&a.pixels[3 * i], &b.pixels[4 * i], 3), 0) << i;
        ASSERT_EQ(b.pixels[4 * i + 3], four.pixels[4 * i + 3]) << i;
    }
}

TEST_F(HsbNoiseRenderTest, StopLeavesTheRestAlone)
{
    const HostImage source = PatternImage(50, 40, 3);
    const HsbNoiseParams p = kHsbNoiseDefaultRecord;
    RunSetup setup;
    setup.source = &source;
    setup.filterRect = Rect32 {0, 0, 40, 50};
    setup.params = &p;
    setup.abortProc = [] { return static_cast<uint8_t>(1); };
    // Calls RunEffect directly, since Run insists on a result of 0. Starting from 0 makes the 5
    // below something the stopped run must have written.
    int16_t code = 0;
    EXPECT_EQ(CountDifferences(RunEffect(kHsbNoise, setup, &code), source), 0);
    EXPECT_EQ(code, 5);
}

// The generator multiplies its state by 16807 modulo 0x7FFFFFFF, so a state of 0 or of the modulus
// itself would give 0 for ever. Both must be replaced by 1, whose first number is 16807.
TEST(HsbNoiseSeed, StuckSeedsStartAsSeedOne)
{
    for (uint32_t ticks : {0u, 0x7FFFFFFFu}) {
        HsbNoiseSeedFromTicks(ticks);
        EXPECT_EQ(NextRandom(), 16807) << ticks;
    }
    HsbNoiseSeedFromTicks(0xFFFFFFFFu);  // -1: a usable state below the modulus
    const int32_t a = NextRandom(), b = NextRandom();
    EXPECT_NE(a, b);
}

TEST(HsbNoiseSeed, DefaultRecordReseedsFromTheClock)
{
    test_memory::Install();
    ZtUseVirtualClock(TRUE);
    // Moves the virtual clock to the tick count that equals the modulus, so the reseeding meets
    // the stuck case through the real entry point.
    ZtAdvanceClock(0x7FFFFFFF - ZtPeekTickCount());
    SeedRandom(5);
    void* record = nullptr;
    int16_t size = 0;
    ASSERT_EQ(HsbNoiseDefaultParams(&record, &size), 0);
    // Four bytes of head and three 16-bit variations, without padding at the end.
    EXPECT_EQ(size, 10);
    const auto* p = static_cast<const HsbNoiseParams*>(record);
    EXPECT_EQ(p->hueVariation, 5);
    EXPECT_EQ(p->saturationVariation, 30);
    EXPECT_EQ(p->brightnessVariation, 20);
    // The record belongs to the caller, who must release it; the count of live blocks at the end
    // depends on this.
    BufferFree(record);
    // Ticks near 0x7FFFFFFF: the generator runs (and is no longer at seed 5's sequence).
    const int32_t a = NextRandom(), b = NextRandom();
    EXPECT_NE(a, b);
    SeedRandom(5);
    EXPECT_NE(NextRandom(), a);
    // A failed allocation still reseeds.
    test_memory::FailAfter(0);
    // Back to a known seed, so that a failure path which returned before reseeding would be caught
    // continuing seed 5's sequence.
    SeedRandom(5);
    EXPECT_EQ(HsbNoiseDefaultParams(&record, &size), -108);
    const int32_t reseeded = NextRandom();
    SeedRandom(5);
    EXPECT_NE(NextRandom(), reseeded);
    EXPECT_EQ(test_memory::LiveBlocks(), 0);
    ZtUseVirtualClock(FALSE);
}

// A field ends at a comma and a run of commas counts as one. Leading spaces are skipped, digits
// are read up to the first other character and the rest of the field is ignored. A field without
// digits is 0, while a missing field takes its default of 0, 10 or 10. Results are clamped to 0 to
// 100.
TEST(HsbNoiseParams, PresetFieldsAsTheFieldReaderTakesThem)
{
    // What a hand-edited or hostile settings file may hold: signs, blanks, runs of commas, no
    // digits, numbers far past 16 bits, extra fields, and a text far longer than any buffer.
    struct Case {
        std::string text;
        int16_t h, s, b;
    };
    // 32768 must give 100: squeezed into 16 bits before clamping it would turn negative and end as
    // 0. A tab is not a blank, so "\t5" reads as 0, and "5 6, 7" gives 5, then 7, then the default
    // 10.
    const Case cases[] = {
        {"+7, -0, 100", 7, 0, 100},
        {"  -3,  101,   50", 0, 100, 50},
        {",,,5,,,6,,,7,,,", 5, 6, 7},
        {"5,", 5, 10, 10},
        {"1, 2, 3, 4, 5, 6", 1, 2, 3},
        {"99999999999999999999, -99999999999999999999, 32768", 100, 0, 100},
        {"\t5, 6\t, 7", 0, 6, 7},
        {"- 5, +, 12abc", 0, 0, 12},
        {"5 6, 7", 5, 7, 10},
        {std::string(5000, '9') + ", " + std::string(5000, ' ') + "4", 100, 4, 10},
        {std::string(5000, ','), 0, 10, 10},
    };
    for (const Case& c : cases) {
        // The odd head and the -1 values make it visible if the parser touches the head or leaves
        // a variation unset.
        HsbNoiseParams p {0x11223344, -1, -1, -1};
        const std::string text = c.text;
        EXPECT_EQ(HsbNoiseParseParams(text.c_str(), &p), 1);
        EXPECT_EQ(text, c.text) << "the caller's text is left as it was";
        EXPECT_EQ(p.head, 0x11223344) << "the head is the shell's";
        EXPECT_EQ(p.hueVariation, c.h) << c.text.substr(0, 40);
        EXPECT_EQ(p.saturationVariation, c.s) << c.text.substr(0, 40);
        EXPECT_EQ(p.brightnessVariation, c.b) << c.text.substr(0, 40);
    }
    HsbNoiseParams none {};
    // A null text counts as having no fields, so all three defaults apply.
    HsbNoiseParseParams(nullptr, &none);
    EXPECT_EQ(none.hueVariation, kHsbNoiseParseDefaults.hueVariation);
    EXPECT_EQ(none.saturationVariation, kHsbNoiseParseDefaults.saturationVariation);
    EXPECT_EQ(none.brightnessVariation, kHsbNoiseParseDefaults.brightnessVariation);
}

TEST(HsbNoiseParams, FormatThenParseGivesTheRecordBack)
{
    // The defaults, the ranges' ends, and a text cut to a buffer too small for it.
    const HsbNoiseParams records[] = {
        kHsbNoiseDefaultRecord, {0, 0, 0, 0}, {0, 100, 100, 100}, {0, 0, 100, 0}, {0, 100, 0, 100},
    };
    for (const HsbNoiseParams& r : records) {
        char text[32];
        // Filled with a nonzero byte, so a missing terminator can't be hidden by a zero that was
        // already there.
        std::memset(text, 0x7F, sizeof text);
        HsbNoiseFormatParams(&r, text, sizeof text);
        HsbNoiseParams back {};
        HsbNoiseParseParams(text, &back);
        EXPECT_EQ(back.hueVariation, r.hueVariation) << text;
        EXPECT_EQ(back.saturationVariation, r.saturationVariation) << text;
        EXPECT_EQ(back.brightnessVariation, r.brightnessVariation) << text;
    }
    // Room for five characters and the terminator, so "100, 100, 100" is cut after the first comma
    // and space.
    char small[6];
    std::memset(small, 0x7F, sizeof small);
    const HsbNoiseParams full {0, 100, 100, 100};
    HsbNoiseFormatParams(&full, small, sizeof small);
    EXPECT_STREQ(small, "100, ");
}

TEST(HsbNoiseParams, PresetTextAndBlocks)
{
    struct Case {
        const char* text;
        int16_t h, s, b;
    };
    // A blank between commas is a field and reads as 0, unlike an empty stretch: " 7x, ,, 30"
    // gives 7, 0, 30.
    const Case cases[] = {
        {"", 0, 10, 10},          {"7", 7, 10, 10},         {"200, -5", 100, 0, 10},
        {"5, 10, 20", 5, 10, 20}, {" 7x, ,, 30", 7, 0, 30}, {"abc, 3, 4", 0, 3, 4},
    };
    for (const Case& c : cases) {
        HsbNoiseParams p {};
        EXPECT_EQ(HsbNoiseParseParams(c.text, &p), 1);
        EXPECT_EQ(p.hueVariation, c.h) << c.text;
        EXPECT_EQ(p.saturationVariation, c.s) << c.text;
        EXPECT_EQ(p.brightnessVariation, c.b) << c.text;
    }
    char text[32];
    HsbNoiseFormatParams(&kHsbNoiseDefaultRecord, text, sizeof text);
    EXPECT_STREQ(text, "5, 30, 20");

    const HsbNoiseParams wild {0, -1, 101, 32767};
    const HsbNoiseParams clamped = ClampedHsbNoiseParams(&wild);
    EXPECT_EQ(clamped.hueVariation, 0);
    EXPECT_EQ(clamped.saturationVariation, 100);
    EXPECT_EQ(clamped.brightnessVariation, 100);
    // Six bytes hold only the head and the hue variation, which starts at offset 4. The two fields
    // beyond the end must come from the default record, 30 and 20, not from the parser's defaults
    // of 10.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 6);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    bytes[4] = 9;
    const HsbNoiseParams shortBlock = ReadHsbNoiseParams(bytes);
    EXPECT_EQ(shortBlock.hueVariation, 9);
    EXPECT_EQ(shortBlock.saturationVariation, 30);
    EXPECT_EQ(shortBlock.brightnessVariation, 20);
    GlobalUnlock(block);
    GlobalFree(block);
}

}  // namespace

namespace {

TEST(HsbNoiseModule, FactoryPresetsInItsStringTable)
{
    const auto& presets = kHsbNoiseFactoryPresets;
    HINSTANCE module = LoadLibrary(ZT_PLUGIN_DIR "/zmgran16.8bf");
    // LoadLibrary returns an error code below 32 when it fails, so a check against 0 would not be
    // enough.
    ASSERT_GE(module, 32);
    for (int i = 0; i < kHsbNoisePresetCount; ++i) {
        char text[256] = {};
        ASSERT_GT(LoadString(module, kHsbNoiseFirstPreset + i, text, sizeof text), 0) << i;
        // Each string is a name, an equals sign and the values, such as "Typical=5, 10, 20"; the
        // part after the sign goes to the parser as it stands.
        const char* equals = std::strchr(text, '=');
        ASSERT_NE(equals, nullptr) << text;
        EXPECT_EQ(std::string(text, static_cast<size_t>(equals - text)), presets[i].name);
        HsbNoiseParams p {};
        HsbNoiseParseParams(equals + 1, &p);
        EXPECT_EQ(p.hueVariation, presets[i].h) << text;
        EXPECT_EQ(p.saturationVariation, presets[i].s) << text;
        EXPECT_EQ(p.brightnessVariation, presets[i].b) << text;
        char formatted[32];
        HsbNoiseFormatParams(&p, formatted, sizeof formatted);
        // The module's text must be spelled exactly as the formatter writes it, spaces included,
        // not merely read as the same numbers.
        EXPECT_STREQ(formatted, equals + 1);
    }
    char none[16] = {};
    // The identifier after the last preset must be empty, so a preset added to the module but not
    // to the table is noticed.
    EXPECT_EQ(LoadString(module, kHsbNoiseFirstPreset + kHsbNoisePresetCount, none, sizeof none), 0);
    FreeLibrary(module);
}

}  // namespace
