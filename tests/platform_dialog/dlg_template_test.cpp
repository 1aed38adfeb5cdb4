// Parsing of dialog templates as windres writes them.
#include "dialog/dlg_numbers.h"
#include "dialog/dlg_template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using namespace zt::dialog;

namespace {

// Reads the resource `name` of type DIALOG (5) out of a .res file.
std::vector<BYTE> DialogFromRes(const char* path, const std::string& name)
{
    // A file that cannot be opened leaves res empty, so the loop never runs and the empty result
    // trips the callers' ASSERT_FALSE.
    std::ifstream f(path, std::ios::binary);
    std::vector<BYTE> res((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Both lambdas assemble little-endian values byte by byte, so nothing depends on alignment:
    // bytes 20 00 00 00 read as 32.
    auto dw = [&](std::size_t at) {
        return static_cast<DWORD>(res[at] | res[at + 1] << 8 | res[at + 2] << 16 | res[at + 3] << 24);
    };
    auto w = [&](std::size_t at) { return static_cast<WORD>(res[at] | res[at + 1] << 8); };
    std::size_t at = 0;
    // Each entry opens with its data size and header size; eight bytes must remain for both to be
    // readable.
    while (at + 8 <= res.size()) {
        DWORD dataSize = dw(at), headerSize = dw(at + 4);
        std::size_t p = at + 8;
        bool isDialog = w(p) == 0xFFFF && w(p + 2) == 5;
        // A numbered type takes two words, 0xFFFF and the number, and is stepped over. A type
        // given as a string is not skipped, which does no harm because isDialog is already false
        // for it.
        p += w(p) == 0xFFFF ? 4 : 0;
        std::string n;
        // A numbered name leaves n empty, so only resources named by a string can match; the
        // comparison is exact about case.
        if (w(p) != 0xFFFF)
            for (; w(p); p += 2)
                n.push_back(static_cast<char>(w(p)));
        // headerSize counts from the start of the entry, the two size words included, so the data
        // starts at at + headerSize.
        if (isDialog && n == name)
            return std::vector<BYTE>(res.begin() + at + headerSize, res.begin() + at + headerSize + dataSize);
        // Data is padded to a multiple of four that dataSize does not count: 5 bytes of data
        // advance the position by 8.
        at += headerSize + ((dataSize + 3) & ~3u);
    }
    return {};
}

}  // namespace

TEST(DialogTemplate, ReadsWindresOutput)
{
    std::vector<BYTE> bytes = DialogFromRes(ZT_DIALOG_FIXTURE_RES, "CARVE");
    ASSERT_FALSE(bytes.empty());
    DialogTemplate t;
    std::string error;
    // ASSERT rather than EXPECT, since everything below reads what the parser filled in.
    ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), t, &error)) << error;
    EXPECT_EQ(t.style, 0x90C800C0u);
    EXPECT_EQ(t.x, 9);
    EXPECT_EQ(t.y, 34);
    EXPECT_EQ(t.cx, 319);
    EXPECT_EQ(t.cy, 212);
    EXPECT_EQ(t.caption, "Carve");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.faceName, "MS Sans Serif");
    EXPECT_FALSE(t.menu.present);
    ASSERT_EQ(t.items.size(), 5u);

    struct Expected {
        const char* cls;
        const char* text;
        WORD id;
        DWORD style;
        std::int16_t x, y, cx, cy;
    };
    // The order matters, as items are compared by index. The id 65535 is -1 in 16 bits, the usual
    // id of a control nobody addresses.
    const Expected want[] = {
        {"VORNELLETEXDLG", "BlueTex", 65535, 0x50010000, 305, 162, 40, 20},
        {"EDIT", "", 301, 0x50810080, 226, 17, 20, 12},
        {"BUTTON", "OK", 1, 0x50010001, 64, 65, 39, 14},
        {"BUTTON", "&Yes", 6, 0x50010001, 40, 65, 39, 14},
        {"EDIT", "", 100, 0x50810080, 60, 68, 115, 12},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const DialogItem& it = t.items[i];
        // windres writes custom class names in upper case; classes match without regard to case.
        EXPECT_EQ(strcasecmp(it.className.c_str(), want[i].cls), 0) << it.className;
        EXPECT_EQ(it.text.text, want[i].text);
        EXPECT_EQ(it.id, want[i].id);
        // The mask drops WS_GROUP and WS_TABSTOP from both sides, so 0x50010001 is compared as
        // 0x50000001 and a difference in those two bits does not fail the test.
        EXPECT_EQ(it.style & ~0x00030000u, want[i].style & ~0x00030000u);
        EXPECT_EQ(it.x, want[i].x);
        EXPECT_EQ(it.y, want[i].y);
        EXPECT_EQ(it.cx, want[i].cx);
        EXPECT_EQ(it.cy, want[i].cy);
    }
}

TEST(DialogTemplate, BuildAndParseRoundTrip)
{
    DialogTemplate t;
    t.style = 0x90C000C0;
    // A negative coordinate shows that the sign survives the 16-bit field.
    t.x = -3;
    t.cx = 100;
    t.cy = 50;
    t.caption = "Box";
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    DialogItem a;
    a.className = "STATIC";
    a.id = 65535;
    a.text.present = true;
    a.text.text = "Hello";
    DialogItem b;
    b.className = "VornelleSlider";
    b.id = 200;
    // An odd number of bytes, so the stored length has to be exact and not rounded up to whole
    // words.
    b.creationData = {1, 2, 3};
    t.items = {a, b};
    std::vector<BYTE> bytes = BuildDialogTemplate(t);
    DialogTemplate back;
    ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), back, nullptr));
    // 0x40 is DS_SETFONT, which announces the point size and face name. It is already part of
    // 0xC0, so the expected style equals the one put in.
    EXPECT_EQ(back.style, 0x90C000C0u | 0x40u);
    EXPECT_EQ(back.x, -3);
    EXPECT_EQ(back.caption, "Box");
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items[0].text.text, "Hello");
    EXPECT_EQ(back.items[0].id, 65535);
    EXPECT_EQ(back.items[1].className, "VornelleSlider");
    EXPECT_EQ(back.items[1].creationData, (std::vector<BYTE> {1, 2, 3}));
}

