// Windows: creation and destruction, the window tree and z-order, styles, extra bytes,
// properties and text.
#include <algorithm>
#include <cstring>

#include "user/strings.h"
#include "user/user_state.h"

namespace zt::user {

namespace {

HWND NewHandle()
{
    State& s = S();
    // Handles are not reused until the counter wraps, so a stale handle is refused.
    for (int tries = 0; tries < 0x10000; ++tries) {
        HWND h = s.nextHandle++;
        // After a wrap, counting resumes at 0x0100, so no window gets a value that MoveToZ reads
        // as HWND_TOP or HWND_BOTTOM.
        if (s.nextHandle < 0x0100)
            s.nextHandle = 0x0100;
        if (h >= 0x0100 && s.windows.find(h) == s.windows.end())
            return h;
    }
    // Every handle is taken; CreateWindowEx then fails.
    return 0;
}

void Unlink(Window* w)
{
    if (Window* p = Find(w->parent)) {
        auto& c = p->children;
        // Removes just the parent's entry for w. The parent field of w stays, so a caller that
        // moves the window must set it.
        c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
    }
}

// Climbs from h towards the desktop. A window counts as part of its own subtree, which SetParent
// relies on to refuse a window as its own parent.
bool InSubtree(HWND root, HWND h)
{
    for (Window* w = Find(h); w; w = Find(w->parent)) {
        if (w->handle == root)
            return true;
        if (IsDesktop(w->handle))
            break;
    }
    return false;
}

// First pass of destruction: WM_DESTROY goes to a parent before its children, while their records
// are still in place for the handlers to use.
void SendDestroy(HWND hwnd)
{
    WindowPtr w = Hold(hwnd);
    if (!w)
        return;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Copied after the message, so children that the handler destroyed are already gone and later
    // changes do not disturb the loop.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) {
        // Marked first, so a DestroyWindow call on the child from inside its own handler is
        // refused.
        if (Window* kw = Find(k))
            kw->destroying = true;
        SendDestroy(k);
    }
}

// Second pass: children are freed before their parent, and WM_NCDESTROY is sent while the handle
// still resolves.
void FreeTree(HWND hwnd)
{
    WindowPtr w = Hold(hwnd);
    if (!w)
        return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        FreeTree(k);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // Clean-up comes after the message, so a timer or capture that the handler sets goes away too.
    State& s = S();
    KillWindowTimers(hwnd);
    ReleaseWindowDCs(hwnd);
    ForgetWindowInput(hwnd);
    DestroyWindowMenus(w.get());
    if (s.capture == hwnd)
        s.capture = 0;
    if (s.moving == hwnd)
        s.moving = 0;
    if (s.ncButton == hwnd)
        s.ncButton = 0;
    if (s.capture == hwnd)
        s.sizingEdge = 0;
    if (s.focus == hwnd)
        s.focus = 0;
    if (s.active == hwnd)
        s.active = 0;
    // Messages still queued for it are dropped.
    auto& q = s.posted;
    q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), q.end());
    Unlink(w.get());
    // Tells anyone still holding a WindowPtr that the window is gone.
    w->alive = false;
    // Balances the increment in CreateWindowEx.
    w->cls->windows--;
    s.windows.erase(hwnd);
}

// Another top-level window to activate when `gone` stops being available.
HWND NextToActivate(Window* gone)
{
    // The owner is preferred. Failing that, the topmost top-level window that is visible, enabled
    // and not being destroyed is taken, in z-order.
    if (Window* o = Find(gone->owner))
        if (ReallyVisible(o) && !(o->style & WS_DISABLED) && !o->destroying)
            return o->handle;
    for (HWND h : Desktop()->children) {
        Window* t = Find(h);
        if (!t || t == gone || t->destroying || !ReallyVisible(t) || (t->style & WS_DISABLED))
            continue;
        return h;
    }
    return 0;
}

}  // namespace

