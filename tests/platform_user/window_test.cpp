// Window classes, creation and destruction, the window tree, attributes and stale handles.
#include <strings.h>

#include <cstring>

#include "user_fixture.h"

using namespace usertest;

namespace {

// Pins down the window manager's contract by calling the API and comparing return values, handles
// and the recorded message order. Most state is built inside each test from the fixture's Top and
// Child helpers; the subclassing test also uses two globals, since a window procedure has no other
// place for its context. Custom procedures refuse creation or intercept a message, and otherwise
// fall back on the recording one. Tests that check messages clear the log after their setup, so
// that only the step under test is compared.
class WindowTest : public UserTest {};

TEST_F(WindowTest, CreationSendsNcCreateThenCreateAndDestructionReachesChildrenLastForNcDestroy)
{
    // Created without WS_VISIBLE, so the unfiltered log of this window can be expected to hold the
    // two creation messages and nothing else.
    HWND top = Top("Recorder", WS_POPUP);
    HWND a = Child(top, 1, 0, 0, 10, 10);
    HWND b = Child(a, 2, 0, 0, 5, 5);
    ASSERT_TRUE(top && a && b);
    EXPECT_EQ(MessagesOf(top), (std::vector<UINT> {WM_NCCREATE, WM_CREATE}));
    EXPECT_EQ(MessagesOf(a, {WM_NCCREATE, WM_CREATE}), (std::vector<UINT> {WM_NCCREATE, WM_CREATE}));

    Log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    // Handle and message are kept together because the order across the three windows is what
    // counts: WM_DESTROY runs from the parent down, WM_NCDESTROY from the innermost child back up.
    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& l : Log())
        if (l.message == WM_DESTROY || l.message == WM_NCDESTROY)
            order.push_back({l.hwnd, l.message});
    std::vector<std::pair<HWND, UINT>> expected {{top, WM_DESTROY}, {a, WM_DESTROY},   {b, WM_DESTROY},
                                                 {b, WM_NCDESTROY}, {a, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(ZtTestLiveWindowCount(), 0);
}

LRESULT FailCreate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    RecordingProc(hwnd, message, wParam, lParam);
    // By WM_CREATE the window already exists, so answering -1 makes CreateWindow tear it down with
    // both WM_DESTROY and WM_NCDESTROY before it returns 0.
    if (message == WM_CREATE)
        return -1;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT FailNcCreate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    RecordingProc(hwnd, message, wParam, lParam);
    // Refusal at this earlier stage skips WM_CREATE and WM_DESTROY; only WM_NCDESTROY follows.
    if (message == WM_NCCREATE)
        return FALSE;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, RefusedCreationLeavesNoWindow)
{
    ASSERT_TRUE(Register("FailCreate", FailCreate, 0, 0, 0));
    ASSERT_TRUE(Register("FailNcCreate", FailNcCreate, 0, 0, 0));
    EXPECT_EQ(Top("FailCreate"), 0);
    // A refused creation returns no handle to filter by, so the log is read for all windows; it
    // holds nothing else because no other window exists yet.
    EXPECT_EQ(MessagesOf(0, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT> {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    Log().clear();
    EXPECT_EQ(Top("FailNcCreate"), 0);
    EXPECT_EQ(MessagesOf(0, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT> {WM_NCCREATE, WM_NCDESTROY}));
    EXPECT_EQ(ZtTestLiveWindowCount(), 0);
    EXPECT_EQ(Top("NoSuchClass"), 0);
    // A child needs a live parent, and 0x7777 is not the handle of any window here.
    EXPECT_EQ(CreateWindow("Recorder", "", WS_CHILD, 0, 0, 1, 1, 0x7777, 0, kModule, nullptr), 0);
}

TEST_F(WindowTest, DestroyedAndStaleHandlesAreRefused)
{
    HWND w = Top();
    HWND c = Child(w, 5, 0, 0, 10, 10);
    EXPECT_EQ(ZtTestLiveWindowCount(), 2);
    // Destroying the parent also ends the child, so both handles are stale from here on.
    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_EQ(ZtTestLiveWindowCount(), 0);
    // Every use of the gone handles answers an error result.
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_FALSE(DestroyWindow(c));
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_EQ(GetDC(w), 0);
    EXPECT_EQ(GetParent(c), 0);
    EXPECT_EQ(GetWindowLong(w, GWL_STYLE), 0);
    EXPECT_FALSE(SetProp(w, "x", 1));
    // Filled beforehand so that the empty string afterwards proves the failed call wrote a
    // terminator instead of leaving the buffer alone.
    char buf[8] = "zz";
    EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0);
    // Starts as a non-empty 2 by 2 rectangle, so an empty result shows that the failed call
    // cleared it.
    RECT r {1, 2, 3, 4};
    GetWindowRect(w, &r);
    EXPECT_TRUE(IsRectEmpty(&r));
    // A new window does not take the old handle back.
    HWND again = Top();
    EXPECT_NE(again, w);
    EXPECT_NE(again, c);
}

TEST_F(WindowTest, ClassNamesCompareWithoutCaseAndDuplicatesFail)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = kModule;
    wc.lpszClassName = "RECORDER";
    EXPECT_EQ(RegisterClass(&wc), 0);  // exists already (as "Recorder")
    HWND w = Top("rEcOrDeR");
    ASSERT_TRUE(w);
    char name[32];
    // The result is the spelling given at registration, not the one used to create the window, and
    // the count of 8 leaves out the terminator.
    EXPECT_EQ(GetClassName(w, name, sizeof name), 8);
    EXPECT_STREQ(name, "Recorder");
    // A size of 4 leaves room for three characters and the terminator.
    EXPECT_EQ(GetClassName(w, name, 4), 3);  // truncated, terminated
    EXPECT_STREQ(name, "Rec");
    // A module's local class is not found from another module.
    EXPECT_EQ(CreateWindow("Recorder", "", WS_POPUP, 0, 0, 1, 1, 0, 0, kOtherModule, nullptr), 0);
    // Windows of the class keep it registered.
    EXPECT_FALSE(UnregisterClass("Recorder", kModule));
    DestroyWindow(w);
}

TEST_F(WindowTest, GlobalClassesServeEveryModule)
{
    WNDCLASS wc {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = RecordingProc;
    // The class belongs to the other module, outside the fixture's list, so this test has to
    // unregister it itself.
    wc.hInstance = kOtherModule;
    wc.lpszClassName = "SharedKind";
    ASSERT_TRUE(RegisterClass(&wc));
    wc.hInstance = kModule;
    EXPECT_EQ(RegisterClass(&wc), 0);  // a global name is taken for all
    HWND w = CreateWindow("sharedkind", "", WS_POPUP, 0, 0, 5, 5, 0, 0, kModule, nullptr);
    EXPECT_TRUE(w);
    // The window must be gone before the class can be unregistered below.
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("SharedKind", kOtherModule));
    EXPECT_FALSE(UnregisterClass("SharedKind", kOtherModule));
}

TEST_F(WindowTest, FirstChildIsOnTopAndTreeQueriesFollowIt)
{
    HWND top = Top();
    HWND c1 = Child(top, 1, 0, 0, 50, 50);
    HWND c2 = Child(top, 2, 0, 0, 50, 50);
    HWND c3 = Child(top, 3, 0, 0, 50, 50);
    // New children join the bottom of the sibling order, so the first one created stays topmost
    // and GW_HWNDNEXT walks downwards in creation order.
    EXPECT_EQ(GetWindow(top, GW_CHILD), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c3, GW_HWNDPREV), c2);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), 0);
    EXPECT_EQ(GetParent(c2), top);
    EXPECT_EQ(GetDlgItem(top, 3), c3);
    EXPECT_EQ(GetDlgCtrlID(c2), 2);
    EXPECT_TRUE(IsChild(top, c3));
    // The topmost child takes the point.
    POINT p {20, 20};
    ClientToScreen(top, &p);
    EXPECT_EQ(WindowFromPoint(p), c1);
    // A popup's parent is its owner; the popup goes above it.
    HWND popup = Top("Recorder", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, c2);
    EXPECT_EQ(GetParent(popup), top);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetTopWindow(0), popup);
    // The owner's destruction takes its popups along.
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(popup));
}

