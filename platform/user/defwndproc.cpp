// DefWindowProc: the default handling of every message.
#include "user/strings.h"
#include "user/user_state.h"

#include <algorithm>

namespace zt::user {
// Gives each message that a window procedure passes on its default effect, and answers 0 for an
// unknown window or message. NcHitTest turns a screen point into a hit code, and that code comes
// back in the cursor and mouse button messages to choose a cursor, a menu or a drag. Menu,
// keyboard and double-click actions are turned into WM_SYSCOMMAND, so a window can step in at that
// one place. Mouse drags are only started here, by noting them in the shared State and taking the
// capture; MoveOrSizeByKeyboard instead runs its own message loop. Sent messages may destroy the
// window, so it is looked up again before later use.
void EraseWithClassBrush(HWND hwnd, HDC dc);
}  // namespace zt::user

using namespace zt::user;

namespace {

// Takes a screen point and tests from the most certain area outwards: outside, icon, client,
// scroll bars, sizing frame, caption, menu. Right and bottom edges are exclusive throughout. What
// nothing else claims is HTBORDER.
int NcHitTest(Window* w, POINT pt)
{
    Box wr = WindowOnScreen(w);
    if (pt.x < wr.left || pt.x >= wr.right || pt.y < wr.top || pt.y >= wr.bottom)
        return HTNOWHERE;
    if (w->style & WS_MINIMIZE)
        return HTCAPTION;  // an icon moves by any point of it
    Box cr = ClientOnScreen(w);
    if (pt.x >= cr.left && pt.x < cr.right && pt.y >= cr.top && pt.y < cr.bottom)
        return HTCLIENT;
    // Scroll bar and caption boxes are compared in window coordinates, while the frame tests below
    // use the screen point. Mixing the two would shift the areas by the window's position.
    POINT in {pt.x - wr.left, pt.y - wr.top};  // window coordinates
    auto inside = [&](const Box& b) {
        return in.x >= b.left && in.x < b.right && in.y >= b.top && in.y < b.bottom;
    };
    Box bar;
    if (ScrollBarBox(w, SB_VERT, bar) && inside(bar))
        return HTVSCROLL;
    if (ScrollBarBox(w, SB_HORZ, bar) && inside(bar))
        return HTHSCROLL;
    int l, t, r, b;
    NcInsets(w->style, w->exStyle, false, l, t, r, b);
    // The left inset serves as the frame's thickness on all four sides.
    int frame = l;
    // Windows that cannot be sized skip this block, so their frame falls through to the caption
    // test and HTBORDER.
    if ((w->style & WS_THICKFRAME) && !(w->exStyle & WS_EX_DLGMODALFRAME) && !(w->style & WS_MAXIMIZE)) {
        bool left = pt.x < wr.left + frame, right = pt.x >= wr.right - frame;
        bool top = pt.y < wr.top + frame, bottom = pt.y >= wr.bottom - frame;
        // Along an edge, the part next to a corner sizes both ways, as the frame's marks show.
        int zone = GetSystemMetrics(SM_CYCAPTION) + frame - 1;
        // Only a point already on the frame is widened into a corner. With a caption of 20 and a
        // frame of 4 the zone is 23: on the top edge, 22 pixels from the left gives HTTOPLEFT and
        // 23 gives HTTOP.
        if (top || bottom) {
            left = left || pt.x < wr.left + zone;
            right = right || pt.x >= wr.right - zone;
        } else if (left || right) {
            top = pt.y < wr.top + zone;
            bottom = pt.y >= wr.bottom - zone;
        }
        // Corners come before edges because both flags are set there; testing an edge first would
        // hide the corners.
        if (top && left)
            return HTTOPLEFT;
        if (top && right)
            return HTTOPRIGHT;
        if (bottom && left)
            return HTBOTTOMLEFT;
        if (bottom && right)
            return HTBOTTOMRIGHT;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
        if (top)
            return HTTOP;
        if (bottom)
            return HTBOTTOM;
    }
    int captionTop = wr.top + frame;
    // WS_CAPTION is made of two style bits. A plain nonzero test would also take a window that has
    // only a border for one with a caption.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        int captionBottom = captionTop + CaptionHeight();
        if (pt.y >= captionTop && pt.y < captionBottom) {
            CaptionBoxes boxes = CaptionBoxesOf(w);
            // The column just left of a box counts as part of it. The height needs no test, since
            // the point is already known to be in the caption band.
            auto across = [&](const Box& b) { return !b.Empty() && in.x >= b.left - 1 && in.x < b.right; };
            if (!boxes.sysMenu.Empty() && in.x < boxes.sysMenu.right + 1)
                return HTSYSMENU;
            // Tested before the minimize box, so where the two touch, the shared column belongs to
            // this one.
            if (across(boxes.maxBox))
                return HTMAXBUTTON;
            if (across(boxes.minBox))
                return HTMINBUTTON;
            return HTCAPTION;
        }
        // The menu bar starts below the caption, if there is one, and directly below the frame
        // otherwise.
        captionTop = captionBottom;
    }
    if (w->menu && !(w->style & WS_CHILD) && pt.y >= captionTop &&
        pt.y < captionTop + GetSystemMetrics(SM_CYMENU))
        return HTMENU;
    return HTBORDER;
}

