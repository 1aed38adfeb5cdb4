// Glass's preset text: what the settings file holds for a preset, read and written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "glass_params.h"
#include "glass_preset_text.h"

namespace {

// The fields in preset text order.
struct Fields {
    // RecordOf matches these members to the record by name, so the brace lists below depend on
    // this order alone and not on the layout of GlassParams.
    int16_t width, dropoff, flawSpacing, flawThickness, opacity, refraction, color, brightness, sharpness,
        direction, angle;
};

// Starts from an emptied record, so the head, which has no place in the text, stays zero. Values
// go in as given, without clamping, which lets a test build records outside the ranges.
GlassParams RecordOf(const Fields& f)
{
    GlassParams p {};
    p.width = f.width;
    p.dropoff = f.dropoff;
    p.flawSpacing = f.flawSpacing;
    p.flawThickness = f.flawThickness;
    p.opacity = f.opacity;
    p.refraction = f.refraction;
    p.color = f.color;
    p.highlightBrightness = f.brightness;
    p.highlightSharpness = f.sharpness;
    p.direction = f.direction;
    p.angle = f.angle;
    return p;
}

// Compares whole records byte by byte, head included. This works because RecordOf and Parse both
// begin with an emptied record, so whatever they leave unset is equal on both sides.
bool SameFields(const GlassParams& a, const GlassParams& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string Format(const GlassParams& p)
{
    // Eleven 16-bit values of at most six characters and ten ", " separators come to 86
    // characters, so nothing is cut here.
    char text[256];
    GlassFormatParams(&p, text, sizeof text);
    return text;
}

GlassParams Parse(const char* text)
{
    // The record is empty before the call, so a default seen afterwards was put there by
    // GlassParseParams.
    GlassParams p {};
    GlassParseParams(text, &p);
    return p;
}

// What an empty text reads as. It differs from kGlassDefaultRecord in color (1, not 0), brightness
// (80, not 100) and sharpness (50, not 40).
constexpr Fields kPresetDefaults = {20, 3, 30, 30, 50, 30, 1, 80, 50, 135, 45};
// The lowest value the parser keeps for each field. Four of them are above zero: width 3, and flaw
// spacing, brightness and sharpness 1.
constexpr Fields kLowEnds = {3, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0};
constexpr Fields kHighEnds = {400, 3, 999, 100, 100, 100, 2, 100, 100, 359, 90};

TEST(GlassPresetText, FormatThenParseGivesTheRecordBack)
{
    GlassParams defaultRecord = kGlassDefaultRecord;
    for (const GlassParams& record :
         {RecordOf(kPresetDefaults), RecordOf(kLowEnds), RecordOf(kHighEnds), defaultRecord}) {
        const std::string text = Format(record);
        SCOPED_TRACE(text);
        // The low and high ends must come back unchanged, which shows that both limits belong to
        // their ranges.
        EXPECT_TRUE(SameFields(Parse(text.c_str()), record));
    }
    EXPECT_EQ(Format(RecordOf(kPresetDefaults)), "20, 3, 30, 30, 50, 30, 1, 80, 50, 135, 45");
    EXPECT_EQ(Format(kGlassDefaultRecord), "20, 3, 30, 30, 50, 30, 0, 100, 40, 135, 45");
}

struct TextCase {
    const char* what;
    const char* text;
    Fields want;
};

// Missing values take the preset default, but a piece without digits reads as 0 and is then
// clamped. In " ,, ," neighbouring commas count as one separator, leaving two blank pieces: width
// 0 becomes 3, dropoff stays 0, and the rest are defaults.
const TextCase kHandWritten[] = {
    {"four values", "30, 3, 50, 75", {30, 3, 50, 75, 50, 30, 1, 80, 50, 135, 45}},
    {"nothing", "", kPresetDefaults},
    {"only blanks and commas", " ,, ,", {3, 0, 30, 30, 50, 30, 1, 80, 50, 135, 45}},
    {"extra values ignored",
     "30, 3, 50, 75, 15, 30, 0, 100, 50, 135, 45, 99, 98, junk",
     {30, 3, 50, 75, 15, 30, 0, 100, 50, 135, 45}},
    {"below every range", "-5, -1, 0, -9, -1, -1, -1, 0, 0, -1, -1", kLowEnds},
    {"above every range", "401, 4, 1000, 101, 101, 101, 3, 101, 101, 360, 91", kHighEnds},
    {"saturating numbers",
     "99999999999999999999, -99999999999999999999",
     {400, 0, 30, 30, 50, 30, 1, 80, 50, 135, 45}},
    {"words read as 0", "wide, flat, x", {3, 0, 1, 30, 50, 30, 1, 80, 50, 135, 45}},
    {"digits then text", "25px, 2 mesa", {25, 2, 30, 30, 50, 30, 1, 80, 50, 135, 45}},
    {"no blanks", "10,1,40,100,0,70,2,0,50,135,45", {10, 1, 40, 100, 0, 70, 2, 1, 50, 135, 45}},
    {"plus signs", "+40, +2", {40, 2, 30, 30, 50, 30, 1, 80, 50, 135, 45}},
};

TEST(GlassPresetText, HandWrittenTextsReadWithDefaultsAndClamps)
{
    for (const TextCase& c : kHandWritten) {
        SCOPED_TRACE(c.what);
        GlassParams got = Parse(c.text);
        // Comparing texts shows readable values on failure. The head is not part of the text, so
        // the next test looks at it.
        EXPECT_EQ(Format(got), Format(RecordOf(c.want)));
    }
}

TEST(GlassPresetText, ParseLeavesTheHeadAndItsTextAlone)
{
    GlassParams p {};
    p.head = 0x12345678;
    // A writable array, so a parser that cut the text at its commas would be noticed below.
    char text[] = "30, 3, 50";
    GlassParseParams(text, &p);
    EXPECT_EQ(p.head, 0x12345678);
    EXPECT_STREQ(text, "30, 3, 50");
    // A null text reads like an empty one: the defaults replace the 30, 3, 50 read before.
    GlassParseParams(nullptr, &p);
    EXPECT_EQ(Format(p), Format(RecordOf(kPresetDefaults)));
}

TEST(GlassPresetText, HostileTextsNeverOverrunAndStillRead)
{
    // A settings-file value of any length, with odd bytes in it.
    std::string longText;
    // 5000 copies of 32 characters give 160,000. Each number is far too large, so the first eleven
    // end at their high ends and the others are ignored.
    for (int i = 0; i < 5000; ++i)
        longText += "123456789012345678901234567890, ";
    // Control bytes, non-ASCII bytes and printf conversions. No exact reading is asked of this
    // text, only that the result survives another format and parse.
    std::string odd = "\x01\x7F\xFF, 12\xC3\xA9, %s%n%d, \t-0, 7";
    for (const std::string& text : {longText, odd}) {
        GlassParams p = Parse(text.c_str());
        const std::string again = Format(p);
        EXPECT_TRUE(SameFields(Parse(again.c_str()), p));
    }
    EXPECT_EQ(Format(Parse(longText.c_str())), "400, 3, 999, 100, 100, 100, 2, 100, 100, 359, 90");
}

TEST(GlassPresetText, FormatCutsToItsBufferAndAlwaysEndsIt)
{
    // -32768 is the longest text an int16_t can give, six characters.
    const GlassParams widest =
        RecordOf({-32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768});
    // The eight extra bytes hold marks that show where writing stopped.
    char text[kGlassPresetTextLength + 8];
    std::memset(text, '#', sizeof text);
    GlassFormatParams(&widest, text, sizeof text);
    EXPECT_LE(std::strlen(text), kGlassPresetTextLength);
    // Size 1 has room for the terminator alone, size 9 for eight characters and the terminator.
    for (std::size_t size : {std::size_t {1}, std::size_t {2}, std::size_t {9}}) {
        std::memset(text, '#', sizeof text);
        GlassFormatParams(&widest, text, size);
        EXPECT_EQ(std::strlen(text), size - 1);
        EXPECT_EQ(text[size], '#') << "written past the buffer of " << size;
    }
    std::memset(text, '#', sizeof text);
    // With size 0 not even the terminator may be written.
    GlassFormatParams(&widest, text, 0);
    EXPECT_EQ(text[0], '#');
}

}  // namespace
