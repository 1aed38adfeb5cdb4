// The keyboard interface of menu bars (Alt, F10, Alt+letter, Alt+Space, Escape one level back)
// and scroll bars (window bars and the SCROLLBAR control), driven through the test driver.
#include "dialog_test_util.h"

#include "zt/dialog_driver.h"
#include "zt/kernel_ext.h"

#include <algorithm>
#include <cstdint>

using namespace dlgtest;

namespace {

// RecorderProc fills these globals and they outlive a test, so the helpers that make a window
// empty the list their test will read.
std::vector<std::pair<UINT, WPARAM>> g_commands;
std::vector<std::pair<UINT, LPARAM>> g_scrolls;  // (code, lParam) of WM_HSCROLL and WM_VSCROLL
// The window that received the latest scroll message; it tells a window's own bar from a control
// reporting to its parent.
HWND g_scrollWindow = 0;

LRESULT CALLBACK RecorderProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // The low four bits of a WM_SYSCOMMAND code are used by the system and are masked off before
    // comparing. SC_KEYMENU only says that the keyboard entered the menu; leaving it out keeps the
    // list to commands that were chosen.
    if (m == WM_COMMAND || (m == WM_SYSCOMMAND && (w & 0xFFF0) != SC_KEYMENU))
        g_commands.emplace_back(m, w);
    if (m == WM_HSCROLL || m == WM_VSCROLL) {
        g_scrolls.emplace_back(static_cast<UINT>(w), l);
        g_scrollWindow = h;
    }
    // Recorded messages are passed on as well: the default handling runs the menus, scroll bars,
    // moving and sizing under test.
    return DefWindowProc(h, m, w, l);
}

void Register()
{
    // The class is registered once for the whole run and must outlast ZtTestResetWindows, because
    // the tests go on creating windows of it after each reset.
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS wc {};
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = "KeyMenuTestFrame";
    // A system colour index plus one serves as a background brush, so there is no brush object to
    // delete.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClass(&wc);
}

HWND MakeFrameWithMenus()
{
    Register();
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 10, "&Open...\tCtrl+O");
    AppendMenu(file, MF_STRING, 11, "&Save");
    // MF_POPUP hands the popup to the bar, and CreateWindow hands the bar to the window.
    // Destroying the window frees all of them, which the object counts in TearDown rely on.
    AppendMenu(bar, MF_POPUP, file, "&File");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, 20, "&Undo");
    AppendMenu(edit, MF_STRING | MF_GRAYED, 21, "&Paste");
    AppendMenu(bar, MF_POPUP, edit, "&Edit");
    // Commands left from an earlier case go before the new frame can receive any.
    g_commands.clear();
    return CreateWindow("KeyMenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, bar,
                        0, nullptr);
}

// The key goes down and up while Alt is still held; releasing Alt first would make it a plain key
// after Alt alone.
void AltWith(UINT vk)
{
    ZtTestKeyDown(VK_MENU);
    ZtTestKey(vk);
    ZtTestKeyUp(VK_MENU);
}

// The frames here are not dialogs, so unlike the overload taking a dialog this one does not offer
// messages to IsDialogMessage. TranslateMessage is needed for the character messages made from the
// keys.
void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

}  // namespace

