// Text: the fixed fonts, their metrics, TextOut, extents, DrawText layout and a golden picture.
#include "gdi_test_util.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using gdi_test::Canvas;

// A negative height asks for the character height, a positive one for the whole cell. The
// remaining fields stay zero, which means defaults, and a face name that is too long is cut to
// fit. The caller owns the font and deletes it once it is no longer selected.
HFONT Font(int height, const char* face, int weight = FW_NORMAL)
{
    LOGFONT lf {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face);
    return CreateFontIndirect(&lf);
}

// The columns and rows of a canvas that hold ink of `colour`.
struct Ink {
    // The box is half open: right and bottom lie one past the last inked pixel. The starting
    // values are inside out, so the first match sets all four edges through min and max, and right
    // stays -1 when nothing matches.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Any() const { return right >= 0; }
};
// Only exact matches count, so a blended shade of the colour would be missed.
Ink InkOf(const Canvas& c, COLORREF colour)
{
    Ink ink;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (GetPixel(c.dc, x, y) == colour) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink;
}

TEST(Text, HeightMeansCharacterHeightWhenNegativeAndCellHeightWhenPositive)
{
    Canvas c(10, 10);
    // The last name matches no font on purpose: the substitute must obey the same height rules.
    for (const char* face : {"Helv", "MS Sans Serif", "Arial", "Courier", "Tms Rmn", "No Such Face"}) {
        HFONT character = Font(-20, face), cell = Font(20, face);
        TEXTMETRIC tm {};
        HGDIOBJ old = SelectObject(c.dc, character);
        ASSERT_TRUE(GetTextMetrics(c.dc, &tm)) << face;
        // Internal leading is the part of the cell above the characters proper, so taking it off
        // the cell height gives the character height that was asked for.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20) << face;
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << face;
        SelectObject(c.dc, cell);
        ASSERT_TRUE(GetTextMetrics(c.dc, &tm)) << face;
        EXPECT_EQ(tm.tmHeight, 20) << face;
        // The old font goes back first, since a font must not be deleted while a DC has it
        // selected.
        SelectObject(c.dc, old);
        DeleteObject(character);
        DeleteObject(cell);
    }
}

TEST(Text, ExtentsAddUpAndTextOutDrawsInsideThem)
{
    Canvas c(120, 30);
    HFONT f = Font(-10, "Helv");
    HGDIOBJ old = SelectObject(c.dc, f);
    DWORD whole = GetTextExtent(c.dc, "Angle 90", 8);
    DWORD a = GetTextExtent(c.dc, "Angle", 5), b = GetTextExtent(c.dc, " 90", 3);
    // The low word is the width and the high word the height. The sum only holds if each character
    // advances by a fixed width, with no kerning across the split before the blank.
    EXPECT_EQ(LOWORD(whole), LOWORD(a) + LOWORD(b));
    TEXTMETRIC tm {};
    GetTextMetrics(c.dc, &tm);
    EXPECT_EQ(HIWORD(whole), tm.tmHeight);
    SIZE s {};
    EXPECT_TRUE(GetTextExtentPoint(c.dc, "Angle 90", 8, &s));
    EXPECT_EQ(s.cx, LOWORD(whole));
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkMode(c.dc, TRANSPARENT);
    EXPECT_TRUE(TextOut(c.dc, 5, 4, "Angle 90", 8));
    Ink ink = InkOf(c, RGB(255, 0, 0));
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.left, 5);
    // ink.right is exclusive, so it may equal the end of the extent but not pass it.
    EXPECT_LE(ink.right, 5 + LOWORD(whole));
    EXPECT_GE(ink.top, 4);
    EXPECT_LE(ink.bottom, 4 + tm.tmHeight);
    // Nothing but ink and the white ground: no grey from smoothing.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            COLORREF p = GetPixel(c.dc, x, y);
            EXPECT_TRUE(p == RGB(255, 0, 0) || p == RGB(255, 255, 255));
        }
    // Opaque mode fills the text's cell with the background colour.
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(0, 0, 255));
    TextOut(c.dc, 5, 15, "Angle", 5);
    // The glyphs are drawn in red over the blue cell, yet enough blue remains along each side for
    // the box to reach the cell's edges.
    Ink cell = InkOf(c, RGB(0, 0, 255));
    EXPECT_EQ(cell.left, 5);
    EXPECT_EQ(cell.top, 15);
    EXPECT_EQ(cell.right, 5 + LOWORD(a));
    EXPECT_EQ(cell.bottom, 15 + tm.tmHeight);
    SelectObject(c.dc, old);
    DeleteObject(f);
}

