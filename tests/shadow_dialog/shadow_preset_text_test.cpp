// The preset texts of Glow, Cutout and Drop shadow: written and read back they give the record;
// missing, extra, malformed and out-of-range fields read with their defaults and ranges; no
// text, however long or strange, and no buffer size makes them write outside their buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shadow_presets.h"

namespace {

constexpr int32_t kHead = 0x5A5A1234;  // the shell's; the readers never touch it

template <typename Record> bool Same(const Record& a, const Record& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Each filter's reader and writer behind one face, so that one table of cases serves all three.
template <typename Record> struct PresetText {
    int16_t (*parse)(const char*, Record*);
    int16_t (*format)(const Record*, char*, int);

    Record Read(const char* text) const
    {
        Record r {};
        r.head = kHead;
        EXPECT_EQ(parse(text, &r), 1);
        EXPECT_EQ(r.head, kHead);
        return r;
    }
    std::string Write(const Record& r) const
    {
        char text[256];
        EXPECT_EQ(format(&r, text, sizeof text), 1);
        return text;
    }
};

const PresetText<GlowParams> kGlow {GlowParseParams, GlowFormatParams};
const PresetText<CutoutParams> kCutout {CutoutParseParams, CutoutFormatParams};
const PresetText<DropShadowParams> kDropShadow {DropShadowParseParams, DropShadowFormatParams};

// Reads `text` into a record between guard bytes: a reader that writes past its record would
// change them.
template <typename Record> Record ReadBetweenGuards(const PresetText<Record>& preset, const std::string& text)
{
    struct {
        uint8_t before[16];
        Record record;
        uint8_t after[16];
    } guarded;
    std::memset(&guarded, 0xA5, sizeof guarded);
    EXPECT_EQ(preset.parse(text.c_str(), &guarded.record), 1);
    for (uint8_t b : guarded.before)
        EXPECT_EQ(b, 0xA5);
    for (uint8_t b : guarded.after)
        EXPECT_EQ(b, 0xA5);
    return guarded.record;
}

TEST(ShadowPresetText, WrittenAndReadBackGivesTheRecord)
{
    const GlowParams glows[] = {
        kGlowDefaultRecord,      kGlowParseDefaults,     {kHead, 1, 1, 0, 0},
        {kHead, 999, 100, 2, 3}, {kHead, 150, 37, 1, 2},
    };
    for (const GlowParams& r : glows) {
        SCOPED_TRACE(kGlow.Write(r));
        GlowParams withHead = r;
        withHead.head = kHead;
        EXPECT_TRUE(Same(kGlow.Read(kGlow.Write(r).c_str()), withHead));
    }
    const CutoutParams cutouts[] = {
        kCutoutDefaultRecord,
        kCutoutParseDefaults,
        {kHead, -600, -600, 0, 1, 0, 0},
        {kHead, 600, 600, 100, 100, 2, 3},
        {kHead, -100, 100, 7, 55, 1, 2},
    };
    for (const CutoutParams& r : cutouts) {
        SCOPED_TRACE(kCutout.Write(r));
        CutoutParams withHead = r;
        withHead.head = kHead;
        EXPECT_TRUE(Same(kCutout.Read(kCutout.Write(r).c_str()), withHead));
    }
    const DropShadowParams drops[] = {
        kDropShadowDefaultRecord,       kDropShadowParseDefaults,  {kHead, -600, -600, 0, 1, 0},
        {kHead, 600, 600, 100, 100, 2}, {kHead, 0, -1, 70, 87, 1},
    };
    for (const DropShadowParams& r : drops) {
        SCOPED_TRACE(kDropShadow.Write(r));
        DropShadowParams withHead = r;
        withHead.head = kHead;
        EXPECT_TRUE(Same(kDropShadow.Read(kDropShadow.Write(r).c_str()), withHead));
    }
}

TEST(ShadowPresetText, TheTextIsTheFieldsInRecordOrderJoinedByCommaBlank)
{
    EXPECT_EQ(kGlow.Write({0, 20, 100, 2, 0}), "20, 100, 2, 0");
    EXPECT_EQ(kCutout.Write({0, -8, 8, 10, 90, 2, 3}), "-8, 8, 10, 90, 2, 3");
    EXPECT_EQ(kDropShadow.Write({0, 8, -8, 10, 90, 1}), "8, -8, 10, 90, 1");
}

struct GlowCase {
    const char* text;
    GlowParams want;
};
struct CutoutCase {
    const char* text;
    CutoutParams want;
};
struct DropShadowCase {
    const char* text;
    DropShadowParams want;
};

TEST(ShadowPresetText, HandWrittenTextsReadWithDefaultsAndRanges)
{
    const GlowCase glows[] = {
        {"", {kHead, 10, 100, 2, 1}},                     // every field missing: the parse defaults
        {nullptr, {kHead, 10, 100, 2, 1}},                // no text at all
        {"1200", {kHead, 999, 100, 2, 1}},                // width past its range
        {"0, 0, -1, -1", {kHead, 1, 1, 0, 0}},            // every field below its range
        {"30, 200, 9, 9", {kHead, 30, 100, 2, 3}},        // and above
        {"40, 60", {kHead, 40, 60, 2, 1}},                // the last two missing
        {"40, 60, 1, 2, 77, 88", {kHead, 40, 60, 1, 2}},  // extra fields ignored
        {"  7 ,  8,9,  0", {kHead, 7, 8, 2, 0}},          // blanks before and after numbers
        {"5,,,6", {kHead, 5, 6, 2, 1}},                   // consecutive commas count as one
        {"abc, 12x, , 3", {kHead, 1, 12, 0, 3}},  // no digits (a blank field too) read as 0, then clamped
        {"+25, -0, 1", {kHead, 25, 1, 1, 1}},     // signs
        {"99999999999999999999, 50", {kHead, 999, 50, 2, 1}},  // saturated, then clamped
    };
    for (const GlowCase& c : glows) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_TRUE(Same(kGlow.Read(c.text), c.want)) << kGlow.Write(kGlow.Read(c.text));
    }
    const CutoutCase cutouts[] = {
        {"", {kHead, 10, 10, 5, 80, 2, 0}},
        {"-700", {kHead, -600, 10, 5, 80, 2, 0}},
        {"700, -700, 101, 0, 3, 4", {kHead, 600, -600, 100, 1, 2, 3}},
        {"1, 2, 3", {kHead, 1, 2, 3, 80, 2, 0}},
        {"1, 2, 3, 4, 0, 1, 1, 1, 1", {kHead, 1, 2, 3, 4, 0, 1}},
        {"-99999999999, 99999999999", {kHead, -600, 600, 5, 80, 2, 0}},
    };
    for (const CutoutCase& c : cutouts) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(Same(kCutout.Read(c.text), c.want)) << kCutout.Write(kCutout.Read(c.text));
    }
    const DropShadowCase drops[] = {
        {"", {kHead, 10, 10, 5, 80, 2}},
        {"-700, 700", {kHead, -600, 600, 5, 80, 2}},
        {"3, 3, -5, 500, -2", {kHead, 3, 3, 0, 100, 0}},
        {"1, 2, 3, 4, 1, 3", {kHead, 1, 2, 3, 4, 1}},  // a Cutout text: the fill colour is extra
        {"4, 5", {kHead, 4, 5, 5, 80, 2}},
    };
    for (const DropShadowCase& c : drops) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(Same(kDropShadow.Read(c.text), c.want)) << kDropShadow.Write(kDropShadow.Read(c.text));
    }
}

