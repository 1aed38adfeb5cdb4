// The texture itself, in the test program: its three variants and palette, tiling on the grid
// for any offset, the checks on the resource, and the property that publishes it.
#include "fixture_module.h"

#include "ui/controls/dialog_texture.h"
#include "ui/controls/gdi_holders.h"
#include "ui/controls/tex_dialog.h"

namespace {

using texfix::LiveCounts;

HINSTANCE Self()
{
    return GetModuleHandle(nullptr);
}

// The grid fixture: pixel (x, y) has colour entry 16 y + x; entry 0 is (200, 100, 10).
COLORREF GridColour(int x, int y)
{
    // Every pixel of the 16 by 16 grid has its own entry, so a shifted tile shows up as wrong
    // colours. Pixel (3, 2) is entry 35, with colour (35, 220, 245).
    int k = y * 16 + x;
    if (k == 0)
        return RGB(200, 100, 10);
    // The last entry is deliberately not black, which lets the palette test see that the palette
    // replaces it.
    if (k == 255)
        return RGB(1, 2, 3);
    return RGB(k, 255 - k, (k * 7) & 255);
}

class DialogTexture : public ::testing::Test {
protected:
    void SetUp() override { before = LiveCounts::Now(); }
    void TearDown() override
    {
        // Turns the allocation failure off again even when a test stopped early, so it cannot
        // reach the next one.
        ZtFailGlobalAllocAfter(-1);
        texfix::ExpectSame(before, LiveCounts::Now());
    }
    LiveCounts before {};
};

// Reads one pixel through a temporary memory DC. A bitmap can be selected into only one DC at a
// time, and the locals end in reverse order, so the selection goes before the DC does.
COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    MemoryDC dc(0);
    Selection s(dc, bitmap);
    return GetPixel(dc, x, y);
}

TEST_F(DialogTexture, VariantsChangeOnlyTheColourTable)
{
    DIBTex texture(Self(), "grid");
    ASSERT_EQ(texture.width, 16);
    ASSERT_EQ(texture.height, 16);
    EXPECT_EQ(PixelOf(texture.bitmaps[int(TextureVariant::normal)], 0, 0), RGB(200, 100, 10));
    // From (200, 100, 10) the bright variant gives 200 + 100 + 40, cut to 255, then 190 and 55.
    // The dark one subtracts 60 from each channel and stops at 0.
    EXPECT_EQ(PixelOf(texture.bitmaps[int(TextureVariant::bright)], 0, 0), RGB(255, 190, 55));
    EXPECT_EQ(PixelOf(texture.bitmaps[int(TextureVariant::dark)], 0, 0), RGB(140, 40, 0));
    // Steps of 5 and 3 reach both ends of each axis, so entries 0 and 255 are among the 24 pixels
    // read.
    for (int y = 0; y < 16; y += 5)
        for (int x = 0; x < 16; x += 3)
            EXPECT_EQ(PixelOf(texture.bitmaps[int(TextureVariant::normal)], x, y), GridColour(x, y))
                << x << "," << y;
    // The palette has all 256 entries, the last one black whatever the texture's is.
    ASSERT_NE(texture.palette, 0);
    PALETTEENTRY entries[256] = {};
    EXPECT_EQ(GetPaletteEntries(texture.palette, 0, 256, entries), 256u);
    EXPECT_EQ(RGB(entries[0].peRed, entries[0].peGreen, entries[0].peBlue), RGB(200, 100, 10));
    EXPECT_EQ(RGB(entries[255].peRed, entries[255].peGreen, entries[255].peBlue), RGB(0, 0, 0));
}

TEST_F(DialogTexture, BrightnessArithmetic)
{
    struct Case {
        std::uint8_t c, bright, dark;
    };
    // The expected values follow c + c / 2 + 40 up to 255, with whole-number division, and c - 60
    // down to 0. The cases sit at the edges: 143 gives 254 and 144 is the first to reach 255,
    // while 60 is the last to go dark to 0.
    for (Case k : {Case {0, 40, 0}, Case {59, 128, 0}, Case {60, 130, 0}, Case {61, 131, 1},
                   Case {143, 254, 83}, Case {144, 255, 84}, Case {255, 255, 195}}) {
        EXPECT_EQ(BrightChannel(k.c), k.bright) << int(k.c);
        EXPECT_EQ(DarkChannel(k.c), k.dark) << int(k.c);
    }
}

TEST_F(DialogTexture, ResourcesThatAreNotPlainEightBitTexturesAreRefused)
{
    for (LPCSTR name : {"deep4", "rle8", "fewcolours", "short", "nosuchtexture"}) {
        SCOPED_TRACE(name);
        // The constructor reports a refusal through empty members, not an exception, and Tile on
        // such a texture must return FALSE without drawing.
        DIBTex texture(Self(), name);
        EXPECT_EQ(texture.width, 0);
        EXPECT_EQ(texture.height, 0);
        EXPECT_EQ(texture.palette, 0);
        for (HBITMAP b : texture.bitmaps)
            EXPECT_EQ(b, 0);
        MemoryDC dc(0);
        EXPECT_EQ(texture.Tile(dc, 0, 0, RECT {0, 0, 10, 10}, TextureVariant::normal, SRCCOPY), FALSE);
    }
}