// Opposite edges and opposite corners share a double arrow. Any other place, the caption included,
// gets the plain arrow.
LPCSTR FrameCursor(int hit)
{
    switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
    }
}

// Falls back to the window itself, so that a command always has a receiver.
HWND TopOf(Window* w)
{
    Window* top = TopLevelOf(w);
    return top ? top->handle : w->handle;
}

// The system menu's Move and Size: the arrow keys move the window (or its right and bottom
// edges) by eight pixels, Enter keeps the result, Escape puts the window back.
void MoveOrSizeByKeyboard(HWND hwnd, bool size)
{
    Window* w = Find(hwnd);
    // A maximized window neither moves nor sizes, and sizing also needs the thick frame that
    // allows it with the mouse.
    if (!w || !IsTopLevel(w) || (w->style & WS_MAXIMIZE) || (size && !(w->style & WS_THICKFRAME)))
        return;
    const Box start = w->rect;
    Box r = start;
    State& s = S();
    HWND oldCapture = GetCapture();
    SetCapture(hwnd);
    bool done = false;
    // Messages dispatched in this loop can destroy the window, so it is looked up on each pass and
    // w is not used after the loop starts.
    while (!done && Find(hwnd)) {
        MSG msg;
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            // The queue is tried again before any waiting, and once more after the idle hook,
            // which may itself have caused new work.
            if (AnythingPending())
                continue;
            if (s.idleHook) {
                s.idleHook(s.idleContext);
                if (AnythingPending())
                    continue;
            }
            if (!s.hooks.pullEvents)
                break;  // headless, nothing more can come
            s.hooks.pullEvents(true, 50);
            continue;
        }
        // The quit message has been taken from the queue, so it is posted again for the outer
        // message loop; otherwise the program would not see it.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Painting, timers and the like go on while the window is moved. Mouse and key messages
        // are swallowed, except that a left button press ends the loop and keeps the result.
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
            if (!(msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) &&
                !(msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST))
                DispatchMessage(&msg);
            else if (msg.message == WM_LBUTTONDOWN)
                done = true;
            continue;
        }
        int dx = 0, dy = 0;
        switch (msg.wParam) {
        case VK_LEFT: dx = -8; break;
        case VK_RIGHT: dx = 8; break;
        case VK_UP: dy = -8; break;
        case VK_DOWN: dy = 8; break;
        // Skips the repositioning below, since the window already stands where the last arrow key
        // put it. Escape breaks out of the switch instead, because the starting box has yet to be
        // applied.
        case VK_RETURN: done = true; continue;
        case VK_ESCAPE:
            r = start;
            done = true;
            break;
        default: continue;
        }
        if (size) {
            // The left and top edges stay put; the right and bottom ones stop at the smallest
            // tracking size.
            r.right = std::max(r.left + GetSystemMetrics(SM_CXMINTRACK), r.right + dx);
            r.bottom = std::max(r.top + GetSystemMetrics(SM_CYMINTRACK), r.bottom + dy);
        } else {
            // As with the mouse, some of the window stays on the desktop.
            int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
            // For a window 200 wide on a screen 640 wide, x stays within -184 and 624, so 16
            // columns remain in view at either side. The top never goes above the screen, which
            // keeps the caption in reach.
            int x = std::clamp(r.left + dx, 16 - (r.right - r.left), sw - 16);
            int y = std::clamp(r.top + dy, 0, sh - 16);
            r = r.Offset(x - r.left, y - r.top);
        }
        // Applied after each key, so the window follows the keys and Enter has nothing left to do.
        SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The capture is given up only if it is still ours, and handed back only to a window that
    // still exists.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (oldCapture && IsWindow(oldCapture))
        SetCapture(oldCapture);
}