TEST_F(DialogTest, MenuBarsAnswerTheKeyboard)
{
    enum Start { AltF, AltAlone, F10, AltSpace, AltX };
    struct Case {
        const char* name;
        Start start;
        std::vector<UINT> keys;  // pressed and released after the start
        std::vector<std::pair<UINT, WPARAM>> expected;
        int beeps;
    };
    // An empty expected list means that nothing may be chosen. After two Escapes the O must reach
    // the frame as an ordinary key, and the case with the greyed item needs two Escapes because
    // its letter leaves the menu open.
    const Case cases[] = {
        {"Alt+F opens File, O chooses Open", AltF, {'O'}, {{WM_COMMAND, 10}}, 0},
        {"Alt+F, Down, Enter", AltF, {VK_DOWN, VK_RETURN}, {{WM_COMMAND, 11}}, 0},
        {"Alt alone selects the bar, Right, Enter opens Edit, Enter",
         AltAlone,
         {VK_RIGHT, VK_RETURN, VK_RETURN},
         {{WM_COMMAND, 20}},
         0},
        {"F10, E opens Edit, U chooses Undo", F10, {'E', 'U'}, {{WM_COMMAND, 20}}, 0},
        {"Escape steps back to the bar, Right and Down open Edit",
         AltF,
         {VK_ESCAPE, VK_RIGHT, VK_DOWN, VK_RETURN},
         {{WM_COMMAND, 20}},
         0},
        {"Escape twice leaves the menus", AltF, {VK_ESCAPE, VK_ESCAPE, 'O'}, {}, 0},
        {"Right moves to the next menu, its first item chosen",
         AltF,
         {VK_RIGHT, VK_RETURN},
         {{WM_COMMAND, 20}},
         0},
        {"Alt again closes the menus", AltF, {VK_MENU, 'O'}, {}, 0},
        {"a greyed item's letter chooses nothing", AltF, {VK_RIGHT, 'P', VK_ESCAPE, VK_ESCAPE}, {}, 0},
        {"Alt+Space opens the system menu, C closes", AltSpace, {'C'}, {{WM_SYSCOMMAND, SC_CLOSE}}, 0},
        {"Alt+X matches no title: a beep", AltX, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new frame, so a menu left open by one case cannot swallow the
        // keys of the next.
        ZtTestResetWindows();
        ZtTestResetBeepCount();
        HWND frame = MakeFrameWithMenus();
        ASSERT_NE(frame, 0);
        // Keys go to the window with the focus; without it every case below would fail for an
        // unrelated reason.
        ASSERT_EQ(GetFocus(), frame);
        // Taken before any key: opening the system menu with Alt+Space has to raise the count of
        // popup menus.
        int popups = ZtTestPopupMenuCount();
        switch (c.start) {
        case AltF: AltWith('F'); break;
        case AltAlone:
            ZtTestKeyDown(VK_MENU);
            ZtTestKeyUp(VK_MENU);
            break;
        case F10: ZtTestKey(VK_F10); break;
        case AltSpace: AltWith(VK_SPACE); break;
        case AltX: AltWith('X'); break;
        }
        // All keys are queued before Pump runs, because an open menu takes its input from the
        // queue inside its own loop and does not return to the test between keys.
        for (UINT k : c.keys)
            ZtTestKey(k);
        Pump();
        EXPECT_EQ(g_commands, c.expected);
        EXPECT_EQ(ZtTestBeepCount(), c.beeps);
        EXPECT_EQ(ZtTestOpenPopupWindow(), 0) << "a menu was left open";
        if (c.start == AltSpace) {
            EXPECT_GT(ZtTestPopupMenuCount(), popups);
        }
    }
}

namespace {

struct Bar {
    HWND hwnd = 0;
    RECT screen {};  // the bar on the screen
    bool vertical = true;
};

// A window with a vertical bar (range 0 to 100 at 50), and where its bar lies on the screen.
Bar MakeScrolledWindow()
{
    Register();
    // Emptied here, so the tests see only the notifications that follow the setup.
    g_scrolls.clear();
    HWND h = CreateWindow("KeyMenuTestFrame", "Scrolled", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 20,
                          20, 300, 240, 0, 0, 0, nullptr);
    // The range comes first, since a position is held within the range in force. Only the second
    // call asks for a redraw.
    SetScrollRange(h, SB_VERT, 0, 100, FALSE);
    SetScrollPos(h, SB_VERT, 50, TRUE);
    Pump();
    RECT c;
    GetClientRect(h, &c);
    POINT o {0, 0};
    // Gives the screen position of the client area's top left corner, from which the bar's
    // rectangle is derived.
    ClientToScreen(h, &o);
    Bar b;
    b.hwnd = h;
    // The bar runs beside the client area, sharing its top line with the caption's and its
    // outer line with the frame's.
    SetRect(&b.screen, o.x + c.right, o.y - 1, o.x + c.right + GetSystemMetrics(SM_CXVSCROLL),
            o.y + c.bottom + 1);
    return b;
}

// The codes in order of arrival, without lParam, so that a whole sequence can be compared at once.
std::vector<UINT> Codes()
{
    std::vector<UINT> codes;
    for (auto& s : g_scrolls)
        codes.push_back(s.first);
    return codes;
}

}  // namespace

TEST_F(DialogTest, WindowScrollBarsSendWin16Notifications)
{
    // The arrow boxes are taken to be as long as the bar is wide, so one metric places every
    // press.
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    struct Case {
        const char* name;
        int fromTop;  // the press, pixels from the bar's top (negative: from its bottom)
        int dragTo;   // 0: a click; else where the release is, from the bar's top
        std::vector<UINT> codes;
    };
    const Case cases[] = {
        {"up arrow", arrow / 2, 0, {SB_LINEUP, SB_ENDSCROLL}},
        {"down arrow", -arrow / 2, 0, {SB_LINEDOWN, SB_ENDSCROLL}},
        {"above the thumb", arrow + 3, 0, {SB_PAGEUP, SB_ENDSCROLL}},
        {"below the thumb", -arrow - 3, 0, {SB_PAGEDOWN, SB_ENDSCROLL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZtTestResetWindows();
        Bar b = MakeScrolledWindow();
        int x = (b.screen.left + b.screen.right) / 2;
        // A negative distance counts up from the bottom. With arrows of 17 pixels, -arrow / 2 is
        // -8, a press 8 pixels above the lower edge and so inside the down arrow.
        int y = c.fromTop >= 0 ? b.screen.top + c.fromTop : b.screen.bottom + c.fromTop;
        // Confirms that the computed point is on the bar, so a mistake in the geometry shows here
        // and not as missing notifications.
        ASSERT_EQ(SendMessage(b.hwnd, WM_NCHITTEST, 0, MAKELONG(x, y)), HTVSCROLL);
        ZtTestClick(x, y, ZT_BUTTON_LEFT);
        Pump();
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(g_scrollWindow, b.hwnd);
        for (auto& s : g_scrolls)
            EXPECT_EQ(HIWORD(s.second), 0) << "a window's own bar names no control";
        // The bar only reports; a program has to call SetScrollPos itself, and this one never
        // does.
        EXPECT_EQ(GetScrollPos(b.hwnd, SB_VERT), 50) << "the bar leaves its position to the program";
    }
}

TEST_F(DialogTest, DraggingTheThumbTracksAndEndsWithItsPosition)
{
    Bar b = MakeScrolledWindow();
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    int length = b.screen.bottom - b.screen.top;
    // The thumb's top can travel the bar's length less two arrows and the thumb, which is as long
    // as an arrow. With a length of 217 and arrows of 17 that is 166, and position 50 puts the
    // thumb 17 + 83 = 100 pixels below the bar's top.
    int travel = length - 3 * arrow;
    int thumbTop = b.screen.top + arrow + 50 * travel / 100;
    int x = (b.screen.left + b.screen.right) / 2;
    // From the thumb's middle down past the end of the shaft: the thumb stops at the bottom.
    ZtTestDrag(x, thumbTop + arrow / 2, x, b.screen.bottom + 40, 5, ZT_BUTTON_LEFT);
    Pump();
    std::vector<UINT> codes = Codes();
    // The checks below index back to the third entry from the end, so fewer than three must stop
    // the test.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[codes.size() - 1], static_cast<UINT>(SB_ENDSCROLL));
    EXPECT_EQ(codes[codes.size() - 2], static_cast<UINT>(SB_THUMBPOSITION));
    // The low word of lParam carries the position. The release was 40 pixels below the bar, yet
    // the result is held at 100, the end of the range.
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(g_scrolls[codes.size() - 2].second)), 100);
    // Everything before the last two entries must be tracking.
    for (std::size_t i = 0; i + 2 < codes.size(); ++i)
        EXPECT_EQ(codes[i], static_cast<UINT>(SB_THUMBTRACK));
    // The last tracking message already gave the final position, so a program that follows only
    // SB_THUMBTRACK ends at the same place.
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(g_scrolls[codes.size() - 3].second)), 100);
}

