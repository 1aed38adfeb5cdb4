// Popup menus: TrackPopupMenu with its own modal loop, cascading submenus, menu bars (drawn
// and tracked for USER) and the system menu.
#include "dialog/dialog_internal.h"
#include "zt/dialog_driver.h"

#include "user/user_state.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace zt::dialog {
namespace {

// Runs menus as a modal loop over a stack of popup windows. TrackPopupMenu and TrackBar fill a
// Tracker, publish it in g_tracker, open the first Level and call Run, which turns mouse and key
// messages into a highlight, an open submenu or a choice, and closes the levels at the end.
// Deliver then posts the chosen id to the owner. BarKeyboard is a second loop for a menu bar
// selected with no menu open, and calls TrackBar to open one. Painting finds its items through
// g_tracker, so that must be set before a popup is shown.
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kTextLeft = 20;   // room for a check mark
constexpr int kTextRight = 24;  // room for a submenu arrow
constexpr int kBarPad = 8;
constexpr int kAccelGap = 16;  // between the longest label and the accelerators

// Choices queued by tests. Each one answers one menu that would otherwise open, and an id of 0
// stands for closing it without a choice.
std::deque<UINT>& QueuedChoices()
{
    static std::deque<UINT> q;
    return q;
}
// Counts tracked menus, including those answered from the queue. A submenu opened inside a menu
// does not count, but moving to another menu of the bar does.
int g_popupCount = 0;
HMENU g_lastPopup = 0;

struct Item {
    std::string text;  // with "&" markers
    UINT flags = 0;
    UINT id = 0;
    HMENU sub = 0;
    RECT rect {};  // client coordinates of the popup window
};

// One open popup; its index in Tracker::levels is its depth, 0 being the first menu. hot is an
// index into items, or -1 for no highlight, and wnd stays 0 if the window could not be created.
struct Level {
    HMENU menu = 0;
    HWND wnd = 0;
    std::vector<Item> items;
    int hot = -1;
};

// Takes a snapshot of the menu. Changes made to the menu later do not reach an open Level, so the
// owner must be notified before this is called.
std::vector<Item> ReadItems(HMENU menu)
{
    std::vector<Item> items;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        Item it;
        it.flags = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (it.flags == static_cast<UINT>(-1))
            continue;
        if (it.flags & MF_POPUP) {
            it.sub = GetSubMenu(menu, i);
            // For a submenu GetMenuState puts the number of its items in the high byte. Left in, a
            // count of 8 would read as 0x0800, which is MF_SEPARATOR, and the item would turn into
            // a line.
            it.flags &= 0xFF;
            it.flags |= MF_POPUP;
        } else {
            it.id = GetMenuItemID(menu, i);
        }
        char buf[256] = {};
        GetMenuString(menu, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
        it.text = buf;
        items.push_back(it);
    }
    return items;
}

// Tells whether an item can be chosen or opened. The highlight is looser: Step and the mouse can
// rest it on a greyed item, so each place that acts on an item asks here.
bool Selectable(const Item& it)
{
    return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

HFONT MenuFont()
{
    // Created once and kept for later menus, so callers only select it and put the old font back;
    // none may delete it.
    static HFONT font = CreateFont(-PointsToPixels(8), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// The label as it appears, used only for measuring: "&Open\tCtrl+O" gives "Open" and "A && B"
// gives "A & B". A single "&" at the very end has nothing to mark and stays.
std::string Visible(const std::string& text)
{
    std::string s;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        if (text[i] == '\t')
            break;
        s.push_back(text[i]);
    }
    return s;
}

// The text after a tab: the accelerator shown at the right of the item.
std::string AccelOf(const std::string& text)
{
    std::size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

int PlainWidth(HDC dc, const std::string& text)
{
    SIZE sz {0, 0};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &sz);
    return sz.cx;
}

int TextWidth(HDC dc, const std::string& text)
{
    std::string v = Visible(text);
    SIZE sz {0, 0};
    GetTextExtentPoint(dc, v.c_str(), static_cast<int>(v.size()), &sz);
    return sz.cx;
}

// The lower-case letter after the marker, such as 'f' for "&File", or 0 when the text has none.
// Callers lower the typed character too, so case does not matter.
char Mnemonic(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&' && text[i + 1] != '&')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    return 0;
}

RECT MakeRect(int l, int t, int r, int b)
{
    RECT x;
    SetRect(&x, l, t, r, b);
    return x;
}

// Lays out a popup's items; answers the client size.
SIZE Layout(std::vector<Item>& items)
{
    // No popup window exists yet, so the text is measured on the screen's device context with the
    // font that PaintPopup uses.
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    int w = 60;
    int label = 0, accel = 0;
    for (const Item& it : items)
        if (!(it.flags & MF_SEPARATOR)) {
            label = std::max(label, TextWidth(dc, it.text));
            std::string a = AccelOf(it.text);
            if (!a.empty())
                accel = std::max(accel, PlainWidth(dc, a));
        }
    // The widest label and the widest accelerator form separate columns. Label 50 and accelerator
    // 40 give 20 + 50 + 16 + 40 + 24 = 150; without accelerators the gap goes too and the width is
    // 94.
    w = std::max(w, kTextLeft + label + (accel ? kAccelGap + accel : 0) + kTextRight);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    int y = 0;
    // A second pass, because each rectangle spans the full width, known only after all the items
    // are measured. Three items and a separator end at y = 3 * 18 + 8 = 62.
    for (Item& it : items) {
        int h = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        it.rect = MakeRect(0, y, w, y + h);
        y += h;
    }
    return SIZE {w, y};
}

void Fill(HDC dc, const RECT& r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void DrawItemText(HDC dc, const Item& it, RECT r, bool hot, bool centred)
{
    bool grey = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    SetBkMode(dc, TRANSPARENT);
    // Grey wins over the highlight colour, so a greyed item stays grey even when the highlight is
    // on it.
    SetTextColor(dc,
                 grey      ? GetSysColor(COLOR_GRAYTEXT)
                     : hot ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                           : GetSysColor(COLOR_MENUTEXT));
    std::string label = it.text;
    std::size_t tab = label.find('\t');
    if (tab != std::string::npos)
        label.resize(tab);
    // The "&" markers are left in here because DrawText turns them into underlines. The
    // accelerator below is drawn with DT_NOPREFIX, so an "&" in it shows as itself.
    DrawText(dc, label.c_str(), -1, &r, (centred ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
    std::string accel = AccelOf(it.text);
    if (!accel.empty() && !centred) {
        RECT ar = r;
        // Ends the accelerators 24 - 8 = 16 pixels before the right edge, so they line up on the
        // right: at 134 in a popup 150 wide.
        ar.right = static_cast<std::int16_t>(r.right - kTextRight + 8);
        DrawText(dc, accel.c_str(), -1, &ar, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

// The tracker of the menu that is open now (one at a time, as on the original).
struct Tracker {
    HWND owner = 0;
    bool system = false;
    std::vector<Level> levels;
    // Ends the loop in Run after the current message. Why it ended is told by chose, switchBarTo
    // and backToBar; with none of them set the menu was simply dismissed.
    bool done = false;
    UINT chosen = 0;
    // Kept apart from chosen, since an item may have the id 0.
    bool chose = false;
    // Menu-bar mode: the bar's window and item.
    HWND barWindow = 0;
    int barItem = -1;
    int switchBarTo = -1;
    bool switchByKey = false;  // the next bar item's menu opens with its first item chosen
    bool backToBar = false;    // Escape in the bar's menu: the bar stays selected
    bool altInLoop = false;    // Alt (or F10) pressed while the menu is open closes it at the release
};
// Points to a local of TrackPopupMenu or TrackBar, so Run must clear it before they return. While
// it is set, TrackPopupMenu and KeyMenuHook refuse to start another menu.
Tracker* g_tracker = nullptr;

// The result points into the levels vector and is valid only until a level is opened or closed.
Level* LevelOf(HWND wnd)
{
    if (!g_tracker)
        return nullptr;
    for (Level& l : g_tracker->levels)
        if (l.wnd == wnd)
            return &l;
    return nullptr;
}

void PaintPopup(HWND h)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    Fill(dc, rc, GetSysColor(COLOR_MENU));
    // A window that is not in the tracker, such as one painted before OpenLevel has stored its
    // handle, gets only the background.
    if (Level* l = LevelOf(h)) {
        HGDIOBJ old = SelectObject(dc, MenuFont());
        for (std::size_t i = 0; i < l->items.size(); ++i) {
            const Item& it = l->items[i];
            RECT r = it.rect;
            if (it.flags & MF_SEPARATOR) {
                Fill(dc,
                     MakeRect(1, r.top + kSeparatorHeight / 2, r.right - 1, r.top + kSeparatorHeight / 2 + 1),
                     GetSysColor(COLOR_MENUTEXT));
                continue;
            }
            bool hot = static_cast<int>(i) == l->hot;
            if (hot)
                Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
            if (it.flags & MF_CHECKED) {
                RECT c = MakeRect(6, r.top + kItemHeight / 2 - 3, 12, r.top + kItemHeight / 2 + 3);
                Fill(dc, c, hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT));
            }
            RECT tr = r;
            tr.left = static_cast<std::int16_t>(r.left + kTextLeft);
            DrawItemText(dc, it, tr, hot, false);
            if (it.flags & MF_POPUP) {
                // A small right-pointing arrow.
                int cx = r.right - 12, cy = r.top + kItemHeight / 2;
                COLORREF col = hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT);
                // Four columns, each one pixel wide, with heights 7, 5, 3 and 1 around cy, form
                // the triangle.
                for (int k = 0; k < 4; ++k)
                    Fill(dc, MakeRect(cx + k, cy - 3 + k, cx + k + 1, cy + 4 - k), col);
            }
        }
        SelectObject(dc, old);
    }
    EndPaint(h, &ps);
}

// UpdateWindow paints at once, so the highlight does not lag behind while more input waits in the
// queue.
void Redraw(Level& l)
{
    if (!l.wnd)
        return;
    InvalidateRect(l.wnd, nullptr, FALSE);
    UpdateWindow(l.wnd);
}

// Keeps the first `depth` levels and destroys the rest, deepest first; 0 closes the whole menu.
// References to the removed levels or their items are dead afterwards.
void CloseFrom(Tracker& t, std::size_t depth)
{
    while (t.levels.size() > depth) {
        if (t.levels.back().wnd)
            DestroyWindow(t.levels.back().wnd);
        t.levels.pop_back();
    }
}

void OpenLevel(Tracker& t, HMENU menu, int x, int y, UINT align, int posInParent)
{
    // Sent before ReadItems so that the owner can still enable, check or change items. The high
    // word of the last argument tells it whether this is the system menu.
    SendMessage(t.owner, WM_INITMENUPOPUP, menu, MAKELONG(static_cast<WORD>(posInParent), t.system ? 1 : 0));
    Level l;
    l.menu = menu;
    l.items = ReadItems(menu);
    SIZE sz = Layout(l.items);
    // The least height of 4 gives a menu without items a window that still has a size.
    RECT r = MakeRect(0, 0, sz.cx, std::max<int>(sz.cy, 4));
    AdjustWindowRectEx(&r, WS_POPUP | WS_BORDER, FALSE, 0);
    int w = r.right - r.left, h = r.bottom - r.top;
    if (align & TPM_CENTERALIGN)
        x -= w / 2;
    else if (align & TPM_RIGHTALIGN)
        x -= w;
    // Keep it on the screen.
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The limit at 0 is applied last. With a 640 pixel screen and a 150 pixel popup, x = 600
    // becomes 490, while a popup wider than the screen starts at 0 and runs off the right.
    x = std::max(0, std::min(x, sw - w));
    y = std::max(0, std::min(y, sh - h));
    // Growing the vector can move the levels, so a Level reference taken before this call must not
    // be used after it. Callers go back through t.levels.
    t.levels.push_back(std::move(l));
    HWND wnd = CreateWindowEx(WS_EX_TOPMOST, kPopupMenuClass, "", WS_POPUP | WS_BORDER, x, y, w, h, t.owner,
                              0, 0, nullptr);
    t.levels.back().wnd = wnd;
    if (wnd) {
        // Shown without activation: the owner stays the active window while its menu is open.
        ShowWindow(wnd, SW_SHOWNOACTIVATE);
        UpdateWindow(wnd);
    }
}

// Opens the submenu of the highlighted item at its top right corner, or does nothing if that item
// has none or is greyed. There is no result; callers compare levels.size() with depth + 1 to learn
// whether a level was added.
void OpenSubmenu(Tracker& t, std::size_t depth)
{
    Level& l = t.levels[depth];
    if (l.hot < 0)
        return;
    const Item& it = l.items[static_cast<std::size_t>(l.hot)];
    if (!(it.flags & MF_POPUP) || !it.sub || !Selectable(it))
        return;
    CloseFrom(t, depth + 1);
    RECT wr;
    GetWindowRect(l.wnd, &wr);
    POINT p {it.rect.right, it.rect.top};
    ClientToScreen(l.wnd, &p);
    OpenLevel(t, it.sub, p.x, p.y - 1, 0, l.hot);
}

// Only records the choice. The command goes out in Deliver, after Run has closed the popups.
void Choose(Tracker& t, const Item& it)
{
    t.chosen = it.id;
    t.chose = true;
    t.done = true;
}

// The level and item under a screen point; level -1 when outside every popup.
std::pair<int, int> HitTest(Tracker& t, POINT screen)
{
    // Searches from the deepest level up, since a submenu pushed back onto the screen can cover
    // its parent. A point on a popup's border gives that level with item -1.
    for (int d = static_cast<int>(t.levels.size()) - 1; d >= 0; --d) {
        Level& l = t.levels[static_cast<std::size_t>(d)];
        if (!l.wnd)
            continue;
        RECT wr;
        GetWindowRect(l.wnd, &wr);
        if (!PtInRect(&wr, screen))
            continue;
        POINT p = screen;
        ScreenToClient(l.wnd, &p);
        for (std::size_t i = 0; i < l.items.size(); ++i)
            if (PtInRect(&l.items[i].rect, p))
                return {d, static_cast<int>(i)};
        return {d, -1};
    }
    return {-1, -1};
}

int BarItemAt(HWND bar, POINT screen);
void DrawBarHot(HWND hwnd, int hot);

void SetHot(Tracker& t, std::size_t depth, int hot)
{
    Level& l = t.levels[depth];
    // Mouse moves within one item end here, which avoids a repaint for each of them.
    if (l.hot == hot)
        return;
    l.hot = hot;
    Redraw(l);
}

void Step(Tracker& t, int dir)
{
    Level& l = t.levels.back();
    int n = static_cast<int>(l.items.size());
    if (n == 0)
        return;
    int i = l.hot;
    for (int k = 0; k < n; ++k) {
        // Wraps at both ends. With 4 items, Down from 3 gives 4 % 4 = 0 and Up from 0 gives (-1 +
        // 4) % 4 = 3. With no highlight, Down starts at the first item and Up at the last.
        i = i < 0 ? (dir > 0 ? 0 : n - 1) : ((i + dir) % n + n) % n;
        if (!(l.items[static_cast<std::size_t>(i)].flags & MF_SEPARATOR))
            break;
    }
    SetHot(t, t.levels.size() - 1, i);
}

// Keys act on the deepest open level. At least one level must be open, which the loop condition in
// Run ensures.
void OnKey(Tracker& t, UINT vk)
{
    std::size_t depth = t.levels.size() - 1;
    Level& l = t.levels.back();
    switch (vk) {
    case VK_DOWN: Step(t, 1); break;
    case VK_UP: Step(t, -1); break;
    case VK_RIGHT:
        if (l.hot >= 0 && (l.items[static_cast<std::size_t>(l.hot)].flags & MF_POPUP)) {
            OpenSubmenu(t, depth);
            // Step works on the last level, so it may run only if the submenu really opened;
            // otherwise it would move the highlight in this menu.
            if (t.levels.size() > depth + 1)
                Step(t, 1);
        } else if (t.barWindow) {
            // May be one past the last item; TrackBar wraps it to the first.
            t.switchBarTo = t.barItem + 1;
            t.switchByKey = true;
            t.done = true;
        }
        break;
    case VK_LEFT:
        if (depth > 0)
            CloseFrom(t, depth);
        else if (t.barWindow) {
            t.switchBarTo = t.barItem - 1;
            t.switchByKey = true;
            t.done = true;
        }
        break;
    case VK_ESCAPE:
        // One level back: a submenu closes; the bar's menu closes leaving its title selected.
        if (depth > 0)
            CloseFrom(t, depth);
        else {
            t.backToBar = t.barWindow != 0;
            t.done = true;
        }
        break;
    case VK_MENU:
    // Only a press seen inside the loop counts. The release of the Alt that opened the menu also
    // arrives in Run and must not close it.
    case VK_F10: t.altInLoop = true; break;
    case VK_RETURN:
        // Enter on a greyed item leaves the menu open; with nothing highlighted it closes the menu
        // without a choice.
        if (l.hot >= 0) {
            const Item& it = l.items[static_cast<std::size_t>(l.hot)];
            if (it.flags & MF_POPUP) {
                OpenSubmenu(t, depth);
                if (t.levels.size() > depth + 1)
                    Step(t, 1);
            } else if (Selectable(it)) {
                Choose(t, it);
            }
        } else {
            t.done = true;
        }
        break;
    default: break;
    }
}

// Only the deepest level is searched and its first match wins. A letter that no item has is
// ignored and the menu stays open.
void OnChar(Tracker& t, char ch)
{
    char want = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::size_t depth = t.levels.size() - 1;
    Level& l = t.levels.back();
    for (std::size_t i = 0; i < l.items.size(); ++i) {
        const Item& it = l.items[i];
        if (Mnemonic(it.text) != want || (it.flags & MF_SEPARATOR))
            continue;
        if (!Selectable(it))
            return;  // a greyed item's letter chooses nothing
        SetHot(t, depth, static_cast<int>(i));
        if (it.flags & MF_POPUP) {
            OpenSubmenu(t, depth);
            if (t.levels.size() > depth + 1)
                Step(t, 1);
        } else {
            Choose(t, it);
        }
        return;
    }
}

// Finds an enabled command id in a menu and its submenus.
bool Offers(HMENU menu, UINT id, int depth = 0)
{
    // Stops the recursion if a menu contains itself, directly or through its submenus.
    if (depth > 8)
        return false;
    for (const Item& it : ReadItems(menu)) {
        // A greyed submenu is passed over with all it holds, since a user could not open it
        // either.
        if (!Selectable(it))
            continue;
        if ((it.flags & MF_POPUP) && it.sub) {
            if (Offers(it.sub, id, depth + 1))
                return true;
        } else if (!(it.flags & MF_POPUP) && it.id == id) {
            return true;
        }
    }
    return false;
}

// Posts instead of sending, so the owner handles the command from its message loop and not inside
// the menu code. Does nothing if no item was chosen.
void Deliver(const Tracker& t)
{
    if (!t.chose)
        return;
    if (t.system)
        PostMessage(t.owner, WM_SYSCOMMAND, static_cast<WPARAM>(t.chosen), 0);
    else
        PostMessage(t.owner, WM_COMMAND, static_cast<WPARAM>(t.chosen), 0);
}

// The modal loop. `button` is the mouse button that chooses (left or right); `pressed` tells
// whether it is held as the menu opens (a press that opened it is not a click outside).
void Run(Tracker& t, bool rightButton)
{
    g_tracker = &t;
    HWND oldCapture = GetCapture();
    // The first popup captures the mouse so that clicks and moves outside the menu arrive here
    // too; without that a click elsewhere could not close it.
    if (!t.levels.empty() && t.levels[0].wnd)
        SetCapture(t.levels[0].wnd);
    bool pressSeen = false;
    while (!t.done && !t.levels.empty()) {
        MSG msg;
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (!WaitForInput())
                break;  // nothing can ever choose: the menu closes
            continue;
        }
        if (msg.message == WM_QUIT) {
            // Puts the quit message back for the caller's own loop, which would otherwise never
            // see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (GetCapture() != t.levels[0].wnd && t.levels[0].wnd)
            SetCapture(t.levels[0].wnd);
        UINT m = msg.message;
        if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) {
            // Under capture the coordinates are relative to the first popup even when the pointer
            // is over a submenu, so hits are tested in screen coordinates.
            POINT pt {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            if (msg.hwnd)
                ClientToScreen(msg.hwnd, &pt);
            auto [d, i] = HitTest(t, pt);
            bool up = rightButton ? (m == WM_RBUTTONUP || m == WM_LBUTTONUP) : m == WM_LBUTTONUP;
            bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_LBUTTONDBLCLK;
            if (d < 0) {
                if (t.barWindow) {
                    int bi = BarItemAt(t.barWindow, pt);
                    if (bi >= 0 && bi != t.barItem && (m == WM_MOUSEMOVE || down)) {
                        // Ends this menu only; TrackBar reads switchBarTo and opens the neighbour.
                        // switchByKey stays false, so that menu opens with no item highlighted.
                        t.switchBarTo = bi;
                        t.done = true;
                        continue;
                    }
                    if (bi == t.barItem && down) {
                        t.done = true;  // a click on the open item closes it
                        continue;
                    }
                }
                if (down) {
                    pressSeen = true;
                    t.done = true;
                    // A second click on the menu box that opened the system menu closes the
                    // window, as a double click on it does.
                    if (t.system && IsWindow(t.owner) &&
                        SendMessage(t.owner, WM_NCHITTEST, 0,
                                    MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))) ==
                            HTSYSMENU) {
                        t.chosen = SC_CLOSE;
                        t.chose = true;
                    }
                }
                continue;
            }
            std::size_t depth = static_cast<std::size_t>(d);
            if (m == WM_MOUSEMOVE || down) {
                // Moving to another item of a parent menu closes the submenus beyond it; resting
                // on the item that opened them keeps them.
                if (depth + 1 < t.levels.size() && t.levels[depth].hot != i)
                    CloseFrom(t, depth + 1);
                SetHot(t, depth, i);
                // A submenu opens as soon as the pointer reaches its item. The size test keeps
                // further moves over the same item from opening it again.
                if (i >= 0 && (t.levels[depth].items[static_cast<std::size_t>(i)].flags & MF_POPUP) &&
                    t.levels.size() == depth + 1)
                    OpenSubmenu(t, depth);
                if (down)
                    pressSeen = true;
            } else if (up && i >= 0) {
                // The release chooses, not the press, so the button can be held while moving
                // through the menu. Releasing on a submenu's item leaves the submenu open.
                const Item& it = t.levels[depth].items[static_cast<std::size_t>(i)];
                if (!(it.flags & MF_POPUP) && Selectable(it))
                    Choose(t, it);
            }
            continue;
        }
        if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
            // Bit 30 is set when the key was already down. Auto-repeat of a held Alt or F10 must
            // not pass for a second press, or its release would close the menu.
            bool repeat = (msg.lParam & 0x40000000) != 0;
            TranslateMessage(&msg);  // letters come back as characters: the items' mnemonics
            if (!(repeat && (msg.wParam == VK_MENU || msg.wParam == VK_F10)))
                OnKey(t, msg.wParam);
            continue;
        }
        if (m == WM_CHAR || m == WM_SYSCHAR) {
            OnChar(t, static_cast<char>(msg.wParam));
            continue;
        }
        if (m == WM_KEYUP || m == WM_SYSKEYUP) {
            if ((msg.wParam == VK_MENU || msg.wParam == VK_F10) && t.altInLoop) {
                t.done = true;  // Alt again leaves the menus
                t.backToBar = false;
            }
            continue;
        }
        // Other messages still reach their windows, so painting and timers go on while the menu is
        // open.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    (void)pressSeen;
    // The loop can also end through a quit message or for lack of input, with levels still open,
    // so the cleanup is done here for all the exits.
    CloseFrom(t, 0);
    if (GetCapture())
        ReleaseCapture();
    // Hands the capture back to the window that had it, unless the menu's handling destroyed that
    // window.
    if (oldCapture && IsWindow(oldCapture))
        SetCapture(oldCapture);
    g_tracker = nullptr;
}

// True means that a queued entry was used up and the menu must not be shown, even if nothing was
// chosen because the id was 0 or not offered as an enabled item.
bool TakeQueuedChoice(HMENU menu, Tracker& t)
{
    if (QueuedChoices().empty())
        return false;
    UINT id = QueuedChoices().front();
    QueuedChoices().pop_front();
    if (id != 0 && Offers(menu, id)) {
        t.chosen = id;
        t.chose = true;
    }
    return true;
}

// ---- Menu bars -------------------------------------------------------------------------
struct BarInfo {
    RECT bar {};              // window coordinates, as last drawn
    std::vector<RECT> items;  // window coordinates
    int hot = -1;
};
// Filled when a bar is drawn. Until then BarItemAt finds no items for the window, and TrackBar
// reads the item positions from here.
std::map<HWND, BarInfo>& Bars()
{
    static std::map<HWND, BarInfo> bars;
    return bars;
}

// Expects the menu font to be selected in dc, since the widths depend on it. A 30 pixel label gets
// 30 + 2 * 8 = 46 pixels, and items follow each other in one row without wrapping.
void LayoutBar(HWND hwnd, HDC dc, const RECT& bar, BarInfo& info, const std::vector<Item>& items)
{
    info.bar = bar;
    info.items.clear();
    int x = bar.left;
    for (const Item& it : items) {
        int w = TextWidth(dc, it.text) + 2 * kBarPad;
        info.items.push_back(MakeRect(x, bar.top, x + w, bar.bottom));
        x += w;
    }
}

void PaintBar(HWND hwnd, HDC dc, const RECT& bar)
{
    HMENU menu = GetMenu(hwnd);
    BarInfo& info = Bars()[hwnd];
    Fill(dc, bar, GetSysColor(COLOR_MENU));
    // The line under the bar.
    Fill(dc, MakeRect(bar.left, bar.bottom - 1, bar.right, bar.bottom), GetSysColor(COLOR_WINDOWFRAME));
    if (!menu)
        return;
    std::vector<Item> items = ReadItems(menu);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    // The positions are stored anew at each painting, so hit-testing matches what was last drawn.
    LayoutBar(hwnd, dc, bar, info, items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        RECT r = info.items[i];
        // Leaves out the last row, so the highlight does not cover the line under the bar.
        r.bottom = static_cast<std::int16_t>(r.bottom - 1);
        bool hot = static_cast<int>(i) == info.hot;
        if (hot)
            Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        DrawItemText(dc, items[i], r, hot, true);
    }
    SelectObject(dc, old);
}

void DrawBarHot(HWND hwnd, int hot)
{
    BarInfo& info = Bars()[hwnd];
    info.hot = hot;
    // The bar lies outside the client area, so this needs the window's device context, whose
    // origin matches the stored rectangles.
    HDC dc = GetWindowDC(hwnd);
    if (dc) {
        PaintBar(hwnd, dc, info.bar);
        ReleaseDC(hwnd, dc);
    }
}

int BarItemAt(HWND hwnd, POINT screen)
{
    auto it = Bars().find(hwnd);
    if (it == Bars().end())
        return -1;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // Subtracts the window's corner instead of calling ScreenToClient, because the stored
    // rectangles are in window coordinates.
    POINT p {screen.x - wr.left, screen.y - wr.top};
    for (std::size_t i = 0; i < it->second.items.size(); ++i)
        if (PtInRect(&it->second.items[i], p))
            return static_cast<int>(i);
    return -1;
}

// Tracks the bar item's menu (and the neighbours Left and Right move to). Answers the item to
// leave selected when Escape stepped back to the bar, or -1 when the menus are done.
int TrackBar(HWND hwnd, int index, bool keyboard)
{
    HMENU menu = GetMenu(hwnd);
    if (!menu)
        return -1;
    // Sent once for the whole tracking, while WM_INITMENUPOPUP goes out for each menu opened. The
    // items are read again on every turn, since a handler may have changed the bar.
    SendMessage(hwnd, WM_INITMENU, menu, 0);
    while (index >= 0) {
        std::vector<Item> items = ReadItems(menu);
        if (items.empty())
            return -1;
        // Brings Right from the last item round to the first: with 3 items, 3 becomes 0.
        index = (index % static_cast<int>(items.size()) + static_cast<int>(items.size())) %
            static_cast<int>(items.size());
        const Item& it = items[static_cast<std::size_t>(index)];
        if (!(it.flags & MF_POPUP)) {
            if (Selectable(it))
                PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(it.id), 0);
            return -1;
        }
        // On a title that cannot open, the keyboard keeps the bar selected there so the arrows can
        // move on; a mouse click just ends.
        if (!Selectable(it) || !it.sub)
            return keyboard ? index : -1;
        Tracker t;
        t.owner = hwnd;
        t.barWindow = hwnd;
        t.barItem = index;
        ++g_popupCount;
        g_lastPopup = it.sub;
        if (TakeQueuedChoice(it.sub, t)) {
            Deliver(t);
            return -1;
        }
        // Must come before the position is read below, because drawing also lays out the bar
        // afresh.
        DrawBarHot(hwnd, index);
        RECT wr;
        GetWindowRect(hwnd, &wr);
        const RECT& ir = Bars()[hwnd].items[static_cast<std::size_t>(index)];
        g_tracker = &t;  // the popup paints from the tracker as soon as it is shown
        OpenLevel(t, it.sub, wr.left + ir.left, wr.top + ir.bottom, 0, index);
        if (keyboard && !t.levels.empty())
            Step(t, 1);
        Run(t, false);
        // The owner may have been destroyed by messages dispatched in Run, so it is checked before
        // it is drawn on.
        if (IsWindow(hwnd))
            DrawBarHot(hwnd, -1);
        Deliver(t);
        if (t.chose || !IsWindow(hwnd))
            return -1;
        if (t.backToBar)
            return index;
        if (t.switchBarTo < 0)
            return -1;
        index = t.switchBarTo;
        keyboard = t.switchByKey;
    }
    return -1;
}

// Finds greyed titles too; TrackBar decides what happens with them.
int BarMnemonic(HMENU menu, UINT ch)
{
    char want = static_cast<char>(std::tolower(static_cast<int>(ch & 0xFF)));
    std::vector<Item> items = ReadItems(menu);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Mnemonic(items[i].text) == want)
            return static_cast<int>(i);
    return -1;
}

HWND g_barMode = 0;  // the window whose menu bar is selected from the keyboard, no menu open

bool IsButtonPress(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
        m == WM_RBUTTONDBLCLK || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN || m == WM_NCLBUTTONDBLCLK;
}

// The menu bar selected with no menu open (Alt alone, F10, Escape from a menu): Left and Right
// move along it, Down, Up or Enter open the item's menu, a letter opens its item, Escape or Alt
// leaves. A click anywhere leaves too, and then goes where it was meant.
void BarKeyboard(HWND hwnd, int index)
{
    HMENU menu = GetMenu(hwnd);
    int n = menu ? GetMenuItemCount(menu) : 0;
    // Refuses a second selection while one is active. The item count must also be above zero,
    // because the index is taken modulo n.
    if (n <= 0 || g_barMode)
        return;
    g_barMode = hwnd;
    index = (index % n + n) % n;
    DrawBarHot(hwnd, index);
    bool altInLoop = false, done = false;
    MSG click {};
    bool haveClick = false;
    // Opens an item's menu from the bar. A result of -1 ends the bar mode as well; any other
    // result is the title to select now, which may differ from the one opened if the arrows moved
    // along.
    auto open = [&](int item) {
        int back = TrackBar(hwnd, item, true);
        if (back < 0 || !IsWindow(hwnd)) {
            done = true;
            return;
        }
        index = back;
        DrawBarHot(hwnd, index);
    };
    while (!done && IsWindow(hwnd)) {
        MSG msg;
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (!WaitForInput())
                break;
            continue;
        }
        UINT m = msg.message;
        if (m == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
            TranslateMessage(&msg);
            switch (msg.wParam) {
            case VK_LEFT:
                // Adding n - 1 steps left without going negative: with 3 items, 0 becomes 2.
                index = (index + n - 1) % n;
                DrawBarHot(hwnd, index);
                break;
            case VK_RIGHT:
                index = (index + 1) % n;
                DrawBarHot(hwnd, index);
                break;
            case VK_DOWN:
            case VK_UP:
            case VK_RETURN: open(index); break;
            case VK_ESCAPE: done = true; break;
            case VK_MENU:
            // Only a fresh press counts, so neither the release of the Alt that selected the bar
            // nor its auto-repeat leaves the mode.
            case VK_F10: altInLoop = altInLoop || !(msg.lParam & 0x40000000); break;
            default: break;
            }
            continue;
        }
        if (m == WM_KEYUP || m == WM_SYSKEYUP) {
            if ((msg.wParam == VK_MENU || msg.wParam == VK_F10) && altInLoop)
                done = true;
            continue;
        }
        // Without this, BarMnemonic would find no title for them and the bar would beep.
        if ((m == WM_CHAR || m == WM_SYSCHAR) && msg.wParam < ' ')
            continue;  // the characters of Escape and Enter
        if (m == WM_CHAR || m == WM_SYSCHAR) {
            int item = BarMnemonic(menu, static_cast<UINT>(msg.wParam));
            if (item >= 0)
                open(item);
            else
                MessageBeep(0);
            continue;
        }
        if (IsButtonPress(m)) {
            // The click is kept until g_barMode is cleared and the highlight removed, because
            // dispatching it can open a menu of this same bar.
            click = msg;
            haveClick = true;
            break;
        }
        if (m == WM_KEYFIRST || (m > WM_KEYFIRST && m <= WM_KEYLAST))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    g_barMode = 0;
    if (IsWindow(hwnd))
        DrawBarHot(hwnd, -1);
    if (haveClick)
        DispatchMessage(&click);
}

bool g_systemByKey = false;  // the next system menu opens with its first item chosen

// Sets the items by window state. For a maximized window Restore is enabled while Move, Size and
// Maximize are greyed; Size also needs a sizing border, and Minimize and Maximize need their
// boxes.
void PrepareSystemMenu(HWND hwnd, HMENU m)
{
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    bool max = (style & WS_MAXIMIZE) != 0, min = (style & WS_MINIMIZE) != 0;
    auto set = [&](UINT id, bool on) { EnableMenuItem(m, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    set(SC_RESTORE, max || min);
    set(SC_MOVE, !max);
    set(SC_SIZE, (style & WS_THICKFRAME) && !max && !min);
    set(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !min);
    set(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !max);
}

}  // namespace

LRESULT CALLBACK PopupMenuWndProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_PAINT: PaintPopup(h); return 0;
    // Claims the background as erased, since PaintPopup fills the whole client area itself;
    // erasing first would only make it flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProc(h, m, w, l);
    }
}

void DrawMenuBarHook(HWND hwnd, HDC dc, const RECT& bar)
{
    PaintBar(hwnd, dc, bar);
}

void TrackMenuBarHook(HWND hwnd, POINT screen)
{
    int index = BarItemAt(hwnd, screen);
    if (index < 0)
        return;
    // A title opened by mouse can still end in keyboard mode: Escape in its menu returns the item,
    // and BarKeyboard takes over from there.
    int back = TrackBar(hwnd, index, false);
    if (back >= 0)
        BarKeyboard(hwnd, back);
}

void KeyMenuHook(HWND hwnd, UINT ch)
{
    if (g_tracker || g_barMode || !IsWindowEnabled(hwnd))
        return;
    HMENU menu = GetMenu(hwnd);
    bool sys = (GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU) != 0;
    // A child window never counts as having a bar, whatever GetMenu returns for it.
    bool bar = menu && GetMenuItemCount(menu) > 0 && !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD);
    // A space asks for the system menu. A ch of 0, meaning no letter, selects the bar if there is
    // one and falls back to the system menu if not.
    if (ch == ' ' || (ch == 0 && !bar)) {
        if (sys) {
            // Set only around this call; TrackPopupMenu reads it to highlight the first item, and
            // a flag left on would do the same to system menus opened by mouse.
            g_systemByKey = true;
            TrackSystemMenu(hwnd);
            g_systemByKey = false;
        }
        return;
    }
    if (!bar) {
        MessageBeep(0);
        return;
    }
    if (ch == 0) {
        BarKeyboard(hwnd, 0);
        return;
    }
    int item = BarMnemonic(menu, ch);
    if (item < 0) {
        MessageBeep(0);
        return;
    }
    int back = TrackBar(hwnd, item, true);
    if (back >= 0)
        BarKeyboard(hwnd, back);
}

