// Sprites: frames of a key-coloured strip drawn over a background, moved without leaving
// anything behind.
#include "control_test_util.h"

#include "ui/controls/gdi_holders.h"
#include "ui/controls/sprite.h"

using namespace ctltest;

namespace {

// Draws, moves and hides a sprite on a checkerboard window and compares the screen with a snapshot
// of the bare board. SetUp creates the board, lets it paint and stores its pixels in background;
// the tests then draw through the shared dc, and ChangedOutside and BoardPixel read the result
// back from the screen. The snapshot has to be taken before any sprite is drawn, as it is the
// reference for what must be left or restored.
constexpr COLORREF kRed = RGB(200, 40, 40), kYellow = RGB(240, 220, 60);

// A window whose client area is a checkerboard of 5-pixel squares, repainted on demand.
LRESULT CALLBACK BoardProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        OwnedObject red(CreateSolidBrush(kRed)), yellow(CreateSolidBrush(kYellow));
        for (int y = 0; y < 100; y += 5)
            for (int x = 0; x < 120; x += 5) {
                RECT r {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::int16_t>(x + 5), static_cast<std::int16_t>(y + 5)};
                // Colours alternate by the parity of the square: (0, 0) is yellow, (5, 0) red, (5,
                // 5) yellow again. Against this pattern a background put back one pixel off
                // differs at the edges of the squares.
                FillRect(ps.hdc, &r, ((x + y) / 5) % 2 ? red : yellow);
            }
        EndPaint(h, &ps);
        return 0;
    }
    // Claims the erasing as done; the paint code covers the full 120 by 100 pixels itself.
    if (m == WM_ERASEBKGND)
        return 1;
    return DefWindowProc(h, m, w, l);
}

class SpriteTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        WNDCLASS wc {};
        wc.lpfnWndProc = BoardProc;
        wc.hInstance = Self();
        wc.lpszClassName = "SpriteBoard";
        RegisterClass(&wc);
        board =
            CreateWindow("SpriteBoard", "", WS_POPUP | WS_VISIBLE, 30, 40, 120, 100, 0, 0, Self(), nullptr);
        // The board must be on the screen before its pixels are copied on the next line.
        ZtTestPumpUntilIdle();
        background = ScreenArea(Client());
        dc = GetDC(board);
    }
    void TearDown() override
    {
        // The DC is released while its window still exists. UnregisterClass comes after the
        // windows are reset, since it fails while a window of the class is left.
        ReleaseDC(board, dc);
        ZtTestResetWindows();
        UnregisterClass("SpriteBoard", Self());
        ControlTest::TearDown();
    }
    RECT Client() const
    {
        // The board's area in screen coordinates, unlike GetClientRect, because ScreenArea reads
        // from the screen.
        POINT o = OnScreen(board, 0, 0);
        return RECT {static_cast<std::int16_t>(o.x), static_cast<std::int16_t>(o.y),
                     static_cast<std::int16_t>(o.x + 120), static_cast<std::int16_t>(o.y + 100)};
    }
    // Pixels of the board that differ from its background, outside the frame at (x, y).
    int ChangedOutside(int x, int y, int w, int h) const
    {
        std::vector<std::uint32_t> now = ScreenArea(Client());
        int changed = 0;
        for (int yy = 0; yy < 100; ++yy)
            for (int xx = 0; xx < 120; ++xx) {
                // The frame's right and bottom edges are exclusive, so a 16-pixel frame at 20
                // covers 20 to 35. The index runs row by row: board point (20, 30) is entry 30 *
                // 120 + 20 = 3620.
                bool inside = xx >= x && xx < x + w && yy >= y && yy < y + h;
                std::size_t i = static_cast<std::size_t>(yy * 120 + xx);
                changed += !inside && now[i] != background[i];
            }
        return changed;
    }
    std::uint32_t BoardPixel(int x, int y) const
    {
        POINT p = OnScreen(board, x, y);
        return ZtScreenPixel(p.x, p.y);
    }
    static std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

    HWND board = 0;
    HDC dc = 0;
    std::vector<std::uint32_t> background;
};

TEST_F(SpriteTest, AStripOfThreeFramesHasFramesOfAThirdAndAMaskOfItsKeyColour)
{
    Sprite sprite;
    EXPECT_TRUE(sprite.Load(Self(), "Ball", nullptr, kKeyMagenta, 3, LoadControlBitmap));
    EXPECT_EQ(sprite.FrameWidth(), 16);
    EXPECT_EQ(sprite.FrameHeight(), 16);
    // This display draws no transparent copies, so the sprite keeps a mask.
    EXPECT_EQ(sprite.driverTransparent, 0);
    ASSERT_NE(sprite.mask, 0);
    // The sprite is declared first and the selections last. Locals are destroyed in reverse order,
    // so the selections end before their DCs and the DCs before the sprite that holds the bitmaps.
    MemoryDC image(0), mask(0);
    Selection imageSel(image, sprite.image), maskSel(mask, sprite.mask);
    EXPECT_EQ(GetPixel(image, 0, 0), RGB(0, 0, 0));  // key pixels are black in the image
    EXPECT_EQ(GetPixel(mask, 0, 0), RGB(255, 255, 255));
    // Frames are 16 wide, so the third starts at x = 32 and this point lies 8 pixels into it.
    EXPECT_EQ(GetPixel(mask, 40, 8), RGB(0, 0, 0));  // inside the third ball
    EXPECT_NE(GetPixel(image, 40, 8), RGB(0, 0, 0));
}

