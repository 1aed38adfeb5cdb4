// The preview pane: its view kept inside the image, panned by dragging and centred by a double
// click, painted through the dialog's callback.
#include "control_test_util.h"

using namespace ctltest;

namespace {

// Drives the pane with messages and simulated mouse input, then checks its centre, the view around
// it and the pixels on the screen. SetImage installs a paint callback, bounds and a centre; the
// callback asks the pane for its view and gives each pixel a colour worked out from its image
// point, so WrongPixels can tell from the screen which part of the image is shown. Commands from
// the pane land in the shared record, whose onCommand hook sends the paint data back to the pane.
// The message loop is pumped before pixels or drag results are read.
constexpr int kPane = 4000;
// 100 by 80 dialog units: 150 by 130 pixels, so the view is 152 by 132 around its centre.
constexpr int kHalfW = 150 / 2 + 1, kHalfH = 130 / 2 + 1;

// The "image" the callback shows: a colour from each image point.
COLORREF ImageColour(int x, int y)
{
    // Red and green repeat after 256 points, so blue carries the higher bits: (300, 10) and (44,
    // 10) share red 44 and green 10, but have blue 64 and 0. A view that is wrong by 256 therefore
    // still shows up.
    return RGB(x & 0xFF, y & 0xFF, ((x >> 8) * 64 + (y >> 8) * 128) & 0xFF);
}

struct Painted {
    int paints = 0;
};

BOOL CALLBACK PaintImage(HWND pane, HDC dc, int x, int y, LPVOID data)
{
    auto* painted = static_cast<Painted*>(data);
    ++painted->paints;
    RECT view;
    // The view is fetched during the paint, so the callback draws from the pane's current position
    // and not from one remembered by the test.
    SendMessage(pane, kPreviewGetView, 0, reinterpret_cast<LPARAM>(&view));
    for (int j = 0; j < view.bottom - view.top; ++j)
        for (int i = 0; i < view.right - view.left; ++i)
            SetPixel(dc, x + i, y + j, ImageColour(view.left + i, view.top + j));
    return TRUE;
}

class PreviewTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_NE(Open("Preview"), 0);
        pane = Item(kPane);
        ctl = static_cast<MyPreviewCtl*>(ControlOf(pane));
        ASSERT_NE(ctl, nullptr);
        // The dialog shows the moved view at every change, as the Setup dialog shows its source.
        record.onCommand = [this](HWND, WPARAM id, LPARAM) {
            // Commands from other controls must not touch the pane. The hook runs for changes and
            // releases alike, as it does not look at the code.
            if (id == kPane)
                SendMessage(pane, kPreviewSetPaintData, 1, reinterpret_cast<LPARAM>(&painted));
        };
    }
    void SetImage(RECT bounds, POINT centre)
    {
        SendMessage(pane, kPreviewSetPaintProc, 0, reinterpret_cast<LPARAM>(PaintImage));
        // Bounds go before the centre: the centre is clamped when it is set, and later bounds do
        // not move it. The other order would clamp against the old bounds.
        SendMessage(pane, kPreviewSetBounds, 0, reinterpret_cast<LPARAM>(&bounds));
        SendMessage(pane, kPreviewSetCentre, 0, reinterpret_cast<LPARAM>(&centre));
        SendMessage(pane, kPreviewSetPaintData, 1, reinterpret_cast<LPARAM>(&painted));
        ZtTestPumpUntilIdle();
    }
    POINT Centre() const
    {
        return *reinterpret_cast<const POINT*>(SendMessage(pane, kPreviewGetCentre, 0, 0));
    }
    RECT View() const
    {
        RECT v;
        SendMessage(pane, kPreviewGetView, 0, reinterpret_cast<LPARAM>(&v));
        return v;
    }
    int Notes(WORD code) const
    {
        int n = 0;
        // An entry counts only with low equal to 1, so the expected totals check that value along
        // with the code.
        for (const Record::Command& c : record.commands)
            n += c.id == kPane && c.code == code && c.low == 1;
        return n;
    }
    // Pane pixels that do not show the image point they should.
    int WrongPixels() const
    {
        // Samples every seventh pixel of the area 3 pixels in from the pane's edges, where pane
        // pixel (3, 3) shows the view's top-left point. COLORREF keeps red in its low byte while
        // the screen value has it in the high one, hence the reordering into want.
        RECT v = View();
        int wrong = 0;
        for (int j = 0; j < 130 - 6; j += 7)
            for (int i = 0; i < 150 - 6; i += 7) {
                POINT p = OnScreen(pane, 3 + i, 3 + j);
                COLORREF c = ImageColour(v.left + i, v.top + j);
                std::uint32_t want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
                wrong += ZtScreenPixel(p.x, p.y) != want;
            }
        return wrong;
    }
    HWND pane = 0;
    MyPreviewCtl* ctl = nullptr;
    Painted painted;
};

