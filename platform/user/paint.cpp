// Painting: update regions, WM_PAINT, and the DCs that draw windows on the shared screen.
//
// Every window draws straight into the one screen surface, parents before children, so a
// window that does not erase shows what its parent drew. A DC is clipped to the window's
// visible part: inside its ancestors' client areas and outside every visible top-level window
// above its own top-level window (and outside siblings or children for WS_CLIPSIBLINGS and
// WS_CLIPCHILDREN).
#include <algorithm>

#include "user/user_state.h"

#include "gdi/screen_dc.h"

namespace zt::user {

namespace {

// One record for each live DC, whichever call made it.
struct DcEntry {
    HDC dc = 0;
    HWND hwnd = 0;
    // True for a DC from BeginPaint, false for one from GetDC or GetWindowDC. DropDC checks it so
    // that each kind is given back by its own call.
    bool paint = false;
};

// The list is built on first use and shared by all functions that make, find or drop DCs.
std::vector<DcEntry>& Dcs()
{
    static std::vector<DcEntry> dcs;
    return dcs;
}

Box ScreenBox()
{
    Window* d = Desktop();
    return d->rect;
}

[[maybe_unused]] std::vector<RECT> ToRects(const Region& r)
{
    std::vector<RECT> out;
    for (const Box& b : r.Boxes()) {
        // Boxes are cut to the 16-bit range before narrowing, since a coordinate such as 40000
        // would otherwise turn negative. Pieces wholly outside disappear.
        Box c = b.Intersect(Box {-32768, -32768, 32767, 32767});
        if (c.Empty())
            continue;
        out.push_back(RECT {static_cast<std::int16_t>(c.left), static_cast<std::int16_t>(c.top),
                            static_cast<std::int16_t>(c.right), static_cast<std::int16_t>(c.bottom)});
    }
    return out;
}

HDC MakeDC(HWND hwnd, POINT origin, const Region& visible, bool paint)
{
    HDC dc = zt::gdi::CreateScreenDC(origin, ToRects(visible));
    // A failed creation leaves no entry, so the handles in the list are ones DropDC may delete.
    if (dc)
        Dcs().push_back(DcEntry {dc, hwnd, paint});
    return dc;
}

// Answers false for a handle that is unknown, already dropped or of the other kind, and then
// nothing changes.
bool DropDC(HDC dc, bool paint)
{
    auto& dcs = Dcs();
    for (auto it = dcs.begin(); it != dcs.end(); ++it)
        if (it->dc == dc && it->paint == paint) {
            dcs.erase(it);
            zt::gdi::DeleteScreenDC(dc);
            // A display shows what was drawn, even while the program is busy and reads no
            // messages (short animations that poll the clock).
            if (auto changed = GetHooks().screenChanged)
                changed();
            return true;
        }
    return false;
}

// Paints at once by sending, without the queue: frame, client area, then children, because a
// parent drawn later would cover them. Any handler may destroy the window, hence the Find after
// each send.
void PaintTree(HWND hwnd)
{
    WindowPtr w = Hold(hwnd);
    if (!w || !(w->style & WS_VISIBLE))
        return;
    if (w->ncPending) {
        // Cleared before the send, so that a frame invalidated again by the handler stays pending
        // instead of being lost.
        w->ncPending = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        if (!Find(hwnd))
            return;
    }
    if (!w->update.Empty() || w->internalPaint) {
        SendMessage(hwnd, WM_PAINT, 0, 0);
        if (!Find(hwnd))
            return;
    }
    // A copy is walked because handlers may create, destroy or reorder children. The list runs
    // from top to bottom, so going backwards lets higher siblings paint last.
    std::vector<HWND> kids = w->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        PaintTree(*it);
}

// Depth-first search for the first window that needs painting. A window that fails the filter is
// still searched for children that pass it, but a hidden window ends the search of its whole
// branch.
HWND FindIn(Window* w, HWND filter, bool sendNc)
{
    if (!(w->style & WS_VISIBLE))
        return 0;
    bool mine = !filter || filter == w->handle;
    if (mine && w->ncPending) {
        // A caller that must not run window procedures gets the window with a pending frame as its
        // answer.
        if (!sendNc)
            return w->handle;
        w->ncPending = false;
        HWND h = w->handle;
        SendMessage(h, WM_NCPAINT, 1, 0);
        // The handler may have destroyed the window, so the old pointer is replaced by a fresh
        // lookup.
        w = Find(h);
        if (!w)
            return 0;
    }
    // The update state is left as it is, so the same window is found again until BeginPaint or
    // validation clears it.
    if (mine && (!w->update.Empty() || w->internalPaint))
        return w->handle;
    std::vector<HWND> kids = w->children;
    // Lower windows first: a higher sibling paints over a lower one.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Window* k = Find(*it);
        if (!k)
            continue;
        if (HWND h = FindIn(k, filter, sendNc))
            return h;
    }
    return 0;
}

// Turns a client rectangle into a screen region clipped to the client area; null means all of it.
// With the client area at (100, 50), the rectangle 10, 10, 20, 20 becomes 110, 60, 120, 70.
Region ClientRegion(Window* w, LPCRECT rect)
{
    Box c = ClientOnScreen(w);
    Region r(c);
    if (rect)
        r.Intersect(Box {rect->left, rect->top, rect->right, rect->bottom}.Offset(c.left, c.top));
    return r;
}

}  // namespace