// Travels through the enumeration's LPARAM: cls is the name to look for, and hit receives the
// match or keeps its initial 0. It must outlive the enumeration call.
struct Found {
    const char* cls;
    HWND hit;
};

BOOL FindByClass(HWND hwnd, LPARAM param)
{
    auto* f = reinterpret_cast<Found*>(param);
    char name[80];
    GetClassName(hwnd, name, sizeof name);
    if (strcasecmp(name, f->cls) == 0) {
        f->hit = hwnd;
        // FALSE stops the enumeration and becomes the enumerating function's own result, so a
        // caller sees FALSE when a window was found.
        return FALSE;
    }
    return TRUE;
}

TEST_F(WindowTest, FindAndEnumerateTopLevelWindows)
{
    ASSERT_TRUE(Register("HostMain", RecordingProc, 0, 0, 0));
    HWND other = Top();
    HWND host =
        CreateWindow("HostMain", "Picture", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, kModule, nullptr);
    Child(host, 9, 0, 0, 5, 5);
    EXPECT_EQ(FindWindow("hostmain", nullptr), host);
    EXPECT_EQ(FindWindow(nullptr, "Picture"), host);
    // Class and title must both match; the class exists here, but its window is titled "Picture".
    // A null argument matches anything.
    EXPECT_EQ(FindWindow("HostMain", "Other"), 0);
    Found f {"HOSTMAIN", 0};
    EXPECT_FALSE(EnumTaskWindows(GetWindowTask(host), FindByClass, reinterpret_cast<LPARAM>(&f)));
    EXPECT_EQ(f.hit, host);
    f = Found {"Nothing", 0};
    EXPECT_TRUE(EnumWindows(FindByClass, reinterpret_cast<LPARAM>(&f)));
    EXPECT_EQ(f.hit, 0);
    DestroyWindow(other);
    DestroyWindow(host);
}

