// painthost gui in-process under Xvfb: a selection dragged with the mouse, then a filter chosen
// from the menu changes the image inside the selection only, and the result is shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "gui_menu.h"
#include "host_menus.h"
#include "image.h"
#include "png_io.h"
#include "zt/dialog_driver.h"
#include "zt/kernel_ext.h"

namespace {

struct Script {
    int step = 0;
    HWND frame = 0;
    POINT origin {0, 0};
    std::string before, after, menu;
    bool menuOpen = false;
    int popupsBefore = 0;
};

// The command id of the first item whose text starts with `prefix`, submenus included.
// The bevel filters open their settings dialog, whose message pump never lets the host's loop
// go idle: a person answers it with OK (or with Escape, when typed before it opened).
void CALLBACK AnswerSettingsDialogs(HWND, UINT, UINT, DWORD)
{
    for (const char* caption : {"Carve", "Inner Bevel", "Outer Bevel"})
        if (HWND dialog = FindWindow(nullptr, caption); dialog && IsWindowVisible(dialog))
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
}

struct SettingsDialogsAnswered {
    UINT timer = SetTimer(0, 0, 200, AnswerSettingsDialogs);
    ~SettingsDialogsAnswered() { KillTimer(0, timer); }
};

// A settings folder of the test's own, empty: the dialogs open on their "Typical" preset.
std::string FreshWindowsDirectory(const char* name)
{
    const std::string dir = std::string(ZT_GUI_OUT_DIR) + "/windir_" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void CloseWithoutSaving(HWND frame)
{
    if (frame && IsWindow(frame)) {
        ZtTestQueueMessageBoxAnswer(IDNO);
        PostMessage(frame, WM_CLOSE, 0, 0);
    }
}

void Play(void* context)
{
    auto* s = static_cast<Script*>(context);
    switch (s->step++) {
    case 0:
        s->frame = FindWindow("PainthostFrame", nullptr);
        if (!s->frame) {
            s->step = 99;
            return;
        }
        ClientToScreen(s->frame, &s->origin);
        // A click on "Filter" in the menu bar opens its menu.
        s->popupsBefore = ZtTestPopupMenuCount();
        ZtTestClick(s->origin.x + 100, s->origin.y - 9, ZT_BUTTON_LEFT);
        break;
    case 1:
        // Inside the menu's own loop: the menu is drawn on the screen.
        s->menuOpen = ZtTestOpenPopupWindow() != 0 && IsWindowVisible(ZtTestOpenPopupWindow());
        ZtTestSnapshot(s->menu.c_str());
        ZtTestKey(VK_ESCAPE);
        break;
    case 2:
        ZtTestDrag(s->origin.x + 40, s->origin.y + 30, s->origin.x + 200, s->origin.y + 150, 6,
                   ZT_BUTTON_LEFT);
        break;
    case 3:
        ZtTestSnapshot(s->before.c_str());
        // "Inner bevel" from the Filter menu's "Zeltramor" submenu.
        ZtTestMenuCommand(s->frame, FindMenuItem(GetMenu(s->frame), "Inner bevel"));
        break;
    case 4:
        ZtTestSnapshot(s->after.c_str());
        ZtTestQueueMessageBoxAnswer(IDNO);  // "Save changes?": no
        PostMessage(s->frame, WM_CLOSE, 0, 0);
        break;
    default: CloseWithoutSaving(s->frame); break;
    }
}

// Outer bevel from the "Zeltramor" submenu on a dragged selection: the host runs it twice, the
// second time over the whole image, through the commands the filter posts to the host. Another
// filter runs first in the same session (Inner bevel over the whole image): the host's re-run
// command must follow the filter being applied.
struct OuterScript {
    int step = 0;
    HWND frame = 0;
    POINT origin {0, 0};
    std::string before, after;
    bool chosen = false;
};

void PlayOuter(void* context)
{
    auto* s = static_cast<OuterScript*>(context);
    switch (s->step++) {
    case 0:
        s->frame = FindWindow("PainthostFrame", nullptr);
        if (!s->frame) {
            s->step = 99;
            return;
        }
        ClientToScreen(s->frame, &s->origin);
        s->chosen = ZtTestMenuCommand(s->frame, FindMenuItem(GetMenu(s->frame), "Inner bevel"));
        break;
    case 1:
        ZtTestDrag(s->origin.x + 100, s->origin.y + 60, s->origin.x + 220, s->origin.y + 160, 4,
                   ZT_BUTTON_LEFT);
        break;
    case 2:
        ZtTestSnapshot(s->before.c_str());
        s->chosen = s->chosen && ZtTestMenuCommand(s->frame, FindMenuItem(GetMenu(s->frame), "Outer bevel"));
        break;
    case 3:
        ZtTestSnapshot(s->after.c_str());
        ZtTestQueueMessageBoxAnswer(IDNO);
        PostMessage(s->frame, WM_CLOSE, 0, 0);
        break;
    default: CloseWithoutSaving(s->frame); break;
    }
}

const uint8_t* At(const Image& im, int x, int y)
{
    return im.Row(y) + static_cast<std::ptrdiff_t>(x) * im.planes;
}
bool Same(const Image& a, const Image& b, int x, int y)
{
    const uint8_t *p = At(a, x, y), *q = At(b, x, y);
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

}  // namespace

TEST(GuiSession, AFilterRunsOnTheDraggedSelectionAndIsShown)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    Script s;
    s.before = std::string(ZT_GUI_OUT_DIR) + "/session_before.png";
    s.after = std::string(ZT_GUI_OUT_DIR) + "/session_after.png";
    s.menu = std::string(ZT_GUI_OUT_DIR) + "/session_menu.png";
    ZtTestSetIdleHook(Play, &s);
    SettingsDialogsAnswered answered;
    int status =
        CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_PLUGIN_DIR, "--windir", FreshWindowsDirectory("session")});
    ZtTestSetIdleHook(nullptr, nullptr);
    ASSERT_EQ(status, 0);
    ASSERT_GE(s.step, 5) << "the script did not run to its end";
    EXPECT_TRUE(s.menuOpen);
    EXPECT_EQ(ZtTestPopupMenuCount(), s.popupsBefore + 1);
    Image before, after;
    std::string error;
    ASSERT_TRUE(ReadPng(s.before, before, error)) << error;
    ASSERT_TRUE(ReadPng(s.after, after, error)) << error;
    int ox = s.origin.x, oy = s.origin.y;
    // The selection (40, 30)-(200, 150): changed inside (away from the marquee), same outside.
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            bool inside = x >= 42 && x < 198 && y >= 32 && y < 148;
            bool outside = x < 38 || x >= 202 || y < 28 || y >= 152;
            bool same = Same(before, after, ox + x, oy + y);
            if (inside && !same)
                ++changedInside;
            if (outside && !same)
                ++changedOutside;
        }
    EXPECT_GT(changedInside, 500);
    EXPECT_EQ(changedOutside, 0);
}