TEST_F(SpriteTest, DrawShowsTheFrameAndLeavesTheBackgroundUnderTheKeyColour)
{
    Sprite sprite;
    sprite.Load(Self(), "Ball", nullptr, kKeyMagenta, 3, LoadControlBitmap);
    sprite.Draw(dc, 20, 30, 2);  // the blue ball, read from x = 32 of the strip
    const std::uint32_t centre = BoardPixel(20 + 10, 30 + 10);
    EXPECT_GT(centre & 0xFF, (centre >> 16) & 0xFF) << std::hex << centre;  // blue, not red
    EXPECT_EQ(BoardPixel(20, 30), background[30 * 120 + 20]);               // a key corner
    EXPECT_EQ(ChangedOutside(20, 30, 16, 16), 0);
}

TEST_F(SpriteTest, MovingLeavesNothingBehindAndHidingRestoresTheBackground)
{
    Sprite sprite;
    sprite.Load(Self(), "Ball", nullptr, kKeyMagenta, 3, LoadControlBitmap);
    // Mixes one-pixel steps and short diagonal ones, where old and new frames overlap, with long
    // jumps, where they do not. The last place touches the left and bottom edges of the board, as
    // 84 + 16 = 100.
    const POINT path[] = {{10, 10}, {11, 10}, {12, 11}, {40, 60}, {38, 58}, {90, 5}, {90, 6}, {0, 84}};
    int frame = 0;
    for (const POINT& p : path) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_TRUE(sprite.Move(dc, p.x, p.y, frame++ % 3));
        EXPECT_EQ(ChangedOutside(p.x, p.y, 16, 16), 0);
        // Without this check a Move that drew nothing would pass the one above.
        EXPECT_NE(BoardPixel(p.x + 8, p.y + 8), background[(p.y + 8) * 120 + p.x + 8]);
    }
    sprite.Hide(dc, TRUE);
    EXPECT_EQ(sprite.saveUnder, 0);
    EXPECT_EQ(ScreenArea(Client()), background);
}

TEST_F(SpriteTest, AOnePixelMoveCopiesAnAreaOnePixelWiderThanAFrame)
{
    Sprite sprite;
    sprite.Load(Self(), "Ball", nullptr, kKeyMagenta, 3, LoadControlBitmap);
    sprite.Move(dc, 10, 10, 0);
    RECT damage;
    // Discards the damage gathered by the window setup and the first Move, so that the next
    // reading covers one move alone.
    ZtTakeScreenDamage(&damage);
    sprite.Move(dc, 11, 10, 0);
    ASSERT_TRUE(ZtTakeScreenDamage(&damage));
    // The old frame spans x from 10 to 26 and the new one from 11 to 27, ends exclusive; together
    // that is 10 to 27, or 17 pixels. A bigger area would mean that more than the two frames was
    // copied.
    EXPECT_EQ(damage.right - damage.left, 17);
    EXPECT_EQ(damage.bottom - damage.top, 16);
    sprite.Move(dc, 11, 11, 0);
    ASSERT_TRUE(ZtTakeScreenDamage(&damage));
    EXPECT_EQ(damage.right - damage.left, 16);
    EXPECT_EQ(damage.bottom - damage.top, 17);
}

TEST_F(SpriteTest, HidingWithoutRestoreDropsTheSaveUnderSoTheNextMoveSavesAnew)
{
    Sprite sprite;
    sprite.Load(Self(), "Ball", nullptr, kKeyMagenta, 3, LoadControlBitmap);
    sprite.Move(dc, 10, 10, 0);
    sprite.Hide(dc, FALSE);
    EXPECT_EQ(sprite.saveUnder, 0);
    const std::uint32_t left = BoardPixel(18, 18);  // the ball stays where it was drawn
    EXPECT_NE(left, background[18 * 120 + 18]);
    sprite.Move(dc, 60, 50, 1);
    // A save-under kept from the first place would be put back there by this Move and wipe the
    // ball.
    EXPECT_EQ(BoardPixel(18, 18), left);
    sprite.Hide(dc, TRUE);
    EXPECT_EQ(ChangedOutside(10, 10, 16, 16), 0);  // only the first place still shows a ball
}

TEST_F(SpriteTest, AMissingBitmapGivesAnEmptySpriteThatDrawsNothing)
{
    Sprite sprite;
    // Load reports success although there is no bitmap, so callers cannot detect the missing one
    // from its result; the zero image and sizes show it. Draw, Move and Hide then succeed without
    // touching the screen.
    EXPECT_TRUE(sprite.Load(Self(), "NoSuchBitmap", nullptr, kKeyMagenta, 2, LoadControlBitmap));
    EXPECT_EQ(sprite.image, 0);
    EXPECT_EQ(sprite.FrameWidth(), 0);
    EXPECT_EQ(sprite.FrameHeight(), 0);
    EXPECT_TRUE(sprite.Draw(dc, 5, 5, 0));
    EXPECT_TRUE(sprite.Move(dc, 5, 5, 1));
    EXPECT_TRUE(sprite.Hide(dc, TRUE));
    EXPECT_EQ(ScreenArea(Client()), background);
}

}  // namespace
