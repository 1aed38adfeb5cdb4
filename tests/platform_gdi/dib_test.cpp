// DIBs: StretchDIBits and SetDIBitsToDevice for 8- and 24-bit images, packed DIBs as bitmap
// resources hold them (4 and 8 bits, key colours exact), GetDIBits and SetDIBits.
#include "gdi/dib.h"
#include "gdi_test_util.h"

#include <cstring>
#include <vector>

namespace {

using gdi_test::Art;
using gdi_test::Canvas;

// A packed DIB: header, colour table, rows (bottom row first unless topDown).
std::vector<std::uint8_t> PackedDib(int w, int h, int bpp, const std::vector<COLORREF>& table,
                                    const std::vector<std::vector<int>>& topRowsFirst, bool topDown = false)
{
    BITMAPINFOHEADER hdr {};
    hdr.biSize = sizeof hdr;
    hdr.biWidth = w;
    hdr.biHeight = topDown ? -h : h;
    hdr.biPlanes = 1;
    hdr.biBitCount = static_cast<WORD>(bpp);
    hdr.biClrUsed = static_cast<DWORD>(table.size());
    std::size_t stride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
    std::vector<std::uint8_t> out(sizeof hdr + table.size() * 4 + stride * h, 0);
    std::memcpy(out.data(), &hdr, sizeof hdr);
    for (std::size_t i = 0; i < table.size(); ++i) {
        RGBQUAD q {GetBValue(table[i]), GetGValue(table[i]), GetRValue(table[i]), 0};
        std::memcpy(out.data() + sizeof hdr + i * 4, &q, 4);
    }
    std::uint8_t* bits = out.data() + sizeof hdr + table.size() * 4;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = bits + stride * (topDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            int v = topRowsFirst[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            switch (bpp) {
            case 4: row[x / 2] |= static_cast<std::uint8_t>(v << ((x & 1) ? 0 : 4)); break;
            case 8: row[x] = static_cast<std::uint8_t>(v); break;
            case 24:  // v is a COLORREF
                row[x * 3] = GetBValue(static_cast<COLORREF>(v));
                row[x * 3 + 1] = GetGValue(static_cast<COLORREF>(v));
                row[x * 3 + 2] = GetRValue(static_cast<COLORREF>(v));
                break;
            }
        }
    }
    return out;
}

const BITMAPINFO* Info(const std::vector<std::uint8_t>& dib)
{
    return reinterpret_cast<const BITMAPINFO*>(dib.data());
}
const void* Bits(const std::vector<std::uint8_t>& dib, std::size_t tableEntries)
{
    return dib.data() + sizeof(BITMAPINFOHEADER) + tableEntries * 4;
}

const std::vector<COLORREF> kTable = {RGB(255, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0)};

TEST(Dib, StretchDIBitsDrawsEightBitRowsTopFirstAndCountsSourceRowsFromTheBottom)
{
    auto dib = PackedDib(3, 2, 8, kTable, {{1, 2, 3}, {0, 1, 2}});
    Canvas c(4, 3);
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 3, 2, 0, 0, 3, 2, Bits(dib, 4), Info(dib), DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(Art(c), "rb#.|mrb.|....");
    // The bottom row alone: source y 0 in DIB coordinates.
    PatBlt(c.dc, 0, 0, 4, 3, WHITENESS);
    StretchDIBits(c.dc, 1, 1, 3, 1, 0, 0, 3, 1, Bits(dib, 4), Info(dib), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(Art(c), "....|.mrb|....");
    // Stretched two times in each direction, through SRCINVERT on white.
    Canvas big(4, 4);
    StretchDIBits(big.dc, 0, 0, 4, 4, 1, 0, 2, 2, Bits(dib, 4), Info(dib), DIB_RGB_COLORS, SRCINVERT);
    EXPECT_EQ(Art(big), "yy..|yy..|ccyy|ccyy");
}

TEST(Dib, TwentyFourBitTopDownAndClippedToTheDC)
{
    auto dib = PackedDib(2, 2, 24, {},
                         {{static_cast<int>(RGB(1, 2, 3)), static_cast<int>(RGB(255, 0, 0))},
                          {static_cast<int>(RGB(0, 255, 0)), static_cast<int>(RGB(0, 0, 255))}},
                         true);
    Canvas c(3, 2);
    EXPECT_EQ(StretchDIBits(c.dc, 1, 0, 2, 2, 0, 0, 2, 2, Bits(dib, 0), Info(dib), DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(GetPixel(c.dc, 1, 0), RGB(1, 2, 3));
    EXPECT_EQ(Art(c), ".?r|.gb");
    // Partly outside the bitmap: the part inside is drawn.
    PatBlt(c.dc, 0, 0, 3, 2, WHITENESS);
    StretchDIBits(c.dc, -1, 1, 2, 2, 0, 0, 2, 2, Bits(dib, 0), Info(dib), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(Art(c), "...|r..");
}

TEST(Dib, SetDIBitsToDeviceDrawsABandOfScanLines)
{
    // Four rows; the band holds DIB scan lines 1 and 2 (counted from the bottom).
    auto dib = PackedDib(2, 4, 8, kTable, {{1, 1}, {2, 2}, {3, 3}, {0, 0}});
    Canvas c(2, 4);
    const std::size_t stride = 4;
    const auto* band = static_cast<const std::uint8_t*>(Bits(dib, 4)) + stride * 1;
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 2, 4, 0, 0, 1, 2, band, Info(dib), DIB_RGB_COLORS), 2);
    EXPECT_EQ(Art(c), "..|bb|##|..");
}

TEST(Dib, PackedDibBitmapsKeepTheirKeyColourExactly)
{
    for (int bpp : {4, 8}) {
        auto dib = PackedDib(3, 2, bpp, kTable, {{0, 1, 0}, {2, 0, 3}});
        HBITMAP bm = zt::gdi::BitmapFromPackedDib(dib.data(), dib.size());
        ASSERT_NE(bm, 0) << bpp;
        BITMAP info {};
        GetObject(bm, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 3);
        EXPECT_EQ(info.bmHeight, 2);
        EXPECT_EQ(info.bmBitsPixel, 24);
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, bm);
        EXPECT_EQ(Art(dc, 3, 2), "mrm|bm#") << bpp;
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 255));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bm);
    }
}