TEST(ShadowPresetText, TheTextReadIsLeftAsItWas)
{
    char text[] = "8, 8, 10, 90, 2, 3";
    const std::string copy = text;
    kCutout.Read(text);
    EXPECT_EQ(copy, text);
}

TEST(ShadowPresetText, LongAndHostileTextsReadIntoTheRecordAlone)
{
    std::vector<std::string> texts = {
        std::string(100000, '9'),       // one enormous number
        std::string(100000, ','),       // separators only
        std::string(50000, '-') + "5",  // signs without end
        [] {
            std::string s;
            for (int i = 0; i < 20000; ++i)
                s += std::to_string(i) + ", ";
            return s;
        }(),                             // thousands of fields
        "%s%s%s%n%n, %d, %x",            // format directives are no numbers
        "\x01\x02\xff\xfe, \t5\r\n, 6",  // control and high bytes
        std::string(70000, ' ') + "42",  // blanks beyond any buffer
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.substr(0, 24));
        const CutoutParams r = ReadBetweenGuards(kCutout, t);
        EXPECT_GE(r.xOffset, -600);
        EXPECT_LE(r.xOffset, 600);
        EXPECT_GE(r.blur, 0);
        EXPECT_LE(r.fillColor, 3);
        const GlowParams glow = ReadBetweenGuards(kGlow, t);
        EXPECT_GE(glow.width, 1);
        EXPECT_LE(glow.width, 999);
        EXPECT_LE(ReadBetweenGuards(kDropShadow, t).shadowColor, 2);
    }
}

TEST(ShadowPresetText, WritingStopsAtTheEndOfItsBuffer)
{
    // The widest texts there are: every field at its longest.
    const CutoutParams widest {0, -600, -600, 100, 100, 2, 3};
    const std::string whole = kCutout.Write(widest);
    for (int size :
         {-5, 0, 1, 2, 5, 12, static_cast<int>(whole.size()), static_cast<int>(whole.size()) + 1}) {
        SCOPED_TRACE(size);
        char buffer[64];
        std::memset(buffer, 0x7E, sizeof buffer);
        char* text = buffer + 8;
        EXPECT_EQ(CutoutFormatParams(&widest, text, size), 1);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(buffer[i], 0x7E);
        const int used = size <= 0 ? 0 : size;
        for (int i = 8 + used; i < static_cast<int>(sizeof buffer); ++i)
            EXPECT_EQ(buffer[i], 0x7E) << "written past the buffer at " << i - 8;
        if (size > 0) {
            EXPECT_EQ(std::string(text), whole.substr(0, static_cast<size_t>(size - 1)));
        }
    }
    char small[4];
    EXPECT_EQ(GlowFormatParams(&kGlowDefaultRecord, small, sizeof small), 1);
    EXPECT_STREQ(small, "20,");
    EXPECT_EQ(DropShadowFormatParams(&kDropShadowDefaultRecord, nullptr, 10), 1);  // nothing to write to
}

}  // namespace