TEST_F(DialogTest, AHeldArrowRepeatsAfterAPause)
{
    Bar b = MakeScrolledWindow();
    // From here time passes only when the hook advances it, so the number of repeats does not
    // depend on the speed of the machine.
    ZtUseVirtualClock(TRUE);
    // Five pixels above the lower edge is inside the down arrow.
    int x = (b.screen.left + b.screen.right) / 2, y = b.screen.bottom - 5;
    ZtTestMouseMove(x, y);
    ZtTestMouseDown(ZT_BUTTON_LEFT);
    // The hook keeps a pointer to this local, so it has to be removed before the test returns.
    struct Hold {
        int steps = 0;
    } hold;
    // The button is held inside Pump, so the release must come from the hook. Six calls advance
    // the clock by 100 ms each and the seventh lets the button go, which ends the tracking.
    ZtTestSetIdleHook(
        [](void* c) {
            auto* h = static_cast<Hold*>(c);
            if (++h->steps <= 6)
                ZtTestAdvanceClock(100);  // held for 600 ms
            else if (h->steps == 7)
                ZtTestMouseUp(ZT_BUTTON_LEFT);
        },
        &hold);
    Pump();
    // The hook and the real clock are put back before the first ASSERT, which would leave the
    // function early.
    ZtTestSetIdleHook(nullptr, nullptr);
    ZtUseVirtualClock(FALSE);
    std::vector<UINT> codes = Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), static_cast<UINT>(SB_ENDSCROLL));
    // The press, nothing for 400 ms, then a repeat at each step of the clock.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(SB_LINEDOWN)), 4);
}