TEST(GuiSession, OuterBevelGetsItsSecondPassOutsideTheSelection)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    OuterScript s;
    s.before = std::string(ZT_GUI_OUT_DIR) + "/session_outer_before.png";
    s.after = std::string(ZT_GUI_OUT_DIR) + "/session_outer_after.png";
    ZtTestSetIdleHook(PlayOuter, &s);
    SettingsDialogsAnswered answered;
    int status =
        CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_PLUGIN_DIR, "--windir", FreshWindowsDirectory("outer")});
    ZtTestSetIdleHook(nullptr, nullptr);
    ASSERT_EQ(status, 0);
    ASSERT_GE(s.step, 4) << "the script did not run to its end";
    ASSERT_TRUE(s.chosen) << "no enabled \"Inner bevel\" or \"Outer bevel\" item in the menus";
    Image before, after;
    std::string error;
    ASSERT_TRUE(ReadPng(s.before, before, error)) << error;
    ASSERT_TRUE(ReadPng(s.after, after, error)) << error;
    // The selection (100, 60)-(220, 160) of the 320 by 240 image. The dialog is answered with OK
    // on its "Typical" preset, a bevel 10 pixels wide with a smoothness of 5: it lies in a ring
    // around the selection (the marquee's own pixels left out), and nothing changes 26 pixels or
    // more away from it.
    auto distance = [](int x, int y) {
        int dx = x < 100 ? 100 - x : x >= 220 ? x - 219 : 0;
        int dy = y < 60 ? 60 - y : y >= 160 ? y - 159 : 0;
        return std::max(dx, dy);
    };
    int changedInRing = 0, ring = 0, far = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            int d = distance(x, y);
            bool same = Same(before, after, s.origin.x + x, s.origin.y + y);
            if (d >= 3 && d <= 10) {
                ++ring;
                if (!same)
                    ++changedInRing;
            }
            if (d >= 26) {
                ++far;
                ASSERT_TRUE(same) << "far outside the selection at " << x << "," << y;
            }
        }
    EXPECT_GT(far, 10000);
    EXPECT_GT(changedInRing, ring / 2) << changedInRing << " of " << ring << " ring pixels changed";
}