void MoveToZ(Window* w, HWND insertAfter)
{
    Window* p = Find(w->parent);
    // The desktop has no parent and so no place in a z-order.
    if (!p)
        return;
    auto& c = p->children;
    // Removed before the search below, because erasing would invalidate the iterator. If
    // insertAfter is w itself it is no longer found, and w goes to the top.
    c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
    // The topmost values act like plain top and bottom; no separate topmost layer is kept.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
        c.insert(c.begin(), w->handle);
    } else if (insertAfter == HWND_BOTTOM || insertAfter == HWND_NOTOPMOST) {
        c.push_back(w->handle);
    } else {
        auto it = std::find(c.begin(), c.end(), insertAfter);
        if (it == c.end())
            c.insert(c.begin(), w->handle);
        else
            c.insert(it + 1, w->handle);
    }
}

// Brings a top-level window to the top, its owned windows staying above it.
void RaiseTopLevel(Window* w)
{
    MoveToZ(w, HWND_TOP);
    // Collected first because MoveToZ reorders the list being walked. With A above B, B is raised
    // and then A, which leaves A above B again. The recursion carries along windows owned by the
    // owned ones.
    std::vector<HWND> owned;
    for (HWND h : Desktop()->children)
        if (Window* o = Find(h); o && o->owner == w->handle)
            owned.push_back(h);
    // Keep their order: raise the lowest first.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (Window* o = Find(*it))
            RaiseTopLevel(o);
}

void FocusAwayFrom(Window* w)
{
    State& s = S();
    // Capture is simply dropped; no message is sent from here.
    if (s.capture && InSubtree(w->handle, s.capture))
        s.capture = 0;
    if (IsTopLevel(w)) {
        if (s.active == w->handle) {
            HWND next = NextToActivate(w);
            if (next)
                SetActiveWindow(next);
            else {
                // With nothing left to activate, focus is cleared before the active window is.
                if (s.focus && InSubtree(w->handle, s.focus))
                    SetFocus(0);
                s.active = 0;
            }
        }
        // Catches focus that is still inside the subtree after the activation change, or when w
        // was not the active window.
        if (s.focus && InSubtree(w->handle, s.focus))
            SetFocus(0);
    } else if (s.focus && InSubtree(w->handle, s.focus)) {
        // Focus leaving a child goes to its parent, unless the parent is itself being destroyed.
        Window* p = Find(w->parent);
        SetFocus(p && !p->destroying ? p->handle : 0);
    }
}

}  // namespace zt::user

