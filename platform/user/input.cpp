// Input: raw events to messages, capture, focus, activation, key state and the cursor position.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "user/user_state.h"

namespace zt::user {

namespace {

// Turns raw events into window messages and keeps the shared state of capture, focus, activation,
// keys and clicks. QueueInput records an event and updates asyncKeyState at once; CookInput works
// out the message and target it would give without committing key or click state; TakeInput then
// commits that state and says whether the message is still to be delivered. TakeInput also
// consumes mouse events that belong to a caption move, a frame resize or a held caption box.
// Messages sent on the way can destroy windows or move the focus, so handles and state are checked
// again after them.
bool IsMouse(UINT kind)
{
    return kind >= WM_MOUSEFIRST && kind <= WM_MOUSELAST;
}

bool IsButtonDown(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

// Gives 0 for anything but a button press or release, which callers use to skip the key update.
UINT ButtonVk(UINT m)
{
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return VK_MBUTTON;
    default: return 0;
    }
}

// Bit 0x80 means held and bit 0x01 flips on each new press. From 0x00, a press gives 0x81, the
// release 0x01, the next press 0x80 and its release 0x00. An auto-repeat finds 0x80 set and leaves
// the toggle alone.
void SetKey(BYTE* state, UINT vk, bool down)
{
    if (vk > 255)
        return;
    if (down) {
        if (!(state[vk] & 0x80))
            state[vk] ^= 0x01;  // toggles on each press
        state[vk] |= 0x80;
    } else {
        state[vk] &= static_cast<BYTE>(~0x80);
    }
}

// Packs the key details into lParam, with the virtual key in bits 16 to 23. Releasing key 0x41
// without Alt gives 0xC0410001: count 1, the key, and bits 30 and 31 for a release.
LPARAM KeyData(UINT vk, bool up, bool alt, bool wasDown)
{
    std::uint32_t data = 1;  // repeat count
    data |= (vk & 0xFF) << 16;
    if (alt)
        data |= 1u << 29;
    if (wasDown)
        data |= 1u << 30;  // the key was down before: an auto-repeat
    if (up)
        data |= (1u << 30) | (1u << 31);
    return static_cast<LPARAM>(static_cast<std::int32_t>(data));
}

// Sizing by the frame: the edges held follow the mouse, within the window's tracking sizes.
void SizeByFrame(Window* w, POINT mouse)
{
    State& s = S();
    // Measured from where the drag began and applied to the starting box, so clamping at one mouse
    // move does not add up over later ones.
    int dx = mouse.x - s.sizeGrab.x, dy = mouse.y - s.sizeGrab.y;
    Box r = s.sizeStart;
    int edge = s.sizingEdge;
    bool left = edge == HTLEFT || edge == HTTOPLEFT || edge == HTBOTTOMLEFT;
    bool right = edge == HTRIGHT || edge == HTTOPRIGHT || edge == HTBOTTOMRIGHT;
    bool top = edge == HTTOP || edge == HTTOPLEFT || edge == HTTOPRIGHT;
    bool bottom = edge == HTBOTTOM || edge == HTBOTTOMLEFT || edge == HTBOTTOMRIGHT;
    MINMAXINFO mm {};
    // Default limits, which the window may change when it handles WM_GETMINMAXINFO.
    mm.ptMinTrackSize = POINT {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mm.ptMaxTrackSize = POINT {GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME),
                               GetSystemMetrics(SM_CYSCREEN) + 2 * GetSystemMetrics(SM_CYFRAME)};
    mm.ptMaxSize = mm.ptMaxTrackSize;
    HWND h = w->handle;
    SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    if (!(w = Find(h)))
        return;
    // Clamps the size and keeps the edge that is not held in place. With the left edge dragged to
    // 190, the right at 200 and a minimum of 100, the span becomes 100 to 200. Taking the larger
    // of lo and hi keeps the range valid for std::clamp when the window sets a maximum below its
    // minimum.
    auto span = [](int from, int to, int lo, int hi, bool moveFrom) {
        int size = std::clamp(to - from, lo, std::max(lo, hi));
        return moveFrom ? std::pair {to - size, to} : std::pair {from, from + size};
    };
    if (left)
        r.left += dx;
    if (right)
        r.right += dx;
    if (top)
        r.top += dy;
    if (bottom)
        r.bottom += dy;
    auto [l2, r2] = span(r.left, r.right, mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x, left);
    auto [t2, b2] = span(r.top, r.bottom, mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y, top);
    // An unchanged rectangle stops here, which spares the window a round of position messages.
    if (l2 == w->rect.left && r2 == w->rect.right && t2 == w->rect.top && b2 == w->rect.bottom)
        return;
    SetWindowPos(h, 0, l2, t2, r2 - l2, b2 - t2, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void QueueInput(InputEvent e)
{
    State& s = S();
    Desktop();
    if (e.time == 0)
        e.time = Now();
    if (IsMouse(e.kind)) {
        s.cursorPos = POINT {e.x, e.y};
        // The button state changes before the mask is built, so a press carries its own MK_ flag
        // and a release no longer does.
        if (UINT vk = ButtonVk(e.kind))
            SetKey(s.asyncKeyState, vk, IsButtonDown(e.kind));
        UINT keys = 0;
        if (s.asyncKeyState[VK_LBUTTON] & 0x80)
            keys |= MK_LBUTTON;
        if (s.asyncKeyState[VK_RBUTTON] & 0x80)
            keys |= MK_RBUTTON;
        if (s.asyncKeyState[VK_MBUTTON] & 0x80)
            keys |= MK_MBUTTON;
        if (s.asyncKeyState[VK_SHIFT] & 0x80)
            keys |= MK_SHIFT;
        if (s.asyncKeyState[VK_CONTROL] & 0x80)
            keys |= MK_CONTROL;
        e.keys = keys;
    } else {
        SetKey(s.asyncKeyState, e.vk, e.kind == WM_KEYDOWN);
        // Alt counts only without Ctrl, so a key pressed with both held is not made a system key
        // on account of Alt.
        e.alt = (s.asyncKeyState[VK_MENU] & 0x80) != 0 && !(s.asyncKeyState[VK_CONTROL] & 0x80);
    }
    // When the queue is full the event is dropped, though the cursor position and async key state
    // have already taken it in.
    if (s.input.size() < 100000)
        s.input.push_back(e);
}

// Returns false when the event yields no message. hit is written only for mouse events, and the
// caller passes it on to TakeInput.
bool CookInput(const InputEvent& e, MSG& out, int& hit)
{
    State& s = S();
    out = MSG {};
    out.time = e.time;
    out.pt = POINT {e.x, e.y};
    if (!IsMouse(e.kind)) {
        HWND target = s.focus ? s.focus : s.active;
        if (!Find(target))
            return false;
        // With no focus window the active window gets the key, always as a system key.
        bool sys = e.alt || e.vk == VK_MENU || e.vk == VK_F10 || !s.focus;
        UINT m = e.kind == WM_KEYDOWN ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        // keyState still holds the state before this event, because TakeInput updates it later;
        // that is how a repeated press gets its "was down" bit.
        out = MSG {target,
                   m,
                   static_cast<WPARAM>(e.vk),
                   KeyData(e.vk, e.kind == WM_KEYUP, e.alt, (s.keyState[e.vk & 0xFF] & 0x80) != 0),
                   e.time,
                   s.cursorPos};
        return true;
    }
    HWND target;
    // Capture skips hit-testing and the disabled check. Coordinates are then relative to the
    // capturing window's client area and can be negative or beyond its size.
    if (Find(s.capture)) {
        target = s.capture;
        hit = HTCLIENT;
    } else {
        target = HitTest(POINT {e.x, e.y});
        // A child answering HTTRANSPARENT passes the point to its parent, which is asked in turn;
        // the loop bound stops an endless climb.
        for (int depth = 0; depth < 64; ++depth) {
            Window* w = Find(target);
            if (!w || IsDesktop(target))
                return false;
            if (w->style & WS_DISABLED)
                return false;  // a disabled window takes no mouse input
            // The 16-bit cast restores negative codes such as HTTRANSPARENT (-1) when the answer
            // comes back as an unsigned word.
            hit = static_cast<int>(
                static_cast<std::int16_t>(SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(e.x, e.y))));
            if (hit != HTTRANSPARENT)
                break;
            w = Find(target);
            if (!w || !(w->style & WS_CHILD))
                return false;
            target = w->parent;
        }
        // WM_NULL marks a spot that takes no mouse message. TakeInput still offers the window
        // WM_SETCURSOR for it, then drops it.
        if (hit == HTNOWHERE || hit == HTERROR || hit == HTTRANSPARENT) {
            out.hwnd = target;
            out.message = WM_NULL;
            return Find(target) != nullptr;
        }
    }
    Window* w = Find(target);
    if (!w)
        return false;
    UINT m = e.kind;
    if (IsButtonDown(m)) {
        // In the client area the window class must ask for double clicks; outside it they are
        // always made.
        bool dblclks = hit != HTCLIENT || (w->cls->style & CS_DBLCLKS);
        int dx = std::abs(e.x - s.lastClickPos.x), dy = std::abs(e.y - s.lastClickPos.y);
        // A double click needs the same window and button, close enough in time and place, and a
        // previous click that was not itself a double, so a third quick click starts afresh. The
        // unsigned time difference survives clock wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (dblclks && !s.lastClickWasDouble && s.lastClickWindow == target && s.lastClickButton == m &&
            static_cast<DWORD>(e.time - s.lastClickTime) <= s.doubleClickTime &&
            dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 && dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2)
            m += 2;  // WM_xBUTTONDOWN + 2 == WM_xBUTTONDBLCLK
    }
    if (hit == HTCLIENT) {
        Box c = ClientOnScreen(w);
        int x = e.x - c.left, y = e.y - c.top;
        out.hwnd = target;
        out.message = m;
        out.wParam = static_cast<WPARAM>(e.keys);
        out.lParam = MAKELPARAM(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    } else {
        out.hwnd = target;
        // Client and non-client mouse messages run in the same order a fixed distance apart:
        // WM_LBUTTONDOWN, 0x201, less 0x160 gives WM_NCLBUTTONDOWN, 0xA1. These carry the hit code
        // and screen coordinates.
        out.message = m - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
        out.wParam = static_cast<WPARAM>(hit);
        out.lParam = MAKELPARAM(e.x, e.y);
    }
    return true;
}

// Returns true when msg should go on to the program, false when the event was used up here. It
// expects the msg and hit that CookInput made from the same event.
bool TakeInput(const InputEvent& e, MSG& msg, int hit)
{
    State& s = S();
    if (!IsMouse(e.kind)) {
        // Must be read before SetKey, which sets the very bit it tests.
        bool repeat = e.kind == WM_KEYDOWN && (s.keyState[e.vk & 0xFF] & 0x80);
        SetKey(s.keyState, e.vk, e.kind == WM_KEYDOWN);
        // A lone Alt is one pressed and released with no other key between.
        if (e.kind == WM_KEYDOWN && !repeat)
            s.altAlone = e.vk == VK_MENU;
        return true;
    }
    if (IsButtonDown(e.kind))
        s.altAlone = false;
    if (UINT vk = ButtonVk(e.kind))
        SetKey(s.keyState, vk, IsButtonDown(e.kind));
    if (s.moving) {
        // Moving a window by its caption: the mouse belongs to the move until the release. The
        // point held stays on the screen, so the window can never leave the desktop wholly.
        Window* w = Find(s.moving);
        if (w && e.kind == WM_MOUSEMOVE) {
            // SetWindowPos wants coordinates relative to the parent's client area, so its screen
            // origin is subtracted.
            Box parentClient = ClientOnScreen(Find(w->parent));
            // On a screen 640 wide, a mouse at x 700 counts as 639; if it grabbed the window 30
            // from the left, the window goes to 609 on screen.
            int x = std::clamp(e.x, 0, GetSystemMetrics(SM_CXSCREEN) - 1);
            int y = std::clamp(e.y, 0, GetSystemMetrics(SM_CYSCREEN) - 1);
            SetWindowPos(s.moving, 0, x - s.moveGrab.x - parentClient.left,
                         y - s.moveGrab.y - parentClient.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (!w || e.kind == WM_LBUTTONUP) {
            // Capture is released only if the moved window still has it, since a handler may have
            // given it to another.
            if (s.capture == s.moving)
                s.capture = 0;
            s.moving = 0;
        }
        return false;
    }
    if (s.sizingEdge) {
        Window* w = Find(s.capture);
        if (w && e.kind == WM_MOUSEMOVE)
            SizeByFrame(w, POINT {e.x, e.y});
        if (!w || e.kind == WM_LBUTTONUP) {
            if (w && s.capture == w->handle)
                s.capture = 0;
            s.sizingEdge = 0;
        }
        return false;
    }
    if (s.ncButton) {
        // A caption box held: pressed while the mouse is on it, chosen by the release on it.
        HWND h = s.ncButton;
        Window* w = Find(h);
        // Asks the window again at each event, so the box pops up when the mouse slides off and
        // goes down again when it returns.
        bool on = w && SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(e.x, e.y)) == s.ncButtonHit;
        if (w && on != s.ncButtonDown) {
            s.ncButtonDown = on;
            DrawNonClient(h);
        }
        if (!w || e.kind == WM_LBUTTONUP) {
            int hit = s.ncButtonHit;
            // Cleared before the redraw below, so the box is drawn as released.
            s.ncButton = 0;
            s.ncButtonDown = false;
            if (s.capture == h)
                s.capture = 0;
            if (w) {
                DrawNonClient(h);
                if (on)
                    PostMessage(h, WM_SYSCOMMAND,
                                hit == HTMINBUTTON             ? SC_MINIMIZE
                                    : (w->style & WS_MAXIMIZE) ? SC_RESTORE
                                                               : SC_MAXIMIZE,
                                MAKELPARAM(e.x, e.y));
            }
        }
        return false;
    }
    bool down = IsButtonDown(e.kind);
    if (down) {
        // Recognises a double click in both forms: the client message and its non-client
        // counterpart.
        bool dbl = msg.message == e.kind + 2 || msg.message == e.kind + 2 - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
        // Clicks used up by a move, resize or caption box return earlier and so never start a
        // double click.
        s.lastClickWasDouble = dbl;
        s.lastClickWindow = msg.hwnd;
        s.lastClickButton = e.kind;
        s.lastClickTime = e.time;
        s.lastClickPos = POINT {e.x, e.y};
    }
    HWND target = msg.hwnd;
    if (!s.capture) {
        UINT mouseMsg = msg.message == WM_NULL ? e.kind : msg.message;
        SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(static_cast<WORD>(hit), mouseMsg));
    }
    if (msg.message == WM_NULL)
        return false;
    // A press outside the active top-level window asks the target first. Its answer settles two
    // separate things: whether to activate, and whether the click is then swallowed.
    if (down && !s.capture) {
        Window* w = Find(target);
        Window* top = w ? TopLevelOf(w) : nullptr;
        if (top && top->handle != s.active) {
            LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, top->handle,
                                    MAKELPARAM(static_cast<WORD>(hit), msg.message));
            if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT && Find(top->handle))
                SetActiveWindow(top->handle);
            if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT)
                return false;
        }
    }
    // The target may have been destroyed by its own handlers above.
    return Find(target) != nullptr;
}

