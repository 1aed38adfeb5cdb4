// Popup menus, the system menu and message boxes: their modal loops driven by the test driver.
#include "dialog_test_util.h"

#include "zt/dialog_driver.h"

using namespace dlgtest;

namespace {

// OwnerProc fills this record and MakeOwner empties it, so a test sees only what arrived since its
// owner was made. A menu choice is posted, not sent, so it shows up here only after the test has
// dispatched its queue.
std::vector<std::pair<UINT, WPARAM>> g_ownerMessages;

// Records the two command messages and still passes everything to DefWindowProc. The window handle
// is not recorded, so a test that cares which window was told must read it from the message
// itself.
LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_COMMAND || m == WM_SYSCOMMAND)
        g_ownerMessages.emplace_back(m, w);
    return DefWindowProc(h, m, w, l);
}

HWND MakeOwner()
{
    // One registration serves the whole process. ZtTestResetWindows runs between cases, yet the
    // class is not registered again, so the registration has to outlast that reset.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc {};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "MenuTestOwner";
        RegisterClass(&wc);
        registered = true;
    }
    g_ownerMessages.clear();
    return CreateWindow("MenuTestOwner", "Owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 400, 300, 0,
                        0, 0, nullptr);
}

// The order of the items matters to the key tests: One, Two, a separator, a grey item, then More,
// whose submenu holds id 7.
HMENU MakeMenu()
{
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "&One");
    AppendMenu(m, MF_STRING, 2, "&Two");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING | MF_GRAYED, 3, "Grey");
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 7, "&Seven");
    // With MF_POPUP the third argument is the submenu's handle, not an id. The submenu then
    // belongs to the menu, so one DestroyMenu on the parent frees both.
    AppendMenu(m, MF_POPUP, sub, "&More");
    return m;
}

// Empties the queue and returns without waiting. This is the step that carries a posted WM_COMMAND
// to OwnerProc.
void PumpAll()
{
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

struct KeyScript {
    std::vector<UINT> keys;
    bool done = false;
};

// Idle hook that runs inside the menu's modal loop, where the test itself cannot act because
// TrackPopupMenu has not returned yet.
void PlayKeys(void* c)
{
    auto* s = static_cast<KeyScript*>(c);
    if (s->done)
        return;
    // Set before the keys go out, so a hook call made while they are being handled returns at once
    // and the script plays only once.
    s->done = true;
    for (UINT k : s->keys)
        ZtTestKey(k);
}

}  // namespace