// The region is in screen coordinates and shrinks on the way down, because each window passes on
// just the part inside its own client area.
void InvalidateWindowTree(Window* w, const Region& screen, bool erase, bool allChildren)
{
    if (!w || !ReallyVisible(w) || screen.Empty())
        return;
    Box wr = WindowOnScreen(w);
    Box cr = ClientOnScreen(w);
    Region r = screen;
    r.Intersect(wr);
    if (r.Empty())
        return;
    Region nc = r;
    nc.Subtract(cr);
    // The frame has no region of its own: one touched pixel marks it all for redrawing.
    if (!nc.Empty())
        w->ncPending = true;
    Region c = r;
    c.Intersect(cr);
    if (!c.Empty()) {
        Region local = c;
        // The update region is kept in client coordinates, while the walk itself uses the
        // screen's.
        local.Offset(-cr.left, -cr.top);
        w->update.Add(local);
        // The flag is set but not cleared here, so one request with erase outweighs others without
        // it until the next paint.
        if (erase)
            w->erasePending = true;
    }
    // A parent without WS_CLIPCHILDREN draws over its children, so they must be repainted too even
    // when the caller did not ask for it.
    if (c.Empty() || !(allChildren || !(w->style & WS_CLIPCHILDREN)))
        return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        InvalidateWindowTree(Find(k), c, erase, allChildren);
}

// Has the parent and everything in it repaint the given screen area. A window without a live
// parent changes nothing.
void InvalidateBelow(Window* w, const Box& screenBox)
{
    Window* p = Find(w->parent);
    if (p)
        InvalidateWindowTree(p, Region(screenBox), true, true);
}

void InvalidateWhole(Window* w)
{
    InvalidateWindowTree(w, Region(WindowOnScreen(w)), true, true);
}

Region VisibleRegion(const Window* w, bool client)
{
    if (!ReallyVisible(w))
        return Region();
    Region r(client ? ClientOnScreen(w) : WindowOnScreen(w));
    r.Intersect(ScreenBox());
    // Ancestors cut the region to their client areas. The desktop is skipped, as the screen box
    // already did its part.
    for (const Window* a = Find(w->parent); a && !IsDesktop(a->handle); a = Find(a->parent))
        r.Intersect(ClientOnScreen(a));
    // Siblings are checked at every level up, because a window lying over an ancestor also hides
    // this one.
    for (const Window* x = w; x && !IsDesktop(x->handle); x = Find(x->parent)) {
        const Window* p = Find(x->parent);
        if (!p)
            break;
        // Top-level windows are clipped by those above them regardless of style; others need
        // WS_CLIPSIBLINGS.
        if (!IsTopLevel(x) && !(x->style & WS_CLIPSIBLINGS))
            continue;
        for (HWND h : p->children) {
            if (h == x->handle)
                break;  // the rest are below
            const Window* s = Find(h);
            if (s && (s->style & WS_VISIBLE))
                r.Subtract(WindowOnScreen(s));
        }
    }
    if (client && (w->style & WS_CLIPCHILDREN))
        for (HWND h : w->children)
            if (const Window* k = Find(h); k && (k->style & WS_VISIBLE))
                r.Subtract(WindowOnScreen(k));
    return r;
}