using namespace zt::user;

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance,
                          param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    State& s = S();
    // On the first call this also creates the built-in classes, before the class lookup.
    Window* desktop = Desktop();
    WindowClass* cls = FindClass(className, instance);
    if (!cls)
        return 0;
    Window* parentWindow = nullptr;
    HWND owner = 0;
    if (style & WS_CHILD) {
        parentWindow = Find(parent);
        // A parent being destroyed is refused: its child list may already have been copied, and a
        // new child would miss its destroy messages.
        if (!parentWindow || parentWindow->destroying)
            return 0;
    } else {
        if (parent) {
            Window* pw = Find(parent);
            if (!pw)
                return 0;
            // The parent argument may be a nested child; ownership goes to the top-level window
            // above it. Naming the desktop gives no owner.
            Window* top = TopLevelOf(pw);
            owner = top ? top->handle : 0;
        }
        parentWindow = desktop;
    }
    HWND hwnd = NewHandle();
    if (hwnd == 0)
        return 0;

    if (!(style & WS_CHILD)) {
        static int cascade = 0;
        int sw = desktop->rect.right, sh = desktop->rect.bottom;
        // A default x also replaces y. Each such window starts 24 further right and down, from 16
        // to 184, and the ninth is back at 16.
        if (x == CW_USEDEFAULT) {
            x = 16 + 24 * (cascade % 8);
            y = 16 + 24 * (cascade % 8);
            ++cascade;
        }
        // A default width also replaces the height: a 640 by 480 desktop gives 480 by 360.
        if (width == CW_USEDEFAULT) {
            width = sw * 3 / 4;
            height = sh * 3 / 4;
        }
    } else {
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);

    auto w = std::make_shared<Window>();
    w->handle = hwnd;
    w->cls = cls;
    w->parent = parentWindow->handle;
    w->owner = owner;
    // WS_VISIBLE is held back until ShowWindow at the end, which would otherwise see no change and
    // send no WM_SHOWWINDOW.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->proc = cls->proc;
    w->instance = instance;
    // For a child the menu argument is its control id. Other windows use it as the menu, or fall
    // back to the menu named by the class.
    if (style & WS_CHILD)
        w->id = menu;
    else if (menu)
        w->menu = menu;
    else if (!cls->menuName.empty()) {
        std::string& n = cls->menuName;
        // "#12" stands for the numbered resource 12; other names are passed as strings.
        w->menu = n[0] == '#' ? LoadMenu(cls->instance, MAKEINTRESOURCE(std::atoi(n.c_str() + 1)))
                              : LoadMenu(cls->instance, n.c_str());
    }
    w->rect = Box {x, y, x + width, y + height};
    // The extra pointer's worth of bytes lets the Ptr functions copy a full LONG_PTR from a slot
    // checked for 4 bytes. With 4 declared bytes and 8-byte pointers the buffer has 12, enough for
    // a copy at offset 0.
    w->extra.assign(static_cast<std::size_t>(cls->wndExtra) + sizeof(void*), 0);
    cls->windows++;
    s.windows[hwnd] = w;
    if (style & WS_CHILD)
        parentWindow->children.push_back(hwnd);  // below its siblings
    else
        parentWindow->children.insert(parentWindow->children.begin(), hwnd);

    // Handlers see the caller's own style and parent, but the position and size after defaults and
    // clamping.
    CREATESTRUCT cs {};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    // The window is already in the map and the tree, so its procedure can use the handle. A zero
    // answer frees it directly, without WM_DESTROY, since WM_CREATE was not sent.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (Find(hwnd)) {
            w->destroying = true;
            FreeTree(hwnd);
        }
        return 0;
    }
    // The handler may have answered success and yet destroyed the window. The same check follows
    // the later messages for the same reason.
    if (!Find(hwnd))
        return 0;
    {
        RECT r {0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
        SendMessage(hwnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
    }
    // From here on failure takes the full DestroyWindow path, so the procedure gets WM_DESTROY and
    // can undo what WM_CREATE did.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (!Find(hwnd))
        return 0;
    // WM_SIZE and WM_MOVE report the client area, not the window rectangle. They arrive before the
    // window is shown.
    Box c = ClientInWindow(w.get());
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + c.left, w->rect.top + c.top));
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY) && Find(w->parent))
        SendMessage(w->parent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(hwnd, w->id));
    if (!Find(hwnd))
        return 0;
    // Tests the caller's style, because the bit was removed from the record above.
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return Find(hwnd) ? hwnd : 0;
}