TEST(Dib, MalformedPackedDibsAreRefused)
{
    auto dib = PackedDib(3, 2, 8, kTable, {{0, 1, 0}, {2, 0, 3}});
    auto truncated = dib;
    truncated.resize(dib.size() - 1);
    auto badDepth = dib;
    reinterpret_cast<BITMAPINFOHEADER*>(badDepth.data())->biBitCount = 7;
    auto hugeTable = dib;
    reinterpret_cast<BITMAPINFOHEADER*>(hugeTable.data())->biClrUsed = 100000;
    auto hugeSize = dib;
    reinterpret_cast<BITMAPINFOHEADER*>(hugeSize.data())->biWidth = 30000;
    auto badHeader = dib;
    reinterpret_cast<BITMAPINFOHEADER*>(badHeader.data())->biSize = 0xFFFFFFF0u;
    gdi_test::LiveCounts counts;
    EXPECT_EQ(zt::gdi::BitmapFromPackedDib(truncated.data(), truncated.size()), 0);
    EXPECT_EQ(zt::gdi::BitmapFromPackedDib(badDepth.data(), badDepth.size()), 0);
    EXPECT_EQ(zt::gdi::BitmapFromPackedDib(hugeSize.data(), hugeSize.size()), 0);
    EXPECT_EQ(zt::gdi::BitmapFromPackedDib(badHeader.data(), badHeader.size()), 0);
    EXPECT_EQ(zt::gdi::BitmapFromPackedDib(dib.data(), 20), 0);
    // A colour count beyond the depth is held to the depth's 256 entries, which overrun the data.
    EXPECT_EQ(zt::gdi::BitmapFromPackedDib(hugeTable.data(), hugeTable.size()), 0);
    counts.ExpectUnchanged();
}