TEST_F(DialogTest, PopupMenuChoicesPostWmCommand)
{
    struct Case {
        const char* name;
        std::vector<UINT> keys;  // played while the menu is open
        UINT queued;             // a driver choice instead (0: none)
        BOOL expected;
        UINT expectedId;
    };
    // With nothing selected, Down Down lands on Two, so Enter gives 2. Up wraps to the last item,
    // More: Enter there yields no command, while Right moves into the submenu and Enter gives 7.
    const Case cases[] = {
        {"driver picks an item", {}, 2, TRUE, 2},
        {"driver picks an item of a submenu", {}, 7, TRUE, 7},
        {"driver picks a greyed item: cancelled", {}, 3, FALSE, 0},
        {"Down Down Enter", {VK_DOWN, VK_DOWN, VK_RETURN}, 0, TRUE, 2},
        {"separator and grey item are passed over", {VK_UP, VK_RETURN}, 0, FALSE, 0},
        {"Up wraps to the submenu, Right opens it, Enter", {VK_UP, VK_RIGHT, VK_RETURN}, 0, TRUE, 7},
        {"Escape cancels", {VK_DOWN, VK_ESCAPE}, 0, FALSE, 0},
        {"nothing happens headless: cancelled", {}, 0, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZtTestResetWindows();
        HWND owner = MakeOwner();
        HMENU menu = MakeMenu();
        // The choice must be queued before TrackPopupMenu, which blocks until the menu closes.
        // Zero marks a case without a choice.
        if (c.queued)
            ZtTestQueuePopupChoice(c.queued);
        KeyScript script {c.keys};
        if (!c.keys.empty())
            ZtTestSetIdleHook(PlayKeys, &script);
        // Compared as a difference, so the test does not depend on the counter starting at zero.
        int before = ZtTestPopupMenuCount();
        BOOL r = TrackPopupMenu(menu, TPM_LEFTALIGN, 50, 60, 0, owner, nullptr);
        // The hook holds the address of script, which dies at the end of this pass, so it has to
        // be removed first.
        ZtTestSetIdleHook(nullptr, nullptr);
        EXPECT_EQ(ZtTestPopupMenuCount(), before + 1);
        EXPECT_EQ(ZtTestLastPopupMenu(), menu);
        EXPECT_EQ(ZtTestOpenPopupWindow(), 0);
        // Without this pump the record would be empty even after a successful choice.
        PumpAll();
        if (c.expected) {
            EXPECT_TRUE(r);
            ASSERT_EQ(g_ownerMessages.size(), 1u);
            EXPECT_EQ(g_ownerMessages[0], (std::pair<UINT, WPARAM> {WM_COMMAND, c.expectedId}));
        } else {
            EXPECT_FALSE(r);
            EXPECT_TRUE(g_ownerMessages.empty());
        }
        DestroyMenu(menu);
    }
}

TEST_F(DialogTest, PopupMenuIsDrawnAndTakesAClick)
{
    HWND owner = MakeOwner();
    HMENU menu = MakeMenu();
    struct Click {
        bool done = false;
        bool sawWindow = false;
        int darkPixels = 0;
    } click;
    ZtTestSetIdleHook(
        [](void* c) {
            auto* s = static_cast<Click*>(c);
            if (s->done)
                return;
            // Guards against a second click if the loop goes idle again.
            s->done = true;
            HWND popup = ZtTestOpenPopupWindow();
            s->sawWindow = popup && IsWindowVisible(popup);
            // The items' texts are drawn on the screen (dark on the light menu colour).
            if (popup) {
                RECT r;
                GetClientRect(popup, &r);
                // ZtScreenPixel takes screen coordinates, so the client area's origin is converted
                // once and added to each x and y.
                POINT o {0, 0};
                ClientToScreen(popup, &o);
                for (int y = 0; y < r.bottom; ++y)
                    for (int x = 0; x < r.right; ++x) {
                        std::uint32_t p = ZtScreenPixel(o.x + x, o.y + y);
                        // A pixel counts as dark when its three channels add up to less than 200
                        // of a possible 765: black gives 0 and counts, a middle grey of 128 gives
                        // 384 and does not.
                        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200)
                            ++s->darkPixels;
                    }
            }
            // The click comes last because it ends the menu; the pixels must be counted while the
            // popup is still on the screen.
            if (popup)
                ZtTestClickWindow(popup, 20, 18 + 9, ZT_BUTTON_LEFT);  // the second item
        },
        &click);
    BOOL r = TrackPopupMenu(menu, TPM_LEFTALIGN, 120, 80, 0, owner, nullptr);
    ZtTestSetIdleHook(nullptr, nullptr);
    EXPECT_TRUE(click.sawWindow);
    EXPECT_GT(click.darkPixels, 30);
    EXPECT_TRUE(r);
    PumpAll();
    ASSERT_EQ(g_ownerMessages.size(), 1u);
    EXPECT_EQ(g_ownerMessages[0].second, 2u);
    DestroyMenu(menu);
}

TEST_F(DialogTest, APopupOwnedByAChildControlReportsToThatControl)
{
    // As a pick list does: the control itself owns the menu and gets the WM_COMMAND.
    HWND owner = MakeOwner();
    // The child uses the owner's class, so OwnerProc records messages for both windows and the
    // record alone cannot tell them apart.
    HWND child =
        CreateWindow("MenuTestOwner", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, owner, 0, 0, nullptr);
    ASSERT_NE(child, 0);
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 5000, "button");
    AppendMenu(menu, MF_STRING, 5001, "rounded");
    struct Keys {
        bool done = false;
    } keys;
    ZtTestSetIdleHook(
        [](void* c) {
            auto* k = static_cast<Keys*>(c);
            if (k->done)
                return;
            k->done = true;
            ZtTestKey(VK_DOWN);
            ZtTestKey(VK_DOWN);
            ZtTestKey(VK_RETURN);
        },
        &keys);
    POINT p {20, 15};
    // TrackPopupMenu expects screen coordinates, while the point is given in the child's client
    // area.
    ClientToScreen(child, &p);
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTBUTTON, p.x, p.y, 0, child, nullptr));
    ZtTestSetIdleHook(nullptr, nullptr);
    // The choice is still waiting in the queue here, so clearing drops only earlier messages and
    // the count below covers what the loop dispatches.
    g_ownerMessages.clear();
    MSG msg;
    HWND target = 0;
    // Written out instead of calling PumpAll because the target window has to be read from each
    // message before it is dispatched.
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_COMMAND)
            target = msg.hwnd;
        DispatchMessage(&msg);
    }
    EXPECT_EQ(target, child);
    // Exactly one entry also shows that the parent window did not get a copy of the command.
    ASSERT_EQ(g_ownerMessages.size(), 1u);
    EXPECT_EQ(g_ownerMessages[0].second, 5001u);
    DestroyMenu(menu);
}