void TrackSystemMenuHook(HWND hwnd)
{
    TrackSystemMenu(hwnd);
}

void PrepareSystemMenuFor(HWND hwnd, HMENU menu)
{
    PrepareSystemMenu(hwnd, menu);
}

}  // namespace zt::dialog

using namespace zt::dialog;

// Returns TRUE only if an item was chosen, so FALSE covers both a refused call and a menu closed
// without a choice. The reserved argument and the rectangle are ignored.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    EnsureDialogLayer();
    if (!IsMenu(menu) || !IsWindow(owner) || g_tracker)
        return FALSE;
    Tracker t;
    t.owner = owner;
    // The system menu reports through WM_SYSCOMMAND.
    if (zt::user::Window* w = zt::user::Find(owner))
        t.system = w->sysMenu == menu;
    ++g_popupCount;
    g_lastPopup = menu;
    // Checked before any window is made, so a queued choice also skips WM_INITMENUPOPUP and is
    // tested against the menu as it stands.
    if (TakeQueuedChoice(menu, t)) {
        Deliver(t);
        return t.chose ? TRUE : FALSE;
    }
    g_tracker = &t;  // the popup paints from the tracker as soon as it is shown
    OpenLevel(t, menu, x, y, flags, 0);
    if (t.system && g_systemByKey && !t.levels.empty())
        Step(t, 1);
    Run(t, (flags & TPM_RIGHTBUTTON) != 0);
    Deliver(t);
    return t.chose ? TRUE : FALSE;
}

void ZtTestQueuePopupChoice(UINT id)
{
    QueuedChoices().push_back(id);
}
int ZtTestPopupMenuCount()
{
    return g_popupCount;
}
HMENU ZtTestLastPopupMenu()
{
    return g_lastPopup;
}
// The deepest open popup, which is the one that takes the keys, or 0 when no menu is open.
HWND ZtTestOpenPopupWindow()
{
    if (!g_tracker || g_tracker->levels.empty())
        return 0;
    return g_tracker->levels.back().wnd;
}
