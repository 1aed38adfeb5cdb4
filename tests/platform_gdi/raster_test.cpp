// BitBlt raster operations, the monochrome conversions, compatible bitmaps and source clipping.
#include "gdi_test_util.h"

namespace {

using gdi_test::Art;
using gdi_test::Canvas;

// Checks how block transfers combine, convert, scale, mirror and clip pixels. Tests prepare source
// and destination bitmaps, each selected into a memory DC, run BitBlt, StretchBlt or PatBlt, and
// read the result with GetPixel or Art. Transfers between monochrome and colour also depend on the
// text and background colours of one of the two DCs, so those must be set before the call. Bitmaps
// can be held by one DC at a time, which fixes the order of clean-up.
struct RopCase {
    const char* name;
    DWORD rop;
    COLORREF expected;  // for source 0x3C5A96 (as RGB), destination 0x0FF0AA, pattern 0x55CC33
};

// In the red bytes 0x3C, 0x0F and 0x55 the bit positions run through all eight combinations of
// source, destination and pattern, so an operation that gets even one combination wrong gives a
// different colour.
constexpr COLORREF kSrc = RGB(0x3C, 0x5A, 0x96);
constexpr COLORREF kDst = RGB(0x0F, 0xF0, 0xAA);
constexpr COLORREF kPat = RGB(0x55, 0xCC, 0x33);

// Inverting a COLORREF also sets its unused top byte, which a pixel read back does not have: ~kSrc
// is 0xFF69A5C3 and becomes 0x0069A5C3.
constexpr COLORREF Mask(COLORREF c)
{
    return c & 0xFFFFFF;
}

TEST(Raster, EveryOperationCombinesSourceDestinationAndPatternBitwise)
{
    // The last case takes the pattern where the source bit is 1 and keeps the destination where it
    // is 0.
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, kSrc},
        {"SRCAND", SRCAND, kSrc & kDst},
        {"SRCPAINT", SRCPAINT, kSrc | kDst},
        {"SRCINVERT", SRCINVERT, kSrc ^ kDst},
        {"NOTSRCCOPY", NOTSRCCOPY, Mask(~kSrc)},
        {"SRCERASE", SRCERASE, kSrc & Mask(~kDst)},
        {"NOTSRCERASE", NOTSRCERASE, Mask(~(kSrc | kDst))},
        {"MERGEPAINT", MERGEPAINT, Mask(~kSrc) | kDst},
        {"MERGECOPY", MERGECOPY, kSrc & kPat},
        {"PATCOPY", PATCOPY, kPat},
        {"PATINVERT", PATINVERT, kPat ^ kDst},
        {"PATPAINT", PATPAINT, kPat | Mask(~kSrc) | kDst},
        {"DSTINVERT", DSTINVERT, Mask(~kDst)},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
        {"transparent copy DSPDxax", 0x00E20746, (kSrc & kPat) | (Mask(~kSrc) & kDst)},
    };
    // The canvases are two pixels wide but only the first pixel is copied, so the second reveals
    // writing past the block.
    Canvas src(2, 1), dst(2, 1);
    SetPixel(src.dc, 0, 0, kSrc);
    SetPixel(src.dc, 1, 0, kSrc);
    HBRUSH pat = CreateSolidBrush(kPat);
    // The pattern operand is the brush selected into the destination DC.
    HGDIOBJ old = SelectObject(dst.dc, pat);
    for (const RopCase& c : cases) {
        // The previous operation changed the destination, so it is set afresh for each case.
        SetPixel(dst.dc, 0, 0, kDst);
        SetPixel(dst.dc, 1, 0, kDst);
        EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(GetPixel(dst.dc, 0, 0), c.expected) << c.name;
        EXPECT_EQ(GetPixel(dst.dc, 1, 0), kDst) << c.name << ": outside the block";
    }
    SelectObject(dst.dc, old);
    DeleteObject(pat);
}