TEST_F(DialogTest, SystemMenuItemsComeBackAsSysCommands)
{
    HWND dlg = Create(NameBox());
    // FALSE asks for the window's own copy of the system menu, which may be changed; TRUE would
    // restore the default one.
    HMENU sys = GetSystemMenu(dlg, FALSE);
    ASSERT_NE(sys, 0);
    AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sys, MF_STRING, 20000, "&About...");
    // Alt+Space opens the system menu; the driver picks the new item.
    ZtTestQueuePopupChoice(20000);
    ZtTestKeyDown(VK_MENU);
    ZtTestKey(VK_SPACE);
    ZtTestKeyUp(VK_MENU);
    Pump(dlg);
    ASSERT_FALSE(record.sysCommands.empty());
    // Only the last entry is checked, since opening the menu by keyboard may record a system
    // command of its own first.
    EXPECT_EQ(record.sysCommands.back(), 20000u);
    EXPECT_EQ(ZtTestLastPopupMenu(), sys);
}

TEST_F(DialogTest, MessageBoxesAreLoggedAndAnswered)
{
    struct Case {
        const char* caption;
        const char* text;
        UINT type;
        int queued;  // 0: none
        int expected;
    };
    // Without a queued answer the box returns its default button: MB_YESNO with MB_DEFBUTTON2
    // gives the second button, IDNO. A queued answer takes precedence, as IDYES does in the fourth
    // case.
    const Case cases[] = {
        {"Cannot run 16-bit filter:",
         "This filter is designed for Adobe Photoshop 2.5 and other 16-bit hosts only.\n"
         "Please install the 32-bit filters for Photoshop 3.0.",
         MB_OK | MB_ICONSTOP, 0, IDOK},
        {"Cannot load DLL", "C:\\PLUGINS\\zmcomn16.dll", MB_OK | MB_ICONSTOP, 0, IDOK},
        {"Question", "Go on?", MB_YESNO | MB_DEFBUTTON2, 0, IDNO},
        {"Question", "Go on?", MB_YESNO, IDYES, IDYES},
        {"Retry", "Disk?", MB_RETRYCANCEL, IDCANCEL, IDCANCEL},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        if (c.queued)
            ZtTestQueueMessageBoxAnswer(c.queued);
        EXPECT_EQ(MessageBox(0, c.text, c.caption, c.type), c.expected);
        char caption[64], text[256];
        UINT type = 0;
        int answer = 0;
        // The log is read by a zero-based index in the order of the calls, so i matches only if
        // the log was empty when the test began.
        ASSERT_TRUE(ZtTestMessageBoxEntry(i, caption, sizeof caption, text, sizeof text, &type, &answer));
        EXPECT_STREQ(caption, c.caption);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(answer, c.expected);
        ++i;
    }
    EXPECT_EQ(ZtTestMessageBoxCount(), i);
    // After the loop i equals the count, one past the last entry, so the lookup has to fail.
    EXPECT_FALSE(ZtTestMessageBoxEntry(i, nullptr, 0, nullptr, 0, nullptr, nullptr));
    ZtTestClearMessageBoxLog();
    EXPECT_EQ(ZtTestMessageBoxCount(), 0);
}

namespace {

// The test fills in keys; InspectAndPress fills in the rest while the box is open, and the test
// compares it after MessageBox has returned.
struct BoxScript {
    std::vector<UINT> keys;
    bool done = false;
    HWND box = 0;
    std::vector<std::string> buttons;
    bool hasIcon = false;
    std::string text;
};

void InspectAndPress(void* c)
{
    auto* s = static_cast<BoxScript*>(c);
    if (s->done)
        return;
    s->done = true;
    // The box is taken to be the active window. Its handle is kept so that the test can check that
    // the window is gone afterwards.
    s->box = GetActiveWindow();
    for (HWND ch = GetWindow(s->box, GW_CHILD); ch; ch = GetWindow(ch, GW_HWNDNEXT)) {
        char cls[32] = {}, text[256] = {};
        GetClassName(ch, cls, sizeof cls);
        GetWindowText(ch, text, sizeof text);
        if (std::string(cls) == "BUTTON")
            s->buttons.push_back(text);
        // The low five bits of a static control's style hold its type, so the mask keeps other
        // style bits from upsetting the comparison with SS_ICON.
        if (std::string(cls) == "STATIC" && (GetWindowLong(ch, GWL_STYLE) & 0x1F) == SS_ICON)
            s->hasIcon = true;
        if (std::string(cls) == "STATIC" && (GetWindowLong(ch, GWL_STYLE) & 0x1F) != SS_ICON)
            s->text = text;
    }
    // Keys follow the inspection because they may close the box and destroy the children just
    // read.
    for (UINT k : s->keys)
        ZtTestKey(k);
}

}  // namespace