void ReleaseWindowDCs(HWND hwnd)
{
    std::vector<DcEntry> mine;
    // The entries are copied first because DropDC erases from the list being walked.
    for (const DcEntry& e : Dcs())
        if (e.hwnd == hwnd)
            mine.push_back(e);
    for (const DcEntry& e : mine)
        DropDC(e.dc, e.paint);
}

int LiveDCCount()
{
    return static_cast<int>(Dcs().size());
}

HWND FindPaintWindow(HWND filter, bool sendNcPaint)
{
    Window* d = Desktop();
    return FindIn(d, filter, sendNcPaint);
}

}  // namespace zt::user

using namespace zt::user;

// Without a window the whole desktop and its children are invalidated with erase, and the other
// two arguments are not used.
void InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase)
{
    if (hwnd == 0) {
        Window* d = Desktop();
        InvalidateWindowTree(d, Region(d->rect), true, true);
        return;
    }
    Window* w = Find(hwnd);
    if (!w)
        return;
    InvalidateWindowTree(w, ClientRegion(w, rect), erase != 0, false);
}

// The region is widened to its bounding box, so more may be repainted than was asked for, but not
// less.
void InvalidateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    if (!region) {
        InvalidateRect(hwnd, nullptr, erase);
        return;
    }
    RECT box {};
    if (GetRgnBox(region, &box) == 0)
        return;  // not a region
    InvalidateRect(hwnd, &box, erase);
}

void ValidateRect(HWND hwnd, LPCRECT rect)
{
    Window* w = Find(hwnd);
    if (!w)
        return;
    // Null settles everything in the client area, a requested internal paint included. A rectangle
    // leaves internalPaint set, so WM_PAINT can still come.
    if (!rect) {
        w->update.Clear();
        w->erasePending = false;
        w->internalPaint = false;
        return;
    }
    w->update.Subtract(Box {rect->left, rect->top, rect->right, rect->bottom});
    if (w->update.Empty())
        w->erasePending = false;
}

void ValidateRgn(HWND hwnd, HRGN region)
{
    if (!region) {
        ValidateRect(hwnd, nullptr);
        return;
    }
    RECT box {};
    if (GetRgnBox(region, &box) == 0)
        return;
    // Only a rectangular region is validated: taking its bounding box for another shape
    // would leave parts of the window unpainted.
    HRGN rect = CreateRectRgnIndirect(&box);
    bool rectangular = rect && EqualRgn(rect, region);
    // The region was made just for the comparison and is deleted before the result is used.
    if (rect)
        DeleteObject(rect);
    if (rectangular)
        ValidateRect(hwnd, &box);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL)
{
    Window* w = Find(hwnd);
    Box b = w ? w->update.Bounds() : Box {};
    if (rect)
        *rect = RECT {static_cast<std::int16_t>(b.left), static_cast<std::int16_t>(b.top),
                      static_cast<std::int16_t>(b.right), static_cast<std::int16_t>(b.bottom)};
    return b.Empty() ? FALSE : TRUE;
}

void UpdateWindow(HWND hwnd)
{
    if (Find(hwnd))
        PaintTree(hwnd);
}