// The character is 0 when the menu bar is opened without a letter. Without a hook the key does
// nothing.
void KeyMenu(HWND hwnd, UINT ch)
{
    if (S().hooks.keyMenu)
        S().hooks.keyMenu(hwnd, ch);
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    State& s = S();
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The window's text is first set here. Returning TRUE lets the creation go on.
        if (cs && cs->lpszName)
            w->text = NameOf(cs->lpszName);
        return TRUE;
    }
    case WM_NCCALCSIZE: return 0;
    case WM_NCHITTEST: return NcHitTest(w, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: DrawNonClient(hwnd); return 0;
    // Only marks the caption for repainting; nothing is drawn here. TRUE lets the change of
    // activation proceed.
    case WM_NCACTIVATE:
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            w->ncPending = true;
        return TRUE;
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCSTR>(lParam);
        // A null pointer clears the text.
        w->text = text ? NameOf(text) : std::string();
        if ((w->style & WS_CAPTION) == WS_CAPTION && ReallyVisible(w))
            w->ncPending = true;
        return TRUE;
    }
    case WM_GETTEXT: return CopyOut(w->text, reinterpret_cast<LPSTR>(lParam), wParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_ERASEBKGND:
        if (w->style & WS_MINIMIZE) {
            // An icon lies on the desktop: what is around the picture is the desktop's colour.
            RECT rc;
            GetClientRect(hwnd, &rc);
            HBRUSH desk = CreateSolidBrush(GetSysColor(COLOR_BACKGROUND));
            FillRect(static_cast<HDC>(wParam), &rc, desk);
            DeleteObject(desk);
            return 1;
        }
        // Returning 0 tells the sender that the background has not been erased.
        if (!w->cls->background)
            return 0;
        EraseWithClassBrush(hwnd, static_cast<HDC>(wParam));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair draws nothing but validates the update region; without it WM_PAINT would come
        // again and again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETCURSOR: {
        // A child asks its parent first, and a TRUE from there ends the matter, so a parent can
        // set the cursor for all its children.
        if ((w->style & WS_CHILD) && Find(w->parent) && !IsDesktop(w->parent))
            if (SendMessage(w->parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
        // The hit code is signed: HTERROR is -2, which would read as 65534 without the cast and
        // miss the comparison below.
        int hit = static_cast<std::int16_t>(LOWORD(lParam));
        if (hit == HTCLIENT) {
            // Asking the parent may have destroyed this window, so the earlier pointer is not
            // relied on.
            w = Find(hwnd);
            if (w && w->cls->cursor) {
                SetCursor(w->cls->cursor);
                return TRUE;
            }
            return FALSE;
        }
        if (hit != HTERROR)
            SetCursor(LoadCursor(0, FrameCursor(hit)));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        // As with the cursor, the parent decides first; a zero answer leaves the choice to
        // MA_ACTIVATE.
        if ((w->style & WS_CHILD) && Find(w->parent) && !IsDesktop(w->parent))
            if (LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam))
                return r;
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // A minimized window has no client area in use, so activating it does not give it the
        // focus.
        if (wParam != WA_INACTIVE && !(w->style & WS_MINIMIZE))
            SetFocus(hwnd);
        return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits are for the system's own use and must be masked off: 0xF012 is still
        // SC_MOVE, 0xF010.
        switch (wParam & 0xFFF0) {
        case SC_KEYMENU: KeyMenu(hwnd, static_cast<UINT>(LOWORD(lParam))); break;
        case SC_MOUSEMENU:
            if (s.hooks.trackSystemMenu)
                s.hooks.trackSystemMenu(hwnd);
            break;
        // Goes through WM_CLOSE and does not destroy directly, so the window procedure can ask the
        // user or refuse.
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MOVE:
        case SC_SIZE: MoveOrSizeByKeyboard(hwnd, (wParam & 0xFFF0) == SC_SIZE); break;
        default: break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 0x2000 of the high word says that Alt was held. The command goes to the top-level
        // window, so Alt+F4 works when a child has the focus.
        if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000)) {
            Window* top = TopLevelOf(w);
            if (top)
                SendMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSKEYUP:
        // Alt pressed and released with no other key between, or F10: the menu bar.
        if ((wParam == VK_MENU && s.altAlone) || wParam == VK_F10) {
            // Cleared before sending, because the menu may run its own message loop inside the
            // call and must not find the flag still set.
            s.altAlone = false;
            SendMessage(TopOf(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        if (HIWORD(lParam) & 0x2000) {
            // Alt+letter: the menu bar item with that mnemonic; Alt+Space: the system menu.
            SendMessage(TopOf(w), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
        }
        return 0;
    case WM_GETMINMAXINFO: return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTMENU && s.hooks.trackMenuBar)
            s.hooks.trackMenuBar(hwnd, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (wParam == HTSYSMENU && s.hooks.trackSystemMenu)
            s.hooks.trackSystemMenu(hwnd);
        if (wParam == HTVSCROLL || wParam == HTHSCROLL)
            TrackWindowScrollBar(hwnd, static_cast<int>(wParam),
                                 POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if ((wParam == HTMINBUTTON || wParam == HTMAXBUTTON) && IsTopLevel(w)) {
            // The box shows pressed while the mouse holds it; the release on it chooses.
            s.ncButton = hwnd;
            s.ncButtonHit = static_cast<int>(wParam);
            s.ncButtonDown = true;
            SetCapture(hwnd);
            DrawNonClient(hwnd);
        }
        // The eight sizing codes follow one another from HTLEFT to HTBOTTOMRIGHT, so a range test
        // covers them. The starting box and the grab point are both kept, so the drag can be
        // measured from where it began.
        if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME) &&
            !(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
            s.sizingEdge = static_cast<int>(wParam);
            s.sizeStart = w->rect;
            s.sizeGrab = POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SetCapture(hwnd);
        }
        if (wParam == HTCAPTION && IsTopLevel(w) && !(w->style & WS_MAXIMIZE)) {
            // The caption drags the window until the button is released.
            Box r = WindowOnScreen(w);
            s.moving = hwnd;
            // Keeps the grab point relative to the window: a press at 130, 60 on a window at 100,
            // 50 gives 30, 10.
            s.moveGrab = POINT {GET_X_LPARAM(lParam) - r.left, GET_Y_LPARAM(lParam) - r.top};
            SetCapture(hwnd);
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // The order matters: a minimized window that also has a maximize box is restored, not
        // maximized.
        if (wParam == HTSYSMENU)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        else if (wParam == HTCAPTION && (w->style & WS_MINIMIZE))
            SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        else if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    case WM_CANCELMODE:
        // Only this window's own capture is released; another window's stays untouched.
        if (s.capture == hwnd)
            ReleaseCapture();
        return 0;
    case WM_CTLCOLOR: {
        HDC dc = static_cast<HDC>(wParam);
        // The colours set in the device context and the brush returned work together: text
        // background and control background should match.
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return static_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        // WM_SIZE and WM_MOVE are sent from here, so a window procedure that keeps this message to
        // itself receives neither from this path. A client area of 200 by 100 is sent as 200 in
        // the low word and 100 in the high word.
        Box c = ClientInWindow(w);
        if (!(pos->flags & SWP_NOSIZE))
            SendMessage(hwnd, WM_SIZE,
                        (w->style & WS_MINIMIZE)       ? SIZE_MINIMIZED
                            : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                       : SIZE_RESTORED,
                        MAKELPARAM(c.right - c.left, c.bottom - c.top));
        // Handling WM_SIZE may have destroyed or moved the window, hence the new lookup. The
        // position sent is that of the client area: a window at 50 with a client offset of 4
        // reports 54.
        if (!(pos->flags & SWP_NOMOVE) && (w = Find(hwnd)))
            SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + c.left, w->rect.top + c.top));
        return 0;
    }
    // Agrees by default; a window that objects must answer this itself.
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    default: return 0;
    }
}