TEST(Text, DrawTextAlignsCentresAndStripsPrefixes)
{
    Canvas c(100, 40);
    HFONT f = Font(-10, "Helv");
    HGDIOBJ old = SelectObject(c.dc, f);
    SetBkMode(c.dc, TRANSPARENT);
    TEXTMETRIC tm {};
    GetTextMetrics(c.dc, &tm);
    int width = LOWORD(GetTextExtent(c.dc, "To:", 3));
    struct Case {
        UINT format;
        int left;
        int top;
    };
    // The rectangle used below is (10, 5)-(90, 35), 80 wide and 30 high, and the expected
    // positions follow from it. With a cell 12 high, for example, DT_VCENTER would put the top at
    // 5 + (30 - 12) / 2 = 14 and DT_BOTTOM at 35 - 12 = 23.
    const Case cases[] = {
        {DT_SINGLELINE | DT_LEFT, 10, 5},
        {DT_SINGLELINE | DT_RIGHT, 90 - width, 5},
        {DT_SINGLELINE | DT_CENTER, 10 + (80 - width) / 2, 5},
        {DT_SINGLELINE | DT_VCENTER, 10, 5 + (30 - tm.tmHeight) / 2},
        {DT_SINGLELINE | DT_BOTTOM, 10, 35 - tm.tmHeight},
        {DT_WORDBREAK | DT_VCENTER, 10, 5},  // vertical centring acts on single lines only
    };
    for (const Case& k : cases) {
        // Blue left over from the case before would widen the box that InkOf finds.
        PatBlt(c.dc, 0, 0, 100, 40, WHITENESS);
        SetBkMode(c.dc, OPAQUE);
        SetBkColor(c.dc, RGB(0, 0, 255));  // the cell shows where the line went
        RECT r {10, 5, 90, 35};
        EXPECT_EQ(DrawText(c.dc, "To:", -1, &r, k.format), tm.tmHeight) << k.format;
        Ink cell = InkOf(c, RGB(0, 0, 255));
        ASSERT_TRUE(cell.Any()) << k.format;
        EXPECT_EQ(cell.left, k.left) << k.format;
        EXPECT_EQ(cell.top, k.top) << k.format;
    }
    // "&&" shows one "&"; "&P" underlines the P and shows no "&".
    RECT r {0, 0, 100, 40};
    // DT_CALCRECT draws nothing and writes the needed size into the rectangle, so each call gets a
    // fresh copy and r keeps its full size for the drawing further down.
    RECT calc = r;
    DrawText(c.dc, "&Plug-in", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.right, LOWORD(GetTextExtent(c.dc, "Plug-in", 7)));
    calc = r;
    DrawText(c.dc, "A&&B", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.right, LOWORD(GetTextExtent(c.dc, "A&B", 3)));
    calc = r;
    DrawText(c.dc, "&Plug-in", -1, &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(calc.right, LOWORD(GetTextExtent(c.dc, "&Plug-in", 8)));
    // The underline lies in the descent, under the first letter only.
    PatBlt(c.dc, 0, 0, 100, 40, WHITENESS);
    SetBkMode(c.dc, TRANSPARENT);
    DrawText(c.dc, "&PP", -1, &r, DT_SINGLELINE);
    int pw = LOWORD(GetTextExtent(c.dc, "P", 1));
    int underlineRow = -1;
    // A P has no descender, so black below the ascent can only be the underline. A row counts when
    // both the first and the last column of the letter's cell are black, and the search stops at
    // the first such row.
    for (int y = tm.tmAscent; y < tm.tmHeight && underlineRow < 0; ++y)
        if (GetPixel(c.dc, 0, y) == RGB(0, 0, 0) && GetPixel(c.dc, pw - 1, y) == RGB(0, 0, 0))
            underlineRow = y;
    ASSERT_GE(underlineRow, 0);
    // Column pw + 1 lies under the second P, which has no prefix, so the line must have ended
    // before it.
    EXPECT_EQ(GetPixel(c.dc, pw + 1, underlineRow), RGB(255, 255, 255));
    SelectObject(c.dc, old);
    DeleteObject(f);
}

TEST(Text, WordBreakWrapsAtBlanksAndLongWordsStandAlone)
{
    Canvas c(10, 10);
    HFONT f = Font(-10, "Helv");
    HGDIOBJ old = SelectObject(c.dc, f);
    TEXTMETRIC tm {};
    GetTextMetrics(c.dc, &tm);
    // This is the exact width of both words: a rectangle this wide must still hold them on one
    // line, and one pixel less must wrap.
    int one = LOWORD(GetTextExtent(c.dc, "alpha beta", 10));
    struct Case {
        const char* text;
        int width;
        int lines;
    };
    // In the third case "alpha beta" fills the first line exactly and "gamma" goes to a second.
    // "\r\n" counts as one break, so two of them leave an empty line between the words and make 3.
    // A word wider than the rectangle runs over instead of being split, and empty text still takes
    // one line's height.
    const Case cases[] = {
        {"alpha beta", one, 1},
        {"alpha beta", one - 1, 2},
        {"alpha beta gamma", one, 2},
        {"alpha\nbeta", 1000, 2},
        {"alpha\r\n\r\nbeta", 1000, 3},
        {"unbreakable", 5, 1},
        {"", 100, 1},
    };
    for (const Case& k : cases) {
        // The bottom starts at 0, so the height checked below has to come from DT_CALCRECT.
        RECT r {0, 0, static_cast<std::int16_t>(k.width), 0};
        int h = DrawText(c.dc, k.text, -1, &r, DT_WORDBREAK | DT_CALCRECT);
        EXPECT_EQ(h, k.lines * tm.tmHeight) << k.text << " in " << k.width;
        EXPECT_EQ(r.bottom, k.lines * tm.tmHeight) << k.text;
    }
    SelectObject(c.dc, old);
    DeleteObject(f);
}

// ---- The golden picture ----------------------------------------------------------------------

bool ReadPng(const std::string& path, int& w, int& h, std::vector<std::uint32_t>& pixels)
{
    // Pixels are returned row by row from the top as 0xRRGGBB. The result is false if the file
    // does not open, libpng reports an error, or the picture is not 8-bit RGB once alpha is
    // dropped; palette and grey pictures are refused, not converted. w and h may already be set
    // when it fails.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so it must be set up before the first
    // read call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    w = static_cast<int>(png_get_image_width(png, info));
    h = static_cast<int>(png_get_image_height(png, info));
    // The request to drop alpha must come before png_read_update_info, which brings the info up to
    // date with it. An RGBA file then passes the colour type check below, and each pixel takes
    // three bytes in the row.
    png_set_strip_alpha(png);
    png_read_update_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
    pixels.clear();
    for (int y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < w; ++x)
            pixels.push_back((static_cast<std::uint32_t>(row[x * 3]) << 16) | (row[x * 3 + 1] << 8) |
                             row[x * 3 + 2]);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

TEST(Text, GoldenPictureOfTheFixedFonts)
{
    Canvas c(240, 120);
    HBRUSH grey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    RECT all {0, 0, 240, 120};
    FillRect(c.dc, &all, grey);
    SetBkMode(c.dc, TRANSPARENT);
    struct Line {
        int height;
        const char* face;
        int weight;
        const char* text;
    };
    const Line lines[] = {
        {-10, "Helv", FW_NORMAL, "Helv 10: Direction Angle 0123456789"},
        {-12, "MS Sans Serif", FW_NORMAL, "MS Sans Serif 12: OK Cancel"},
        {-16, "Arial", FW_NORMAL, "Arial 16: Zeltramor"},
        {-10, "Helv", FW_BOLD, "Helv bold: Glass Lighting"},
        {-12, "Courier", FW_NORMAL, "Courier: 50%"},
    };
    int y = 2;
    for (const Line& l : lines) {
        HFONT f = Font(l.height, l.face, l.weight);
        HGDIOBJ old = SelectObject(c.dc, f);
        TextOut(c.dc, 3, y, l.text, static_cast<int>(std::strlen(l.text)));
        TEXTMETRIC tm {};
        GetTextMetrics(c.dc, &tm);
        // The next line starts two pixels below this cell, so the heights add up: a change in one
        // font's height moves all lines after it. The metrics have to be read while that font is
        // still selected.
        y += tm.tmHeight + 2;
        SelectObject(c.dc, old);
        DeleteObject(f);
    }
    HFONT f = Font(-10, "Helv");
    HGDIOBJ old = SelectObject(c.dc, f);
    RECT box {120, 70, 236, 116};
    FrameRect(c.dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The text area lies two pixels inside the box, clear of its one-pixel frame. It is 112 pixels
    // wide, so the picture also covers wrapping, centring and the underlined prefix letter.
    box = RECT {122, 72, 234, 114};
    DrawText(c.dc, "The filter must draw outside the &selection.", -1, &box, DT_WORDBREAK | DT_CENTER);
    SelectObject(c.dc, old);
    DeleteObject(f);

    const std::string golden = std::string(ZT_GDI_FIXTURES) + "/text_golden.png";
    // With this variable set, the golden file is replaced by the present drawing before it is
    // read. The comparison then only proves that the picture survives saving and loading, so look
    // at the new file before keeping it.
    if (std::getenv("ZT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(ZtSaveBitmapPng(c.bitmap, golden.c_str()));
    }
    int w = 0, h = 0;
    std::vector<std::uint32_t> expected;
    ASSERT_TRUE(ReadPng(golden, w, h, expected)) << golden;
    // The sizes must match before the loop, which uses w and h from the file for both the canvas
    // and the pixel list.
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, c.height);
    int differing = 0;
    for (int yy = 0; yy < h; ++yy)
        for (int x = 0; x < w; ++x) {
            COLORREF p = GetPixel(c.dc, x, yy);
            // A COLORREF keeps red in its low byte while ReadPng puts it in the high one, so the
            // value is rebuilt from its channels.
            std::uint32_t got = (GetRValue(p) << 16) | (GetGValue(p) << 8) | GetBValue(p);
            // Differences are counted instead of checked one by one, so a failure gives one number
            // and not thousands of messages.
            if (got != expected[static_cast<std::size_t>(yy) * w + x])
                ++differing;
        }
    EXPECT_EQ(differing, 0);
}

}  // namespace

namespace {

// The progress bar's figure: white text on a black monochrome bitmap, combined by exclusive or,
// inverts the bar exactly under the text's pixels.
TEST(Text, MonochromeFigureInvertsUnderTheText)
{
    Canvas bar(40, 16);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all {0, 0, 40, 16};
    FillRect(bar.dc, &all, blue);
    DeleteObject(blue);
    HDC mem = CreateCompatibleDC(bar.dc);
    // A new memory DC holds a monochrome bitmap, so matching mem gives one bit per pixel; matching
    // bar.dc would give a colour bitmap.
    HBITMAP figure = CreateCompatibleBitmap(mem, 40, 16);  // monochrome
    HGDIOBJ oldBitmap = SelectObject(mem, figure);
    PatBlt(mem, 0, 0, 40, 16, BLACKNESS);
    HFONT f = Font(-12, "Helv");
    HGDIOBJ oldFont = SelectObject(mem, f);
    // In opaque mode the white default background would fill the cell behind the white text and
    // hide the figure.
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(255, 255, 255));
    TextOut(mem, 4, 1, "50%", 3);
    int inked = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x)
            inked += GetPixel(mem, x, y) == RGB(255, 255, 255);
    // With an empty figure the loop below would find plain blue everywhere and pass, so some ink
    // is required first.
    ASSERT_GT(inked, 10);
    // In a blit from monochrome to colour, set bits take the target's background colour and clear
    // bits its text colour, by default white and black. Blue exclusive-or white is yellow, (255,
    // 255, 0), and exclusive-or black leaves blue as it was.
    EXPECT_TRUE(BitBlt(bar.dc, 0, 0, 40, 16, mem, 0, 0, SRCINVERT));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x) {
            bool ink = GetPixel(mem, x, y) == RGB(255, 255, 255);
            EXPECT_EQ(GetPixel(bar.dc, x, y), ink ? RGB(255, 255, 0) : RGB(0, 0, 255)) << x << "," << y;
        }
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBitmap);
    DeleteObject(f);
    DeleteObject(figure);
    DeleteDC(mem);
}

