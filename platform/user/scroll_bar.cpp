// Scroll bars: the bars of windows with WS_HSCROLL/WS_VSCROLL and the SCROLLBAR control, drawn
// and tracked as the original's: arrows and page areas that repeat while held, a square thumb
// dragged with SB_THUMBTRACK, SB_ENDSCROLL at the end of every tracking.
#include <windows.h>

#include <algorithm>
#include <climits>

#include "user/kernel_bridge.h"
#include "user/user_state.h"

namespace zt::user {
namespace {

constexpr DWORD kFirstRepeatMs = 400;  // the press, then a pause, then a steady repeat
constexpr DWORD kRepeatMs = 50;

// One set of names serves both axes: on a horizontal bar LineUp and PageUp are on the left,
// LineDown and PageDown on the right.
enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// One bar laid out along its axis; positions are offsets from the bar's start.
struct Layout {
    bool vertical = true;
    Box box;          // the bar (window coordinates for a window's bars, client for a control)
    int length = 0;   // along the axis
    int arrow = 0;    // the length of each arrow button
    int thumb = 0;    // the thumb's length (0: no thumb)
    int thumbAt = 0;  // where the thumb starts
};

// The result points into the window itself, so it is good only while w lives; Track fetches it
// again before using it for a later mouse message. SB_BOTH and unknown values give null.
ScrollState* StateOf(Window* w, int bar)
{
    switch (bar) {
    case SB_HORZ: return &w->hscroll;
    case SB_VERT: return &w->vscroll;
    case SB_CTL: return &w->ctlScroll;
    default: return nullptr;
    }
}

bool IsScrollControl(const Window* w)
{
    return w && w->cls && w->cls->proc == ScrollBarControlProc;
}

// Scales a position to the thumb's free travel, rounding down. With length 200, arrows and thumb
// of 16, travel is 200 - 32 - 16 = 152, so position 50 in 0..100 starts the thumb at 16 + 76 = 92.
// With no range or no travel it rests against the first arrow, which also avoids dividing by zero.
// The product is taken in long long so that it cannot overflow int.
int ThumbStartFor(const Layout& l, const ScrollState& st, int pos)
{
    int range = st.max - st.min;
    int travel = l.length - 2 * l.arrow - l.thumb;
    if (range <= 0 || travel <= 0)
        return l.arrow;
    long long off = static_cast<long long>(std::clamp(pos, st.min, st.max) - st.min) * travel / range;
    return l.arrow + static_cast<int>(off);
}

// The inverse of ThumbStartFor, rounding to the nearest position by adding half the travel before
// dividing. In the same 200-long bar over 0..100, start 92 gives (76 * 100 + 76) / 152 = 50.
// Starts outside the shaft are clamped, so the result stays within min..max.
int PosForThumbStart(const Layout& l, const ScrollState& st, int start)
{
    int range = st.max - st.min;
    int travel = l.length - 2 * l.arrow - l.thumb;
    if (range <= 0 || travel <= 0)
        return st.min;
    int off = std::clamp(start - l.arrow, 0, travel);
    return st.min + static_cast<int>((static_cast<long long>(off) * range + travel / 2) / travel);
}

Layout MakeLayout(const Box& box, bool vertical, const ScrollState& st)
{
    Layout l;
    l.vertical = vertical;
    l.box = box;
    l.length = vertical ? box.bottom - box.top : box.right - box.left;
    int thick = vertical ? box.right - box.left : box.bottom - box.top;
    // Arrows are square until the bar is too short for two of them, then they share its length: a
    // bar 20 long and 16 thick gets two arrows of 10 and no shaft.
    l.arrow = std::min(thick, l.length / 2);
    int shaft = l.length - 2 * l.arrow;
    bool usable = st.max > st.min && (st.disabled & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH;
    // The thumb is as long as the bar is thick and is left out when it would not fit: at thickness
    // 16, length 48 leaves a shaft of 16 and a thumb, length 47 does not. It must be set before
    // the next line, since ThumbStartFor reads it.
    l.thumb = usable && shaft >= thick ? thick : 0;
    l.thumbAt = ThumbStartFor(l, st, st.pos);
    return l;
}

// Intervals include their start and exclude their end. The arrows are tested first, so they still
// answer when there is no thumb, while the bare shaft then gives None and cannot page.
Part PartAt(const Layout& l, int along)
{
    if (along < 0 || along >= l.length)
        return Part::None;
    if (along < l.arrow)
        return Part::LineUp;
    if (along >= l.length - l.arrow)
        return Part::LineDown;
    if (l.thumb == 0)
        return Part::None;
    if (along < l.thumbAt)
        return Part::PageUp;
    if (along >= l.thumbAt + l.thumb)
        return Part::PageDown;
    return Part::Thumb;
}

// ---- Drawing ------------------------------------------------------------------------------
void Fill(HDC dc, int l, int t, int r, int b, COLORREF c)
{
    // Empty spans draw nothing, so DrawBar can pass a page area of zero length, as when the thumb
    // touches the arrow.
    if (r <= l || b <= t)
        return;
    HBRUSH brush = CreateSolidBrush(c);
    RECT rc;
    SetRect(&rc, l, t, r, b);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// A raised (or pressed) button face inside a black outline that the caller drew.
void Face(HDC dc, int l, int t, int r, int b, bool pressed)
{
    Fill(dc, l, t, r, b, GetSysColor(COLOR_BTNFACE));
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (pressed) {
        Fill(dc, l, t, r, t + 1, shadow);
        Fill(dc, l, t, l + 1, b, shadow);
        return;
    }
    Fill(dc, l, t, r - 1, t + 1, light);
    Fill(dc, l, t, l + 1, b - 1, light);
    // The two-pixel shadows go on after the highlights and overwrite their ends, so the order of
    // these fills decides how the corners look.
    Fill(dc, l, b - 2, r, b, shadow);
    Fill(dc, r - 2, t, r, b, shadow);
    Fill(dc, l + 1, b - 2, l + 2, b - 1, light);  // the inner bevel ends in a step, as drawn then
}

// A solid triangle pointing along `dir` (0 up, 1 down, 2 left, 3 right), centred in the box.
void Arrow(HDC dc, int l, int t, int r, int b, int dir, COLORREF c)
{
    int cx = (l + r) / 2, cy = (t + b) / 2;
    // Size is the number of rows (or columns), whose widths grow 1, 3, 5 and so on from the tip. A
    // 16 by 16 button gives 4 rows, the last one 7 wide; tiny buttons still get 2.
    int size = std::max(2, std::min(r - l, b - t) / 4);
    for (int k = 0; k < size; ++k) {
        switch (dir) {
        case 0: Fill(dc, cx - k, cy - size / 2 + k, cx + k + 1, cy - size / 2 + k + 1, c); break;
        case 1: Fill(dc, cx - k, cy + size / 2 - k, cx + k + 1, cy + size / 2 - k + 1, c); break;
        case 2: Fill(dc, cx - size / 2 + k, cy - k, cx - size / 2 + k + 1, cy + k + 1, c); break;
        default: Fill(dc, cx + size / 2 - k, cy - k, cx + size / 2 - k + 1, cy + k + 1, c); break;
        }
    }
}

// The bar being tracked now (one at a time): which part is held and where a dragged thumb is.
struct Tracking {
    HWND hwnd = 0;
    int bar = -1;
    Part part = Part::None;
    bool pressed = false;
    int thumbAt = -1;  // the dragged thumb's start, -1 when not dragging
};
Tracking g_track;

// Paints the whole bar in layers: a frame-coloured block first, then faces and shaft inset by one
// pixel, so what is left showing forms the outlines. The layout must be in the coordinates of dc.
// The held part and a dragged thumb come from g_track, not from st.
void DrawBar(HDC dc, const Layout& l, const ScrollState& st, HWND hwnd, int bar)
{
    const Box& b = l.box;
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    bool tracking = g_track.hwnd == hwnd && g_track.bar == bar;
    Part held = tracking && g_track.pressed ? g_track.part : Part::None;
    // During a drag the thumb follows the mouse, so a repaint caused by the owner's SetScrollPos
    // does not pull it away.
    int thumbAt = tracking && g_track.thumbAt >= 0 ? g_track.thumbAt : l.thumbAt;
    // Maps an interval along the axis to a box.
    auto span = [&](int from, int to) {
        return l.vertical ? Box {b.left, b.top + from, b.right, b.top + to}
                          : Box {b.left + from, b.top, b.left + to, b.bottom};
    };
    Box all = span(0, l.length);
    Fill(dc, all.left, all.top, all.right, all.bottom, frame);
    bool disabled = st.max <= st.min || (st.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH;
    COLORREF glyph = disabled ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNTEXT);
    for (int end = 0; end < 2; ++end) {
        Box a = end == 0 ? span(0, l.arrow) : span(l.length - l.arrow, l.length);
        bool pressed = held == (end == 0 ? Part::LineUp : Part::LineDown);
        Face(dc, a.left + 1, a.top + 1, a.right - 1, a.bottom - 1, pressed);
        // Matches the direction numbers of Arrow: 0 and 1 for a vertical bar, 2 and 3 for a
        // horizontal one.
        int dir = l.vertical ? end : 2 + end;
        int shift = pressed ? 1 : 0;
        Arrow(dc, a.left + shift, a.top + shift, a.right + shift, a.bottom + shift, dir, glyph);
    }
    // The shaft between the arrows, its outline shared with theirs.
    Box shaft = span(l.arrow, l.length - l.arrow);
    if (l.vertical)
        Fill(dc, shaft.left + 1, shaft.top, shaft.right - 1, shaft.bottom, GetSysColor(COLOR_SCROLLBAR));
    else
        Fill(dc, shaft.left, shaft.top + 1, shaft.right, shaft.bottom - 1, GetSysColor(COLOR_SCROLLBAR));
    if (l.thumb == 0)
        return;
    // A held page area shows inverted, between the thumb and the arrow.
    if (held == Part::PageUp || held == Part::PageDown) {
        Box p = held == Part::PageUp ? span(l.arrow, thumbAt) : span(thumbAt + l.thumb, l.length - l.arrow);
        // The XOR flips the red, green and blue bits and leaves the top byte of the COLORREF
        // alone.
        COLORREF inv = GetSysColor(COLOR_SCROLLBAR) ^ 0xFFFFFF;
        if (l.vertical)
            Fill(dc, p.left + 1, p.top, p.right - 1, p.bottom, inv);
        else
            Fill(dc, p.left, p.top + 1, p.right, p.bottom - 1, inv);
    }
    // The thumb's outline lies one pixel outside it at each end. At the end of its travel that
    // pixel falls on the arrow's own frame line, and the clip keeps it from reaching further into
    // the button.
    Box t = span(thumbAt - 1, thumbAt + l.thumb + 1);
    t = t.Intersect(span(l.arrow - 1, l.length - l.arrow + 1));
    Fill(dc, t.left, t.top, t.right, t.bottom, frame);
    Face(dc, t.left + 1, t.top + 1, t.right - 1, t.bottom - 1, false);
}

// A control's bar fills its client area and starts at zero; a window's bar is placed in window
// coordinates. Redraw picks GetDC or GetWindowDC to match. On false, out is left unchanged.
bool LayoutOf(Window* w, int bar, Layout& out)
{
    ScrollState* st = StateOf(w, bar);
    if (!st)
        return false;
    Box box;
    bool vertical;
    if (bar == SB_CTL) {
        Box c = ClientInWindow(w);
        box = Box {0, 0, c.right - c.left, c.bottom - c.top};
        vertical = (w->style & SBS_VERT) != 0;
    } else {
        if (!ScrollBarBox(w, bar, box))
            return false;
        vertical = bar == SB_VERT;
    }
    out = MakeLayout(box, vertical, *st);
    return true;
}

void Redraw(HWND hwnd, int bar)
{
    Window* w = Find(hwnd);
    if (!w || !ReallyVisible(w))
        return;
    Layout l;
    if (!LayoutOf(w, bar, l))
        return;
    HDC dc = bar == SB_CTL ? GetDC(hwnd) : GetWindowDC(hwnd);
    if (!dc)
        return;
    DrawBar(dc, l, *StateOf(w, bar), hwnd, bar);
    ReleaseDC(hwnd, dc);
}

// ---- Tracking -----------------------------------------------------------------------------
UINT CodeOf(Part p)
{
    switch (p) {
    case Part::LineUp: return SB_LINEUP;
    case Part::LineDown: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

// Waits for input while a bar is held; false when nothing can ever come (headless, no script).
bool WaitWhileHeld(DWORD repeatDue)
{
    State& s = S();
    if (AnythingPending())
        return true;
    if (s.idleHook) {
        DWORD before = Tick();
        s.idleHook(s.idleContext);
        // The signed difference keeps the comparison right when the tick counter wraps: a tick of
        // 5 against a due time of 0xFFFFFFF0 gives 21, which counts as due.
        if (AnythingPending() || Tick() != before || static_cast<std::int32_t>(Tick() - repeatDue) >= 0)
            return true;
    }
    if (s.hooks.pullEvents) {
        s.hooks.pullEvents(true, 10);
        return true;
    }
    return false;
}

// Runs a message loop of its own from the press to the release and returns only then. Other
// windows' messages are still dispatched, and sends run the owner's code, so the window may change
// or vanish at those points; w, st and l are therefore looked up again before use. The early
// returns all come before g_track is set, and every way out of the loop passes through the cleanup
// at the end.
void Track(HWND hwnd, int bar, POINT screen)
{
    Window* w = Find(hwnd);
    Layout l;
    if (!w || g_track.hwnd || !LayoutOf(w, bar, l))
        return;
    ScrollState* st = StateOf(w, bar);
    if (st->max <= st->min || (st->disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH)
        return;
    Box origin = bar == SB_CTL ? ClientOnScreen(w) : WindowOnScreen(w);
    // This and the next lambda read l by reference, so they follow each new layout made in the
    // loop.
    auto along = [&](POINT p) {
        return l.vertical ? p.y - origin.top - l.box.top : p.x - origin.left - l.box.left;
    };
    auto across = [&](POINT p) {
        int v = l.vertical ? p.x - origin.left - l.box.left : p.y - origin.top - l.box.top;
        int thick = l.vertical ? l.box.right - l.box.left : l.box.bottom - l.box.top;
        // For a bar 16 thick this accepts offsets from -32 to 47, that is two thicknesses to
        // either side.
        return v >= -thick * 2 && v < thick * 3;  // a thumb drag stays while the mouse is near the bar
    };
    Part part = PartAt(l, along(screen));
    if (part == Part::None)
        return;
    // ESB_DISABLE_LTUP blocks the up or left arrow and its page area, ESB_DISABLE_RTDN the other
    // two. The thumb is blocked only when both are set, by the check above.
    bool ltup = part == Part::LineUp || part == Part::PageUp;
    if ((ltup && (st->disabled & ESB_DISABLE_LTUP)) ||
        (!ltup && part != Part::Thumb && (st->disabled & ESB_DISABLE_RTDN)))
        return;
    // A control reports to its parent and names itself in the high word of lParam; a window's own
    // bar reports to the window with zero there.
    HWND notify = bar == SB_CTL ? w->parent : hwnd;
    HWND control = bar == SB_CTL ? hwnd : 0;
    UINT message = l.vertical ? WM_VSCROLL : WM_HSCROLL;
    auto send = [&](UINT code, int pos) {
        if (IsWindow(notify))
            SendMessage(notify, message, static_cast<WPARAM>(code),
                        MAKELONG(static_cast<WORD>(pos), static_cast<WORD>(control)));
    };
    g_track = Tracking {hwnd, bar, part, true, -1};
    // The distance from the thumb's start to the mouse, held constant through the drag so the
    // thumb does not jump: pressed at 97 with the thumb at 92 it is 5, and moving the mouse to 120
    // puts the start at 115.
    int grab = along(screen) - l.thumbAt;
    int trackPos = st->pos;
    if (part == Part::Thumb)
        g_track.thumbAt = l.thumbAt;
    Redraw(hwnd, bar);
    HWND oldCapture = GetCapture();
    SetCapture(hwnd);
    DWORD repeatDue = Tick() + kFirstRepeatMs;
    // The first step is sent on the press itself; later ones wait for repeatDue. A thumb sends
    // nothing until its position changes.
    if (part != Part::Thumb)
        send(CodeOf(part), 0);
    POINT mouse = screen;
    bool released = false;
    while (!released && IsWindow(hwnd)) {
        MSG msg;
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Posted again so that the message loop outside this one also sees the quit.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
                mouse = POINT {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                // Client mouse messages carry coordinates of the window they name, so they are
                // converted to screen coordinates; the non-client ones below already use the
                // screen.
                if (msg.hwnd)
                    ClientToScreen(msg.hwnd, &mouse);
                released = msg.message == WM_LBUTTONUP;
            } else if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK) {
                mouse = POINT {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                released = msg.message == WM_NCLBUTTONUP;
            } else if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
                continue;  // the keyboard waits while the mouse holds a bar
            } else {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
                continue;
            }
            if (!(w = Find(hwnd)) || !LayoutOf(w, bar, l))
                break;
            st = StateOf(w, bar);
            if (part == Part::Thumb) {
                // The clamp needs its lower bound not above its upper one. MakeLayout ensures
                // this, since a thumb is given only when the shaft can hold it.
                int at = std::clamp(along(mouse) - grab, l.arrow, l.length - l.arrow - l.thumb);
                if (!across(mouse))
                    at = l.thumbAt;  // dragged away: the thumb goes back until the mouse returns
                // A thumb that has snapped back also yields a position here, so the owner gets an
                // SB_THUMBTRACK for the return.
                int pos = PosForThumbStart(l, *st, at);
                if (at != g_track.thumbAt) {
                    g_track.thumbAt = at;
                    Redraw(hwnd, bar);
                }
                // A new position in the release message is not tracked, so SB_THUMBPOSITION below
                // carries the last position sent, or the starting one if none was.
                if (pos != trackPos && !released) {
                    trackPos = pos;
                    send(SB_THUMBTRACK, pos);
                }
            } else {
                // Sliding off the held part lifts it and stops the repeat; sliding back presses it
                // again without a new first pause.
                bool over = PartAt(l, along(mouse)) == part && across(mouse);
                if (over != g_track.pressed) {
                    g_track.pressed = over;
                    Redraw(hwnd, bar);
                }
            }
            continue;
        }
        // With the button up but input still queued, the loop goes on, so a waiting release is
        // handled as a message.
        if (!(S().asyncKeyState[VK_LBUTTON] & 0x80) && S().input.empty())
            break;  // the release happened where nobody saw it
        if (part != Part::Thumb && g_track.pressed && static_cast<std::int32_t>(Tick() - repeatDue) >= 0) {
            // A page area repeats only until the thumb reaches the mouse.
            if ((w = Find(hwnd)) && LayoutOf(w, bar, l) && PartAt(l, along(mouse)) == part) {
                send(CodeOf(part), 0);
                Redraw(hwnd, bar);
            }
            // Counted from now rather than from the last due time, so a slow owner does not cause
            // a burst of repeats. It moves on even when nothing was sent.
            repeatDue = Tick() + kRepeatMs;
            continue;
        }
        if (!WaitWhileHeld(repeatDue))
            break;
    }
    if (part == Part::Thumb)
        send(SB_THUMBPOSITION, trackPos);
    // Sent after SB_THUMBPOSITION, and both go out before g_track is cleared, so redraws made by
    // the owner in response still use the dragged thumb. The Redraw at the end then shows the bar
    // at its stored position.
    send(SB_ENDSCROLL, 0);
    g_track = Tracking {};
    // Capture is released only if this window still holds it, and the earlier holder gets it back
    // if it still exists.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (oldCapture && IsWindow(oldCapture))
        SetCapture(oldCapture);
    Redraw(hwnd, bar);
}

// Sends the step and then SB_ENDSCROLL, but leaves the position alone: moving the thumb is up to
// the parent. Arrow keys of either axis work on both kinds of bar. The parent is copied first
// because the first send may destroy the control.
void ControlKey(HWND hwnd, UINT vk)
{
    Window* w = Find(hwnd);
    if (!w)
        return;
    UINT code;
    switch (vk) {
    case VK_UP:
    case VK_LEFT: code = SB_LINEUP; break;
    case VK_DOWN:
    case VK_RIGHT: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return;
    }
    UINT message = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    HWND parent = w->parent;
    SendMessage(parent, message, static_cast<WPARAM>(code), MAKELONG(0, hwnd));
    SendMessage(parent, message, SB_ENDSCROLL, MAKELONG(0, hwnd));
}

// The bar a call names: SB_CTL only for a SCROLLBAR control, SB_HORZ/SB_VERT for any window.
ScrollState* Named(HWND hwnd, int bar, Window** window)
{
    Window* w = Find(hwnd);
    if (!w || (bar == SB_CTL && !IsScrollControl(w)))
        return nullptr;
    *window = w;
    return StateOf(w, bar);
}

void SetShown(Window* w, int bar, bool show)
{
    DWORD bits = 0;
    if (bar == SB_HORZ || bar == SB_BOTH)
        bits |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH)
        bits |= WS_VSCROLL;
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    // Without this return each SetScrollRange call would lay out the window again, even when the
    // bar stays as it was.
    if (style == w->style)
        return;
    HWND h = w->handle;
    w->style = style;
    // The client area changes size: the window is laid out and drawn again.
    SetWindowPos(h, 0, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // The window's code may have run during SetWindowPos, so the window is looked up again.
    // SWP_NOSIZE keeps the outer size, so the new client size is announced here.
    if (Window* again = Find(h)) {
        Box c = ClientInWindow(again);
        SendMessage(h, WM_SIZE, (again->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(c.right - c.left, c.bottom - c.top));
        InvalidateWhole(again);
    }
}

void Changed(HWND hwnd, int bar, BOOL redraw)
{
    if (redraw)
        Redraw(hwnd, bar);
}

}  // namespace

// Places the bar just outside the client area and lets it overlap neighbouring frames by one
// pixel, so adjoining outlines share a line. For a client area {4,40,300,200} under a caption,
// with SM_CXVSCROLL at 17 and a horizontal bar present, the vertical bar is {300,39,317,201}.
// SB_CTL, a missing style bit and a minimized window give false.
bool ScrollBarBox(const Window* w, int bar, Box& out)
{
    DWORD need = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : 0;
    if (!need || !(w->style & need) || (w->style & WS_MINIMIZE))
        return false;
    int l, t, r, b;
    NcInsets(w->style, w->exStyle, w->menu != 0 && !(w->style & WS_CHILD), l, t, r, b);
    Box c = ClientInWindow(w);
    if (bar == SB_VERT) {
        out = Box {c.right, c.top - (t > 0 ? 1 : 0), c.right + GetSystemMetrics(SM_CXVSCROLL),
                   c.bottom + ((w->style & WS_HSCROLL) || b > 0 ? 1 : 0)};
    } else {
        out = Box {c.left - (l > 0 ? 1 : 0), c.bottom, c.right + ((w->style & WS_VSCROLL) || r > 0 ? 1 : 0),
                   c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    }
    return !out.Empty();
}

void DrawWindowScrollBars(Window* w, HDC dc)
{
    Box v, h;
    bool hv = ScrollBarBox(w, SB_VERT, v), hh = ScrollBarBox(w, SB_HORZ, h);
    if (hv)
        DrawBar(dc, MakeLayout(v, true, w->vscroll), w->vscroll, w->handle, SB_VERT);
    if (hh)
        DrawBar(dc, MakeLayout(h, false, w->hscroll), w->hscroll, w->handle, SB_HORZ);
    // The square where two bars meet belongs to neither; it is filled just inside their shared
    // lines.
    if (hv && hh)
        Fill(dc, v.left + 1, h.top + 1, v.right - 1, h.bottom - 1, GetSysColor(COLOR_BTNFACE));
}

// Takes screen coordinates and returns when the hold ends. A hit other than HTVSCROLL is taken as
// the horizontal bar.
void TrackWindowScrollBar(HWND hwnd, int hit, POINT screen)
{
    Track(hwnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ, screen);
}

LRESULT CALLBACK ScrollBarControlProc(HWND hwnd, UINT m, WPARAM wParam, LPARAM lParam)
{
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (Window* w = Find(hwnd)) {
            Layout l;
            if (dc && LayoutOf(w, SB_CTL, l))
                DrawBar(dc, l, w->ctlScroll, hwnd, SB_CTL);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    // DrawBar covers the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    // The second press of a double click counts as an ordinary press, so quick clicking loses no
    // steps.
    case WM_LBUTTONDBLCLK: {
        POINT p {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        Track(hwnd, SB_CTL, p);
        return 0;
    }
    case WM_KEYDOWN: ControlKey(hwnd, static_cast<UINT>(wParam)); return 0;
    // Asks the dialog manager to leave the arrow keys to the control, where ControlKey handles
    // them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    default: return DefWindowProc(hwnd, m, wParam, lParam);
    }
}

}  // namespace zt::user

using namespace zt::user;

// Returns the previous position; 0 can also mean that no such bar was found. The new one is
// clamped, so 150 in a range of 0..100 is stored as 100. No scroll message is sent.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    Window* w;
    ScrollState* st = Named(hwnd, bar, &w);
    if (!st)
        return 0;
    int old = st->pos;
    st->pos = std::clamp(pos, st->min, std::max(st->min, st->max));
    Changed(hwnd, bar, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    Window* w;
    ScrollState* st = Named(hwnd, bar, &w);
    return st ? st->pos : 0;
}

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    Window* w;
    ScrollState* st = Named(hwnd, bar, &w);
    if (!st)
        return;
    // Ranges are 16-bit on the original; larger ones are held to that.
    st->min = std::clamp(minPos, -32768, 32767);
    st->max = std::clamp(maxPos, -32768, 32767);
    if (st->max < st->min)
        std::swap(st->min, st->max);
    st->pos = std::clamp(st->pos, st->min, st->max);
    if (bar != SB_CTL) {
        // An empty range such as 0, 0 hides a window's bar, and a real one shows it. A control
        // stays visible and is drawn disabled instead. Hiding or showing runs window code, hence
        // the check that the window still exists.
        SetShown(w, bar, st->max > st->min);
        if (!Find(hwnd))
            return;
    }
    Changed(hwnd, bar, redraw);
}

void GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos)
{
    Window* w;
    ScrollState* st = Named(hwnd, bar, &w);
    if (minPos)
        *minPos = st ? st->min : 0;
    if (maxPos)
        *maxPos = st ? st->max : 0;
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    Window* w = Find(hwnd);
    if (!w)
        return;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOWNOACTIVATE : SW_HIDE);
        return;
    }
    SetShown(w, bar, show != 0);
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows)
{
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    bool changed = false;
    // SB_BOTH covers the two window bars but not a control. The result is TRUE if at least one
    // bar's state was set.
    for (int b : {SB_HORZ, SB_VERT, SB_CTL}) {
        if (!(bar == b || (bar == SB_BOTH && b != SB_CTL)))
            continue;
        ScrollState* st = Named(hwnd, b, &w);
        if (!st || st->disabled == arrows)
            continue;
        st->disabled = arrows & ESB_DISABLE_BOTH;
        changed = true;
        Redraw(hwnd, b);
    }
    return changed ? TRUE : FALSE;
}

void ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scroll, LPCRECT clip)
{
    Window* w = Find(hwnd);
    if (!w || (dx == 0 && dy == 0))
        return;
    // What was on the screen is painted again in its new place: the area is invalidated whole
    // rather than copied, which shows the same on a framebuffer composed per window.
    if (!scroll) {
        // The list is copied and each child looked up again because SetWindowPos can run code that
        // changes the children. They move only when no scroll rectangle is given; clip limits the
        // repaint, not the moves.
        std::vector<HWND> kids = w->children;
        for (HWND c : kids)
            if (Window* k = Find(c))
                SetWindowPos(c, 0, k->rect.left + dx, k->rect.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT area;
    if (scroll)
        area = *scroll;
    else
        GetClientRect(hwnd, &area);
    if (clip)
        IntersectRect(&area, &area, clip);
    InvalidateRect(hwnd, &area, TRUE);
}
