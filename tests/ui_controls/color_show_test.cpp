// The frame and the colour swatch in a dialog: the swatch's list, the index kept inside it, the
// "none" entry's cross, and the frame's bevelled panel that takes no mouse.
#include "control_test_util.h"

using namespace ctltest;

namespace {

constexpr int kSwatch = 701, kNoneSwatch = 702, kEmptySwatch = 703;

class ColorShowTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_NE(Open("Swatches"), 0);
        swatch = Item(kSwatch);
    }
    void Fill(HWND target, std::initializer_list<COLORREF> colours)
    {
        SendMessage(target, COLORSHOW_CLEAR, 0, 0);
        for (COLORREF c : colours)
            EXPECT_EQ(SendMessage(target, COLORSHOW_ADDCOLOR, 0, static_cast<LPARAM>(c)), 1);
    }
    // The screen at a point of the square (its inside runs from 2 to 33 across and down).
    std::uint32_t At(HWND target, int x, int y) const
    {
        ZtTestPumpUntilIdle();
        RECT client;
        GetClientRect(target, &client);
        POINT p = OnScreen(target, x, client.bottom / 2 - 18 + y);
        return ZtScreenPixel(p.x, p.y);
    }
    static std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
    HWND swatch = 0;
};

const COLORREF kLeaded = RGB(128, 128, 128), kFore = RGB(200, 40, 20), kBack = RGB(20, 60, 220);

TEST_F(ColorShowTest, SelectKeepsTheIndexInsideTheListAndShowsThatColour)
{
    Fill(swatch, {kLeaded, kFore, kBack});
    const COLORREF list[] = {kLeaded, kFore, kBack};
    struct Case {
        int asked, index;
    };
    // Past the end the last colour; below the start the first (never colours[-1]).
    const Case cases[] = {{7, 2}, {2, 2}, {1, 1}, {0, 0}, {-1, 0}, {-32768, 0}, {32767, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(SendMessage(swatch, COLORSHOW_SELECT, 0, static_cast<WORD>(c.asked)), 1);
        EXPECT_EQ(SendMessage(swatch, COLORSHOW_GETINDEX, 0, 0), c.index);
        EXPECT_EQ(At(swatch, 17, 17), Rgb(list[c.index]));
        EXPECT_EQ(At(swatch, 2, 2), Rgb(list[c.index]));  // the whole inside
        EXPECT_EQ(At(swatch, 33, 33), Rgb(list[c.index]));
    }
}

TEST_F(ColorShowTest, TheListHoldsSixteenColoursAndIgnoresMore)
{
    SendMessage(swatch, COLORSHOW_CLEAR, 0, 0);
    for (int i = 0; i < MyColorShowCtl::kCapacity; ++i)
        EXPECT_EQ(SendMessage(swatch, COLORSHOW_ADDCOLOR, 0, RGB(i * 10, 0, 0)), 1);
    EXPECT_EQ(SendMessage(swatch, COLORSHOW_ADDCOLOR, 0, RGB(0, 255, 0)), 0);
    SendMessage(swatch, COLORSHOW_SELECT, 0, 99);
    EXPECT_EQ(SendMessage(swatch, COLORSHOW_GETINDEX, 0, 0), 15);
    EXPECT_EQ(At(swatch, 17, 17), Rgb(RGB(150, 0, 0)));
}

TEST_F(ColorShowTest, AnEmptyListShowsWhiteWhateverTheIndex)
{
    SendMessage(Item(kEmptySwatch), COLORSHOW_SELECT, 0, 3);
    EXPECT_EQ(SendMessage(Item(kEmptySwatch), COLORSHOW_GETINDEX, 0, 0), -1);
    EXPECT_EQ(At(Item(kEmptySwatch), 17, 17), 0xFFFFFFu);
    // Filled after that select, before the next: the first colour shows, not colours[-1].
    Fill(Item(kEmptySwatch), {kFore, kBack});
    InvalidateRect(Item(kEmptySwatch), nullptr, FALSE);
    EXPECT_EQ(At(Item(kEmptySwatch), 17, 17), Rgb(kFore));
}

TEST_F(ColorShowTest, ClearAndAddDoNotRepaintOnlySelectDoes)
{
    Fill(swatch, {kFore});
    SendMessage(swatch, COLORSHOW_SELECT, 0, 0);
    EXPECT_EQ(At(swatch, 17, 17), Rgb(kFore));
    SendMessage(swatch, COLORSHOW_CLEAR, 0, 0);
    EXPECT_EQ(At(swatch, 17, 17), Rgb(kFore));  // the old colour stays until a repaint
    EXPECT_EQ(SendMessage(swatch, COLORSHOW_GETINDEX, 0, 0), 0);
    SendMessage(swatch, COLORSHOW_ADDCOLOR, 0, kBack);
    EXPECT_EQ(At(swatch, 17, 17), Rgb(kFore));
    SendMessage(swatch, COLORSHOW_SELECT, 0, 0);
    EXPECT_EQ(At(swatch, 17, 17), Rgb(kBack));
}

TEST_F(ColorShowTest, NoneIsAWhiteSquareCrossedOut)
{
    HWND none = Item(kNoneSwatch);
    Fill(none, {kColorNone, kFore, kBack, RGB(255, 255, 255)});
    SendMessage(none, COLORSHOW_SELECT, 0, 0);
    // The two diagonals are black, the rest of the inside white.
    for (int i = 2; i <= 33; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(none, i, i), 0u);
        EXPECT_EQ(At(none, 35 - i, i), 0u);
    }
    EXPECT_EQ(At(none, 17, 8), 0xFFFFFFu);
    EXPECT_EQ(At(none, 8, 17), 0xFFFFFFu);
    SendMessage(none, COLORSHOW_SELECT, 0, 3);  // white itself has no cross
    EXPECT_EQ(At(none, 17, 17), 0xFFFFFFu);
    SendMessage(none, COLORSHOW_SELECT, 0, 0);
    Fill(swatch, {kFore, kBack});
    SendMessage(swatch, COLORSHOW_SELECT, 0, 1);
    EXPECT_EQ(DifferenceFromGolden(dialog, "swatches"), 0);
}

TEST_F(ColorShowTest, TheFrameIsABevelledGreyPanelThatTakesNoMouse)
{
    HWND frame = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32];
        GetClassName(child, name, sizeof name);
        if (EqualNoCase(name, MyFrameCtl::kClassName))
            frame = child;
    }
    ASSERT_NE(frame, 0);
    EXPECT_FALSE(IsWindowEnabled(frame));
    RECT client;
    GetClientRect(frame, &client);
    // Sunken: dark grey then black at the top left, light grey then white at the bottom right,
    // light grey inside, every pixel of the client area painted.
    ZtTestPumpUntilIdle();
    auto px = [&](int x, int y) {
        POINT p = OnScreen(frame, x, y);
        return ZtScreenPixel(p.x, p.y);
    };
    EXPECT_EQ(px(0, 0), 0x808080u);
    EXPECT_EQ(px(1, 1), 0x000000u);
    EXPECT_EQ(px(client.right - 1, client.bottom - 1), 0xFFFFFFu);
    EXPECT_EQ(px(client.right - 2, client.bottom - 2), 0xC0C0C0u);
    EXPECT_EQ(px(client.right - 10, 20), 0xC0C0C0u);
    ZtTestClickWindow(frame, client.right - 10, 20, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_TRUE(record.commands.empty());
}

}  // namespace