BOOL DestroyWindow(HWND hwnd)
{
    WindowPtr w = Hold(hwnd);
    // The destroying flag makes a repeated call from inside a destroy handler fail instead of
    // freeing the window twice.
    if (!w || w->destroying || IsDesktop(hwnd))
        return FALSE;
    w->destroying = true;
    // Owned windows go first.
    std::vector<HWND> owned;
    // Gathered before any is destroyed, because every destruction edits the desktop's list.
    for (HWND h : Desktop()->children)
        if (Window* o = Find(h); o && o->owner == hwnd)
            owned.push_back(h);
    for (HWND h : owned)
        DestroyWindow(h);

    if (w->style & WS_VISIBLE) {
        // Visibility and position are read before the bit is cleared; afterwards ReallyVisible
        // would answer false and the area underneath would not be repainted.
        bool shown = ReallyVisible(w.get());
        Box screen = WindowOnScreen(w.get());
        w->style &= ~WS_VISIBLE;
        if (shown)
            InvalidateBelow(w.get(), screen);
    }
    // Done while the window is still in the tree, because the subtree tests climb through the
    // parents.
    FocusAwayFrom(w.get());
    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && Find(w->parent))
        SendMessage(w->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(hwnd, w->id));
    // The whole tree gets WM_DESTROY before any of its records is freed.
    SendDestroy(hwnd);
    FreeTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return Find(hwnd) != nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* w = Find(hwnd);
    // Climbs through WS_CHILD windows, so grandchildren count, but a top-level window is not a
    // child of the desktop and a window is not its own child.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent)
            return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || IsDesktop(hwnd))
        return 0;
    // A top-level window reports its owner, or 0 without one, not the desktop.
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND hwnd, HWND parent)
{
    Window* w = Find(hwnd);
    if (!w || IsDesktop(hwnd))
        return 0;
    Window* np = parent ? Find(parent) : Desktop();
    // Refuses the window itself and its descendants as the new parent, which would make a loop in
    // the tree.
    if (!np || InSubtree(hwnd, np->handle))
        return 0;
    HWND old = w->parent;
    // Taken under the old parent, because the position depends on it.
    bool shown = ReallyVisible(w);
    Box before = WindowOnScreen(w);
    Unlink(w);
    // The rectangle keeps its numbers, so the window lands at the same offset in the new parent's
    // client area. The style is left as it is.
    w->parent = np->handle;
    np->children.insert(np->children.begin(), hwnd);
    if (shown)
        InvalidateBelow(w, before);
    if (ReallyVisible(w))
        InvalidateWhole(w);
    // A former parent that was the desktop is reported as 0, the same as failure.
    return IsDesktop(old) ? 0 : old;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    // Child and owner need no sibling list, so they are answered before the parent is looked up.
    if (relation == GW_CHILD)
        return w->children.empty() ? 0 : w->children.front();
    if (relation == GW_OWNER)
        return w->owner;
    Window* p = Find(w->parent);
    if (!p)
        return 0;
    auto& c = p->children;
    auto it = std::find(c.begin(), c.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST: return c.empty() ? 0 : c.front();
    case GW_HWNDLAST: return c.empty() ? 0 : c.back();
    // Children are stored from top to bottom, so the next window is the one below.
    case GW_HWNDNEXT: return (it == c.end() || it + 1 == c.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == c.end() || it == c.begin()) ? 0 : *(it - 1);
    default: return 0;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    Window* w = hwnd ? Find(hwnd) : Desktop();
    return (w && !w->children.empty()) ? w->children.front() : 0;
}

HWND GetNextWindow(HWND hwnd, UINT relation)
{
    return GetWindow(hwnd, relation);
}

HWND GetDesktopWindow()
{
    return Desktop()->handle;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    std::vector<HWND> tops = Desktop()->children;
    for (HWND h : tops) {
        Window* w = Find(h);
        if (!w)
            continue;
        // A null class or title matches anything. Class names are compared without regard to case,
        // titles exactly.
        if (className && !SameName(w->cls->name, NameOf(className)))
            continue;
        if (windowName && w->text != windowName)
            continue;
        return h;
    }
    return 0;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param)
{
    if (!proc)
        return FALSE;
    // A copy, because the callback may create or destroy windows. Those destroyed meanwhile are
    // skipped, and new ones are not visited.
    std::vector<HWND> tops = Desktop()->children;
    for (HWND h : tops)
        if (Find(h) && !proc(h, param))
            return FALSE;
    return TRUE;
}

// Visits depth first, a window before its children. A false answer from the callback ends the
// whole walk.
static bool EnumTree(Window* w, WNDENUMPROC proc, LPARAM param)
{
    std::vector<HWND> kids = w->children;
    for (HWND h : kids) {
        Window* k = Find(h);
        if (!k)
            continue;
        if (!proc(h, param))
            return false;
        // Looked up again because the callback may have destroyed the window.
        if ((k = Find(h)) && !EnumTree(k, proc, param))
            return false;
    }
    return true;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param)
{
    Window* w = Find(parent);
    if (!w || !proc)
        return FALSE;
    return EnumTree(w, proc, param) ? TRUE : FALSE;
}

// One task runs the window system: every window belongs to it.
BOOL EnumTaskWindows(HTASK, WNDENUMPROC proc, LPARAM param)
{
    return EnumWindows(proc, param);
}

HTASK GetWindowTask(HWND hwnd)
{
    return Find(hwnd) ? static_cast<HTASK>(1) : 0;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* w = Find(dialog);
    if (!w)
        return 0;
    // Looks at direct children alone, from the top of the z-order, so of two with the same id the
    // upper one is found. The id is compared as 16 bits.
    for (HWND h : w->children)
        if (Window* k = Find(h); k && k->id == static_cast<WORD>(id))
            return h;
    return 0;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = Find(hwnd);
    return (w && (w->style & WS_CHILD)) ? w->id : 0;
}

namespace {

// Minimised, maximised and restored: the window's rectangle before either is kept to go back to.
// A maximised top-level window fills its parent with its frame just outside it; a minimised one
// is an icon at the bottom left of its parent. False when the window died on the way.
bool ChangePlacement(Window* w, bool minimize, bool maximize, bool restore)
{
    HWND hwnd = w->handle;
    const DWORD before = w->style;
    // Nothing was asked for, as with a plain SW_SHOW, or there is nothing to restore.
    if (!minimize && !maximize && !(restore && (before & (WS_MINIMIZE | WS_MAXIMIZE))))
        return true;
    // Already in the wanted state. Maximising a minimised window still goes ahead, even if it was
    // maximised before.
    if ((minimize && (before & WS_MINIMIZE)) ||
        (maximize && (before & WS_MAXIMIZE) && !(before & WS_MINIMIZE)))
        return true;
    // Saved just from the normal state: maximising, then minimising, then restoring returns to the
    // original rectangle and not to the maximised one.
    if (!(before & (WS_MINIMIZE | WS_MAXIMIZE))) {
        w->restore = w->rect;
        w->hasRestore = true;
    }
    Window* p = Find(w->parent);
    Box area = p ? ClientInWindow(p) : Box {};
    int pw = area.right - area.left, ph = area.bottom - area.top;
    Box target = w->hasRestore ? w->restore : w->rect;
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (minimize) {
        w->style |= WS_MINIMIZE;
        int size = GetSystemMetrics(SM_CXICON) + 4;
        // With 32-pixel icons size is 36, so a parent 480 high gives 8..44 across and 420..456
        // down.
        target = Box {8, ph - size - 24, 8 + size, ph - 24};
    } else if (maximize) {
        w->style |= WS_MAXIMIZE;
        int l, t, r, b;
        NcInsets(w->style, w->exStyle, false, l, t, r, b);
        // A frame of 4 in a 640 by 480 area gives -4, -4, 644, 484, which puts the frame out of
        // view. A child fills its parent exactly.
        target = (w->style & WS_CHILD) ? Box {0, 0, pw, ph} : Box {-l, -l, pw + l, ph + l};
    }
    SetWindowPos(hwnd, 0, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // w stays readable here because ShowWindow holds the record.
    if (!Find(hwnd))
        return false;
    InvalidateWhole(w);
    return true;
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int command)
{
    WindowPtr w = Hold(hwnd);
    if (!w || IsDesktop(hwnd))
        return FALSE;
    bool was = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (!was)
            return FALSE;
        // Sent while the window still counts as visible; the handler may destroy it.
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!Find(hwnd))
            return TRUE;
        bool shown = ReallyVisible(w.get());
        Box screen = WindowOnScreen(w.get());
        w->style &= ~WS_VISIBLE;
        if (shown)
            InvalidateBelow(w.get(), screen);
        FocusAwayFrom(w.get());
        return TRUE;
    }
    bool minimize = command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE;
    bool maximize = command == SW_SHOWMAXIMIZED;
    bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL;
    // Placement changes before the window becomes visible, so it first appears at its final
    // position.
    if (!ChangePlacement(w.get(), minimize, maximize, restore))
        return was;
    if (!was) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!Find(hwnd))
            return FALSE;
        w->style |= WS_VISIBLE;
        // The bit can be set while a hidden ancestor still keeps the window off the screen; then
        // there is nothing to repaint.
        if (ReallyVisible(w.get()))
            InvalidateWhole(w.get());
    }
    // These four commands show the window without taking activation from the current one.
    bool activate = command != SW_SHOWNOACTIVATE && command != SW_SHOWNA && command != SW_SHOWMINNOACTIVE &&
        command != SW_MINIMIZE;
    if (activate && IsTopLevel(w.get()) && !(w->style & WS_DISABLED))
        SetActiveWindow(hwnd);
    // The answer is the earlier visibility, not success.
    return was;
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = Find(hwnd);
    return (w && ReallyVisible(w)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    Window* w = Find(hwnd);
    return (w && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    Window* w = Find(hwnd);
    return (w && (w->style & WS_MAXIMIZE)) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowPtr w = Hold(hwnd);
    if (!w)
        return FALSE;
    // Messages are sent on a real change alone, and after the style is updated, so a handler that
    // asks sees the new state.
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessage(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        State& s = S();
        // A disabled window takes its children with it: focus and capture leave the whole subtree.
        if (s.focus == hwnd || IsChild(hwnd, s.focus))
            SetFocus(0);
        if (s.capture == hwnd || IsChild(hwnd, s.capture))
            s.capture = 0;
        SendMessage(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = Find(hwnd);
    return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

// ---- Extra bytes and attributes --------------------------------------------------------------
namespace {

BYTE* ExtraSlot(Window* w, int index, int width)
{
    // Checked against the bytes the class declared, not the padded buffer. With 8 declared bytes a
    // 4-byte slot may start at 4 but not at 6. Unknown negative indexes also end here.
    if (index < 0 || index + width > w->cls->wndExtra)
        return nullptr;
    return w->extra.data() + index;
}

}  // namespace

LONG GetWindowLong(HWND hwnd, int index)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_WNDPROC: return 0;  // does not fit: GetWindowLongPtr
    case GWW_ID: return GetWindowWord(hwnd, index);
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
    default: break;
    }
    LONG v = 0;
    // Copied with memcpy because the offset need not be aligned.
    if (BYTE* p = ExtraSlot(w, index, 4))
        std::memcpy(&v, p, sizeof v);
    return v;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    LONG old = GetWindowLong(hwnd, index);
    switch (index) {
    // WS_CHILD keeps its current value, because the meaning of parent, owner, id and menu depends
    // on it.
    case GWL_STYLE: w->style = (static_cast<DWORD>(value) & ~(WS_CHILD)) | (w->style & WS_CHILD); return old;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); return old;
    case GWL_WNDPROC: return 0;
    case GWW_ID: w->id = static_cast<WORD>(value); return old;
    default: break;
    }
    BYTE* p = ExtraSlot(w, index, 4);
    if (!p)
        return 0;
    std::memcpy(p, &value, sizeof value);
    // A 32-bit store at the last slot also clears the padding that a pointer-sized value kept
    // there would use, so GetWindowLongPtr reads back the 32-bit value.
    for (int i = index + 4; i < index + static_cast<int>(sizeof(LONG_PTR)); ++i)
        if (i >= w->cls->wndExtra)
            w->extra[static_cast<std::size_t>(i)] = 0;
    return old;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    // The procedure is a pointer, so this is the call that can return it; GetWindowLong answers 0.
    if (index == GWL_WNDPROC)
        return reinterpret_cast<LONG_PTR>(w->proc);
    if (index < 0)
        return GetWindowLong(hwnd, index);
    LONG_PTR v = 0;
    // Asks for 4 declared bytes but copies a full LONG_PTR; the padding added at creation keeps
    // the copy inside the buffer.
    if (BYTE* p = ExtraSlot(w, index, 4))
        std::memcpy(&v, p, sizeof v);
    return v;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    if (index == GWL_WNDPROC) {
        // A null procedure is refused and the current one stays.
        if (value == 0)
            return 0;
        LONG_PTR old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    }
    if (index < 0)
        return SetWindowLong(hwnd, index, static_cast<LONG>(value));
    BYTE* p = ExtraSlot(w, index, 4);
    if (!p)
        return 0;
    LONG_PTR old = 0;
    std::memcpy(&old, p, sizeof old);
    std::memcpy(p, &value, sizeof value);
    return old;
}

WORD GetWindowWord(HWND hwnd, int index)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWW_ID: return w->id;
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
    default: break;
    }
    WORD v = 0;
    if (BYTE* p = ExtraSlot(w, index, 2))
        std::memcpy(&v, p, sizeof v);
    return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    WORD old = GetWindowWord(hwnd, index);
    switch (index) {
    case GWW_ID: w->id = value; return old;
    case GWW_HINSTANCE: w->instance = value; return old;
    case GWW_HWNDPARENT:
        // Changes the owner of a top-level window. For a child the call changes nothing and still
        // answers the old value.
        if (!(w->style & WS_CHILD))
            w->owner = value;
        return old;
    default: break;
    }
    BYTE* p = ExtraSlot(w, index, 2);
    if (!p)
        return 0;
    std::memcpy(p, &value, sizeof value);
    return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    WindowPtr keep = Hold(hwnd);  // the record outlives a destruction inside the call
    return proc(hwnd, message, wParam, lParam);
}