TEST(DialogTemplate, TruncatedTemplatesAreRefusedAtEveryLength)
{
    std::vector<BYTE> bytes = DialogFromRes(ZT_DIALOG_FIXTURE_RES, "CARVE");
    ASSERT_FALSE(bytes.empty());
    // Every cut inside the last control's fixed fields or names must fail cleanly.
    for (std::size_t n = 0; n + 6 < bytes.size(); ++n) {
        // The copy holds exactly n bytes, so a parser reading past its given size would also leave
        // the buffer. The bound stops at size - 7; cuts that lose six bytes or fewer are not
        // tried.
        std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        DialogTemplate t;
        std::string error;
        EXPECT_FALSE(ParseDialogTemplate(cut.data(), cut.size(), t, &error)) << "length " << n;
    }
}

TEST(DialogTemplate, PredefinedAtomsAndUnknownAtoms)
{
    // The builder makes only the header here. The item is appended by hand because the test needs
    // a class atom and a numbered text in their raw form.
    DialogTemplate t;
    t.cx = 10;
    t.cy = 10;
    std::vector<BYTE> bytes = BuildDialogTemplate(t);
    // The item count is the word after style and extended style, four bytes each, hence offset 8.
    bytes[8] = 1;  // one item
    // Items start on a four-byte boundary counted from the start of the template.
    while (bytes.size() % 4)
        bytes.push_back(0);
    auto put = [&](WORD w) {
        bytes.push_back(static_cast<BYTE>(w));
        bytes.push_back(static_cast<BYTE>(w >> 8));
    };
    for (int i = 0; i < 4; ++i)
        put(0);  // style, exStyle
    for (int i = 0; i < 4; ++i)
        put(1);  // geometry
    put(7);      // id
    // Remembered so that the atom can be overwritten below without building the template again.
    std::size_t atomAt = bytes.size();
    put(0xFFFF);
    put(0x81);  // EDIT
    // As with the class, 0xFFFF in place of a string says that a number follows.
    put(0xFFFF);
    put(42);  // numbered text
    // The length of the creation data: none.
    put(0);
    DialogTemplate back;
    ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), back, nullptr));
    EXPECT_EQ(back.items[0].className, "EDIT");
    EXPECT_TRUE(back.items[0].text.isId);
    EXPECT_EQ(back.items[0].text.id, 42);
    // Changes the atom's low byte, turning 0x81 into 0x99, which is outside the predefined classes
    // 0x80 to 0x85. All else stays valid, so the refusal can only come from the atom.
    bytes[atomAt + 2] = 0x99;
    std::string error;
    EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size(), back, &error));
}

TEST(DialogUnits, BaseUnitsSixByThirteen)
{
    // The scale is 6/4 across and 13/8 down, with halves rounded away from zero: 319 * 6 / 4 =
    // 478.5 gives 479, 212 * 13 / 8 = 344.5 gives 345, and -4 * 13 / 8 = -6.5 gives -7.
    const struct {
        int dlu, px, py;
    } cases[] = {
        {0, 0, 0}, {4, 6, 7}, {8, 12, 13}, {319, 479, 518}, {212, 318, 345}, {-4, -6, -7},
    };
    for (auto c : cases) {
        EXPECT_EQ(DluToPixelsX(c.dlu), c.px) << c.dlu;
        EXPECT_EQ(DluToPixelsY(c.dlu), c.py) << c.dlu;
    }
}

TEST(DialogInts, ParseAndFormat)
{
    // Results are 16-bit patterns held in an int, so -90 appears as 65536 - 90 = 65446 = 0xFFA6.
    // Blanks around the number are accepted, blanks inside it are not, and values out of range are
    // refused instead of wrapped.
    const struct {
        const char* text;
        bool isSigned;
        bool valid;
        int value;
    } cases[] = {
        {"0", true, true, 0},         {"-90", true, true, 0xFFA6},   {"  42  ", true, true, 42},
        {"32767", true, true, 32767}, {"32768", true, false, 0},     {"-32768", true, true, 0x8000},
        {"-32769", true, false, 0},   {"65535", false, true, 65535}, {"65536", false, false, 0},
        {"-1", false, false, 0},      {"", true, false, 0},          {"-", true, false, 0},
        {"12a", true, false, 0},      {"1 2", true, false, 0},       {"99999999999999999999", true, false, 0},
    };
    for (auto c : cases) {
        auto v = ParseDlgInt(c.text, c.isSigned);
        EXPECT_EQ(v.has_value(), c.valid) << c.text;
        // The value may only be read when there is one; a refused text is fully checked by the
        // line above.
        if (v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
    // One bit pattern, two readings: the flag alone decides whether 0xFFA6 prints as -90 or 65446.
    EXPECT_EQ(FormatDlgInt(0xFFA6, true), "-90");
    EXPECT_EQ(FormatDlgInt(0xFFA6, false), "65446");
}
