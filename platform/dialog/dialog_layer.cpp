// Start-up of the dialog layer: its window classes and its hooks into USER; small helpers.
#include "dialog/dialog_internal.h"

#include "user/kernel_bridge.h"
#include "user/user_state.h"

#include <chrono>
#include <strings.h>
#include <thread>

namespace zt::dialog {
namespace {

// Registers the built-in window classes and plugs the dialog layer's functions into USER's hook
// table, once, when the static g_autoStart object is constructed or on an earlier call of
// EnsureDialogLayer. The rest are helpers for the other dialog code: window text and class names,
// the font to draw with, and the wait step of modal loops. WaitForInput and HaveDisplay read the
// pullEvents hook, which is not set here.
void RegisterOne(const char* name, WNDPROC proc, UINT style, int extra, HBRUSH background, HCURSOR cursor)
{
    WNDCLASS wc {};
    wc.style = static_cast<UINT>(style | CS_GLOBALCLASS);
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hInstance = 0;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

LRESULT CALLBACK DialogClassProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefDlgProc(h, m, w, l);
}

// Constant-initialised, so it is already valid if another static constructor calls
// EnsureDialogLayer before g_autoStart is built.
bool g_ready = false;

}  // namespace

void EnsureDialogLayer()
{
    if (g_ready)
        return;
    g_ready = true;
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    // A system colour serves as class brush when given as its index plus one, so that index 0
    // differs from "no brush". DLGWINDOWEXTRA reserves the window bytes in which DefDlgProc keeps
    // DWL_MSGRESULT.
    RegisterOne(kDialogClass, DialogClassProc, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA,
                static_cast<HBRUSH>(COLOR_WINDOW + 1), arrow);
    RegisterOne("EDIT", EditWndProc, CS_DBLCLKS, 0, 0, LoadCursor(0, IDC_IBEAM));
    RegisterOne("BUTTON", ButtonWndProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, 0, arrow);
    RegisterOne("STATIC", StaticWndProc, 0, 0, 0, arrow);
    RegisterOne(kPopupMenuClass, PopupMenuWndProc, CS_SAVEBITS, 0, 0, arrow);
    RegisterOne("SCROLLBAR", zt::user::ScrollBarControlProc, CS_DBLCLKS, 0, 0, arrow);

    zt::user::Hooks& hooks = zt::user::GetHooks();
    hooks.preDispatch = PreDispatchDialogMessage;
    hooks.drawMenuBar = DrawMenuBarHook;
    hooks.trackMenuBar = TrackMenuBarHook;
    hooks.keyMenu = KeyMenuHook;
    hooks.trackSystemMenu = TrackSystemMenuHook;
}

// The built-in classes exist as soon as the library is loaded, so that a program may create
// an EDIT or BUTTON without any dialog.
namespace {
struct AutoStart {
    AutoStart() { EnsureDialogLayer(); }
} g_autoStart;
}  // namespace

std::string WindowText(HWND hwnd)
{
    int n = GetWindowTextLength(hwnd);
    // One extra character leaves room for the terminator: a 5-character text gets a buffer of 6
    // and is then cut to the 5 actually copied.
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    int got = GetWindowText(hwnd, s.data(), static_cast<int>(s.size()));
    s.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return s;
}

std::string ClassNameOf(HWND hwnd)
{
    char buf[64] = {};
    GetClassName(hwnd, buf, sizeof buf);
    return buf;
}

bool ClassIs(HWND hwnd, const char* name)
{
    // Window class names compare without regard to case, so "Button" matches "BUTTON".
    return strcasecmp(ClassNameOf(hwnd).c_str(), name) == 0;
}

HFONT ControlFont(HFONT set)
{
    return set ? set : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

bool HaveDisplay()
{
    return zt::user::GetHooks().pullEvents != nullptr;
}

bool WaitForInput()
{
    zt::user::State& s = zt::user::S();
    if (zt::user::AnythingPending())
        return true;
    if (s.idleHook) {
        s.idleHook(s.idleContext);
        if (zt::user::AnythingPending())
            return true;
    }
    // True only means "look again": no event need have arrived, so callers must go back to their
    // queue check. The idle hook runs first, since it may queue input that makes waiting
    // pointless.
    if (s.hooks.pullEvents) {
        s.hooks.pullEvents(true, 50);
        return true;
    }
    if (!s.timers.empty()) {
        // A timer will fall due: let the clock (real or virtual) move on.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        (void)zt::user::Tick();
        return true;
    }
    return false;
}

}  // namespace zt::dialog