namespace {

// The steps of a session, played one per idle moment of the host's loop.
struct Session {
    int step = 0;
    HWND frame = 0;
    POINT origin {0, 0};
    std::vector<std::string> shots;  // snapshots taken, in order
    int boxesBefore = 0;
    bool aliveAfterCancel = false;
    bool undoGreyedAfterUndo = false;
    bool lastFilterGreyed = false;
    int vscrollAfterClick = -1;
    bool scrollBars = false;
};

std::string Shot(Session& s, const char* name)
{
    std::string path = std::string(ZT_GUI_OUT_DIR) + "/" + name;
    ZtTestSnapshot(path.c_str());
    s.shots.push_back(path);
    return path;
}

bool Greyed(HWND frame, UINT id)
{
    SendMessage(frame, WM_INITMENU, GetMenu(frame), 0);
    return (GetMenuState(GetMenu(frame), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

bool Start(Session& s)
{
    s.frame = FindWindow("PainthostFrame", nullptr);
    if (!s.frame)
        return false;
    ClientToScreen(s.frame, &s.origin);
    return true;
}

// Select All by the keyboard, Inner bevel, Alt+F4 answered Cancel, Ctrl+Z, then a close that
// asks nothing because nothing is left to lose.
void PlayNoLostWork(void* context)
{
    auto* s = static_cast<Session*>(context);
    switch (s->step++) {
    case 0:
        if (!Start(*s)) {
            s->step = 99;
            return;
        }
        Shot(*s, "lost_before.png");
        ZtTestKeyDown(VK_MENU);
        ZtTestKey('S');
        ZtTestKeyUp(VK_MENU);
        ZtTestKey('A');  // Select > All
        break;
    case 1: ZtTestMenuCommand(s->frame, FindMenuItem(GetMenu(s->frame), "Inner bevel")); break;
    case 2:
        Shot(*s, "lost_after.png");
        s->boxesBefore = ZtTestMessageBoxCount();
        ZtTestQueueMessageBoxAnswer(IDCANCEL);
        ZtTestKeyDown(VK_MENU);
        ZtTestKey(VK_F4);
        ZtTestKeyUp(VK_MENU);
        break;
    case 3:
        s->aliveAfterCancel = IsWindow(s->frame) != 0;
        ZtTestKeyDown(VK_CONTROL);
        ZtTestKey('Z');
        ZtTestKeyUp(VK_CONTROL);
        break;
    case 4:
        Shot(*s, "lost_undone.png");
        s->undoGreyedAfterUndo = Greyed(s->frame, kMenuUndo);
        PostMessage(s->frame, WM_CLOSE, 0, 0);
        break;
    default: CloseWithoutSaving(s->frame); break;
    }
}

// Inner bevel chosen with Escape already typed: the host's abort procedure stops the run.
void PlayCancel(void* context)
{
    auto* s = static_cast<Session*>(context);
    switch (s->step++) {
    case 0:
        if (!Start(*s)) {
            s->step = 99;
            return;
        }
        ZtTestMenuCommand(s->frame, kMenuSelectAll);
        break;
    case 1:
        Shot(*s, "cancel_before.png");
        ZtTestMenuCommand(s->frame, FindMenuItem(GetMenu(s->frame), "Inner bevel"));
        ZtTestKey(VK_ESCAPE);
        break;
    case 2:
        Shot(*s, "cancel_after.png");
        s->lastFilterGreyed = Greyed(s->frame, kMenuLastFilter);
        PostMessage(s->frame, WM_CLOSE, 0, 0);
        break;
    default: CloseWithoutSaving(s->frame); break;
    }
}

// A large image: both scroll bars; a click on the vertical bar's down arrow moves it one line.
void PlayScroll(void* context)
{
    auto* s = static_cast<Session*>(context);
    switch (s->step++) {
    case 0: {
        if (!Start(*s)) {
            s->step = 99;
            return;
        }
        // The image view above the status bar has the scroll bars.
        HWND view = GetWindow(s->frame, GW_CHILD);
        DWORD style = static_cast<DWORD>(GetWindowLong(view, GWL_STYLE));
        s->scrollBars = (style & WS_HSCROLL) && (style & WS_VSCROLL);
        RECT c;
        GetClientRect(view, &c);
        ZtTestClick(s->origin.x + c.right + 8, s->origin.y + c.bottom - 8, ZT_BUTTON_LEFT);
        break;
    }
    case 1:
        s->vscrollAfterClick = GetScrollPos(GetWindow(s->frame, GW_CHILD), SB_VERT);
        Shot(*s, "scroll_after.png");
        PostMessage(s->frame, WM_CLOSE, 0, 0);
        break;
    default: CloseWithoutSaving(s->frame); break;
    }
}

bool SameImageArea(const Image& a, const Image& b, POINT o, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!Same(a, b, o.x + x, o.y + y))
                return false;
    return true;
}

}  // namespace

TEST(GuiSession, ChangesAreNotLostAndUndoTakesTheRunBack)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    ZtTestClearMessageBoxLog();
    Session s;
    ZtTestSetIdleHook(PlayNoLostWork, &s);
    SettingsDialogsAnswered answered;
    int status =
        CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_PLUGIN_DIR, "--windir", FreshWindowsDirectory("lost")});
    ZtTestSetIdleHook(nullptr, nullptr);
    ASSERT_EQ(status, 0);
    ASSERT_GE(s.step, 5) << "the script did not run to its end";
    EXPECT_TRUE(s.aliveAfterCancel) << "Cancel in \"Save changes?\" closed the window";
    EXPECT_TRUE(s.undoGreyedAfterUndo);
    // One question only: the close after Undo had nothing to lose.
    ASSERT_EQ(ZtTestMessageBoxCount(), s.boxesBefore + 1);
    char caption[64], text[128];
    UINT type = 0;
    int answer = 0;
    ASSERT_TRUE(
        ZtTestMessageBoxEntry(s.boxesBefore, caption, sizeof caption, text, sizeof text, &type, &answer));
    EXPECT_STREQ(text, "Save changes?");
    EXPECT_EQ(type & 0x0F, static_cast<UINT>(MB_YESNOCANCEL));
    Image before, after, undone;
    std::string error;
    ASSERT_TRUE(ReadPng(s.shots[0], before, error)) << error;
    ASSERT_TRUE(ReadPng(s.shots[1], after, error)) << error;
    ASSERT_TRUE(ReadPng(s.shots[2], undone, error)) << error;
    // Inside the image, away from the marquee on its edge.
    POINT inner {s.origin.x + 2, s.origin.y + 2};
    EXPECT_FALSE(SameImageArea(before, after, inner, 316, 236)) << "the filter changed nothing";
    EXPECT_TRUE(SameImageArea(before, undone, inner, 316, 236)) << "Undo did not bring the image back";
}

