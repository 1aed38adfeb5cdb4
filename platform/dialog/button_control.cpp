// The BUTTON control: push and default push buttons (BN_CLICKED on release inside, or on
// the space bar), check boxes, radio buttons and group boxes.
#include "dialog/dialog_internal.h"

#include <memory>
#include <unordered_map>

namespace zt::dialog {
namespace {

// State of one button window. The kind is not stored here but read from the window style, since
// BM_SETSTYLE can change it.
struct Button {
    HFONT font = 0;
    // 0 is unchecked, 1 checked and 2 the third, grey state.
    UINT check = 0;
    bool pushed = false;    // drawn pressed
    bool tracking = false;  // mouse captured
    bool spaceDown = false;
    bool focused = false;
};

// An entry lasts from WM_NCCREATE to WM_NCDESTROY; outside that span Get returns null and messages
// go to DefWindowProc.
std::unordered_map<HWND, std::unique_ptr<Button>>& Buttons()
{
    static std::unordered_map<HWND, std::unique_ptr<Button>> buttons;
    return buttons;
}

Button* Get(HWND h)
{
    auto it = Buttons().find(h);
    return it == Buttons().end() ? nullptr : it->second.get();
}

// The low four bits of the style hold the kind as one number, so it is compared for equality and
// not tested bit by bit.
DWORD Kind(HWND h)
{
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & 0x0F;
}
bool IsPush(DWORD kind)
{
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

void Notify(HWND h, WORD code)
{
    HWND parent = GetParent(h);
    if (parent)
        SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELONG(h, code));
}

// Finishes a click from the mouse or the space bar. The automatic kinds change their own mark; for
// the others the parent decides. The mark is set before the notification, so a parent that asks
// with BM_GETCHECK sees the new value.
void Click(HWND h, Button* b)
{
    switch (Kind(h)) {
    case BS_AUTOCHECKBOX: b->check = b->check ? 0 : 1; break;
    // Steps through 0, 1, 2 and back to 0.
    case BS_AUTO3STATE: b->check = (b->check + 1) % 3; break;
    case BS_AUTORADIOBUTTON: {
        // Unchecks the other automatic radio buttons of the group.
        HWND parent = GetParent(h);
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (c != h && ClassIs(c, "BUTTON") && Kind(c) == BS_AUTORADIOBUTTON)
                SendMessage(c, BM_SETCHECK, 0, 0);
        }
        b->check = 1;
        break;
    }
    default: break;
    }
    InvalidateRect(h, nullptr, FALSE);
    // Last on purpose: the parent may destroy the button while handling this, and b would then be
    // gone.
    Notify(h, BN_CLICKED);
}

void FillSolid(HDC dc, const RECT& r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

RECT Rc(int l, int t, int r, int b)
{
    RECT x;
    x.left = static_cast<std::int16_t>(l);
    x.top = static_cast<std::int16_t>(t);
    x.right = static_cast<std::int16_t>(r);
    x.bottom = static_cast<std::int16_t>(b);
    return x;
}

// Draws from the outside in: face, black frame, shading, text, focus. The client rectangle starts
// at 0, so its right and bottom serve as width and height.
void DrawPush(HWND h, HDC dc, Button* b, const RECT& rc, const std::string& text)
{
    bool def = Kind(h) == BS_DEFPUSHBUTTON;
    int w = rc.right, hgt = rc.bottom;
    FillSolid(dc, rc, GetSysColor(COLOR_BTNFACE));
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT frame = rc;
    FrameRect(dc, &frame, black);
    // The default button gets a second black frame, and inset moves the shading in by the same
    // pixel.
    if (def) {
        InflateRect(&frame, -1, -1);
        FrameRect(dc, &frame, black);
    }
    int inset = def ? 2 : 1;
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    // Pressed, there is just a dark line at the top and left. Raised, those edges are light and
    // the bottom and right have a dark edge two pixels wide: at height 28 with inset 2, rows 24
    // and 25.
    if (b->pushed) {
        FillSolid(dc, Rc(inset, inset, w - inset, inset + 1), dark);
        FillSolid(dc, Rc(inset, inset, inset + 1, hgt - inset), dark);
    } else {
        FillSolid(dc, Rc(inset, inset, w - inset - 1, inset + 1), light);
        FillSolid(dc, Rc(inset, inset, inset + 1, hgt - inset - 1), light);
        FillSolid(dc, Rc(inset, hgt - inset - 2, w - inset, hgt - inset), dark);
        FillSolid(dc, Rc(w - inset - 2, inset, w - inset, hgt - inset), dark);
    }
    RECT tr = rc;
    // Text and focus rectangle move one pixel down and right, so the face seems to sink.
    if (b->pushed)
        OffsetRect(&tr, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(h) ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (b->focused) {
        RECT fr = Rc(inset + 3, inset + 3, w - inset - 3, hgt - inset - 3);
        if (b->pushed)
            OffsetRect(&fr, 1, 1);
        DrawFocusRect(dc, &fr);
    }
}

void DrawCheck(HWND h, HDC dc, Button* b, const RECT& rc, const std::string& text, bool radio)
{
    int box = 12;
    // Centres the box: at a client height of 20 it starts at 4.
    int top = (rc.bottom - box) / 2;
    RECT br = Rc(0, top, box, top + box);
    FillSolid(dc, br, GetSysColor(COLOR_WINDOW));
    FrameRect(dc, &br, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (b->check) {
        // The mark is a filled square of 6 by 6 pixels, 3 in from each side of the box.
        RECT in = Rc(3, top + 3, box - 3, top + box - 3);
        FillSolid(dc, in, b->check == 2 ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
    }
    (void)radio;
    RECT tr = rc;
    // Text starts at 16, leaving a gap of 4 after the box.
    tr.left = static_cast<std::int16_t>(box + 4);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(h) ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (b->focused) {
        RECT fr = tr;
        InflateRect(&fr, 1, -1);
        DrawFocusRect(dc, &fr);
    }
}

// Push buttons paint their whole face. The other kinds first fill the background, because
// WM_ERASEBKGND does nothing here.
void Paint(HWND h, Button* b)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(b->font));
    std::string text = WindowText(h);
    DWORD kind = Kind(h);
    HWND parent = GetParent(h);
    if (IsPush(kind)) {
        DrawPush(h, dc, b, rc, text);
    } else {
        // The parent may supply the background brush, so that the control blends with the dialog;
        // without a parent or a brush the window colour is used.
        HBRUSH brush =
            parent ? static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc, MAKELONG(h, CTLCOLOR_BTN))) : 0;
        if (brush)
            FillRect(dc, &rc, brush);
        else
            FillSolid(dc, rc, GetSysColor(COLOR_WINDOW));
        if (kind == BS_GROUPBOX) {
            TEXTMETRIC tm {};
            GetTextMetrics(dc, &tm);
            RECT fr = rc;
            // The frame starts at half the text height, so it runs through the middle of the
            // caption: at 16 pixels, from y = 8.
            fr.top = static_cast<std::int16_t>(tm.tmHeight / 2);
            FrameRect(dc, &fr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            // The opaque text background covers the piece of frame behind the caption.
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            RECT tr = Rc(8, 0, rc.right - 8, tm.tmHeight);
            DrawText(dc, text.c_str(), -1, &tr, DT_LEFT | DT_SINGLELINE);
        } else {
            DrawCheck(h, dc, b, rc, text, kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(h, &ps);
}

// Does nothing if the state is unchanged, so moving the mouse within the button causes no
// repainting. UpdateWindow draws at once, which shows the release before the click is handled.
void SetPushed(HWND h, Button* b, bool pushed)
{
    if (b->pushed == pushed)
        return;
    b->pushed = pushed;
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
}

// The coordinates are read as signed values: with the mouse captured they can be negative, left of
// or above the button.
bool Inside(HWND h, LPARAM l)
{
    RECT rc;
    GetClientRect(h, &rc);
    POINT p {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    return PtInRect(&rc, p) != 0;
}

}  // namespace

LRESULT CALLBACK ButtonWndProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_NCCREATE) {
        Buttons()[h] = std::make_unique<Button>();
        return DefWindowProc(h, m, w, l);
    }
    if (m == WM_NCDESTROY) {
        LRESULT r = DefWindowProc(h, m, w, l);
        Buttons().erase(h);
        return r;
    }
    Button* b = Get(h);
    if (!b)
        return DefWindowProc(h, m, w, l);
    DWORD kind = Kind(h);
    switch (m) {
    // Tells the dialog what kind of control this is, so it can find and move the default button; a
    // group box answers like a static text.
    case WM_GETDLGCODE:
        switch (kind) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case WM_SETFONT:
        b->font = static_cast<HFONT>(w);
        // The low word of lParam says whether to redraw at once.
        if (LOWORD(l))
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return b->font;
    case WM_SETTEXT: {
        // The text has to be stored first, since Paint reads it back from the window.
        LRESULT r = DefWindowProc(h, m, w, l);
        InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, b); return 0;
    case WM_SETFOCUS:
        b->focused = true;
        InvalidateRect(h, nullptr, FALSE);
        // Only push buttons report the focus to their dialog, and only when they are inside one.
        if (IsPush(kind)) {
            if (HWND d = DialogOf(h))
                NoteFocusChange(d, h);
        }
        return 0;
    case WM_KILLFOCUS:
        b->focused = false;
        // Losing the focus during a press cancels it without a click. tracking is cleared before
        // the capture is released, so messages caused by the release find no press under way.
        if (b->spaceDown || b->tracking) {
            b->spaceDown = false;
            if (b->tracking) {
                b->tracking = false;
                ReleaseCapture();
            }
            b->pushed = false;
        }
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (kind == BS_GROUPBOX)
            return 0;
        if (GetFocus() != h)
            SetFocus(h);
        b->tracking = true;
        // With the capture, the release arrives here even when the mouse has left the button.
        SetCapture(h);
        SetPushed(h, b, true);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging out lifts the button and dragging back presses it again.
        if (b->tracking)
            SetPushed(h, b, Inside(h, l));
        return 0;
    case WM_LBUTTONUP:
        if (b->tracking) {
            b->tracking = false;
            ReleaseCapture();
            // A release outside ends the press without a click. The button is drawn raised before
            // Click, as the parent may keep control for long, for instance with a message box.
            bool inside = Inside(h, l);
            SetPushed(h, b, false);
            if (inside)
                Click(h, b);
        }
        return 0;
    case WM_KEYDOWN:
        // spaceDown filters out the repeated messages of a key held down.
        if (w == VK_SPACE && kind != BS_GROUPBOX && !b->spaceDown) {
            b->spaceDown = true;
            SetPushed(h, b, true);
        }
        return 0;
    case WM_KEYUP:
        // The click comes on release, and only if the press began here; a space pressed in another
        // control does not count.
        if (w == VK_SPACE && b->spaceDown) {
            b->spaceDown = false;
            SetPushed(h, b, false);
            Click(h, b);
        }
        return 0;
    case BM_GETCHECK: return b->check;
    case BM_SETCHECK:
        // Values above 2 count as plain checked.
        b->check = w > 2 ? 1 : w;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    // The check value is in the low two bits, 4 is pressed and 8 focused: a checked button with
    // the focus gives 9.
    case BM_GETSTATE: return (b->check & 3) | (b->pushed ? 4 : 0) | (b->focused ? 8 : 0);
    case BM_SETSTATE: SetPushed(h, b, w != 0); return 0;
    case BM_SETSTYLE: {
        LONG style = GetWindowLong(h, GWL_STYLE);
        // Replaces just the kind; the other style bits, such as visible and tab stop, stay.
        SetWindowLong(h, GWL_STYLE, (style & ~0x0FL) | (w & 0x0F));
        if (LOWORD(l))
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    default: break;
    }
    return DefWindowProc(h, m, w, l);
}

}  // namespace zt::dialog