// Text drawn through an anisotropic mapping (the installer's logo and title) scales with it.
TEST(Text, FontHeightFollowsTheMapping)
{
    Canvas c(10, 10);
    HFONT f = Font(-20, "Arial");
    HGDIOBJ old = SelectObject(c.dc, f);
    TEXTMETRIC plain {};
    GetTextMetrics(c.dc, &plain);
    // The mode comes first because MM_TEXT ignores changes to the extents. Two window units to one
    // viewport unit halve everything, so 20 logical units become 10 device pixels. The font stays
    // selected throughout, so it has to follow the new mapping by itself.
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExt(c.dc, 2, 2);
    SetViewportExt(c.dc, 1, 1);
    TEXTMETRIC scaled {};
    GetTextMetrics(c.dc, &scaled);
    // Ten device pixels of character height, reported back in logical units.
    EXPECT_EQ(plain.tmHeight - plain.tmInternalLeading, 20);
    // One device pixel is worth two logical units here, so rounding to whole pixels can shift the
    // result by that much. The text width below gets a wider margin for the same reason.
    EXPECT_NEAR(scaled.tmHeight, plain.tmHeight, 2);
    SIZE s {};
    GetTextExtentPoint(c.dc, "Wide", 4, &s);
    // Back to one unit per pixel, so the same font gives the unscaled width to compare with.
    SetMapMode(c.dc, MM_TEXT);
    SIZE t {};
    GetTextExtentPoint(c.dc, "Wide", 4, &t);
    EXPECT_NEAR(s.cx, t.cx, 4);
    SelectObject(c.dc, old);
    DeleteObject(f);
}

}  // namespace
