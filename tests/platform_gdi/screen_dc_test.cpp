// Screen DCs: origin, visible area, clip regions and the damage a back end presents.
#include "gdi/screen_dc.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Takes screen coordinates, not those of a DC, and yields 0xRRGGBB. That is the reverse byte order
// of a COLORREF, so RGB(1, 2, 3) reads as 0x010203 here.
std::uint32_t At(int x, int y)
{
    return ZtScreenPixel(x, y);
}

TEST(ScreenDC, FillRectDrawsAtTheOriginAndOnlyInsideTheVisibleArea)
{
    // The checks for 0 below count on the screen being black wherever this test has not drawn.
    ASSERT_TRUE(ZtSetScreenSize(64, 48));
    std::vector<RECT> visible {RECT {10, 10, 20, 20}, RECT {20, 10, 30, 15}};
    HDC dc = zt::gdi::CreateScreenDC(POINT {10, 10}, visible);
    ASSERT_NE(dc, 0);
    EXPECT_TRUE(zt::gdi::IsScreenDC(dc));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // With the origin at (10, 10) this is screen (5, 5)-(50, 50), larger than the visible area on
    // every side, so the edges found below come from the visible rectangles alone.
    RECT all {-5, -5, 40, 40};
    EXPECT_EQ(FillRect(dc, &all, red), 1);
    EXPECT_EQ(At(10, 10), 0xFF0000u);
    EXPECT_EQ(At(19, 19), 0xFF0000u);
    EXPECT_EQ(At(29, 14), 0xFF0000u);
    EXPECT_EQ(At(29, 15), 0u);  // outside the second rectangle
    EXPECT_EQ(At(9, 10), 0u);   // left of the visible area
    EXPECT_EQ(At(20, 19), 0u);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(zt::gdi::DeleteScreenDC(dc));
    // The handle is dead after the first deletion, so a second one reports failure.
    EXPECT_FALSE(zt::gdi::DeleteScreenDC(dc));
    EXPECT_FALSE(zt::gdi::IsScreenDC(dc));
}

TEST(ScreenDC, ClipRegionIsInDeviceCoordinatesAndIntersectsTheVisibleArea)
{
    ASSERT_TRUE(ZtSetScreenSize(64, 48));
    HDC dc = zt::gdi::CreateScreenDC(POINT {8, 4}, {RECT {8, 4, 24, 20}});
    HRGN clip = CreateRectRgn(4, 4, 40, 8);  // device (4,4)-(40,8) = screen (12,8)-(48,12)
    EXPECT_EQ(SelectClipRgn(dc, clip), SIMPLEREGION);
    EXPECT_TRUE(DeleteObject(clip));  // the DC keeps its own copy
    RECT all {0, 0, 100, 100};
    // What gets painted is the overlap, screen (12, 8)-(24, 12): the right edge comes from the
    // visible area, the other three from the clip region.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(At(12, 8), 0xFFFFFFu);
    EXPECT_EQ(At(23, 11), 0xFFFFFFu);
    EXPECT_EQ(At(24, 11), 0u);  // beyond the visible area
    EXPECT_EQ(At(12, 12), 0u);  // below the clip region
    EXPECT_EQ(At(11, 8), 0u);
    // The visible area changes under the DC (a window moved over it).
    zt::gdi::SetScreenDCVisible(dc, {RECT {8, 4, 14, 20}});
    // Without the clip region only the new visible area limits output. Row 19, below the old
    // clip's bottom at 12, can now be painted, while column 14 is cut off.
    SelectClipRgn(dc, 0);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_EQ(At(13, 19), 0x808080u);
    EXPECT_EQ(At(14, 19), 0u);
    zt::gdi::DeleteScreenDC(dc);
}

TEST(ScreenDC, BitBltCopiesBetweenScreenAndMemory)
{
    ASSERT_TRUE(ZtSetScreenSize(64, 48));
    HDC screen = zt::gdi::CreateScreenDC(POINT {0, 0}, {RECT {0, 0, 64, 48}});
    HDC mem = CreateCompatibleDC(screen);
    // The bitmap is made to match the screen, not mem: a new memory DC holds a monochrome bitmap,
    // and one made to match it would lose the colours.
    HBITMAP bm = CreateCompatibleBitmap(screen, 4, 4);
    HGDIOBJ old = SelectObject(mem, bm);
    RECT r {0, 0, 4, 4};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(mem, &r, blue);
    SetPixel(mem, 1, 2, RGB(1, 2, 3));
    EXPECT_TRUE(BitBlt(screen, 30, 20, 4, 4, mem, 0, 0, SRCCOPY));
    EXPECT_EQ(At(30, 20), 0x0000FFu);
    EXPECT_EQ(At(31, 22), 0x010203u);
    EXPECT_EQ(At(34, 20), 0u);
    // And back: the screen as a source.
    EXPECT_TRUE(BitBlt(mem, 0, 0, 4, 4, screen, 29, 19, SRCCOPY));
    // The source starts one pixel left of and above the pasted block. So (0, 0) receives untouched
    // black, and the mark at (1, 2) comes back at (2, 3).
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 2, 3), RGB(1, 2, 3));
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteObject(blue);
    DeleteDC(mem);
    zt::gdi::DeleteScreenDC(screen);
}

