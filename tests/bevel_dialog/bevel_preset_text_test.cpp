// The bevel filters' preset text: what the readers make of any text, and that what the writers
// write reads back as the record it came from.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "bevel_factory_presets.h"
#include "bevel_presets.h"

namespace {

using Parse = void (*)(char*, void*);
using Format = void (*)(const void*, char*, int);

struct Order {
    const char* name;
    Parse parse;
    Format format;
    bool carve;
};
const Order kCarve {"Carve", CarveParseParams, CarveFormatParams, true};
const Order kBevel {"Inner and Outer bevel", BevelParseParams, BevelFormatParams, false};

BevelParams Read(const Order& order, std::string text, BevelParams start = kBevelDefaultRecord)
{
    order.parse(text.data(), &start);
    return start;
}

std::string Write(const Order& order, const BevelParams& record)
{
    char text[256];
    order.format(&record, text, sizeof text);
    return text;
}

void ExpectSame(const BevelParams& got, const BevelParams& want, const std::string& what)
{
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
        << what << ": got " << got.width << ", " << got.shadowDepth << ", " << got.smoothness << ", "
        << got.dropoff << ", " << got.highlightBrightness << ", " << got.highlightSharpness << ", "
        << got.direction << ", " << got.angle << ", " << got.darkenDeep;
}

// Records whose every field lies in the preset ranges: the defaults, both ends of every range, and
// the factory presets.
std::vector<BevelParams> RecordsInPresetRanges(bool carve)
{
    std::vector<BevelParams> records {kBevelDefaultRecord,
                                      {0, 3, 0, 0, 0, 1, 1, 0, 0, 0},
                                      {0, 600, 100, 10, 3, 100, 100, 359, 90, 100}};
    for (const auto* presets : {&kCarvePresets, &kInnerBevelPresets, &kOuterBevelPresets})
        for (const FactoryPreset& p : *presets)
            records.push_back(p.record);
    if (!carve)
        for (BevelParams& r : records)
            r.darkenDeep = kBevelDefaultRecord.darkenDeep;  // theirs is never read or written
    return records;
}

// A host may hand back a block kept from an older, shorter record: a preset read into it writes
// the width (the one field it holds whole) and nothing past its end; written out, the fields it
// lacks are the defaults.
TEST(BevelPresetText, AShortBlockGetsOnlyTheFieldsItHoldsAndFormatsTheRestAsDefaults)
{
    for (const Order* order : {&kCarve, &kBevel}) {
        SCOPED_TRACE(order->name);
        constexpr DWORD kHeld = 7;  // the head, the width and half of the shadow depth
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kHeld);
        ASSERT_NE(block, 0);
        auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
        std::memset(bytes, 0xEE, kHeld);
        char text[] = "321, 10";
        order->parse(text, bytes);
        std::int16_t width = 0;
        std::memcpy(&width, bytes + 4, sizeof width);
        EXPECT_EQ(width, 321);
        for (std::size_t i : {0, 1, 2, 3, 6})
            EXPECT_EQ(bytes[i], 0xEE) << "byte " << i;
        char written[128] = {};
        order->format(bytes, written, sizeof written);
        BevelParams want = kBevelDefaultRecord;
        want.width = 321;
        EXPECT_EQ(std::string(written), Write(*order, want));
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

TEST(BevelPresetText, WritingThenReadingGivesTheRecordBack)
{
    for (const Order* order : {&kCarve, &kBevel}) {
        SCOPED_TRACE(order->name);
        for (const BevelParams& record : RecordsInPresetRanges(order->carve)) {
            const std::string text = Write(*order, record);
            BevelParams back {};
            back.darkenDeep = kBevelDefaultRecord.darkenDeep;
            back = Read(*order, text, back);
            ExpectSame(back, record, text);
        }
    }
}

TEST(BevelPresetText, TheWritersUseEachFiltersOrder)
{
    const BevelParams r {0, 11, 22, 3, 2, 44, 55, 66, 77, 88};
    EXPECT_EQ(Write(kCarve, r), "11, 22, 88, 2, 3, 44, 55, 66, 77");
    EXPECT_EQ(Write(kBevel, r), "11, 22, 2, 3, 44, 55, 66, 77");
}

TEST(BevelPresetText, TheFactoryTextsReadAsTheirTablesGive)
{
    struct Case {
        const Order* order;
        const char* text;
        const FactoryPreset* preset;
    };
    // The texts as the string tables hold them after the name (one of each filter; the modules'
    // own tables are checked against all of them by the dialog tests).
    const Case cases[] = {
        {&kCarve, "15, 50, 100, 3, 4, 100, 30, 135, 45", &kCarvePresets[1]},
        {&kCarve, "15, 50, 50, 1, 10, 100, 48, 135, 45", &kCarvePresets[5]},
        {&kBevel, "17, 33, 3, 7, 50, 14, 135, 45", &kInnerBevelPresets[8]},
        {&kBevel, "40, 70, 1, 10, 80, 12, 135, 45", &kOuterBevelPresets[6]},
    };
    for (const Case& c : cases)
        ExpectSame(Read(*c.order, c.text), c.preset->record, c.text);
}

TEST(BevelPresetText, HandWrittenTextsReadWithDefaultsAndClamps)
{
    const BevelParams d = kBevelDefaultRecord;
    struct Case {
        const Order* order;
        const char* text;
        BevelParams want;
    };
    const Case cases[] = {
        // Missing trailing fields take their defaults.
        {&kCarve, "10", {0, 10, 50, 3, 1, 80, 50, 135, 45, 50}},
        {&kBevel, "10, 20", {0, 10, 20, 3, 1, 80, 50, 135, 45, 50}},
        {&kCarve, "", d},
        {&kBevel, ",,,,", d},
        // Out of range: clamped into the preset ranges (the highlight's start at 1).
        {&kCarve, "2, 101, -1, 4, 11, 0, 0, 400, -5", {0, 3, 100, 10, 3, 1, 1, 359, 0, 0}},
        {&kBevel, "700, -3, -1, -2, 101, 101, -1, 91", {0, 600, 0, 0, 0, 100, 100, 0, 90, 50}},
        {&kBevel, "99999999999, -99999999999, 3", {0, 600, 0, 3, 3, 80, 50, 135, 45, 50}},
        // Extra fields are ignored; blanks, signs and trailing letters as the field reader takes them.
        {&kBevel, "30, 40, 2, 5, 60, 70, 80, 20, 99, 98, 97", {0, 30, 40, 5, 2, 60, 70, 80, 20, 50}},
        {&kBevel, "  30x, abc, 2 ,5, +60, 70;, 80,20", {0, 30, 0, 5, 2, 60, 70, 80, 20, 50}},
        // Consecutive commas count as one: the later fields move up.
        {&kCarve, "30,,40", {0, 30, 40, 3, 1, 80, 50, 135, 45, 50}},
    };
    for (const Case& c : cases)
        ExpectSame(Read(*c.order, c.text), c.want, c.text);
}

TEST(BevelPresetText, TheReadersLeaveTheHeadAndInnerOuterLeaveDarkenDeep)
{
    BevelParams start = kBevelDefaultRecord;
    start.head = 0x12345678;
    start.darkenDeep = 77;
    const BevelParams bevel = Read(kBevel, "30, 40, 2, 5, 60, 70, 80, 20", start);
    EXPECT_EQ(bevel.head, 0x12345678);
    EXPECT_EQ(bevel.darkenDeep, 77);
    const BevelParams carve = Read(kCarve, "30, 40, 10", start);
    EXPECT_EQ(carve.head, 0x12345678);
    EXPECT_EQ(carve.darkenDeep, 10);
    // A null text reads as an empty one.
    BevelParams fromNull {};
    CarveParseParams(nullptr, &fromNull);
    ExpectSame(fromNull, kBevelDefaultRecord, "null text");
}

TEST(BevelPresetText, LongAndHostileTextsNeverOverrunAndSmallBuffersAreCut)
{
    // Thousands of fields, huge numbers and every byte value: read in place, nothing past the end.
    std::string hostile;
    for (int i = 0; i < 4000; ++i)
        hostile += std::to_string(i * 7919 - 20000) + (i % 3 ? ", " : ",,");
    std::string bytes;
    for (int c = 1; c < 256; ++c)
        bytes += static_cast<char>(c);
    for (const Order* order : {&kCarve, &kBevel}) {
        for (const std::string& text : {hostile, bytes, std::string(5000, '9'), std::string(5000, ',')}) {
            const BevelParams r = Read(*order, text);
            ExpectSame(r, ClampedBevelParams(&r), "every field in range");
            EXPECT_GE(r.highlightBrightness, 1);
            EXPECT_GE(r.highlightSharpness, 1);
        }
        // The writer fills at most the buffer it is given, ending it with a NUL.
        const BevelParams widest {0, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768};
        for (int size : {1, 2, 7, 20, 40}) {
            std::vector<char> buffer(static_cast<std::size_t>(size) + 8, '\x7F');
            order->format(&widest, buffer.data(), size);
            EXPECT_EQ(std::strlen(buffer.data()), static_cast<std::size_t>(size - 1)) << size;
            for (std::size_t i = static_cast<std::size_t>(size); i < buffer.size(); ++i)
                EXPECT_EQ(buffer[i], '\x7F') << "written past the buffer of " << size;
        }
        char untouched = 'u';
        order->format(&widest, &untouched, 0);
        EXPECT_EQ(untouched, 'u');
    }
}

}  // namespace