TEST_F(PreviewTest, TheCentreStaysInsideTheAllowedPartOfTheBounds)
{
    struct Case {
        RECT bounds;
        POINT asked, expected;
    };
    // The lowest centre is 77 by 67 from the top-left bound. At the other end the limit is 2 short
    // of the half size: 400 - 76 - 2 = 322 and 300 - 66 - 2 = 232. In the 100-wide case the ends
    // cross, 77 against 22, so asking for 50 gives 77 and asking for 500 gives 22.
    const int left = kHalfW + 1, top = kHalfH + 1;
    const Case cases[] = {
        {{0, 0, 400, 300}, {200, 150}, {200, 150}},
        {{0, 0, 400, 300}, {0, 0}, {left, top}},
        {{0, 0, 400, 300}, {1000, 1000}, {400 - kHalfW - 2, 300 - kHalfH - 2}},
        {{100, 50, 500, 350}, {150, 400}, {100 + left, 350 - kHalfH - 2}},
        // Narrower than the pane: the centre lands on one of the two ends.
        {{0, 0, 100, 300}, {50, 150}, {left, 150}},
        {{0, 0, 100, 300}, {500, 150}, {100 - kHalfW - 2, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked.x) + "," + std::to_string(c.asked.y));
        SendMessage(pane, kPreviewSetBounds, 0, reinterpret_cast<LPARAM>(&c.bounds));
        // The answer is 1 even when the point had to be clamped.
        EXPECT_EQ(SendMessage(pane, kPreviewSetCentre, 0, reinterpret_cast<LPARAM>(&c.asked)), 1);
        EXPECT_EQ(Centre().x, c.expected.x);
        EXPECT_EQ(Centre().y, c.expected.y);
        RECT v = View();
        EXPECT_EQ(v.left, c.expected.x - kHalfW);
        EXPECT_EQ(v.top, c.expected.y - kHalfH);
        EXPECT_EQ(v.right, c.expected.x + kHalfW);
        EXPECT_EQ(v.bottom, c.expected.y + kHalfH);
    }
    // New bounds do not move the centre until it is set again.
    RECT small {0, 0, 50, 50};
    SendMessage(pane, kPreviewSetBounds, 0, reinterpret_cast<LPARAM>(&small));
    EXPECT_EQ(Centre().x, 100 - kHalfW - 2);
}

TEST_F(PreviewTest, DraggingPansTheViewAgainstTheMouseAndRepaintsThroughTheCallback)
{
    SetImage(RECT {0, 0, 400, 300}, POINT {200, 150});
    EXPECT_EQ(SendMessage(pane, kPreviewGetPaintData, 0, 0), reinterpret_cast<LRESULT>(&painted));
    EXPECT_EQ(WrongPixels(), 0);
    // Taken after the first paint, so that a higher count later can come only from the drag.
    const int before = painted.paints;
    POINT from = OnScreen(pane, 70, 60), to = OnScreen(pane, 40, 50);
    ZtTestDrag(from.x, from.y, to.x, to.y, 3, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    // The image follows the mouse: 30 to the left and 10 up moves the centre right and down.
    EXPECT_EQ(Centre().x, 230);
    EXPECT_EQ(Centre().y, 160);
    // One change for each of the three drag steps, then a single release as the last command.
    EXPECT_EQ(Notes(CN_CHANGE), 3);
    EXPECT_EQ(Notes(CN_RELEASE), 1);
    EXPECT_EQ(record.commands.back().code, CN_RELEASE);
    EXPECT_GT(painted.paints, before);
    EXPECT_EQ(WrongPixels(), 0);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(DifferenceFromGolden(dialog, "preview_panned"), 0);
}

TEST_F(PreviewTest, ADragPastTheImageStopsAtItsEdgeButKeepsNotifying)
{
    SetImage(RECT {0, 0, 400, 300}, POINT {200, 150});
    POINT from = OnScreen(pane, 10, 10), to = OnScreen(pane, 145, 125);
    ZtTestDrag(from.x, from.y, to.x, to.y, 4, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    // The drag goes 135 right and 115 down, which would put the centre at (65, 35); both are below
    // the minimum of (77, 67).
    EXPECT_EQ(Centre().x, kHalfW + 1);
    EXPECT_EQ(Centre().y, kHalfH + 1);
    EXPECT_EQ(Notes(CN_CHANGE), 4);
    EXPECT_EQ(WrongPixels(), 0);
}

TEST_F(PreviewTest, ADoubleClickCentresOnThePointUnderTheMouse)
{
    SetImage(RECT {0, 0, 400, 300}, POINT {200, 150});
    // Saved before the click, which moves the view. It starts at (124, 84), so pane point (50,
    // 40), less the 3-pixel inset, shows image point (171, 121), well inside the limits and so not
    // clamped.
    const RECT v = View();
    POINT at = OnScreen(pane, 50, 40);
    ZtTestDoubleClick(at.x, at.y, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(Centre().x, v.left + 50 - 3);
    EXPECT_EQ(Centre().y, v.top + 40 - 3);
    EXPECT_EQ(Notes(CN_CHANGE), 0);  // no drag
    EXPECT_GE(Notes(CN_RELEASE), 1);
    EXPECT_EQ(record.commands.back().code, CN_RELEASE);
    EXPECT_EQ(ctl->dragging, 0);
}

TEST_F(PreviewTest, WithoutACallbackOnlyTheFrameIsDrawnAndADisabledPaneIgnoresTheMouse)
{
    EXPECT_EQ(DifferenceFromGolden(dialog, "preview_frame"), 0);
    EnableWindow(pane, FALSE);
    // Sent straight to the pane because Windows gives a disabled window no mouse input; this way
    // the control's own handling of the message is tested.
    SendMessage(pane, WM_LBUTTONDOWN, 0, MAKELONG(30, 30));
    EXPECT_EQ(ctl->dragging, 0);
    EXPECT_EQ(GetCapture(), 0);
    SendMessage(pane, WM_LBUTTONDBLCLK, 0, MAKELONG(30, 30));
    EXPECT_TRUE(record.commands.empty());
}

}  // namespace