TEST_F(DialogTest, MessageBoxShownAsADialogTakesItsAnswerFromTheKeyboard)
{
    struct Case {
        const char* name;
        UINT type;
        std::vector<UINT> keys;
        int expected;
        std::vector<std::string> buttons;
        bool icon;
    };
    // In the last case Escape leaves the Yes/No box open, Tab moves from Yes to No, and Enter then
    // answers IDNO.
    const Case cases[] = {
        {"Enter takes the default button",
         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
         {VK_RETURN},
         IDNO,
         {"&Yes", "&No"},
         true},
        {"a mnemonic", MB_YESNO, {'Y'}, IDYES, {"&Yes", "&No"}, false},
        {"Escape in a box with Cancel",
         MB_OKCANCEL | MB_ICONSTOP,
         {VK_ESCAPE},
         IDCANCEL,
         {"OK", "Cancel"},
         true},
        {"Escape in an OK box", MB_OK, {VK_ESCAPE}, IDOK, {"OK"}, false},
        {"Escape does nothing without Cancel; Tab then Enter",
         MB_YESNO,
         {VK_ESCAPE, VK_TAB, VK_RETURN},
         IDNO,
         {"&Yes", "&No"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZtTestResetWindows();
        // Makes this pass's box entry 0 of the log, which is the entry read below.
        ZtTestClearMessageBoxLog();
        ZtTestShowMessageBoxes(TRUE);
        BoxScript script;
        script.keys = c.keys;
        ZtTestSetIdleHook(InspectAndPress, &script);
        int answer = MessageBox(0, "Line one\nline two", "Caption", c.type);
        ZtTestSetIdleHook(nullptr, nullptr);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(script.buttons, c.buttons);
        EXPECT_EQ(script.hasIcon, c.icon);
        EXPECT_EQ(script.text, "Line one\nline two");
        EXPECT_FALSE(IsWindow(script.box));
        int logged = 0;
        ZtTestMessageBoxEntry(0, nullptr, 0, nullptr, 0, nullptr, &logged);
        EXPECT_EQ(logged, c.expected);
    }
    // The switch is not tied to this test's objects, so it is turned off again for the tests that
    // expect boxes to be answered without a window.
    ZtTestShowMessageBoxes(FALSE);
}

TEST_F(DialogTest, ClickingTheMenuBoxOpensTheSystemMenuAndTwiceCloses)
{
    HWND dlg = Create(NameBox());
    RECT wr;
    GetWindowRect(dlg, &wr);
    // The menu box sits at the caption's left end.
    int x = wr.left + 8, y = wr.top + 8;
    // Makes sure the point really hits the menu box before clicking; otherwise a layout change
    // would look like a menu failure.
    ASSERT_EQ(SendMessage(dlg, WM_NCHITTEST, 0, MAKELONG(x, y)), HTSYSMENU);
    struct Ctx {
        int x, y;
        int calls = 0;
        bool sawMenu = false;
    } ctx {x, y};
    ZtTestSetIdleHook(
        [](void* c) {
            auto* s = static_cast<Ctx*>(c);
            // Only the first idle call clicks. It clicks the same point as the click that opened
            // the menu, which makes the pair a double click.
            if (s->calls++ == 0) {
                s->sawMenu = ZtTestOpenPopupWindow() != 0;
                ZtTestClick(s->x, s->y, ZT_BUTTON_LEFT);
            }
        },
        &ctx);
    ZtTestClick(x, y, ZT_BUTTON_LEFT);
    Pump(dlg);
    ZtTestSetIdleHook(nullptr, nullptr);
    Pump(dlg);
    EXPECT_TRUE(ctx.sawMenu);
    // SC_CLOSE became WM_CLOSE, which the dialog takes as Cancel.
    ASSERT_FALSE(record.commands.empty());
    EXPECT_EQ(record.commands.back().first, IDCANCEL);
    ASSERT_FALSE(record.sysCommands.empty());
    // The system uses the low four bits of a WM_SYSCOMMAND parameter internally, so they are
    // masked off before comparing.
    EXPECT_EQ(record.sysCommands.back() & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
}