TEST(ScreenDC, OutputIsReportedAsDamage)
{
    ASSERT_TRUE(ZtSetScreenSize(64, 48));
    RECT d;
    // The first call takes whatever damage is pending, so the next one must find none. Without it,
    // older damage could mix with the rectangle checked below.
    ZtTakeScreenDamage(&d);
    EXPECT_FALSE(ZtTakeScreenDamage(&d));
    DWORD generation = ZtScreenGeneration();
    HDC dc = zt::gdi::CreateScreenDC(POINT {5, 6}, {RECT {0, 0, 64, 48}});
    RECT r {1, 1, 3, 4};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_NE(ZtScreenGeneration(), generation);
    ASSERT_TRUE(ZtTakeScreenDamage(&d));
    // Damage is in screen coordinates with exclusive right and bottom edges: (1, 1)-(3, 4) moved
    // by the origin (5, 6) gives (6, 7)-(8, 10).
    EXPECT_EQ(d.left, 6);
    EXPECT_EQ(d.top, 7);
    EXPECT_EQ(d.right, 8);
    EXPECT_EQ(d.bottom, 10);
    // The hook sees each change as it happens.
    struct Seen {
        int calls = 0;
        RECT last {};
    } seen;
    ZtSetScreenDamageHook(
        [](const RECT* r, void* ctx) {
            auto* s = static_cast<Seen*>(ctx);
            ++s->calls;
            s->last = *r;
        },
        &seen);
    SetPixel(dc, 0, 0, RGB(1, 1, 1));
    // The hook holds a pointer to the local `seen`, so it must be removed before the test returns.
    // The pixel set next must leave the count at 1.
    ZtSetScreenDamageHook(nullptr, nullptr);
    SetPixel(dc, 1, 0, RGB(1, 1, 1));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.last.left, 5);
    EXPECT_EQ(seen.last.top, 6);
    EXPECT_EQ(seen.last.right, 6);
    // Output outside the visible area (here: off the screen) is no damage.
    ZtTakeScreenDamage(&d);
    // The origin moves this to (105, 106), past the 64 by 48 screen.
    RECT off {100, 100, 120, 120};
    FillRect(dc, &off, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_FALSE(ZtTakeScreenDamage(&d));
    zt::gdi::DeleteScreenDC(dc);
}

TEST(Screen, SizeSettingRefusesSizesOutOfRange)
{
    EXPECT_FALSE(ZtSetScreenSize(0, 100));
    EXPECT_FALSE(ZtSetScreenSize(100, 100000));
    ASSERT_TRUE(ZtSetScreenSize(320, 200));
    EXPECT_EQ(ZtScreenWidth(), 320);
    EXPECT_EQ(ZtScreenHeight(), 200);
    // The Windows calls must report the size just set, both through the system metrics and through
    // an information context.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 200);
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 320);
    EXPECT_TRUE(DeleteDC(ic));
}

}  // namespace

namespace {

TEST(ScreenDC, ScrollingCopiesWithinTheScreenAndWindowDCsAreNotDeleteDCs)
{
    ASSERT_TRUE(ZtSetScreenSize(32, 32));
    HDC dc = zt::gdi::CreateScreenDC(POINT {4, 4}, {RECT {0, 0, 32, 32}});
    // GetDCOrg packs x into the low word and y into the high word.
    EXPECT_EQ(GetDCOrg(dc), static_cast<DWORD>(MAKELONG(4, 4)));
    // Each row gets its own red value, so a wrong copy order shows. Copying from the top down
    // would overwrite row 2 with row 0 before reading it, and row 4 would end up 0 instead of 20.
    for (int y = 0; y < 6; ++y)
        SetPixel(dc, 0, y, RGB(y * 10, 0, 0));
    // Down by two rows, overlapping itself.
    EXPECT_TRUE(BitBlt(dc, 0, 2, 1, 6, dc, 0, 0, SRCCOPY));
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(GetPixel(dc, 0, y + 2), RGB(y * 10, 0, 0)) << y;
    EXPECT_EQ(ZtScreenPixel(4, 6), 0x000000u);
    EXPECT_EQ(ZtScreenPixel(4, 7), 0x0A0000u);
    // The refusal must leave the DC alive, which the next two checks confirm.
    EXPECT_FALSE(DeleteDC(dc));  // window DCs go back through USER
    EXPECT_TRUE(zt::gdi::IsScreenDC(dc));
    EXPECT_TRUE(zt::gdi::DeleteScreenDC(dc));
    // A DC made for the whole display is a program's own.
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, 0);
    EXPECT_FALSE(zt::gdi::DeleteScreenDC(display));
    EXPECT_TRUE(DeleteDC(display));
}

TEST(Screen, SnapshotIsAPngOfTheScreen)
{
    ASSERT_TRUE(ZtSetScreenSize(20, 16));
    // The process id keeps test processes running at the same time from writing the same file.
    std::string path = ::testing::TempDir() + "zt_screen_snapshot_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(ZtSaveScreenPng(path.c_str()));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type, 4 bytes each.
    // Width fills bytes 16 to 19 and height 20 to 23, high byte first, so bytes 19 and 23 suffice
    // for sizes below 256.
    unsigned char head[24] = {};
    ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(std::memcmp(head, "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(head[19], 20);  // IHDR width
    EXPECT_EQ(head[23], 16);  // IHDR height
    std::remove(path.c_str());
    EXPECT_FALSE(ZtSaveScreenPng("/nonexistent-dir/x.png"));
    // A part of the screen, clipped to it.
    RECT area {12, 8, 40, 40};
    ASSERT_TRUE(ZtSaveScreenAreaPng(path.c_str(), &area));
    f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(head[19], 8);
    EXPECT_EQ(head[23], 8);
    std::remove(path.c_str());
    // Nothing is left after clipping, so the call must fail instead of writing an empty picture.
    RECT outside {30, 30, 40, 40};
    EXPECT_FALSE(ZtSaveScreenAreaPng(path.c_str(), &outside));
}

}  // namespace