TEST_F(WindowTest, PointerAtOffsetZeroAndWordsInExtraBytes)
{
    // Four bytes are fewer than a 64-bit pointer needs, yet a pointer stored at offset 0 must come
    // back whole.
    ASSERT_TRUE(Register("Extra4", RecordingProc, 4, 0, 0));
    ASSERT_TRUE(Register("Extra6", RecordingProc, 6, 0, 0));
    HWND w = Top("Extra4");
    int object = 7;
    EXPECT_EQ(GetWindowLongPtr(w, 0), 0);
    SetWindowLongPtr(w, 0, reinterpret_cast<LONG_PTR>(&object));
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtr(w, 0)), &object);
    // Out of the declared bytes: refused.
    EXPECT_EQ(SetWindowLongPtr(w, 2, 5), 0);
    EXPECT_EQ(GetWindowLong(w, 2), 0);
    EXPECT_EQ(SetWindowLong(w, -100, 5), 0);

    HWND v = Top("Extra6");
    // The word fills bytes 4 and 5 and the long bytes 0 to 3, so the later write of the long must
    // leave the word intact.
    SetWindowWord(v, 4, 0xBEEF);
    SetWindowLong(v, 0, 0x12345678);
    EXPECT_EQ(GetWindowWord(v, 4), 0xBEEF);
    EXPECT_EQ(GetWindowLong(v, 0), 0x12345678);
    // Bytes 5 and 6 are asked for, but the last valid one is 5.
    EXPECT_EQ(GetWindowWord(v, 5), 0);  // would cross the end
    EXPECT_EQ(GetWindowWord(v, GWW_HINSTANCE), kModule);
    DestroyWindow(w);
    DestroyWindow(v);
}

// Holds the procedure that Subclass passes messages on to; it must be set before the window
// receives anything other than WM_USER + 1.
WNDPROC g_previous = nullptr;
int g_subclassed = 0;

LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1) {
        ++g_subclassed;
        // Answered here without calling the previous procedure, so this message never reaches the
        // log.
        return 99;
    }
    return CallWindowProc(g_previous, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassingThroughTheWindowProcedureSlot)
{
    HWND w = Top();
    g_subclassed = 0;
    // The swap returns the procedure it replaced, which is what the subclass has to chain to.
    g_previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    EXPECT_EQ(g_previous, RecordingProc);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWL_WNDPROC)), Subclass);
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 99);
    Log().clear();
    SendMessage(w, WM_USER + 2, 0, 0);  // passed on to the original
    EXPECT_EQ(MessagesOf(w), (std::vector<UINT> {WM_USER + 2}));
    // Still 1, because WM_USER + 2 went through the subclass uncounted.
    EXPECT_EQ(g_subclassed, 1);
    // The 32-bit slot cannot hold a procedure and says so; a null procedure is refused.
    EXPECT_EQ(GetWindowLong(w, GWL_WNDPROC), 0);
    EXPECT_EQ(SetWindowLongPtr(w, GWL_WNDPROC, 0), 0);
    // The refused null left the subclass in place, so the window can still process its destruction
    // messages.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWL_WNDPROC)), Subclass);
    DestroyWindow(w);
}