struct TileCase {
    int offX, offY;
};

TEST_F(DialogTexture, TilesCoverTheRectangleForAnyOffsetIncludingNegativeOnes)
{
    DIBTex texture(Self(), "grid");
    // The offsets cover none, part of a tile, whole tiles (-16, -32), and more than one tile
    // either way (17, -33, 40).
    for (TileCase c : {TileCase {0, 0}, TileCase {4, 0}, TileCase {-5, -7}, TileCase {-16, -32},
                       TileCase {17, -1}, TileCase {-33, 40}}) {
        SCOPED_TRACE(testing::Message() << c.offX << "," << c.offY);
        // The target is made compatible with the screen because a new memory DC holds a monochrome
        // bitmap, and a bitmap made to match that would lose the colours.
        HDC screen = GetDC(0);
        OwnedObject target(CreateCompatibleBitmap(screen, 40, 40));
        ReleaseDC(0, screen);
        MemoryDC dc(0);
        Selection s(dc, target);
        // No grid colour is black, so any pixel the tiling misses is counted as wrong.
        PatBlt(dc, 0, 0, 40, 40, BLACKNESS);
        EXPECT_EQ(texture.Tile(dc, c.offX, c.offY, RECT {0, 0, 40, 40}, TextureVariant::normal, SRCCOPY),
                  TRUE);
        int wrong = 0;
        // The remainder of a negative number is negative in C++, so 16 is added and the remainder
        // taken again: x = 0 with offset -5 gives -5, then 11.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                wrong += GetPixel(dc, x, y) !=
                    GridColour(((x + c.offX) % 16 + 16) % 16, ((y + c.offY) % 16 + 16) % 16);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(DialogTexture, PublishedTextureFollowsThePropertyAndSurvivesAFailedReplacement)
{
    HWND w = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, 0, 0, Self(), nullptr);
    ASSERT_NE(w, 0);
    EXPECT_EQ(GetDialogTexture(w), nullptr);
    EXPECT_EQ(GetDialogTexture(0), nullptr);
    EXPECT_EQ(SetDialogTexture(0, nullptr), FALSE);
    EXPECT_EQ(SetDialogTexture(w, nullptr), TRUE);

    DIBTex a(Self(), "grid"), b(Self(), "grid");
    // Counted after both textures exist and before anything is published, so the one extra block
    // later is the property's own.
    const int blocks = ZtLiveGlobalBlocks();
    ASSERT_EQ(SetDialogTexture(w, &a), TRUE);
    EXPECT_EQ(GetDialogTexture(w), &a);
    ASSERT_EQ(SetDialogTexture(w, &b), TRUE);
    EXPECT_EQ(GetDialogTexture(w), &b);
    EXPECT_EQ(ZtLiveGlobalBlocks(), blocks + 1) << "the old block is freed";

    // No memory for the new block: the property goes (it never names a freed block).
    ZtFailGlobalAllocAfter(1);
    EXPECT_EQ(SetDialogTexture(w, &a), FALSE);
    ZtFailGlobalAllocAfter(-1);
    EXPECT_EQ(GetProp(w, kTexturePointerProperty), 0);
    EXPECT_EQ(GetDialogTexture(w), nullptr);
    // Back to the starting count: the failed replacement freed b's block as well.
    EXPECT_EQ(ZtLiveGlobalBlocks(), blocks);
    DestroyWindow(w);
}

// The dialog is modeless, so it closes with DestroyWindow, not EndDialog. The standard dialog
// handling turns WM_CLOSE into an IDCANCEL command, which is how the close request gets here.
BOOL CALLBACK CountingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && wParam == IDCANCEL) {
        DestroyWindow(dialog);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// A dialog whose texture control has gone (no property) still answers and can close.
TEST_F(DialogTexture, SubclassWithoutItsTextureControlPassesMessagesOn)
{
    HWND dialog = CreateDialog(Self(), "Bare", 0, CountingProc);
    ASSERT_NE(dialog, 0);
    // The subclass procedure is installed by hand with no texture control behind it, so it finds
    // no property and must still pass messages on.
    SetWindowLongPtr(dialog, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TEX_SUBCLASSPROC));
    char caption[16] = {};
    // The returned length leaves out the terminator, so "Bare" gives 4.
    EXPECT_EQ(GetWindowText(dialog, caption, sizeof caption), 4);
    EXPECT_STREQ(caption, "Bare");
    SendMessage(dialog, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(dialog)) << "WM_CLOSE reached the dialog's own handling";
}

}  // namespace
