// Input: raw events to messages, capture, focus, activation, key state and the cursor position.
#include <cstdlib>

#include "user/user_state.h"

namespace zt::user {

namespace {

bool IsMouse(UINT kind)
{
    return kind >= WM_MOUSEFIRST && kind <= WM_MOUSELAST;
}

bool IsButtonDown(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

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

LPARAM KeyData(UINT vk, bool up, bool alt)
{
    std::uint32_t data = 1;  // repeat count
    data |= (vk & 0xFF) << 16;
    if (alt)
        data |= 1u << 29;
    if (up)
        data |= (1u << 30) | (1u << 31);
    return static_cast<LPARAM>(static_cast<std::int32_t>(data));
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
        e.alt = (s.asyncKeyState[VK_MENU] & 0x80) != 0 && !(s.asyncKeyState[VK_CONTROL] & 0x80);
    }
    if (s.input.size() < 100000)
        s.input.push_back(e);
}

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
        bool sys = e.alt || e.vk == VK_MENU || e.vk == VK_F10 || !s.focus;
        UINT m = e.kind == WM_KEYDOWN ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        out = MSG {target, m,          static_cast<WPARAM>(e.vk), KeyData(e.vk, e.kind == WM_KEYUP, e.alt),
                   e.time, s.cursorPos};
        return true;
    }
    HWND target;
    if (Find(s.capture)) {
        target = s.capture;
        hit = HTCLIENT;
    } else {
        target = HitTest(POINT {e.x, e.y});
        for (int depth = 0; depth < 64; ++depth) {
            Window* w = Find(target);
            if (!w || IsDesktop(target))
                return false;
            if (w->style & WS_DISABLED)
                return false;  // a disabled window takes no mouse input
            hit = static_cast<int>(
                static_cast<std::int16_t>(SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(e.x, e.y))));
            if (hit != HTTRANSPARENT)
                break;
            w = Find(target);
            if (!w || !(w->style & WS_CHILD))
                return false;
            target = w->parent;
        }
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
        bool dblclks = hit != HTCLIENT || (w->cls->style & CS_DBLCLKS);
        int dx = std::abs(e.x - s.lastClickPos.x), dy = std::abs(e.y - s.lastClickPos.y);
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
        out.message = m - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
        out.wParam = static_cast<WPARAM>(hit);
        out.lParam = MAKELPARAM(e.x, e.y);
    }
    return true;
}

bool TakeInput(const InputEvent& e, MSG& msg, int hit)
{
    State& s = S();
    if (!IsMouse(e.kind)) {
        SetKey(s.keyState, e.vk, e.kind == WM_KEYDOWN);
        return true;
    }
    if (UINT vk = ButtonVk(e.kind))
        SetKey(s.keyState, vk, IsButtonDown(e.kind));
    if (s.moving) {
        // Moving a window by its caption: the mouse belongs to the move until the release.
        Window* w = Find(s.moving);
        if (w && e.kind == WM_MOUSEMOVE) {
            Box parentClient = ClientOnScreen(Find(w->parent));
            SetWindowPos(s.moving, 0, e.x - s.moveGrab.x - parentClient.left,
                         e.y - s.moveGrab.y - parentClient.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (!w || e.kind == WM_LBUTTONUP) {
            if (s.capture == s.moving)
                s.capture = 0;
            s.moving = 0;
        }
        return false;
    }
    bool down = IsButtonDown(e.kind);
    if (down) {
        bool dbl = msg.message == e.kind + 2 || msg.message == e.kind + 2 - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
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
    return Find(target) != nullptr;
}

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
            if (s.focus == hwnd)
                return old;
            old = s.focus;
        }
    }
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
    std::vector<HWND> order = Desktop()->children;
    RaiseTopLevel(Find(hwnd));
    if (order != Desktop()->children && ReallyVisible(Find(hwnd)))
        InvalidateWhole(Find(hwnd));
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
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
    return static_cast<std::int16_t>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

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
    S().doubleClickTime = ms ? ms : 500;
}