TEST_F(WindowTest, PropertiesByNameWithoutCaseAndByAtom)
{
    HWND w = Top();
    EXPECT_TRUE(SetProp(w, "VNTexDlg", 0x1234));
    // An atom travels as a small integer in the pointer argument, so it has to be compared by
    // value and never read as a string.
    EXPECT_TRUE(SetProp(w, MAKEINTATOM(0xC123), 0x55));
    EXPECT_EQ(GetProp(w, "vntexdlg"), 0x1234);
    // The key differs only in case, so the one entry is overwritten; the single removal below then
    // leaves nothing behind.
    EXPECT_TRUE(SetProp(w, "VNTEXDLG", 0x4321));  // replaces
    EXPECT_EQ(GetProp(w, "VNTexDlg"), 0x4321);
    EXPECT_EQ(GetProp(w, MAKEINTATOM(0xC123)), 0x55);
    EXPECT_EQ(GetProp(w, "Missing"), 0);
    EXPECT_EQ(RemoveProp(w, "vnTexDlg"), 0x4321);
    EXPECT_EQ(RemoveProp(w, "VNTexDlg"), 0);
    EXPECT_EQ(GetProp(w, "VNTexDlg"), 0);
    DestroyWindow(w);
}

TEST_F(WindowTest, TextThroughMessagesTruncatesSafely)
{
    HWND w = CreateWindow("Recorder", "Initial", WS_POPUP, 0, 0, 10, 10, 0, 0, kModule, nullptr);
    char buf[64];
    EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "Initial");
    SetWindowText(w, "A longer caption");
    EXPECT_EQ(GetWindowTextLength(w), 16);
    char small[5];
    // With no zero byte in the buffer beforehand, the comparison below holds only if the call
    // terminates the text: 4 characters plus the terminator fill all 5 bytes.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(GetWindowText(w, small, sizeof small), 4);
    EXPECT_STREQ(small, "A lo");
    EXPECT_EQ(GetWindowText(w, small, 0), 0);
    DestroyWindow(w);
}

TEST_F(WindowTest, GeometryOfFramedWindowsAndChildren)
{
    HWND top = CreateWindow("Recorder", "t", WS_POPUP | WS_BORDER, 100, 50, 200, 100, 0, 0, kModule, nullptr);
    HWND c = Child(top, 1, 10, 20, 30, 40);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 150);
    GetClientRect(top, &r);
    EXPECT_EQ(r.right, 198);  // one-pixel border on each side
    EXPECT_EQ(r.bottom, 98);
    GetWindowRect(c, &r);
    // Child positions count from the parent's client area: 100 + 1 for the border + 10 gives 111,
    // and 50 + 1 + 20 gives 71.
    EXPECT_EQ(r.left, 111);
    EXPECT_EQ(r.top, 71);
    POINT p {0, 0};
    ClientToScreen(c, &p);
    EXPECT_EQ(p.x, 111);
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    // A negative position is kept as it is and not clamped to the parent's edge.
    MoveWindow(c, -5, 0, 10, 10, TRUE);
    p = POINT {0, 0};
    MapWindowPoints(c, top, &p, 1);
    EXPECT_EQ(p.x, -5);
    RECT want {0, 0, 50, 50};
    AdjustWindowRect(&want, WS_POPUP | WS_CAPTION, FALSE);
    EXPECT_EQ(want.left, -1);
    // The caption height alone is the whole offset at the top; no extra border pixel is added to
    // it.
    EXPECT_EQ(want.top, -GetSystemMetrics(SM_CYCAPTION));
    DestroyWindow(top);
}

