// Painting: update regions, WM_PAINT and WM_ERASEBKGND, and what reaches the shared screen.
#include <cstdio>

#include "user_fixture.h"
#include <unistd.h>

using namespace usertest;

namespace {

// ZtScreenPixel gives 0xRRGGBB, while RGB() builds a COLORREF with red in the low byte. The two
// forms must not be mixed: red is 0xFF0000 here but RGB(255, 0, 0) is 0x0000FF.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// The rcPaint of every WM_PAINT that PaintRecorder handles, whatever the window, in the order
// painted. Tests clear it together with the log.
std::vector<RECT> g_paints;

// Handles WM_PAINT itself and leaves the other messages to RecordingProc. The log entry is made
// before BeginPaint, so a WM_ERASEBKGND sent from inside BeginPaint comes after WM_PAINT in the
// log.
LRESULT PaintRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        Log().push_back(Logged {hwnd, message, wParam, lParam});
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region. Without it the area would stay invalid and
        // WM_PAINT would keep coming back.
        BeginPaint(hwnd, &ps);
        g_paints.push_back(ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return RecordingProc(hwnd, message, wParam, lParam);
}

// Paints nothing and erases nothing: it shows what lies under it.
LRESULT Transparent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Zero means the background was not erased. The message stops here, so it is not logged for
    // these windows either.
    if (message == WM_ERASEBKGND)
        return 0;
    return PaintRecorder(hwnd, message, wParam, lParam);
}

// Registers three window classes whose colours make it visible on the shared screen who painted a
// pixel: red, blue, and one that leaves its area untouched. Tests usually pump until idle, then
// read pixels, the message log or g_paints.
class PaintTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        red_ = CreateSolidBrush(RGB(255, 0, 0));
        blue_ = CreateSolidBrush(RGB(0, 0, 255));
        ASSERT_TRUE(Register("RedPaint", PaintRecorder, 0, red_, 0));
        ASSERT_TRUE(Register("BluePaint", PaintRecorder, 0, blue_, 0));
        ASSERT_TRUE(Register("Clear", Transparent, 0, 0, 0));
        g_paints.clear();
        // Uses up paints that are already pending, so they do not mix with those of the test.
        ZtTestPumpUntilIdle();
    }
    void TearDown() override
    {
        UserTest::TearDown();
        // The brushes are deleted after the base teardown because the registered classes refer to
        // them as backgrounds.
        DeleteObject(red_);
        DeleteObject(blue_);
    }
    HBRUSH red_ = 0;
    HBRUSH blue_ = 0;
};

TEST_F(PaintTest, InvalidatedAreaIsPaintedOnceWithEraseInsideBeginPaint)
{
    HWND w = Top("RedPaint", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    ZtTestPumpUntilIdle();
    Log().clear();
    // The window's first full paint is finished and forgotten, so only the two rectangles below
    // are counted.
    g_paints.clear();
    RECT a {10, 10, 20, 20}, b {30, 5, 40, 15};
    InvalidateRect(w, &a, TRUE);
    // FALSE does not take back the erase that the first call asked for; one request is enough for
    // the whole update.
    InvalidateRect(w, &b, FALSE);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(MessagesOf(w, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT> {WM_PAINT, WM_ERASEBKGND}));
    ASSERT_EQ(g_paints.size(), 1u);
    // The smallest box around both rectangles: left min(10, 30), top min(10, 5), right max(20,
    // 40), bottom max(20, 15).
    RECT expected {10, 5, 40, 20};
    EXPECT_TRUE(EqualRect(&g_paints[0], &expected));
    // Without erasing, no WM_ERASEBKGND; a validated area is not painted.
    Log().clear();
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, nullptr);
    ZtTestPumpUntilIdle();
    EXPECT_TRUE(MessagesOf(w, {WM_PAINT}).empty());
    InvalidateRect(w, nullptr, FALSE);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(MessagesOf(w, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT> {WM_PAINT}));
    DestroyWindow(w);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceParentsBeforeChildren)
{
    HWND top = Top("RedPaint", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Child(top, 1, 10, 10, 20, 20, "Clear");
    Log().clear();
    UpdateWindow(top);  // nothing pumped
    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& l : Log())
        if (l.message == WM_PAINT)
            order.push_back({l.hwnd, l.message});
    // Both windows are painted inside the one UpdateWindow call, the parent first, so that its
    // background does not cover the child.
    std::vector<std::pair<HWND, UINT>> expected {{top, WM_PAINT}, {child, WM_PAINT}};
    EXPECT_EQ(order, expected);
    Log().clear();
    ZtTestPumpUntilIdle();
    EXPECT_TRUE(MessagesOf(0, {WM_PAINT}).empty());
    DestroyWindow(top);
}

