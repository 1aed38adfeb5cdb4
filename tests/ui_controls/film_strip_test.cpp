// The film strip in a dialog: framed and bare strips, the frame the dialog asks for (kept inside
// the strip at both ends), and templates that cannot be used.
#include "control_test_util.h"

using namespace ctltest;

namespace {

constexpr int kFramed = 601, kBare = 602, kNoFrames = 603, kNoBitmap = 604;
constexpr int kFrameSize = 32;  // "bevels": four frames of 32 by 32

class FilmStripTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_NE(Open("Strips"), 0);
        strip = Item(kFramed);
        ctl = static_cast<MyFilmStripCtl*>(ControlOf(strip));
        ASSERT_NE(ctl, nullptr);
    }
    // Frame n of the strip bitmap as the screen should show it: white stays white (the key
    // colour over the box's white inside).
    std::vector<std::uint32_t> BitmapFrame(int n) const
    {
        std::vector<std::uint32_t> pixels;
        HBITMAP bitmap = LoadBitmap(Self(), "Bevels");
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        for (int y = 0; y < kFrameSize; ++y)
            for (int x = 0; x < kFrameSize; ++x) {
                COLORREF c = GetPixel(dc, n * kFrameSize + x, y);
                pixels.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
            }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        return pixels;
    }
    // What the framed strip shows inside its box.
    std::vector<std::uint32_t> Shown() const
    {
        ZtTestPumpUntilIdle();
        RECT client;
        GetClientRect(strip, &client);
        const int top = client.bottom / 2 - kFrameSize / 2 - 2 + 2;
        POINT o = OnScreen(strip, 2, top);
        RECT area;
        SetRect(&area, o.x, o.y, o.x + kFrameSize, o.y + kFrameSize);
        return ScreenArea(area);
    }
    HWND strip = 0;
    MyFilmStripCtl* ctl = nullptr;
};

TEST_F(FilmStripTest, ShowsTheFrameAskedKeepingItInsideTheStrip)
{
    struct Case {
        int asked, shown;
    };
    // Four frames: past the end gives the last, below the start the first.
    const Case cases[] = {{0, 0}, {2, 2}, {3, 3}, {7, 3}, {1, 1}, {-1, 0}, {-32768, 0}, {32767, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(SendMessage(strip, FILMSTRIP_SETFRAME, 0, static_cast<WORD>(c.asked)), 1);
        EXPECT_EQ(SendMessage(strip, FILMSTRIP_GETFRAME, 0, 0), c.shown);
        EXPECT_EQ(Shown(), BitmapFrame(c.shown));
    }
    EXPECT_TRUE(record.commands.empty());  // never notifies
}

TEST_F(FilmStripTest, FramedKeepsItsTemplateSizeBareShrinksToOneFrameCentred)
{
    EXPECT_EQ(ctl->frames, 4);
    EXPECT_EQ(ctl->framed, 1);
    RECT framed;
    GetWindowRect(strip, &framed);
    // 25 by 25 dialog units.
    EXPECT_EQ(framed.right - framed.left, MulDiv(25, 6, 4));
    EXPECT_EQ(framed.bottom - framed.top, MulDiv(25, 13, 8));

    auto* bare = static_cast<MyFilmStripCtl*>(ControlOf(Item(kBare)));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->framed, 0);
    RECT r;
    GetWindowRect(Item(kBare), &r);
    POINT o {r.left, r.top};
    ScreenToClient(dialog, &o);
    EXPECT_EQ(r.right - r.left, kFrameSize);
    EXPECT_EQ(r.bottom - r.top, kFrameSize);
    const int templateX = MulDiv(40, 6, 4), templateY = MulDiv(6, 13, 8);
    EXPECT_EQ(o.x, templateX + (framed.right - framed.left - kFrameSize) / 2);
    EXPECT_EQ(o.y, templateY + (framed.bottom - framed.top - kFrameSize) / 2);
    SendMessage(Item(kBare), FILMSTRIP_SETFRAME, 0, 2);
    EXPECT_EQ(DifferenceFromGolden(dialog, "filmstrip_frames"), 0);
}

TEST_F(FilmStripTest, TemplatesThatCannotBeUsedLeaveAStripThatPaintsNothing)
{
    for (int id : {kNoFrames, kNoBitmap}) {
        SCOPED_TRACE(id);
        auto* broken = static_cast<MyFilmStripCtl*>(ControlOf(Item(id)));
        ASSERT_NE(broken, nullptr);
        EXPECT_EQ(broken->sprite, nullptr);
        EXPECT_EQ(SendMessage(Item(id), FILMSTRIP_SETFRAME, 0, 2), 1);
    }
    // A strip of no frames keeps its frame at 0 (not -1); one whose bitmap is missing keeps its
    // count and the number asked, and shows nothing.
    EXPECT_EQ(static_cast<MyFilmStripCtl*>(ControlOf(Item(kNoFrames)))->frames, 0);
    EXPECT_EQ(SendMessage(Item(kNoFrames), FILMSTRIP_GETFRAME, 0, 0), 0);
    EXPECT_EQ(SendMessage(Item(kNoBitmap), FILMSTRIP_GETFRAME, 0, 0), 2);
    // The golden shows the dialog's grey where the two broken strips sit.
    SendMessage(Item(kBare), FILMSTRIP_SETFRAME, 0, 2);
    EXPECT_EQ(DifferenceFromGolden(dialog, "filmstrip_frames"), 0);
}

}  // namespace