// Drops the remembered click, so a later one cannot pair with a window that is gone.
void ForgetWindowInput(HWND hwnd)
{
    State& s = S();
    if (s.lastClickWindow == hwnd)
        s.lastClickWindow = 0;
}

}  // namespace zt::user

using namespace zt::user;

HWND SetCapture(HWND hwnd)
{
    State& s = S();
    HWND old = s.capture;
    Window* w = Find(hwnd);
    // An unknown window leaves the capture where it is; the return value does not show the
    // difference.
    if (!w)
        return old;
    s.capture = hwnd;
    return old;
}

void ReleaseCapture()
{
    S().capture = 0;
}

HWND GetCapture()
{
    State& s = S();
    if (s.capture && !Find(s.capture))
        s.capture = 0;
    return s.capture;
}

HWND SetFocus(HWND hwnd)
{
    State& s = S();
    HWND old = s.focus;
    if (hwnd == old)
        return old;
    if (hwnd) {
        WindowPtr w = Hold(hwnd);
        if (!w || w->destroying)
            return 0;
        // Focusing a window activates its top-level window first.
        Window* top = TopLevelOf(w.get());
        if (top && top->handle != s.active) {
            SetActiveWindow(top->handle);
            if (!Find(hwnd))
                return 0;
            // Activation can run handlers that focus this window already; its messages have then
            // been sent, and going on would repeat them.
            if (s.focus == hwnd)
                return old;
            old = s.focus;
        }
    }
    // Set before WM_KILLFOCUS goes out, so a handler that calls GetFocus sees the new window and
    // one that moves the focus again is noticed below.
    s.focus = hwnd;
    if (old && Find(old))
        SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    if (s.focus != hwnd)
        return old;  // the old window moved the focus on
    if (hwnd && Find(hwnd))
        SendMessage(hwnd, WM_SETFOCUS, old, 0);
    return old;
}