TEST_F(DialogTest, AScrollBarControlReportsToItsParentWithItsHandle)
{
    Register();
    g_scrolls.clear();
    HWND parent = CreateWindow("KeyMenuTestFrame", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                               0, 0, 0, nullptr);
    HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 200, 17, parent, 0, 0,
                            nullptr);
    ASSERT_NE(bar, 0);
    // Starting at -1 shows that the zeros below were really written by GetScrollRange.
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    ZtTestClickWindow(bar, 5, 8, ZT_BUTTON_LEFT);
    Pump();
    EXPECT_TRUE(g_scrolls.empty()) << "an empty range takes no clicks";
    SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
    // The control is 200 pixels wide, so 195 falls in its right arrow.
    ZtTestClickWindow(bar, 195, 8, ZT_BUTTON_LEFT);
    Pump();
    ASSERT_EQ(Codes(), (std::vector<UINT> {SB_LINERIGHT, SB_ENDSCROLL}));
    EXPECT_EQ(g_scrollWindow, parent);
    // The high word of lParam names the control; for a window's own bar it is zero.
    EXPECT_EQ(static_cast<HWND>(HIWORD(g_scrolls[0].second)), bar);
    // With the focus, the keys scroll too.
    g_scrolls.clear();
    SetFocus(bar);
    // VK_NEXT is Page Down, which a horizontal bar reports as a page to the right.
    ZtTestKey(VK_NEXT);
    Pump();
    EXPECT_EQ(Codes(), (std::vector<UINT> {SB_PAGERIGHT, SB_ENDSCROLL}));
}

TEST_F(DialogTest, AnEmptyRangeHidesAWindowsBarAndGivesItsRoomBack)
{
    Bar b = MakeScrolledWindow();
    RECT with;
    GetClientRect(b.hwnd, &with);
    SetScrollRange(b.hwnd, SB_VERT, 0, 0, TRUE);
    // Hiding goes through the style bit, so code that reads WS_VSCROLL sees whether the bar is
    // shown.
    EXPECT_FALSE(GetWindowLong(b.hwnd, GWL_STYLE) & WS_VSCROLL);
    RECT without;
    GetClientRect(b.hwnd, &without);
    // The bar shares one line with the frame, so the client area gains one pixel less than the
    // bar's width.
    EXPECT_EQ(without.right - with.right, GetSystemMetrics(SM_CXVSCROLL) - 1);
    SetScrollRange(b.hwnd, SB_VERT, 0, 5, TRUE);
    // A range that is not empty brings the bar back without any call to show it.
    EXPECT_TRUE(GetWindowLong(b.hwnd, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(DialogTest, AWindowCannotBeDraggedOffTheDesktop)
{
    Register();
    HWND h = CreateWindow("KeyMenuTestFrame", "Moved", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                          0, 0, 0, nullptr);
    RECT r;
    GetWindowRect(h, &r);
    int gx = r.left + 150, gy = r.top + 10;  // on the caption
    // The drag moves the window only if it starts on the caption, so that is settled first.
    ASSERT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELONG(gx, gy)), HTCAPTION);
    // The target is far beyond the top left corner, more than the window may follow.
    ZtTestDrag(gx, gy, -3000, -2000, 4, ZT_BUTTON_LEFT);
    Pump();
    GetWindowRect(h, &r);
    // The casts fit the 16-bit members of RECT; inside braces the narrowing has to be written out.
    RECT screen {0, 0, static_cast<std::int16_t>(GetSystemMetrics(SM_CXSCREEN)),
                 static_cast<std::int16_t>(GetSystemMetrics(SM_CYSCREEN))};
    RECT on;
    EXPECT_TRUE(IntersectRect(&on, &r, &screen)) << "the window left the desktop";
    EXPECT_LT(r.left, 0);  // it did move as far as it could
}

TEST_F(DialogTest, TheSizingFrameAndTheCaptionBoxes)
{
    Register();
    HWND h = CreateWindow("KeyMenuTestFrame", "Sized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                          0, 0, 0, nullptr);
    RECT r;
    GetWindowRect(h, &r);
    // The bottom right corner dragged 50 by 30 pixels: the window grows by as much.
    ASSERT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELONG(r.right - 2, r.bottom - 2)), HTBOTTOMRIGHT);
    // The pointer goes from -2 to +48 across and from -2 to +28 down, which is 50 and 30 pixels:
    // 300 by 200 becomes 350 by 230.
    ZtTestDrag(r.right - 2, r.bottom - 2, r.right + 48, r.bottom + 28, 3, ZT_BUTTON_LEFT);
    Pump();
    RECT grown;
    GetWindowRect(h, &grown);
    EXPECT_EQ(grown.right - grown.left, 350);
    EXPECT_EQ(grown.bottom - grown.top, 230);
    // The maximise box fills the screen, the frame just outside it; the box again restores.
    int ch = GetSystemMetrics(SM_CYCAPTION);
    // The maximise box is at the right end of the caption, inside the frame. Half a caption height
    // in from the right and down from the top is its middle.
    POINT maxBox {grown.right - GetSystemMetrics(SM_CXFRAME) - ch / 2,
                  grown.top + GetSystemMetrics(SM_CYFRAME) + ch / 2};
    ASSERT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELONG(maxBox.x, maxBox.y)), HTMAXBUTTON);
    ZtTestClick(maxBox.x, maxBox.y, ZT_BUTTON_LEFT);
    Pump();
    EXPECT_TRUE(IsZoomed(h));
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
    ZtTestAdvanceClock(1000);
    // The restore is sent as a command straight to the window, with no click on the box.
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump();
    EXPECT_FALSE(IsZoomed(h));
    RECT back;
    GetWindowRect(h, &back);
    // The size to return to is the one after the drag, not the one the window was created with.
    EXPECT_TRUE(EqualRect(&back, &grown));
    // The frame's edges show the sizing cursors.
    SendMessage(h, WM_SETCURSOR, h, MAKELONG(HTLEFT, WM_MOUSEMOVE));
    // The low word of lParam is the hit-test code, and it alone picks the cursor here: left edge
    // for west-east, bottom right corner for the diagonal. The mouse need not be there.
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_SIZEWE));
    SendMessage(h, WM_SETCURSOR, h, MAKELONG(HTBOTTOMRIGHT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_SIZENWSE));
}

