// Window positions and sizes, coordinate mapping and hit-testing.
#include <algorithm>

#include "user/user_state.h"

using namespace zt::user;

namespace {

// Converts between window, client and screen coordinates, moves, resizes and restacks windows, and
// finds the window under a point. Boxes come from WindowOnScreen, ClientOnScreen and
// ClientInWindow, and shrink to 16-bit RECT fields only when handed to a caller. MoveWindow and
// BringWindowToTop are both forms of SetWindowPos, which lets the window edit the request, stores
// the result, marks areas for repainting and then notifies. Every box test includes the left and
// top edges but not the right and bottom, so windows that merely touch never share a point.
RECT ToRect(const Box& b)
{
    return RECT {static_cast<std::int16_t>(b.left), static_cast<std::int16_t>(b.top),
                 static_cast<std::int16_t>(b.right), static_cast<std::int16_t>(b.bottom)};
}

POINT ClientOrigin(const Window* w)
{
    Box c = ClientOnScreen(w);
    return POINT {c.left, c.top};
}

}  // namespace

void GetWindowRect(HWND hwnd, LPRECT rect)
{
    if (!rect)
        return;
    Window* w = Find(hwnd);
    *rect = w ? ToRect(WindowOnScreen(w)) : RECT {0, 0, 0, 0};
}

void GetClientRect(HWND hwnd, LPRECT rect)
{
    if (!rect)
        return;
    Window* w = Find(hwnd);
    if (!w) {
        *rect = RECT {0, 0, 0, 0};
        return;
    }
    // The result is moved to the origin: a client area from (4, 23) to (204, 123) in its window
    // gives {0, 0, 200, 100}.
    Box c = ClientInWindow(w);
    *rect = ToRect(Box {0, 0, c.right - c.left, c.bottom - c.top});
}

void ClientToScreen(HWND hwnd, LPPOINT point)
{
    Window* w = Find(hwnd);
    // An unknown window leaves the point as it was, and the caller gets no sign of it.
    if (!w || !point)
        return;
    POINT o = ClientOrigin(w);
    point->x += o.x;
    point->y += o.y;
}

void ScreenToClient(HWND hwnd, LPPOINT point)
{
    Window* w = Find(hwnd);
    if (!w || !point)
        return;
    POINT o = ClientOrigin(w);
    point->x -= o.x;
    point->y -= o.y;
}

void MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    if (!points)
        return;
    // A handle that finds no window keeps the origin (0, 0), so its side counts as screen
    // coordinates. With origins (100, 50) and (30, 20), the point (5, 5) becomes (75, 35).
    POINT a {0, 0}, b {0, 0};
    if (Window* f = Find(from))
        a = ClientOrigin(f);
    if (Window* t = Find(to))
        b = ClientOrigin(t);
    for (UINT i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
}

void AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return;
    int l, t, r, b;
    // The insets push each side outwards: with a left inset of 4, a client left of 0 becomes a
    // window left of -4.
    NcInsets(style, exStyle, menu != 0, l, t, r, b);
    rect->left = static_cast<std::int16_t>(rect->left - l);
    rect->top = static_cast<std::int16_t>(rect->top - t);
    rect->right = static_cast<std::int16_t>(rect->right + r);
    rect->bottom = static_cast<std::int16_t>(rect->bottom + b);
}

void AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, 0, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // The window is held, not just found, because the messages below can destroy it; Find(hwnd)
    // then tells whether the handle still lives.
    WindowPtr w = Hold(hwnd);
    if (!w || IsDesktop(hwnd))
        return FALSE;
    WINDOWPOS pos {hwnd, insertAfter, x, y, cx, cy, flags};
    // Filled in from the current rectangle so that the window's handler sees real values, not the
    // ignored arguments.
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!Find(hwnd))
        return FALSE;
    // The handler may have rewritten pos, so everything from here on follows pos and not the
    // arguments.
    flags = pos.flags;
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);

    bool wasShown = ReallyVisible(w.get());
    // Taken before the rectangle changes, since the area left behind must be repainted afterwards.
    Box before = WindowOnScreen(w.get());
    Box oldRect = w->rect;
    w->rect = Box {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    bool moved = oldRect.left != w->rect.left || oldRect.top != w->rect.top;
    bool sized = (oldRect.right - oldRect.left) != pos.cx || (oldRect.bottom - oldRect.top) != pos.cy;
    bool zChanged = false;
    if (!(flags & SWP_NOZORDER)) {
        Window* p = Find(w->parent);
        // A copy of the sibling order, compared afterwards so that a restack that changes nothing
        // causes no repaint.
        std::vector<HWND> before = p ? p->children : std::vector<HWND> {};
        if (IsTopLevel(w.get()) && (pos.hwndInsertAfter == HWND_TOP || pos.hwndInsertAfter == HWND_TOPMOST))
            RaiseTopLevel(w.get());
        else
            MoveToZ(w.get(), pos.hwndInsertAfter);
        zChanged = p && before != p->children;
    }
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    bool nowShown = ReallyVisible(w.get());
    if (!(flags & SWP_NOREDRAW)) {
        // Repaints what the window used to cover, once it has moved, resized or gone from view.
        if (wasShown && (moved || sized || !nowShown))
            InvalidateBelow(w.get(), before);
        if (nowShown && (moved || sized || zChanged || !wasShown || (flags & SWP_FRAMECHANGED)))
            InvalidateWhole(w.get());
    } else if (flags & SWP_FRAMECHANGED) {
        w->ncPending = true;
    }
    if (wasShown && !nowShown)
        FocusAwayFrom(w.get());
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // The change has already been made, so this still reports success when the handler destroyed
    // the window.
    if (!Find(hwnd))
        return TRUE;
    if (!(flags & SWP_NOACTIVATE) && nowShown && IsTopLevel(w.get()) && !(w->style & WS_DISABLED))
        SetActiveWindow(hwnd);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd)
{
    // SWP_NOACTIVATE is left out, so a visible, enabled top-level window is activated too.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace zt::user {

HWND HitTest(POINT pt)
{
    Window* d = Desktop();
    Window* found = nullptr;
    // The first match wins, so the list must run from front to back.
    for (HWND h : d->children) {
        Window* t = Find(h);
        if (!t || !(t->style & WS_VISIBLE))
            continue;
        Box r = WindowOnScreen(t);
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) {
            found = t;
            break;
        }
    }
    if (!found)
        return d->handle;
    // Descend through the children under the point, skipping hidden and disabled ones.
    for (;;) {
        // Children are searched only inside the client area; a point on the frame or caption
        // belongs to the window itself.
        Box c = ClientOnScreen(found);
        if (!(pt.x >= c.left && pt.x < c.right && pt.y >= c.top && pt.y < c.bottom))
            break;
        Window* next = nullptr;
        for (HWND h : found->children) {
            Window* k = Find(h);
            if (!k || !(k->style & WS_VISIBLE) || (k->style & WS_DISABLED))
                continue;
            Box r = WindowOnScreen(k);
            if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) {
                next = k;
                break;
            }
        }
        if (!next)
            break;
        found = next;
    }
    return found->handle;
}

}  // namespace zt::user

HWND WindowFromPoint(POINT point)
{
    HWND h = HitTest(point);
    return IsDesktop(h) ? 0 : h;
}

// Looks at direct children only and, unlike HitTest, also returns hidden or disabled ones. A point
// outside the client area gives 0, one on no child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint)
{
    Window* p = Find(parent);
    if (!p)
        return 0;
    Box c = ClientInWindow(p);
    if (clientPoint.x < 0 || clientPoint.y < 0 || clientPoint.x >= c.right - c.left ||
        clientPoint.y >= c.bottom - c.top)
        return 0;
    for (HWND h : p->children) {
        Window* k = Find(h);
        if (!k)
            continue;
        // A child's rect is already relative to the parent's client area, as clientPoint is, so no
        // mapping is needed.
        const Box& r = k->rect;
        if (clientPoint.x >= r.left && clientPoint.x < r.right && clientPoint.y >= r.top &&
            clientPoint.y < r.bottom)
            return h;
    }
    return parent;
}