HWND GetFocus()
{
    State& s = S();
    if (s.focus && !Find(s.focus))
        s.focus = 0;
    return s.focus;
}

// Activates the top-level window that holds hwnd and returns the one active before. The old window
// is told first, while s.active still names it, then the new one is raised and told.
HWND SetActiveWindow(HWND hwnd)
{
    State& s = S();
    HWND old = s.active;
    WindowPtr w = Hold(hwnd);
    if (!w || IsDesktop(hwnd))
        return old;
    Window* top = TopLevelOf(w.get());
    if (!top)
        return old;
    hwnd = top->handle;
    if (hwnd == old)
        return old;
    if (Window* o = Find(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
        (void)o;
    }
    if (!Find(hwnd))
        return old;
    s.active = hwnd;
    // A window already in front keeps its place, and then no repaint is needed.
    std::vector<HWND> order = Desktop()->children;
    RaiseTopLevel(Find(hwnd));
    if (order != Desktop()->children && ReallyVisible(Find(hwnd)))
        InvalidateWhole(Find(hwnd));
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    // The WM_NCACTIVATE handler may have activated another window, in which case this one must not
    // hear that it is active.
    if (s.active == hwnd)
        SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, 0));
    return Find(old) ? old : 0;
}

HWND GetActiveWindow()
{
    State& s = S();
    if (s.active && !Find(s.active))
        s.active = 0;
    return s.active;
}

int GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    BYTE b = S().keyState[virtualKey];
    // The 16-bit cast makes a held key negative: 0x8000 reads as -32768, and 0x8001, held and
    // toggled, as -32767.
    return static_cast<std::int16_t>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

// Reflects events as soon as they are queued, ahead of GetKeyState, and leaves out the toggle bit.
int GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    BYTE b = S().asyncKeyState[virtualKey];
    return static_cast<std::int16_t>((b & 0x80) ? 0x8000 : 0);
}

void GetCursorPos(LPPOINT point)
{
    if (point)
        *point = S().cursorPos;
}

void SetCursorPos(int x, int y)
{
    // Moving the cursor is input too: the window under it sees a mouse move.
    InputEvent e;
    e.kind = WM_MOUSEMOVE;
    e.x = x;
    e.y = y;
    QueueInput(e);
}

UINT GetDoubleClickTime()
{
    return static_cast<UINT>(S().doubleClickTime);
}

void SetDoubleClickTime(UINT ms)
{
    // Zero restores the default of 500 ms.
    S().doubleClickTime = ms ? ms : 500;
}