TEST(GuiSession, EscapeCancelsARunAndTheImageStaysAsItWas)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    ZtTestClearMessageBoxLog();
    Session s;
    ZtTestSetIdleHook(PlayCancel, &s);
    SettingsDialogsAnswered answered;
    int status =
        CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_PLUGIN_DIR, "--windir", FreshWindowsDirectory("cancel")});
    ZtTestSetIdleHook(nullptr, nullptr);
    ASSERT_EQ(status, 0);
    ASSERT_GE(s.step, 3);
    EXPECT_TRUE(s.lastFilterGreyed) << "a cancelled run became the Last Filter";
    EXPECT_EQ(ZtTestMessageBoxCount(), 0) << "nothing changed, so nothing was asked";
    Image before, after;
    std::string error;
    ASSERT_TRUE(ReadPng(s.shots[0], before, error)) << error;
    ASSERT_TRUE(ReadPng(s.shots[1], after, error)) << error;
    EXPECT_TRUE(SameImageArea(before, after, POINT {s.origin.x + 2, s.origin.y + 2}, 316, 236));
}

TEST(GuiSession, ALargeImageScrolls)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    // 1600 by 1200, a gradient, so that every row differs.
    Image big;
    ResizeImage(big, 1600, 1200, 3, 3);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) {
            uint8_t* p = big.pixels.data() + (static_cast<std::size_t>(y) * big.width + x) * 3;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x / 256 + 16 * (y / 256));
        }
    std::string path = std::string(ZT_GUI_OUT_DIR) + "/big.png";
    std::string error;
    ASSERT_TRUE(WritePng(path, big, error)) << error;
    Session s;
    ZtTestSetIdleHook(PlayScroll, &s);
    int status = CommandGui({path, "--plugins", ZT_PLUGIN_DIR});
    ZtTestSetIdleHook(nullptr, nullptr);
    ASSERT_EQ(status, 0);
    ASSERT_GE(s.step, 2);
    EXPECT_TRUE(s.scrollBars);
    EXPECT_EQ(s.vscrollAfterClick, 16);
    // The view shows the image from its row 16.
    Image shot;
    ASSERT_TRUE(ReadPng(s.shots[0], shot, error)) << error;
    for (int x = 0; x < 200; x += 37) {
        const uint8_t* p = At(shot, s.origin.x + x, s.origin.y);
        EXPECT_EQ(p[0], static_cast<uint8_t>(x));
        EXPECT_EQ(p[1], 16);
    }
}

