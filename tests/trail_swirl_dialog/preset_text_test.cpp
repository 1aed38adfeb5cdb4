// Motion trail's and Swirl's preset texts: what the factory presets read as, what hand-edited
// and hostile texts read as, and that writing a record and reading it back gives it unchanged.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "record_write.h"
#include "swirl_preset.h"
#include "trail_preset.h"

namespace {

using Fields = std::vector<std::int16_t>;

// One filter's preset text as the tests see it: fields after the head, in record order.
struct Filter {
    const char* name;
    std::size_t recordSize;
    void (*parse)(LPSTR, void*);
    void (*format)(const void*, LPSTR, int);
    // What formatting uses for fields a short block lacks. It is kept apart from parseDefaults,
    // which parsing uses for fields a text lacks, because the two can differ.
    Fields defaultRecord;
    Fields parseDefaults;
    // The ends of each field's range, both allowed; parsing clamps to them.
    Fields low, high;
};

const Filter kTrail {"Motion trail",    sizeof(TrailParams), TrailParseParams, TrailFormatParams,
                     {20, 100, 270, 1}, {20, 100, 270, 1},   {1, 1, 0, 0},     {999, 100, 359, 1}};
// Here the two sets of defaults differ in four of the six fields, so a mix-up between them shows
// in this filter though it would not in kTrail.
const Filter kSwirl {"Swirl",
                     sizeof(SwirlParams),
                     SwirlParseParams,
                     SwirlFormatParams,
                     {30, 8, 70, 40, 0, 0},
                     {20, 9, 70, 60, 1, 0},
                     {5, 3, 0, 0, 0, 0},
                     {999, 100, 90, 100, 1, 1}};

// A recognisable value, so that a parser writing to the head is noticed.
constexpr std::int32_t kHead = 0x12345678;

std::vector<unsigned char> RecordOf(const Filter& f, const Fields& fields)
{
    // The record is laid out as a 4-byte head, then 16-bit fields without gaps. The caller must
    // not pass more fields than recordSize has room for, as the copy does not check.
    std::vector<unsigned char> r(f.recordSize, 0);
    std::memcpy(r.data(), &kHead, sizeof kHead);
    std::memcpy(r.data() + 4, fields.data(), fields.size() * 2);
    return r;
}

Fields FieldsOf(const Filter& f, const std::vector<unsigned char>& record)
{
    // The count comes from the record's size: four fields in 12 bytes, (12 - 4) / 2.
    Fields v((f.recordSize - 4) / 2);
    std::memcpy(v.data(), record.data() + 4, v.size() * 2);
    return v;
}

// Reads `text` over a record whose head is kHead and whose fields are garbage.
Fields Parse(const Filter& f, std::string text, std::int32_t* head = nullptr)
{
    // -7777 lies outside every field's range, so a field the parser leaves unwritten fails
    // equality and range checks alike. The text is taken by value because the parser wants a
    // writable string.
    std::vector<unsigned char> r = RecordOf(f, Fields((f.recordSize - 4) / 2, -7777));
    f.parse(text.data(), r.data());
    if (head)
        std::memcpy(head, r.data(), 4);
    return FieldsOf(f, r);
}

std::string Format(const Filter& f, const Fields& fields)
{
    // Ample room: six fields of at most six characters with their separators take 46.
    char text[256] = {};
    f.format(RecordOf(f, fields).data(), text, sizeof text);
    return text;
}

struct FactoryPreset {
    // Also tells the round-trip test which presets belong to the filter it is checking, by
    // comparing addresses.
    const Filter* filter;
    const char* string;  // as the module's string table holds it: "name=text"
    Fields fields;
};

const FactoryPreset kFactoryPresets[] = {
    {&kTrail, "Typical=50, 80, 189, 1", {50, 80, 189, 1}},
    {&kTrail, "Moving up=75, 90, 232, 1", {75, 90, 232, 1}},
    {&kTrail, "Moving down=75, 90, 121, 1", {75, 90, 121, 1}},
    {&kTrail, "Photographic=31, 100, 319, 0", {31, 100, 319, 0}},
    {&kTrail, "Long trail=160, 100, 245, 1", {160, 100, 245, 1}},
    {&kSwirl, "Typical=30, 15, 70, 40, 1, 1", {30, 15, 70, 40, 1, 1}},
    {&kSwirl, "Rings=40, 9, 90, 60, 1, 1", {40, 9, 90, 60, 1, 1}},
    {&kSwirl, "Fountains=40, 9, 0, 60, 1, 0", {40, 9, 0, 60, 1, 0}},
    {&kSwirl, "Crystallize=12, 9, 0, 60, 1, 0", {12, 9, 0, 60, 1, 0}},
    {&kSwirl, "Brush Strokes=80, 15, 45, 30, 1, 0", {80, 15, 45, 30, 1, 0}},
    {&kSwirl, "Super Warpo=40, 25, 45, 0, 1, 1", {40, 25, 45, 0, 1, 1}},
    {&kSwirl, "Smudger=40, 15, 45, 10, 0, 1", {40, 15, 45, 10, 0, 1}},
    {&kSwirl, "Iron filings=50, 5, 22, 100, 1, 1", {50, 5, 22, 100, 1, 1}},
    {&kSwirl, "Little bubbles=16, 10, 90, 100, 0, 1", {16, 10, 90, 100, 0, 1}},
    {&kSwirl, "Medium bubbles=76, 10, 90, 100, 0, 1", {76, 10, 90, 100, 0, 1}},
    {&kSwirl, "Large bubbles=204, 15, 90, 100, 0, 1", {204, 15, 90, 100, 0, 1}},
    {&kSwirl, "Hair=999, 20, 25, 100, 0, 1", {999, 20, 25, 100, 0, 1}},
    {&kSwirl, "Little crystals=10, 15, 25, 62, 1, 1", {10, 15, 25, 62, 1, 1}},
    {&kSwirl, "Big crystals=30, 48, 0, 62, 1, 1", {30, 48, 0, 62, 1, 1}},
    {&kSwirl, "Warp on=45, 12, 54, 0, 1, 1", {45, 12, 54, 0, 1, 1}},
    {&kSwirl, "Warp off=45, 12, 54, 0, 0, 1", {45, 12, 54, 0, 0, 1}},
    {&kSwirl, "Munge-o-matic=10, 6, 25, 62, 1, 0", {10, 6, 25, 62, 1, 0}},
};

TEST(PresetText, EveryFactoryPresetReadsAsItsTableAndIsWrittenBackTheSame)
{
    for (const FactoryPreset& p : kFactoryPresets) {
        SCOPED_TRACE(p.string);
        // Drops the name and the equals sign; what follows must match the formatter's output to
        // the character, spaces included.
        const std::string text = std::strchr(p.string, '=') + 1;
        EXPECT_EQ(Parse(*p.filter, text), p.fields);
        EXPECT_EQ(Format(*p.filter, p.fields), text);
    }
}

TEST(PresetText, WritingThenReadingGivesTheRecordBack)
{
    for (const Filter* f : {&kTrail, &kSwirl}) {
        SCOPED_TRACE(f->name);
        std::vector<Fields> records {f->defaultRecord, f->parseDefaults, f->low, f->high};
        // Neighbouring fields get opposite ends, so fields read in the wrong order would show: {1,
        // 100, 0, 1} for kTrail and {5, 100, 0, 100, 0, 1} for kSwirl.
        Fields mixed = f->low;  // low and high ends alternating
        for (std::size_t i = 1; i < mixed.size(); i += 2)
            mixed[i] = f->high[i];
        records.push_back(mixed);
        for (const FactoryPreset& p : kFactoryPresets)
            if (p.filter == f)
                records.push_back(p.fields);
        for (const Fields& r : records) {
            std::int32_t head = 0;
            // The values lie within their ranges, so clamping changes nothing and the record must
            // come back exactly.
            EXPECT_EQ(Parse(*f, Format(*f, r), &head), r) << Format(*f, r);
            EXPECT_EQ(head, kHead) << "the head is the shell's";
        }
    }
}

TEST(PresetText, TheDefaultRecordIsWrittenAsItsFields)
{
    // Literal texts pin the order and the separator, which a round trip alone would not: a
    // formatter and parser that agreed on another form would still pass there.
    EXPECT_EQ(Format(kTrail, kTrail.defaultRecord), "20, 100, 270, 1");
    EXPECT_EQ(Format(kSwirl, kSwirl.defaultRecord), "30, 8, 70, 40, 0, 0");
}

TEST(PresetText, HandWrittenTextsReadWithDefaultsForMissingFieldsAndClampedValues)
{
    // An absent field and one without digits are different cases. For kSwirl, ",,," holds no
    // fields and gives the defaults, while "x, y, z, w, v, u" holds six that read as 0, the first
    // two then raised to their low ends 5 and 3. A number stops at its first other character, so
    // "4x" reads as 4 and "1.9" as 1.
    struct Case {
        const Filter* filter;
        std::string text;
        Fields want;
    } cases[] = {
        {&kTrail, "", {20, 100, 270, 1}},
        {&kTrail, "5000, 0, 400, 7", {999, 1, 359, 1}},
        {&kTrail, "-5, -5, -90, -1", {1, 1, 0, 0}},
        {&kTrail, "75", {75, 100, 270, 1}},
        {&kTrail, "75, 90", {75, 90, 270, 1}},
        {&kTrail, "75, 90, 232, 0, 12, 13, junk", {75, 90, 232, 0}},  // extra fields are not read
        {&kTrail, "  31,100 ,  319,0", {31, 100, 319, 0}},
        {&kTrail, "31,,,100,,319", {31, 100, 319, 1}},  // consecutive commas count as one
        {&kTrail, "abc, 4x, +12, 1.9", {1, 4, 12, 1}},  // no digits read as 0, then clamped
        {&kTrail, "99999999999999999999, -99999999999999999999", {999, 1, 270, 1}},
        {&kSwirl, "", {20, 9, 70, 60, 1, 0}},
        {&kSwirl, "2, 200, -5, 101, 3, 9", {5, 100, 0, 100, 1, 1}},
        {&kSwirl, "40", {40, 9, 70, 60, 1, 0}},
        {&kSwirl, "40, 9, 90, 60, 0, 1, 1, 1", {40, 9, 90, 60, 0, 1}},
        {&kSwirl, ",,,", {20, 9, 70, 60, 1, 0}},
        {&kSwirl, "x, y, z, w, v, u", {5, 3, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(*c.filter, c.text), c.want) << c.filter->name << ": \"" << c.text << "\"";
}

TEST(PresetText, HostileTextsReadInRangeWithoutHarm)
{
    // Far too long for an integer type: the value must stick at the high end instead of wrapping
    // round to something small or negative.
    const std::string longNumber(100000, '9');
    const std::string commas(100000, ',');
    std::string manyFields;
    for (int i = 0; i < 20000; ++i)
        manyFields += "-32768, ";
    // Control characters and bytes above 0x7f, which are negative where char is signed. The length
    // is given to match the eight bytes.
    const std::string binary("\x01\xff\x80,\x7f\x09,\xfe", 8);
    for (const Filter* f : {&kTrail, &kSwirl}) {
        SCOPED_TRACE(f->name);
        for (const std::string& text :
             {longNumber, commas, manyFields, binary, longNumber + "," + longNumber}) {
            // Only the range matters in this loop; the exact results for the long number and the
            // commas are checked below it.
            const Fields got = Parse(*f, text);
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_GE(got[i], f->low[i]) << text.substr(0, 20);
                EXPECT_LE(got[i], f->high[i]) << text.substr(0, 20);
            }
        }
        // One field is present, so the first takes its high end, 999 for both filters, and the
        // others their parse defaults.
        EXPECT_EQ(Parse(*f, longNumber), [&] {
            Fields want = f->parseDefaults;
            want[0] = f->high[0];
            return want;
        }());
        EXPECT_EQ(Parse(*f, commas), f->parseDefaults);
        // A null text reads as the empty one.
        std::vector<unsigned char> r = RecordOf(*f, f->low);
        f->parse(nullptr, r.data());
        EXPECT_EQ(FieldsOf(*f, r), f->parseDefaults);
    }
}

TEST(PresetText, WritingIntoASmallBufferNeverPassesItsEnd)
{
    for (const Filter* f : {&kTrail, &kSwirl}) {
        // Formatting does not clamp: -32768 is written in full, six characters plus a
        // two-character separator per field, less the last separator. Four fields give 30
        // characters and six give 46.
        const Fields widest(f->high.size(), -32768);  // the longest text any record gives
        const std::string whole = Format(*f, widest);
        ASSERT_EQ(whole.size(), 8 * widest.size() - 2);
        // The sizes sit at the edges: no room, the terminator alone, a cut just before and just
        // after the first comma, one character short, and an exact fit.
        for (int size : {0, 1, 2, 7, 8, static_cast<int>(whole.size()), static_cast<int>(whole.size()) + 1}) {
            SCOPED_TRACE(size);
            // The 16 extra bytes are a guard area; a changed one means the formatter wrote past
            // the size it was given.
            std::vector<char> buffer(static_cast<std::size_t>(size) + 16, '\x7f');
            f->format(RecordOf(*f, widest).data(), buffer.data(), size);
            for (std::size_t i = static_cast<std::size_t>(size); i < buffer.size(); ++i)
                ASSERT_EQ(buffer[i], '\x7f') << "written past the buffer at " << i;
            // With no room there is no terminator either, so the buffer cannot be read as a
            // string.
            if (size == 0)
                continue;
            const std::string got(buffer.data());
            // A text that does not fit is cut, not dropped: size 8 gives "-32768," and the
            // terminator.
            EXPECT_EQ(got, whole.substr(0, static_cast<std::size_t>(size) - 1));
        }
    }
}

// A host may hand back a block kept from an older, shorter record: a preset read into it writes
// the first field it holds whole and nothing past its end; written out, the fields it lacks are
// the default record's.
TEST(PresetText, AShortBlockGetsOnlyTheFieldsItHoldsAndFormatsTheRestAsDefaults)
{
    for (const Filter* f : {&kTrail, &kSwirl}) {
        SCOPED_TRACE(f->name);
        constexpr DWORD kHeld = 7;  // the head, one field and half of the next
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kHeld);
        ASSERT_NE(block, 0);
        auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
        std::memset(bytes, 0xEE, kHeld);
        // The text also gives a second field, whose first byte would land in byte 6 if the parser
        // wrote half fields.
        std::string text = std::to_string(f->high[0]) + ", " + std::to_string(f->low[1]);
        f->parse(text.data(), bytes);
        std::int16_t first = 0;
        std::memcpy(&first, bytes + 4, sizeof first);
        EXPECT_EQ(first, f->high[0]);
        // Bytes 0 to 3 are the head and 6 is the half field; 4 and 5 were checked as the first
        // field.
        for (std::size_t i : {0, 1, 2, 3, 6})
            EXPECT_EQ(bytes[i], 0xEE) << "byte " << i;
        char written[128] = {};
        f->format(bytes, written, sizeof written);
        // The missing fields come from the default record, not the parse defaults: kSwirl must
        // give "999, 8, 70, 40, 0, 0". The half field counts as missing.
        Fields want = f->defaultRecord;
        want[0] = f->high[0];
        std::string expected;
        for (std::int16_t v : want)
            expected += (expected.empty() ? "" : ", ") + std::to_string(v);
        EXPECT_EQ(written, expected);
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

TEST(SettingsWriteBack, OnlyTheWholeFieldsAShortBlockHoldsAreWrittenAndNeverTheHead)
{
    // None of these bytes is 0xEE, the filling used below, so each byte that gets written can be
    // told from an untouched one.
    const TrailParams settings {0x0BADF00D, 75, 90, 232, 0};
    struct Case {
        DWORD blockSize;
        std::size_t fieldsWritten;
    } cases[] = {{2, 0}, {4, 0}, {5, 0}, {6, 1}, {9, 2}, {12, 4}, {1024, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockSize);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, c.blockSize);
        ASSERT_NE(block, 0);
        auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
        std::memset(bytes, 0xEE, c.blockSize);
        WriteFieldsAfterHead(bytes, settings);
        const auto* from = reinterpret_cast<const unsigned char*>(&settings);
        for (std::size_t i = 0; i < c.blockSize; ++i) {
            // For size 9 this covers bytes 4 to 7 and leaves byte 8 untouched. It never goes
            // beyond byte 11, so settings is not read past its 12 bytes even for the largest
            // block.
            const bool written = i >= 4 && i < 4 + 2 * c.fieldsWritten;
            EXPECT_EQ(bytes[i], written ? from[i] : 0xEE) << "byte " << i;
        }
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

}  // namespace