TEST_F(PaintTest, ScreenShowsClassBrushesAndNonErasingChildrenShowTheirParent)
{
    HWND top = Top("RedPaint", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND clear = Child(top, 1, 10, 10, 20, 20, "Clear");
    HWND blue = Child(top, 2, 50, 50, 20, 20, "BluePaint");
    ZtTestPumpUntilIdle();
    EXPECT_EQ(ZtScreenPixel(5, 5), kRed);
    EXPECT_EQ(ZtScreenPixel(15, 15), kRed);  // under the control that does not erase
    EXPECT_EQ(ZtScreenPixel(55, 55), kBlue);
    // A point outside the windows shows the desktop. The expected value is the same teal written
    // as 0xRRGGBB, or black if the system colour is another one.
    EXPECT_EQ(ZtScreenPixel(150, 150), GetSysColor(COLOR_BACKGROUND) == RGB(0, 128, 128) ? 0x008080u : 0u);
    // A window DC reads what is on the screen.
    HDC dc = GetDC(clear);
    // Point (0, 0) of this DC is (10, 10) on the screen, where the child has left its parent's
    // red.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, 4, 4, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mem, 3, 3), RGB(255, 0, 0));
    // A bitmap must not be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    EXPECT_EQ(ReleaseDC(clear, dc), 1);
    EXPECT_EQ(ReleaseDC(clear, dc), 0);  // released twice: refused
    (void)blue;
    DestroyWindow(top);
}

TEST_F(PaintTest, LowerWindowsDoNotPaintOverAPopupAboveThem)
{
    HWND lower = Top("RedPaint", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND popup = Top("BluePaint", WS_POPUP | WS_VISIBLE, 40, 40, 30, 30);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(ZtScreenPixel(50, 50), kBlue);
    // The popup covers 40 to 70 in both directions. Repainting the whole lower window must leave
    // that part alone.
    InvalidateRect(lower, nullptr, TRUE);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(ZtScreenPixel(50, 50), kBlue);
    EXPECT_EQ(ZtScreenPixel(20, 20), kRed);
    HDC dc = GetDC(lower);
    // Drawing outside WM_PAINT is clipped in the same way. The lower window starts at (0, 0), so
    // this point lies under the popup and the green is lost.
    SetPixel(dc, 50, 50, RGB(0, 255, 0));
    ReleaseDC(lower, dc);
    EXPECT_EQ(ZtScreenPixel(50, 50), kBlue);
    // What the popup uncovers is painted again.
    DestroyWindow(popup);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(ZtScreenPixel(50, 50), kRed);
    // Moving a window repaints what it left.
    MoveWindow(lower, 200, 0, 100, 100, TRUE);
    ZtTestPumpUntilIdle();
    // The window now spans 200 to 300 across, so its old place shows the desktop.
    EXPECT_EQ(ZtScreenPixel(50, 50), 0x008080u);
    EXPECT_EQ(ZtScreenPixel(250, 50), kRed);
    DestroyWindow(lower);
}

TEST_F(PaintTest, ChildrenAreClippedToTheirParent)
{
    HWND top = Top("RedPaint", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // The child would reach 130, but its parent ends at 100: (90, 90) is blue and (110, 110) is
    // still desktop.
    Child(top, 1, 80, 80, 50, 50, "BluePaint");
    ZtTestPumpUntilIdle();
    EXPECT_EQ(ZtScreenPixel(90, 90), kBlue);
    EXPECT_EQ(ZtScreenPixel(110, 110), 0x008080u);
    DestroyWindow(top);
}

TEST_F(PaintTest, FramedWindowsGetTheirCaptionDrawn)
{
    HWND w = CreateWindow("RedPaint", "Caption", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 120, 80, 0, 0,
                          kModule, nullptr);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(ZtScreenPixel(0, 0), 0x000000u);  // the border line
    EXPECT_EQ(ZtScreenPixel(3, 3), 0x000080u);  // the active caption
    RECT c;
    GetClientRect(w, &c);
    POINT p {0, 0};
    // Asking for the client origin keeps the check free of the sizes of border and caption.
    ClientToScreen(w, &p);
    EXPECT_EQ(ZtScreenPixel(p.x, p.y), kRed);
    DestroyWindow(w);
}

TEST_F(PaintTest, BeginPaintOutsideAPaintDrawsNothingAndLeavesNoDC)
{
    HWND w = Top("RedPaint", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    ZtTestPumpUntilIdle();
    PAINTSTRUCT ps;
    // Nothing is invalid, so the paint rectangle is empty. The test accepts a null or a real DC,
    // as long as the live count agrees and EndPaint brings it back to 0.
    HDC dc = BeginPaint(w, &ps);
    EXPECT_TRUE(IsRectEmpty(&ps.rcPaint));
    EXPECT_EQ(ZtTestLiveDCCount(), dc ? 1 : 0);
    EndPaint(w, &ps);
    EXPECT_EQ(ZtTestLiveDCCount(), 0);
    // DCs a window still holds go with it.
    GetDC(w);
    GetWindowDC(w);
    // One client DC and one window DC, both deliberately left unreleased.
    EXPECT_EQ(ZtTestLiveDCCount(), 2);
    DestroyWindow(w);
    EXPECT_EQ(ZtTestLiveDCCount(), 0);
}

}  // namespace

namespace {

TEST_F(PaintTest, StockIconsDrawThroughTheirMask)
{
    HWND w = Top("RedPaint", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    ZtTestPumpUntilIdle();
    HICON icon = LoadIcon(0, IDI_APPLICATION);
    ASSERT_NE(icon, 0);
    // A stock icon is shared: loading it again gives the same handle, which is also why
    // DestroyIcon refuses it below.
    EXPECT_EQ(LoadIcon(0, IDI_APPLICATION), icon);
    HDC dc = GetDC(w);
    EXPECT_TRUE(DrawIcon(dc, 10, 10, icon));
    ReleaseDC(w, dc);
    EXPECT_EQ(ZtScreenPixel(10, 10), kRed);       // the mask keeps the corner transparent
    // The icon was drawn at (10, 10), so this is its own pixel (2, 2), and the next check reads
    // its pixel (10, 10).
    EXPECT_EQ(ZtScreenPixel(12, 12), 0x000000u);  // the frame
    EXPECT_EQ(ZtScreenPixel(20, 20), 0xFFFFFFu);  // the face
    EXPECT_FALSE(DrawIcon(0, 0, 0, icon));
    EXPECT_FALSE(DrawIcon(dc, 0, 0, 0x7777));
    EXPECT_FALSE(DestroyIcon(icon));  // stock icons stay
    DestroyWindow(w);
}

}  // namespace

namespace {

TEST_F(PaintTest, ClickingALowerWindowActivatesAndRaisesIt)
{
    HWND a = Top("RedPaint", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // The windows overlap from 50 to 100, and the later one starts on top and active.
    HWND b = Top("BluePaint", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(ZtScreenPixel(75, 75), kBlue);
    Log().clear();
    // (10, 10) lies in the first window only, so the click cannot be meant for the other.
    ZtTestClick(10, 10, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetTopWindow(0), a);
    EXPECT_EQ(ZtScreenPixel(75, 75), kRed);
    // Outside the overlap the second window is still visible; it was lowered, not hidden.
    EXPECT_EQ(ZtScreenPixel(120, 120), kBlue);
    // The click still reaches the window.
    EXPECT_EQ(MessagesOf(a, {WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT> {WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // And the screen can be written out.
    std::string path = ::testing::TempDir() + "user-snapshot-" + std::to_string(getpid()) + ".png";
    // The process id in the name keeps test runs at the same time from writing to one file.
    EXPECT_TRUE(ZtTestSnapshot(path.c_str()));
    EXPECT_FALSE(ZtTestSnapshot("/nonexistent-dir/x.png"));
    std::remove(path.c_str());
    DestroyWindow(a);
    DestroyWindow(b);
}

}  // namespace
