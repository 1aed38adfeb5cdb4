/*
 * Holds the single state record and answers the questions about windows that the rest of the
 * window system builds on. Handles are resolved through one map, and the desktop is made on first
 * request as the root of the tree. A window's rectangle is stored in its parent's client
 * coordinates, so screen positions and visibility come from walking up the parents, with NcInsets
 * supplying the frame sizes at each level.
 */
#include "user/user_state.h"

#include "gdi/screen_dc.h"
#include "zt/kernel_ext.h"

namespace zt::user {

State& S()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static State state;
    return state;
}

Hooks& GetHooks()
{
    return S().hooks;
}

// Reading the clock for the queue must not move a virtual clock on.
DWORD Now()
{
    return ZtPeekTickCount();
}

Window* Find(HWND hwnd)
{
    if (hwnd == 0)
        return nullptr;
    auto& ws = S().windows;
    auto it = ws.find(hwnd);
    if (it == ws.end() || !it->second->alive)
        return nullptr;
    // The raw pointer may dangle once a message handler destroys the window; code that sends
    // messages should use Hold or look the handle up again.
    return it->second.get();
}

WindowPtr Hold(HWND hwnd)
{
    if (hwnd == 0)
        return nullptr;
    auto& ws = S().windows;
    auto it = ws.find(hwnd);
    if (it == ws.end() || !it->second->alive)
        return nullptr;
    // Sharing ownership keeps the record readable after FreeTree takes it out of the map; its
    // alive flag is then false.
    return it->second;
}

static void ScreenSize(int& w, int& h)
{
    auto& fb = zt::gdi::Screen();
    w = fb.width;
    h = fb.height;
}

Window* Desktop()
{
    State& s = S();
    if (s.desktop == 0) {
        // Must come before FindClass, whose result is used unchecked.
        EnsureSystemClasses();
        auto w = std::make_shared<Window>();
        w->handle = s.nextHandle++;
        w->cls = FindClass("#32769", 0);
        w->cls->windows++;
        w->proc = w->cls->proc;
        w->style = WS_VISIBLE | WS_CLIPCHILDREN;
        w->erasePending = true;
        s.desktop = w->handle;
        s.windows[w->handle] = w;
        int sw, sh;
        ScreenSize(sw, sh);
        w->rect = Box {0, 0, sw, sh};
        w->update.Add(w->rect);
    }
    Window* d = s.windows[s.desktop].get();
    int sw, sh;
    ScreenSize(sw, sh);
    // A changed screen size is noticed here, on the next call, and repaints the whole desktop.
    if (d->rect.right != sw || d->rect.bottom != sh) {
        d->rect = Box {0, 0, sw, sh};
        d->update.Add(d->rect);
        d->erasePending = true;
    }
    return d;
}

bool IsDesktop(HWND hwnd)
{
    return hwnd != 0 && hwnd == S().desktop;
}

bool IsTopLevel(const Window* w)
{
    return w && w->parent == S().desktop && !IsDesktop(w->handle);
}

Window* TopLevelOf(Window* w)
{
    // Follows parents, not owners. The desktop itself, or a chain that breaks, gives null.
    while (w && !IsTopLevel(w)) {
        if (IsDesktop(w->handle))
            return nullptr;
        w = Find(w->parent);
    }
    return w;
}

int CaptionHeight()
{
    return GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
}

void NcInsets(DWORD style, DWORD exStyle, bool menu, int& left, int& top, int& right, int& bottom)
{
    int f = 0;
    // WS_CAPTION contains both WS_BORDER and WS_DLGFRAME, so a captioned window does not get the
    // dialog frame from its style alone. A captioned WS_THICKFRAME window with a menu has top = 4
    // + 19 + 18 = 41.
    if ((exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER)))
        f = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_THICKFRAME)
        f = GetSystemMetrics(SM_CXFRAME);
    else if (style & WS_BORDER)
        f = GetSystemMetrics(SM_CXBORDER);
    left = right = bottom = top = f;
    if ((style & WS_CAPTION) == WS_CAPTION)
        top += CaptionHeight();
    if (menu)
        top += GetSystemMetrics(SM_CYMENU);
}

Box ClientInWindow(const Window* w)
{
    if (IsDesktop(w->handle))
        return Box {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    if (w->style & WS_MINIMIZE)
        return Box {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};  // an icon
    int l, t, r, b;
    // For a child window the creation menu argument is a control id, so no bar is reserved.
    bool menu = w->menu != 0 && !(w->style & WS_CHILD);
    NcInsets(w->style, w->exStyle, menu, l, t, r, b);
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    Box c {l, t, width - r, height - b};
    if (!(w->style & WS_MINIMIZE)) {
        // The scroll bars share their outer line with the frame's inner one.
        if (w->style & WS_VSCROLL)
            c.right -= GetSystemMetrics(SM_CXVSCROLL) - (r > 0 ? 1 : 0);
        if (w->style & WS_HSCROLL)
            c.bottom -= GetSystemMetrics(SM_CYHSCROLL) - (b > 0 ? 1 : 0);
    }
    // In a window smaller than its frame the client area collapses to zero size instead of
    // inverting.
    if (c.right < c.left)
        c.right = c.left;
    if (c.bottom < c.top)
        c.bottom = c.top;
    return c;
}

Box WindowOnScreen(const Window* w)
{
    Box r = w->rect;
    const Window* p = Find(w->parent);
    // Each ancestor adds its corner and its client inset: a child at 10 in a top-level window at
    // 100 with a frame of 4 lands at 114.
    while (p && !IsDesktop(p->handle)) {
        Box c = ClientInWindow(p);
        r = r.Offset(p->rect.left + c.left, p->rect.top + c.top);
        p = Find(p->parent);
    }
    return r;
}

Box ClientOnScreen(const Window* w)
{
    Box wr = WindowOnScreen(w);
    Box c = ClientInWindow(w);
    return c.Offset(wr.left, wr.top);
}

bool ReallyVisible(const Window* w)
{
    while (w) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (IsDesktop(w->handle))
            return true;
        w = Find(w->parent);
    }
    return false;
}

}  // namespace zt::user