TEST_F(WindowTest, SetWindowPosKeepsWhatItsFlagsKeepAndRestacksSiblings)
{
    HWND top = Top();
    HWND c1 = Child(top, 1, 0, 0, 20, 20), c2 = Child(top, 2, 0, 0, 20, 20), c3 = Child(top, 3, 0, 0, 20, 20);
    // Gives x, y, width and height in the parent's client coordinates. Mapping from window 0 means
    // from the screen, and both corners are mapped so that the size comes from their difference.
    auto placed = [top](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
        MapWindowPoints(0, top, p, 2);
        return std::vector<int> {p[0].x, p[0].y, p[1].x - p[0].x, p[1].y - p[0].y};
    };
    // Lists the children from the topmost down.
    auto stack = [top] {
        std::vector<HWND> order;
        for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            order.push_back(h);
        return order;
    };
    // The steps build on each other, so their order matters. The 99s are values the flags must
    // cause to be ignored. Inserting c1 after c3 turns c1, c2, c3 into c2, c3, c1; sending c2 to
    // the bottom gives c3, c1, c2, and raising it gives c2, c3, c1. c1Placed describes c1 even
    // where c2 is the window moved.
    const struct {
        HWND hwnd, after;
        int x, y, cx, cy;
        UINT flags;
        std::vector<int> c1Placed;
        std::vector<HWND> order;
    } steps[] = {
        {c1, 0, 5, 6, 99, 99, SWP_NOSIZE | SWP_NOZORDER, {5, 6, 20, 20}, {c1, c2, c3}},
        {c1, 0, 99, 99, 7, 8, SWP_NOMOVE | SWP_NOZORDER, {5, 6, 7, 8}, {c1, c2, c3}},
        {c1, c3, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE, {5, 6, 7, 8}, {c2, c3, c1}},
        {c2, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE, {5, 6, 7, 8}, {c3, c1, c2}},
        {c2, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE, {5, 6, 7, 8}, {c2, c3, c1}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const auto& s = steps[i];
        EXPECT_TRUE(SetWindowPos(s.hwnd, s.after, s.x, s.y, s.cx, s.cy, s.flags));
        EXPECT_EQ(placed(c1), s.c1Placed);
        EXPECT_EQ(stack(), s.order);
    }
    // The topmost sibling takes the point.
    POINT p {10, 10};
    ClientToScreen(top, &p);
    EXPECT_EQ(WindowFromPoint(p), c2);
    EXPECT_TRUE(SetWindowPos(c2, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW));
    EXPECT_FALSE(IsWindowVisible(c2));
    EXPECT_EQ(WindowFromPoint(p), c3);
    DestroyWindow(top);
    // c1 went away with its parent, so its handle is refused.
    EXPECT_FALSE(SetWindowPos(c1, 0, 0, 0, 1, 1, SWP_NOZORDER));
}

TEST_F(WindowTest, EnableAndShowReportTheirPreviousStateAndNotify)
{
    HWND w = Top("Recorder", WS_POPUP);
    EXPECT_FALSE(IsWindowVisible(w));
    // ShowWindow returns whether the window was visible before the call, not whether the call
    // succeeded.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNA));
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(ShowWindow(w, SW_HIDE));
    Log().clear();
    // EnableWindow returns whether the window was disabled before, so the first call on an enabled
    // window gives FALSE.
    EXPECT_FALSE(EnableWindow(w, FALSE));
    EXPECT_TRUE(EnableWindow(w, FALSE));  // already disabled: no message
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_TRUE(EnableWindow(w, TRUE));
    std::vector<Logged> enables;
    for (const Logged& l : Log())
        if (l.message == WM_ENABLE)
            enables.push_back(l);
    // Three calls but two real changes: the repeated disable sends nothing.
    ASSERT_EQ(enables.size(), 2u);
    EXPECT_EQ(enables[0].wParam, FALSE);
    EXPECT_EQ(enables[1].wParam, TRUE);
    HWND c = Child(w, 1, 0, 0, 5, 5);
    // The child has its own WS_VISIBLE, but visibility also requires its ancestors to be shown;
    // showing the parent is enough to change the answer.
    EXPECT_FALSE(IsWindowVisible(c));  // its parent is hidden
    ShowWindow(w, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(c));
    DestroyWindow(w);
}

}  // namespace