TEST(Dib, GetDIBitsAndSetDIBitsRoundTrip)
{
    Canvas c(3, 2);
    SetPixel(c.dc, 0, 0, RGB(10, 20, 30));
    SetPixel(c.dc, 2, 1, RGB(200, 100, 0));
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.bmiHeader.biWidth, 3);
    EXPECT_EQ(info.bmiHeader.biBitCount, 24);
    info.bmiHeader.biBitCount = 24;
    std::vector<std::uint8_t> bits(info.bmiHeader.biSizeImage);
    SelectObject(c.dc, c.previous);  // take it out of the DC first
    EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
    // Bottom row first: pixel (2, 1) is the third pixel of the first row.
    EXPECT_EQ(bits[6], 0);
    EXPECT_EQ(bits[7], 100);
    EXPECT_EQ(bits[8], 200);
    HDC dc = CreateCompatibleDC(0);
    HBITMAP copy = CreateDIBitmap(dc, &info.bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS);
    BITMAP bm {};
    GetObject(copy, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);  // a fresh memory DC makes monochrome bitmaps
    DeleteObject(copy);
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    copy = CreateDIBitmap(ic, &info.bmiHeader, CBM_INIT, bits.data(), &info, DIB_RGB_COLORS);
    HGDIOBJ old = SelectObject(dc, copy);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(200, 100, 0));
    SelectObject(dc, old);
    DeleteObject(copy);
    DeleteDC(dc);
    DeleteDC(ic);
    c.previous = SelectObject(c.dc, c.bitmap);
}

}  // namespace

namespace {

// Long rows take the wide conversion paths; every pixel must still come out exact, whatever the
// row's length and starting column.
TEST(Dib, TwentyFourBitRowsOfEveryLengthConvertExactly)
{
    const int w = 70, h = 2;
    std::vector<std::vector<int>> rows(h, std::vector<int>(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[y][x] =
                static_cast<int>(RGB((x * 37 + y) & 0xFF, (x * 11 + 101 * y) & 0xFF, (255 - x * 3) & 0xFF));
    auto dib = PackedDib(w, h, 24, {}, rows);
    for (int start : {0, 1, 3}) {
        for (int len : {1, 9, 10, 11, 33, 34, 35, 64, 69 - 3}) {
            Canvas c(w, 1);
            StretchDIBits(c.dc, 0, 0, len, 1, start, 1, len, 1, Bits(dib, 0), Info(dib), DIB_RGB_COLORS,
                          SRCCOPY);
            for (int x = 0; x < len; ++x)
                ASSERT_EQ(GetPixel(c.dc, x, 0), static_cast<COLORREF>(rows[0][start + x]))
                    << "start " << start << " length " << len << " pixel " << x;
            EXPECT_EQ(GetPixel(c.dc, len, 0), RGB(255, 255, 255));
        }
    }
}

}  // namespace

namespace {

TEST(Dib, RunLengthEncodedEightBitResources)
{
    // Bottom row: a run of four index 1; end of line; top row: three literal pixels 2 3 1 (padded
    // to a whole word), a run of one index 0; end of bitmap.
    const std::uint8_t rle[] = {4, 1, 0, 0, 0, 3, 2, 3, 1, 0, 1, 0, 0, 1};
    BITMAPINFOHEADER hdr {};
    hdr.biSize = sizeof hdr;
    hdr.biWidth = 4;
    hdr.biHeight = 2;
    hdr.biPlanes = 1;
    hdr.biBitCount = 8;
    hdr.biCompression = BI_RLE8;
    hdr.biSizeImage = sizeof rle;
    hdr.biClrUsed = 4;
    std::vector<std::uint8_t> dib(sizeof hdr + 16 + sizeof rle);
    std::memcpy(dib.data(), &hdr, sizeof hdr);
    for (std::size_t i = 0; i < 4; ++i) {
        RGBQUAD q {GetBValue(kTable[i]), GetGValue(kTable[i]), GetRValue(kTable[i]), 0};
        std::memcpy(dib.data() + sizeof hdr + i * 4, &q, 4);
    }
    std::memcpy(dib.data() + sizeof hdr + 16, rle, sizeof rle);
    HBITMAP bm = zt::gdi::BitmapFromPackedDib(dib.data(), dib.size());
    ASSERT_NE(bm, 0);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_EQ(Art(dc, 4, 2), "b#rm|rrrr");
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
    // A literal run that claims more bytes than there are is refused.
    dib[sizeof hdr + 16 + 5] = 200;
    EXPECT_EQ(zt::gdi::BitmapFromPackedDib(dib.data(), dib.size()), 0);
}

}  // namespace