// ---- Properties ------------------------------------------------------------------------------
namespace {

std::string PropKey(LPCSTR name)
{
    // Property names ignore case, and the atom 5 and the string "#5" share one key.
    return Upper(NameOf(name));
}

}  // namespace

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data)
{
    Window* w = Find(hwnd);
    if (!w || !name)
        return FALSE;
    std::string key = PropKey(name);
    if (key.empty())
        return FALSE;
    // Setting a known name replaces its data, so a window holds one entry for each key.
    for (Property& p : w->props)
        if (p.key == key) {
            p.data = data;
            return TRUE;
        }
    w->props.push_back(Property {key, data});
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name)
{
    Window* w = Find(hwnd);
    if (!w || !name)
        return 0;
    std::string key = PropKey(name);
    for (Property& p : w->props)
        if (p.key == key)
            return p.data;
    // A missing property and one stored as 0 look the same to the caller.
    return 0;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name)
{
    Window* w = Find(hwnd);
    if (!w || !name)
        return 0;
    std::string key = PropKey(name);
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (it->key == key) {
            // Read before the erase, which invalidates the iterator. The handle is returned, not
            // freed, so releasing it is up to the caller.
            HANDLE d = it->data;
            w->props.erase(it);
            return d;
        }
    return 0;
}

// ---- Text ------------------------------------------------------------------------------------
void SetWindowText(HWND hwnd, LPCSTR text)
{
    // Goes through the window procedure, so a window can handle its own text. Null becomes empty
    // text.
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Leaves a valid empty string if the window is gone or its procedure writes nothing.
    buffer[0] = 0;
    if (!Find(hwnd))
        return 0;
    // Capped at the largest 16-bit value before it is passed as a WPARAM.
    WPARAM n = static_cast<WPARAM>(std::min(size, 0xFFFF));
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, n, reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd)
{
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