namespace {

// What the screen showed while a filter ran: changes in the status bar's progress field, and
// the cursor at those moments.
struct Watch {
    RECT progress {};  // the progress field on the screen
    int updates = 0;
    std::vector<bool> hourglass;  // per change of the field: the cursor was the hourglass
    bool saved = false;
    std::string shot;
};

void WatchScreen(const RECT* changed, void* context)
{
    auto* w = static_cast<Watch*>(context);
    RECT on;
    if (!changed || !IntersectRect(&on, changed, &w->progress))
        return;
    ++w->updates;
    w->hourglass.push_back(GetCursor() == LoadCursor(0, IDC_WAIT));
    // The percentage is drawn last: the status bar is whole then (the screenshot is for people).
    if (!w->saved && w->updates > 40 && changed->right - changed->left < 60) {
        w->saved = true;
        ZtSaveScreenWithCursorPng(w->shot.c_str());
    }
}

struct BusyScript {
    Session s;
    Watch watch;
};

void PlayBusy(void* context)
{
    auto* b = static_cast<BusyScript*>(context);
    Session& s = b->s;
    switch (s.step++) {
    case 0: {
        if (!Start(s)) {
            s.step = 99;
            return;
        }
        RECT c;
        GetClientRect(s.frame, &c);
        POINT br {c.right, c.bottom};
        ClientToScreen(s.frame, &br);
        // The progress field is at the right end of the status bar.
        SetRect(&b->watch.progress, br.x - 206, br.y - 19, br.x - 4, br.y - 3);
        ZtTestMenuCommand(s.frame, kMenuSelectAll);
        ZtSetScreenDamageHook(WatchScreen, &b->watch);
        ZtTestMenuCommand(s.frame, FindMenuItem(GetMenu(s.frame), "Carve"));
        break;
    }
    case 1:
        ZtSetScreenDamageHook(nullptr, nullptr);
        ZtTestQueueMessageBoxAnswer(IDNO);
        PostMessage(s.frame, WM_CLOSE, 0, 0);
        break;
    default: CloseWithoutSaving(s.frame); break;
    }
}

}  // namespace