TEST_F(DialogTest, MoveAndSizeFromTheSystemMenuTakeTheArrowKeys)
{
    Register();
    HWND h = CreateWindow("KeyMenuTestFrame", "Keyed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                          0, 0, 0, nullptr);
    struct Case {
        const char* name;
        UINT command;
        std::vector<UINT> keys;
        RECT expected;  // left, top, right, bottom
    };
    // One arrow key is a step of 8 pixels. Two to the right and one up take the left edge from 100
    // to 116 and the top from 100 to 92, with the size kept; sizing moves only the right and
    // bottom edges, 400 to 408 and 300 to 308.
    const Case cases[] = {
        {"Move: two steps right, one up, Enter",
         SC_MOVE,
         {VK_RIGHT, VK_RIGHT, VK_UP, VK_RETURN},
         {116, 92, 416, 292}},
        {"Size: one step wider and taller", SC_SIZE, {VK_RIGHT, VK_DOWN, VK_RETURN}, {100, 100, 408, 308}},
        {"Escape puts it back", SC_MOVE, {VK_LEFT, VK_LEFT, VK_ESCAPE}, {100, 100, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the window back for each case, since the ones before have moved or sized it.
        MoveWindow(h, 100, 100, 300, 200, TRUE);
        // The keys must be queued first: SendMessage stays in the move or size loop until Enter or
        // Escape, so keys sent after it would come too late.
        for (UINT k : c.keys)
            ZtTestKey(k);
        SendMessage(h, WM_SYSCOMMAND, c.command, 0);
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_TRUE(EqualRect(&r, &c.expected))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // Minimised: an icon at the bottom of the desktop; restored: as it was.
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    RECT icon;
    GetWindowRect(h, &icon);
    // The window of a minimised program is the icon's width plus 4 pixels.
    EXPECT_EQ(icon.right - icon.left, GetSystemMetrics(SM_CXICON) + 4);
    EXPECT_GT(icon.top, GetSystemMetrics(SM_CYSCREEN) / 2);
    ShowWindow(h, SW_RESTORE);
    RECT back;
    GetWindowRect(h, &back);
    // The last case ended with Escape, so this is the rectangle the window had before it was
    // minimised.
    RECT expected {100, 100, 400, 300};
    EXPECT_TRUE(EqualRect(&back, &expected));
}
