// Input through the test driver: mouse messages, hit-testing, capture, double clicks, focus,
// keys and the cursor.
#include "user_fixture.h"

using namespace usertest;

namespace {

// Feeds mouse and key events to the window system through the test driver and checks which window
// received which message, and what became of focus, activation, capture and cursor. Events are
// only queued when a test makes them; ZtTestPumpUntilIdle then dispatches them, and the messages
// can be read from Log(). Most tests therefore create their windows, pump, clear the log, queue
// input, pump again and look at the log. Without the first pump and the clearing, messages from
// creating the windows would be counted as well.
class InputTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // Whatever the base class left in the queue is dispatched now and not in the middle of a
        // test.
        ZtTestPumpUntilIdle();
    }

    // Picks the mouse messages out of the log in their order, for one window or, with 0, for all.
    // The result is a copy, so clearing the log later does not affect it.
    std::vector<Logged> Mouse(HWND hwnd = 0)
    {
        std::vector<Logged> out;
        for (const Logged& l : Log())
            if (l.message >= WM_MOUSEFIRST && l.message <= WM_MOUSELAST && (!hwnd || l.hwnd == hwnd))
                out.push_back(l);
        return out;
    }
};

TEST_F(InputTest, ClicksReachTheWindowUnderThePointInClientCoordinates)
{
    HWND top = Top("Recorder", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
    HWND child = Child(top, 1, 50, 50, 20, 20);
    ZtTestPumpUntilIdle();
    Log().clear();
    ZtTestClick(155, 157, ZT_BUTTON_LEFT);
    ZtTestClick(110, 110, ZT_BUTTON_RIGHT);
    ZtTestPumpUntilIdle();
    std::vector<Logged> m = Mouse();
    // A click logs three messages: a move to the point, the press and the release. Entries 0 and 3
    // are the two moves.
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[1].hwnd, child);
    EXPECT_EQ(m[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(m[1].wParam, MK_LBUTTON);
    // The child starts at 100 + 50 = 150 on the screen in both directions, so the point 155, 157
    // is 5, 7 inside it.
    EXPECT_EQ(GET_X_LPARAM(m[1].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(m[1].lParam), 7);
    EXPECT_EQ(m[2].message, WM_LBUTTONUP);
    // wParam tells which buttons are down after the event, so a release of the only button carries
    // 0.
    EXPECT_EQ(m[2].wParam, 0);
    EXPECT_EQ(m[4].hwnd, top);
    EXPECT_EQ(m[4].message, WM_RBUTTONDOWN);
    EXPECT_EQ(m[4].wParam, MK_RBUTTON);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 110);
    DestroyWindow(top);
}

TEST_F(InputTest, HitTestingSkipsHiddenAndDisabledChildren)
{
    HWND top = Top("Recorder", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND hidden = Child(top, 1, 0, 0, 50, 50, "Recorder", WS_CHILD);
    HWND disabled = Child(top, 2, 0, 0, 50, 50, "Recorder", WS_CHILD | WS_VISIBLE | WS_DISABLED);
    HWND below = Child(top, 3, 0, 0, 50, 50);
    // All three children cover the point, and the one created first lies on top. The search passes
    // over the hidden and the disabled one; as each becomes eligible again below, it wins over
    // those created after it.
    EXPECT_EQ(WindowFromPoint(POINT {10, 10}), below);
    EnableWindow(disabled, TRUE);
    EXPECT_EQ(WindowFromPoint(POINT {10, 10}), disabled);
    ShowWindow(hidden, SW_SHOWNA);
    EXPECT_EQ(WindowFromPoint(POINT {10, 10}), hidden);
    EXPECT_EQ(WindowFromPoint(POINT {500, 500}), 0);
    // A disabled top-level window takes no mouse input at all.
    EnableWindow(top, FALSE);
    ZtTestPumpUntilIdle();
    Log().clear();
    // The point 70, 70 lies outside the children, so the click is aimed at the disabled window
    // itself.
    ZtTestClick(70, 70, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_TRUE(Mouse().empty());
    DestroyWindow(top);
}

// Takes the capture on a press and gives it up on the release, then passes the message on, so that
// the log still shows it.
LRESULT Capturing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN)
        SetCapture(hwnd);
    if (message == WM_LBUTTONUP)
        ReleaseCapture();
    return RecordingProc(hwnd, message, wParam, lParam);
}

TEST_F(InputTest, CaptureKeepsTheDragWithNegativeCoordinates)
{
    ASSERT_TRUE(Register("Capturing", Capturing, 0, 0, 0));
    HWND top = Top("Recorder", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND knob = Child(top, 1, 100, 100, 20, 20, "Capturing");
    ZtTestPumpUntilIdle();
    Log().clear();
    // All events are queued before anything runs: the capture taken by the button-down
    // still decides where the moves go.
    ZtTestDrag(105, 105, 40, 30, 2, ZT_BUTTON_LEFT);
    ZtTestMouseMove(40, 30);
    ZtTestPumpUntilIdle();
    std::vector<Logged> m = Mouse();
    // The drag gives a move to its start, the press, two moves and the release; the separate move
    // afterwards is the sixth.
    ASSERT_EQ(m.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m[i].hwnd, knob) << i;
    EXPECT_EQ(m[3].message, WM_MOUSEMOVE);
    EXPECT_EQ(m[3].wParam, MK_LBUTTON);
    // The knob's client area begins at 100, 100, so the point 40, 30 becomes -60, -70. The
    // coordinates must be read as signed values.
    EXPECT_EQ(GET_X_LPARAM(m[3].lParam), -60);
    EXPECT_EQ(GET_Y_LPARAM(m[3].lParam), -70);
    EXPECT_EQ(m[4].message, WM_LBUTTONUP);
    EXPECT_EQ(m[5].hwnd, top);  // released: back to hit-testing
    EXPECT_EQ(GetCapture(), 0);
    // A destroyed capture window releases the capture.
    SetCapture(knob);
    DestroyWindow(knob);
    EXPECT_EQ(GetCapture(), 0);
    DestroyWindow(top);
}

// The second press arrives as a double click in the first window, while the class "Plain" gets an
// ordinary press in its place.
TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem)
{
    HWND top = Top("Recorder", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND plain = Child(top, 1, 200, 200, 50, 50, "Plain");
    ZtTestPumpUntilIdle();
    struct Case {
        int x, y;
        HWND target;
        UINT second;
    } cases[] = {{10, 10, top, WM_LBUTTONDBLCLK}, {210, 210, plain, WM_LBUTTONDOWN}};
    for (const Case& c : cases) {
        Log().clear();
        ZtTestDoubleClick(c.x, c.y, ZT_BUTTON_LEFT);
        ZtTestPumpUntilIdle();
        std::vector<UINT> got = MessagesOf(c.target, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
        EXPECT_EQ(got, (std::vector<UINT> {WM_LBUTTONDOWN, c.second}));
    }
    // A third click starts over.
    Log().clear();
    // Three presses at one spot: the third must not pair with the second, or it would arrive as
    // another double click.
    ZtTestDoubleClick(10, 10, ZT_BUTTON_LEFT);
    ZtTestClick(10, 10, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(MessagesOf(top, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<UINT> {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
    DestroyWindow(top);
}

TEST_F(InputTest, FocusMovesWithKillAndSetFocusNamingTheOtherWindow)
{
    HWND top = Top();
    HWND a = Child(top, 1, 0, 0, 10, 10);
    HWND b = Child(top, 2, 20, 0, 10, 10);
    SetFocus(a);
    Log().clear();
    EXPECT_EQ(SetFocus(b), a);
    // A change of focus sends exactly two messages: first the old window loses it, then the new
    // one gains it, and wParam names the other side.
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].hwnd, a);
    EXPECT_EQ(Log()[0].message, WM_KILLFOCUS);
    EXPECT_EQ(Log()[0].wParam, b);
    EXPECT_EQ(Log()[1].hwnd, b);
    EXPECT_EQ(Log()[1].message, WM_SETFOCUS);
    EXPECT_EQ(Log()[1].wParam, a);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(GetActiveWindow(), top);
    // Keys go to the focus.
    Log().clear();
    ZtTestKeyDown(VK_SPACE);
    MSG m;
    // PM_NOREMOVE leaves the key in the queue. The key state follows the messages taken out of the
    // queue and not the driver, so the high bit changes only after the pump.
    ASSERT_TRUE(PeekMessage(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, b);
    EXPECT_EQ(m.wParam, VK_SPACE);
    EXPECT_EQ(GetKeyState(VK_SPACE) & 0x8000, 0);  // not read yet
    ZtTestPumpUntilIdle();
    EXPECT_NE(GetKeyState(VK_SPACE) & 0x8000, 0);
    ZtTestKeyUp(VK_SPACE);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(GetKeyState(VK_SPACE) & 0x8000, 0);
    // Disabling the focused window drops the focus; destroying the focused child hands it on.
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), 0);
    EnableWindow(b, TRUE);
    SetFocus(a);
    DestroyWindow(a);
    // The focus goes from the destroyed child to its parent.
    EXPECT_EQ(GetFocus(), top);
    DestroyWindow(top);
    EXPECT_EQ(GetFocus(), 0);
}

TEST_F(InputTest, ClosingAnOwnedWindowActivatesItsOwner)
{
    HWND host = Top("Recorder", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND dialog = Top("Recorder", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, host);
    EXPECT_EQ(GetActiveWindow(), dialog);
    // The owner is enabled again before the dialog is destroyed, in the order a modal dialog uses,
    // because a disabled window could not take over the activation.
    EnableWindow(host, FALSE);
    EnableWindow(host, TRUE);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), host);
    EXPECT_EQ(GetFocus(), host);
    DestroyWindow(host);
}

TEST_F(InputTest, PeekingTheDialogsOwnMouseMessagesExcludesItsChildren)
{
    HWND dialog = Top("Recorder", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    Child(dialog, 1, 0, 0, 100, 100);
    ZtTestPumpUntilIdle();
    ZtTestClick(50, 50, ZT_BUTTON_LEFT);  // on the child
    MSG m;
    // The window filter matches only messages addressed to that very window, so a click waiting
    // for its child stays unseen.
    EXPECT_FALSE(PeekMessage(&m, dialog, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    // The first click has to leave the queue before the second is made, so that the next peek can
    // only find the dialog's own.
    ZtTestPumpUntilIdle();
    ZtTestClick(150, 150, ZT_BUTTON_LEFT);  // on the dialog itself
    ASSERT_TRUE(PeekMessage(&m, dialog, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, dialog);
    ZtTestPumpUntilIdle();
    DestroyWindow(dialog);
}

TEST_F(InputTest, ClassCursorIsSetOverTheClientArea)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = kModule;
    wc.hCursor = LoadCursor(0, IDC_WAIT);
    wc.lpszClassName = "Busy";
    ASSERT_TRUE(RegisterClass(&wc));
    classes_.push_back("Busy");
    HWND top = Top("Recorder", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    Child(top, 1, 0, 0, 50, 50, "Busy");
    // If both names gave one cursor, the comparisons below would prove nothing. They also rely on
    // repeated loads returning the same handle.
    ASSERT_NE(LoadCursor(0, IDC_WAIT), LoadCursor(0, IDC_ARROW));
    EXPECT_EQ(LoadCursor(0, IDC_WAIT), LoadCursor(0, IDC_WAIT));
    ZtTestMouseMove(10, 10);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_WAIT));
    SetCursor(LoadCursor(0, IDC_ARROW));
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_ARROW));
    EXPECT_FALSE(DestroyCursor(LoadCursor(0, IDC_ARROW)));  // stock cursors stay
    DestroyWindow(top);
}

TEST_F(InputTest, BeepsAreCounted)
{
    ZtTestResetBeepCount();
    MessageBeep(0);
    MessageBeep(MB_ICONHAND);
    EXPECT_EQ(ZtTestBeepCount(), 2);
}

}  // namespace

namespace {

TEST_F(InputTest, DraggingTheCaptionMovesTheWindow)
{
    HWND w = CreateWindow("Recorder", "Drag me", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 100,
                          0, 0, kModule, nullptr);
    ZtTestPumpUntilIdle();
    Log().clear();
    // The drag starts 5 pixels below the window's top edge, in the caption, and covers 100 pixels
    // each way, so the corner goes from 100, 100 to 200, 200.
    ZtTestDrag(150, 105, 250, 205, 4, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 200);
    EXPECT_TRUE(Mouse(w).empty());  // the move took the mouse
    EXPECT_EQ(GetCapture(), 0);
    // Afterwards the mouse reaches windows as before.
    ZtTestClick(300, 280, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(MessagesOf(w, {WM_LBUTTONDOWN}), (std::vector<UINT> {WM_LBUTTONDOWN}));
    DestroyWindow(w);
}

}  // namespace

namespace {

TEST_F(InputTest, AltF4ClosesTheActiveWindow)
{
    HWND w = Top();
    HWND c = Child(w, 1, 0, 0, 10, 10);
    SetFocus(c);
    ZtTestPumpUntilIdle();
    // Alt must still be down when F4 is handled, so its release is queued last. The keys go to the
    // focused child, yet it is the top-level window that closes.
    ZtTestKeyDown(VK_MENU);
    ZtTestKey(VK_F4);
    ZtTestKeyUp(VK_MENU);
    ZtTestPumpUntilIdle();
    // The window is already gone here, so this test does not destroy it itself.
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(GetActiveWindow(), 0);
}

}  // namespace