TEST(GuiSession, ARunShowsTheHourglassAndItsProgressInTheStatusBar)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    BusyScript b;
    b.watch.shot = std::string(ZT_GUI_OUT_DIR) + "/busy_status.png";
    ZtTestSetIdleHook(PlayBusy, &b);
    SettingsDialogsAnswered answered;
    int status =
        CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_PLUGIN_DIR, "--windir", FreshWindowsDirectory("busy")});
    ZtTestSetIdleHook(nullptr, nullptr);
    ZtSetScreenDamageHook(nullptr, nullptr);
    ASSERT_EQ(status, 0);
    ASSERT_GE(b.s.step, 2);
    EXPECT_GT(b.watch.updates, 3) << "the progress field did not move";
    // From the first report to the last, the cursor is the hourglass (the field is drawn
    // again as "Ready" after the run, with the arrow back).
    const std::vector<bool>& h = b.watch.hourglass;
    auto first = std::find(h.begin(), h.end(), true);
    auto last = std::find(h.rbegin(), h.rend(), true).base();
    ASSERT_NE(first, h.end()) << "never the hourglass";
    EXPECT_GT(last - first, 3);
    EXPECT_TRUE(std::all_of(first, last, [](bool b) { return b; }))
        << "the hourglass went away during the run";
}

namespace {

struct OpenScript {
    Session s;
    std::string shownPath;
};

// Ctrl+O: the file box opens in the folder of the image shown.
void PlayOpen(void* context)
{
    auto* o = static_cast<OpenScript*>(context);
    Session& s = o->s;
    switch (s.step++) {
    case 0:
        if (!Start(s)) {
            s.step = 99;
            return;
        }
        ZtTestKeyDown(VK_CONTROL);
        ZtTestKey('O');
        ZtTestKeyUp(VK_CONTROL);
        break;
    case 1: {
        HWND box = GetActiveWindow();
        char text[260] = {};
        if (box != s.frame)
            GetDlgItemText(box, stc1, text, sizeof text);
        o->shownPath = text;
        Shot(s, "open_box.png");
        ZtTestKey(VK_ESCAPE);
        break;
    }
    case 2: PostMessage(s.frame, WM_CLOSE, 0, 0); break;
    default: CloseWithoutSaving(s.frame); break;
    }
}

}  // namespace

TEST(GuiSession, OpenStartsInTheFolderOfTheImage)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    OpenScript o;
    ZtTestSetIdleHook(PlayOpen, &o);
    int status = CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_PLUGIN_DIR});
    ZtTestSetIdleHook(nullptr, nullptr);
    ASSERT_EQ(status, 0);
    ASSERT_GE(o.s.step, 3);
    // C: is the current directory (the test's build folder); the samples folder lies outside
    // it and gets the next letter while the box is open.
    EXPECT_EQ(o.shownPath, "d:\\");
    EXPECT_FALSE(ZtDriveMapped('D')) << "the drives of the file box stayed mapped";
}
