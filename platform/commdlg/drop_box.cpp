/*
 * Implements a window class that looks like a closed drop-down list but holds no choices itself.
 * DropBoxProc repaints whenever text, focus or enabled state changes, since Paint reads all three
 * afresh from the window. Mouse and key input goes through AskToOpen to the parent, which has to
 * show the list and set the new text. EnsureDropBoxClass must run before such a window is created.
 */
#include "commdlg/drop_box.h"

#include <windows.h>

#include "dialog/dialog_internal.h"

namespace zt::commdlg {
namespace {

// The right and bottom edges are exclusive, as FillRect has it.
void Fill(HDC dc, int l, int t, int r, int b, COLORREF c)
{
    if (r <= l || b <= t)
        return;
    RECT rc;
    SetRect(&rc, l, t, r, b);
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

void Paint(HWND h)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    const int w = rc.right, ht = rc.bottom;
    const int button = ht;  // a square arrow button at the right
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    // The frame colour goes down first and shows wherever later fills leave a gap. At 120 by 20
    // the field covers columns 1 to 99 and the button 101 to 118, so column 100 stays as the
    // divider.
    Fill(dc, 0, 0, w, ht, frame);
    Fill(dc, 1, 1, w - button, ht - 1, GetSysColor(COLOR_WINDOW));
    // The field: the choice, highlighted while the box has the focus.
    bool focus = GetFocus() == h;
    RECT text;
    SetRect(&text, 2, 2, w - button - 1, ht - 2);
    if (focus)
        Fill(dc, text.left, text.top, text.right, text.bottom, GetSysColor(COLOR_HIGHLIGHT));
    HFONT font = static_cast<HFONT>(SendMessage(GetParent(h), WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, zt::dialog::ControlFont(font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    std::string s = zt::dialog::WindowText(h);
    RECT t = text;
    t.left = static_cast<std::int16_t>(t.left + 2);
    // DT_NOPREFIX draws an ampersand in the text as itself and not as an underline.
    DrawText(dc, s.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The previous font goes back before EndPaint releases the device context.
    SelectObject(dc, old);
    // The arrow button: raised, a down triangle over a short bar.
    int bl = w - button;
    Fill(dc, bl + 1, 1, w - 1, ht - 1, GetSysColor(COLOR_BTNFACE));
    Fill(dc, bl + 1, 1, w - 2, 2, GetSysColor(COLOR_BTNHIGHLIGHT));
    Fill(dc, bl + 1, 1, bl + 2, ht - 2, GetSysColor(COLOR_BTNHIGHLIGHT));
    // The two-pixel shadows are drawn after the highlights and so win where they overlap at the
    // corners.
    Fill(dc, bl + 1, ht - 3, w - 1, ht - 1, GetSysColor(COLOR_BTNSHADOW));
    Fill(dc, w - 3, 1, w - 1, ht - 1, GetSysColor(COLOR_BTNSHADOW));
    int cx = bl + button / 2, cy = ht / 2 - 2;
    COLORREF glyph = IsWindowEnabled(h) ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_BTNSHADOW);
    // Rows of 7, 5, 3 and 1 pixels, each a pixel shorter at both ends, form the triangle.
    for (int k = 0; k < 4; ++k)
        Fill(dc, cx - 3 + k, cy + k, cx + 4 - k, cy + k + 1, glyph);
    Fill(dc, cx - 3, cy + 5, cx + 4, cy + 6, glyph);
    EndPaint(h, &ps);
}

void AskToOpen(HWND h)
{
    // The handle travels in the low word and the notification in the high word. SendMessage
    // returns only after the parent has handled it.
    SendMessage(GetParent(h), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELONG(h, BN_CLICKED));
}

LRESULT CALLBACK DropBoxProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_PAINT: Paint(h); return 0;
    // Paint covers the whole client area, so skipping the erase avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
        // The default handler stores the text first, because Paint reads it back from the window.
        LRESULT r = DefWindowProc(h, m, w, l);
        InvalidateRect(h, nullptr, FALSE);
        return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(h);
        AskToOpen(h);
        return 0;
    // Without this the dialog manager would use the arrow keys to move between controls, and Down
    // would not arrive here.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (w == VK_F4 || w == VK_SPACE || w == VK_DOWN)
            AskToOpen(h);
        return 0;
    case WM_SYSKEYDOWN:
        if (w == VK_DOWN) {
            AskToOpen(h);
            return 0;
        }
        // Other Alt combinations keep their system meaning.
        return DefWindowProc(h, m, w, l);
    default: return DefWindowProc(h, m, w, l);
    }
}

}  // namespace

void EnsureDropBoxClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS wc {};
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = DropBoxProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kDropBoxClass;
    RegisterClass(&wc);
}

}  // namespace zt::commdlg