// The steps run in a fixed order: invalidate, validate, then paint. Window 0 means the desktop.
BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags)
{
    Window* w = hwnd ? Find(hwnd) : Desktop();
    if (!w)
        return FALSE;
    hwnd = w->handle;
    if (flags & RDW_INVALIDATE) {
        Region r = ClientRegion(w, rect);
        // A rectangle takes precedence over a region, and a region counts by its bounding box.
        if (region && !rect) {
            RECT box {};
            if (GetRgnBox(region, &box) != 0)
                r = ClientRegion(w, &box);
        }
        InvalidateWindowTree(w, r, (flags & RDW_ERASE) != 0, (flags & RDW_ALLCHILDREN) != 0);
        if (flags & RDW_FRAME)
            w->ncPending = true;
        if (flags & RDW_INTERNALPAINT)
            w->internalPaint = true;
    }
    if (flags & RDW_VALIDATE) {
        ValidateRect(hwnd, rect);
        if (flags & RDW_NOFRAME)
            w->ncPending = false;
        if (flags & RDW_NOINTERNALPAINT)
            w->internalPaint = false;
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow(hwnd);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    WindowPtr w = Hold(hwnd);
    if (!w || !paint)
        return 0;
    *paint = PAINTSTRUCT {};
    // A pending frame is sent first, so that it is on the screen before the client area is drawn.
    if (w->ncPending) {
        w->ncPending = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        if (!Find(hwnd))
            return 0;
    }
    Box cr = ClientOnScreen(w.get());
    Region update = w->update;
    // The window may have shrunk since it was invalidated, so the region is cut to the present
    // client size.
    update.Intersect(Box {0, 0, cr.right - cr.left, cr.bottom - cr.top});
    bool erase = w->erasePending;
    // The state is cleared before the erase message and the program's drawing. Anything
    // invalidated meanwhile then counts towards the next WM_PAINT, and without the clearing the
    // same WM_PAINT would keep coming.
    w->update.Clear();
    w->erasePending = false;
    w->internalPaint = false;

    Region clip = update;
    // The clip is moved to screen coordinates to match VisibleRegion, while rcPaint below is taken
    // from the unmoved region in client coordinates.
    clip.Offset(cr.left, cr.top);
    clip.Intersect(VisibleRegion(w.get(), true));
    HDC dc = MakeDC(hwnd, POINT {cr.left, cr.top}, clip, true);
    Box b = update.Bounds();
    paint->hdc = dc;
    paint->rcPaint = RECT {static_cast<std::int16_t>(b.left), static_cast<std::int16_t>(b.top),
                           static_cast<std::int16_t>(b.right), static_cast<std::int16_t>(b.bottom)};
    paint->fErase = FALSE;
    // A zero answer means the handler did not erase, and fErase then tells the program to do it.
    if (erase && dc)
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc, 0) == 0 ? TRUE : FALSE;
    return dc;
}

void EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (paint && paint->hdc)
        DropDC(paint->hdc, true);
}

// The clip is the visible client area, whatever the update region holds. For window 0 it is the
// full screen, with no window cut out.
HDC GetDC(HWND hwnd)
{
    if (hwnd == 0)
        return MakeDC(0, POINT {0, 0}, Region(ScreenBox()), false);
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    Box cr = ClientOnScreen(w);
    return MakeDC(hwnd, POINT {cr.left, cr.top}, VisibleRegion(w, true), false);
}

HDC GetWindowDC(HWND hwnd)
{
    if (hwnd == 0)
        return GetDC(0);
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    Box wr = WindowOnScreen(w);
    // The origin is the window's own corner, so frame drawing starts at (0, 0).
    return MakeDC(hwnd, POINT {wr.left, wr.top}, VisibleRegion(w, false), false);
}

// Answers 0 for a DC from BeginPaint, which EndPaint has to give back.
int ReleaseDC(HWND, HDC dc)
{
    return DropDC(dc, false) ? 1 : 0;
}

HWND WindowFromDC(HDC dc)
{
    for (const auto& e : Dcs())
        if (e.dc == dc)
            return e.hwnd;
    return 0;
}