TEST(Raster, ColourToMonochromeKeysOnTheSourceBackgroundColour)
{
    Canvas colour(4, 1);
    SetPixel(colour.dc, 0, 0, RGB(255, 0, 255));  // the key
    SetPixel(colour.dc, 1, 0, RGB(254, 0, 255));  // close, but not the key
    SetPixel(colour.dc, 2, 0, RGB(255, 255, 255));
    SetPixel(colour.dc, 3, 0, RGB(0, 0, 0));
    Canvas mono(4, 1, true);
    // The source background colour picks the pixels that become 1 bits, shown white. The rest
    // become 0, even the white pixel, hence ".###".
    SetBkColor(colour.dc, RGB(255, 0, 255));
    // The destination's colours play no part in this direction.
    SetTextColor(mono.dc, RGB(255, 0, 0));
    SetBkColor(mono.dc, RGB(0, 255, 0));
    EXPECT_TRUE(BitBlt(mono.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(Art(mono), ".###");
}

TEST(Raster, MonochromeToColourTakesTheDestinationTextAndBackgroundColours)
{
    // A row is padded to two bytes. Each 1 bit takes the blue background and each 0 bit the red
    // text colour, which gives "brbr".
    const BYTE bits[] = {0xA0, 0x00};  // 1 0 1 0
    HBITMAP bm = CreateBitmap(4, 1, 1, 1, bits);
    HDC mono = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(mono, bm);
    Canvas colour(4, 1);
    SetTextColor(colour.dc, RGB(255, 0, 0));
    SetBkColor(colour.dc, RGB(0, 0, 255));
    SetTextColor(mono, RGB(0, 255, 0));  // the source's colours play no part
    EXPECT_TRUE(BitBlt(colour.dc, 0, 0, 4, 1, mono, 0, 0, SRCCOPY));
    EXPECT_EQ(Art(colour), "brbr");
    SelectObject(mono, old);
    DeleteObject(bm);
    DeleteDC(mono);
}

// The transparent sprite of the control library: a mask from the key colour, the key pixels of
// the picture turned black, then AND with the mask and OR with the picture.
TEST(Raster, KeyColourSpriteComposesExactly)
{
    Canvas picture(3, 1);
    SetPixel(picture.dc, 0, 0, RGB(255, 0, 255));
    SetPixel(picture.dc, 1, 0, RGB(10, 20, 30));
    SetPixel(picture.dc, 2, 0, RGB(255, 0, 255));
    HDC maskDc = CreateCompatibleDC(0);
    // The new memory DC holds a monochrome bitmap, so the compatible one is monochrome too and can
    // serve as the mask.
    HBITMAP mask = CreateCompatibleBitmap(maskDc, 3, 1);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    COLORREF bk = SetBkColor(picture.dc, RGB(255, 0, 255));
    // The key colour is the picture's background at this moment, so the mask becomes 1 0 1.
    BitBlt(maskDc, 0, 0, 3, 1, picture.dc, 0, 0, SRCCOPY);
    SetBkColor(picture.dc, bk);
    // With these colours the mask's 1 bits turn black and its 0 bits white, so the AND clears the
    // key pixels and keeps the middle one.
    SetBkColor(picture.dc, RGB(0, 0, 0));
    SetTextColor(picture.dc, RGB(255, 255, 255));
    BitBlt(picture.dc, 0, 0, 3, 1, maskDc, 0, 0, SRCAND);
    EXPECT_EQ(GetPixel(picture.dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(picture.dc, 1, 0), RGB(10, 20, 30));
    Canvas screen(3, 1);
    SetPixel(screen.dc, 0, 0, RGB(0, 255, 0));
    SetPixel(screen.dc, 1, 0, RGB(0, 255, 0));
    SetPixel(screen.dc, 2, 0, RGB(0, 0, 255));
    // The screen DC has its default black text on white background, so the AND keeps the screen
    // under the key pixels and blackens it under the sprite. It must come before the OR, which
    // would otherwise mix the sprite with the old green.
    BitBlt(screen.dc, 0, 0, 3, 1, maskDc, 0, 0, SRCAND);
    BitBlt(screen.dc, 0, 0, 3, 1, picture.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(GetPixel(screen.dc, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(screen.dc, 1, 0), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(screen.dc, 2, 0), RGB(0, 0, 255));
    SelectObject(maskDc, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDc);
}

TEST(Raster, CompatibleBitmapIsMonochromeOnlyForAMemoryDCHoldingOne)
{
    auto bitsPerPixel = [](HBITMAP bm) {
        BITMAP info {};
        EXPECT_EQ(GetObject(bm, sizeof info, &info), static_cast<int>(sizeof info));
        return static_cast<int>(info.bmBitsPixel);
    };
    HDC fresh = CreateCompatibleDC(0);
    HBITMAP a = CreateCompatibleBitmap(fresh, 5, 3);
    EXPECT_EQ(bitsPerPixel(a), 1);
    BITMAP info {};
    GetObject(a, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    // Five one-bit pixels fit in one byte, but rows are rounded up to 16 bits, so a row takes 2
    // bytes.
    EXPECT_EQ(info.bmWidthBytes, 2);
    HBITMAP colour = CreateBitmap(2, 2, 1, 24, nullptr);
    // With a colour bitmap selected, the same DC now yields colour bitmaps.
    HGDIOBJ old = SelectObject(fresh, colour);
    HBITMAP b = CreateCompatibleBitmap(fresh, 5, 3);
    EXPECT_EQ(bitsPerPixel(b), 24);
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP c = CreateCompatibleBitmap(ic, 5, 3);
    EXPECT_EQ(bitsPerPixel(c), 24);
    SelectObject(fresh, old);
    for (HBITMAP h : {a, b, c, colour})
        EXPECT_TRUE(DeleteObject(h));
    DeleteDC(fresh);
    DeleteDC(ic);
}

TEST(Raster, ABitmapIsSelectedIntoOneDCAtATime)
{
    gdi_test::LiveCounts counts;
    HDC one = CreateCompatibleDC(0), two = CreateCompatibleDC(0);
    HBITMAP bm = CreateBitmap(2, 2, 1, 24, nullptr);
    HGDIOBJ stock = SelectObject(one, bm);
    EXPECT_NE(stock, 0);
    EXPECT_EQ(SelectObject(two, bm), 0);  // held by the first DC
    EXPECT_FALSE(DeleteObject(bm));       // and so not deleted
    // Selecting the stock bitmap back is what releases bm for the second DC.
    EXPECT_EQ(SelectObject(one, stock), bm);
    EXPECT_NE(SelectObject(two, bm), 0);  // free again
    EXPECT_TRUE(DeleteDC(two));           // deleting the DC lets go of it
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_TRUE(DeleteDC(one));
    counts.ExpectUnchanged();
}

TEST(Raster, SourceOutsideItsBitmapLeavesTheDestinationAlone)
{
    Canvas src(2, 2);
    PatBlt(src.dc, 0, 0, 2, 2, BLACKNESS);
    Canvas dst(5, 4);
    // The source starts at x = -1, so its column 0 lands on destination x = 2. Only its 2 by 2
    // real pixels are copied, to x 2 to 3 and y 1 to 2; the rest of the 4 by 3 block stays white.
    EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 4, 3, src.dc, -1, 0, SRCCOPY));
    EXPECT_EQ(Art(dst), ".....|..##.|..##.|.....");
}

TEST(Raster, StretchBltScalesAndMirrors)
{
    Canvas src(2, 1);
    SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
    Canvas dst(4, 2);
    // Both directions are doubled, so each source pixel becomes a 2 by 2 block.
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(Art(dst), "rrbb|rrbb");
    // A negative width runs leftward from x = 3 to x = 0 and mirrors the picture. The height is 1,
    // so row 1 keeps its earlier content.
    EXPECT_TRUE(StretchBlt(dst.dc, 3, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(Art(dst), "bbrr|rrbb");
}

TEST(Raster, OverlappingCopyWithinOneBitmap)
{
    Canvas c(5, 1);
    SetPixel(c.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(c.dc, 1, 0, RGB(0, 255, 0));
    SetPixel(c.dc, 2, 0, RGB(0, 0, 255));
    // The blocks overlap by two pixels. Copying left to right in place would read pixels already
    // overwritten and smear red into "rrrr.".
    EXPECT_TRUE(BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(Art(c), "rrgb.");
}

TEST(Raster, ClipRegionLimitsBlocks)
{
    Canvas c(6, 4);
    POINT diamond[] = {{3, 0}, {6, 2}, {3, 4}, {0, 2}};
    HRGN rgn = CreatePolygonRgn(diamond, 4, ALTERNATE);
    EXPECT_EQ(SelectClipRgn(c.dc, rgn), COMPLEXREGION);
    PatBlt(c.dc, 0, 0, 6, 4, BLACKNESS);
    // The clip is removed before the picture is read, because GetPixel fails for points outside
    // the clip region and they would show as '?'.
    SelectClipRgn(c.dc, 0);
    EXPECT_EQ(Art(c), "..##..|.####.|.####.|..##..");
    DeleteObject(rgn);
}

}  // namespace
