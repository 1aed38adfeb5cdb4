// LoadBitmap from 4- and 8-bit bitmap resources of the program, and placeable-metafile playback.
#include "gdi/metafile.h"
#include "gdi_test_util.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using gdi_test::Art;
using gdi_test::Canvas;

std::string BitmapArt(HBITMAP bm, int w, int h)
{
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, bm);
    std::string s = Art(dc, w, h);
    SelectObject(dc, old);
    DeleteDC(dc);
    return s;
}

TEST(LoadBitmap, FourAndEightBitResourcesKeepTheKeyColourExact)
{
    gdi_test::LiveCounts counts;
    HINSTANCE program = GetModuleHandle(nullptr);
    HBITMAP four = LoadBitmap(program, "key4");  // names match without regard to case
    ASSERT_NE(four, 0);
    BITMAP info {};
    GetObject(four, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 6);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(BitmapArt(four, 6, 3), "mmrrmm|mb.#bm|mmmmmm");
    HBITMAP eight = LoadBitmap(program, "KEY8");
    ASSERT_NE(eight, 0);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, eight);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(254, 0, 255));  // a near colour stays itself
    EXPECT_EQ(GetPixel(dc, 4, 0), RGB(255, 0, (255 * 7) % 256));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(17, 255 - 17, (17 * 7) % 256));
    // The key colour makes an exact mask.
    HDC maskDc = CreateCompatibleDC(0);
    HBITMAP mask = CreateCompatibleBitmap(maskDc, 5, 2);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    SetBkColor(dc, RGB(255, 0, 255));
    BitBlt(maskDc, 0, 0, 5, 2, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Art(maskDc, 5, 2), ".#.##|#...#");
    SelectObject(maskDc, oldMask);
    SelectObject(dc, old);
    DeleteDC(maskDc);
    DeleteDC(dc);
    for (HBITMAP b : {four, eight, mask})
        EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(LoadBitmap(program, "NoSuchBitmap"), 0);
    EXPECT_EQ(LoadBitmap(program, nullptr), 0);
    counts.ExpectUnchanged();
}

std::vector<std::uint8_t> ReadFixture(const char* name)
{
    std::ifstream f(std::string(ZT_GDI_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The logo as the installer draws it: the placeable header skipped, the metafile played into an
// anisotropic mapping that fills the area less a margin.
TEST(Metafile, PlaceableLogoPlaysIntoAnAnisotropicViewport)
{
    std::vector<std::uint8_t> file = ReadFixture("logo.wmf");
    ASSERT_GT(file.size(), 40u);
    DWORD key;
    std::memcpy(&key, file.data(), 4);
    EXPECT_EQ(key, ZT_PLACEABLE_METAFILE_KEY);
    WORD checksum = 0, stored;
    for (int i = 0; i < 10; ++i)
        checksum ^= static_cast<WORD>(file[i * 2] | (file[i * 2 + 1] << 8));
    std::memcpy(&stored, file.data() + 20, 2);
    EXPECT_EQ(checksum, stored);
    const std::uint8_t* mf = file.data() + 22;
    DWORD words;
    std::memcpy(&words, mf + 6, 4);
    ASSERT_EQ(words * 2, file.size() - 22);

    Canvas c(40, 40);
    gdi_test::LiveCounts counts;
    HGDIOBJ brushBefore = SelectObject(c.dc, GetStockObject(GRAY_BRUSH));
    SaveDC(c.dc);
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetViewportExt(c.dc, 36, 36);
    SetViewportOrg(c.dc, 2, 2);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, words * 2);
    ASSERT_NE(block, 0);
    std::memcpy(GlobalLock(block), mf, words * 2);
    GlobalUnlock(block);
    HMETAFILE logo = SetMetaFileBits(block);
    ASSERT_NE(logo, 0);
    EXPECT_TRUE(PlayMetaFile(c.dc, logo));
    RestoreDC(c.dc, -1);
    // Red square: logical (0, 0)-(50, 50) without a pen, device (2, 2) up to (19, 19).
    EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 18, 18), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 19, 18), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(255, 255, 255));
    // Blue triangle in the upper right of the lower right quarter.
    EXPECT_EQ(GetPixel(c.dc, 35, 22), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(c.dc, 22, 35), RGB(255, 255, 255));
    // Green ellipse (the brush took the freed slot 0) in the lower left quarter.
    EXPECT_EQ(GetPixel(c.dc, 10, 28), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(c.dc, 2, 21), RGB(255, 255, 255));
    // The DC's own brush is back and the metafile's objects are gone.
    EXPECT_EQ(SelectObject(c.dc, brushBefore), GetStockObject(GRAY_BRUSH));
    EXPECT_TRUE(DeleteMetaFile(logo));
    EXPECT_FALSE(DeleteMetaFile(logo));
    EXPECT_FALSE(PlayMetaFile(c.dc, logo));
    counts.ExpectUnchanged();
}

TEST(Metafile, MalformedMetafilesStopWithoutHarm)
{
    std::vector<std::uint8_t> file = ReadFixture("logo.wmf");
    std::vector<std::uint8_t> mf(file.begin() + 22, file.end());
    Canvas c(10, 10);
    gdi_test::LiveCounts counts;
    EXPECT_TRUE(zt::gdi::PlayMetaFileBytes(c.dc, mf.data(), mf.size()));
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
        std::size_t keep;
    };
    const Case cases[] = {
        {"record larger than the file", 18, 0xFF, mf.size()},
        {"record of no size", 18, 0x00, mf.size()},
        {"cut in the middle of a record", 0, 1, 40},
        {"bad header size", 2, 7, mf.size()},
        {"bad type", 0, 9, mf.size()},
    };
    for (const Case& k : cases) {
        std::vector<std::uint8_t> bad(mf.begin(), mf.begin() + static_cast<std::ptrdiff_t>(k.keep));
        bad[k.at] = k.value;
        EXPECT_FALSE(zt::gdi::PlayMetaFileBytes(c.dc, bad.data(), bad.size())) << k.name;
    }
    // A polygon record that claims more points than it holds draws nothing.
    std::vector<std::uint8_t> lying = mf;
    for (std::size_t i = 18; i + 6 <= lying.size();) {
        DWORD size = static_cast<DWORD>(lying[i] | (lying[i + 1] << 8));
        if (lying[i + 4] == 0x24 && lying[i + 5] == 0x03)
            lying[i + 6] = 200;
        i += size * 2;
        if (size == 0)
            break;
    }
    EXPECT_TRUE(zt::gdi::PlayMetaFileBytes(c.dc, lying.data(), lying.size()));
    EXPECT_EQ(SetMetaFileBits(0), 0);
    counts.ExpectUnchanged();
}

}  // namespace
