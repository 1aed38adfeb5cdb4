/*
 * Gives the control kinds their shared drawing, text splitting, parent notification and handle
 * clean-up. HitTest, Redraw and NotifyParent work on hwnd, so they need the window stored by
 * Create first. DrawBevel borrows two grey pens from the control manager and puts the DC's own pen
 * back afterwards.
 */
#include "ui/controls/control.h"

#include "ui/controls/control_mgr.h"

BOOL MyControlCtl::HitTest(const POINT* point)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, *point);
}

void MyControlCtl::Redraw()
{
    // UpdateWindow sends WM_PAINT directly, so when part of the window is visible Paint has
    // already run by the time this returns.
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

DWORD MyControlCtl::TextExtent(HDC dc, LPCSTR text, int count)
{
    return GetTextExtent(dc, text, count);
}

namespace {
void Line(HDC dc, int x0, int y0, int x1, int y1, int x2, int y2)
{
    MoveTo(dc, x0, y0);
    LineTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}
}  // namespace

// A two-pixel sunken frame: dark grey then black on the top and left, light grey then white on
// the bottom and right. rect's right and bottom are the frame's last column and row.
void MyControlCtl::DrawBevel(HDC dc, RECT rect, HBRUSH fill)
{
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    // Without a manager there are no grey pens, and only the black and white lines are drawn.
    HPEN light = controlMgr ? controlMgr->GetLightPen() : 0;
    HPEN dark = controlMgr ? controlMgr->GetDarkPen() : 0;
    HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_PEN));
    Line(dc, L + 1, B - 2, L + 1, T + 1, R - 1, T + 1);
    if (light) {
        SelectObject(dc, light);
        Line(dc, L + 1, B - 1, R - 1, B - 1, R - 1, T);
    }
    SelectObject(dc, GetStockObject(WHITE_PEN));
    // The path runs on to T - 1 because LineTo omits its last pixel; the white column thus
    // includes row T.
    Line(dc, L, B, R, B, R, T - 1);
    if (dark) {
        SelectObject(dc, dark);
        Line(dc, L, B - 1, L, T, R, T);
    }
    SelectObject(dc, previous);
    if (fill) {
        // FillRect excludes right and bottom, so R - 1 and B - 1 keep the fill off the inner frame
        // lines.
        RECT inside {static_cast<std::int16_t>(L + 2), static_cast<std::int16_t>(T + 2),
                     static_cast<std::int16_t>(R - 1), static_cast<std::int16_t>(B - 1)};
        FillRect(dc, &inside, fill);
    }
}

BOOL MyControlCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    return TRUE;
}

LPCSTR MyControlCtl::NextToken(LPCSTR source, char delimiter, LPSTR token, int size)
{
    int kept = 0;
    while (*source && *source != delimiter) {
        if (kept < size - 2)
            token[kept++] = *source;
        // The source advances even when the token is full, so the next call starts at the next
        // field; "a,,b" gives an empty second token.
        ++source;
    }
    if (size >= 1)
        token[kept] = '\0';
    return *source == delimiter ? source + 1 : source;
}

void MyControlCtl::NotifyParent(WORD code, WORD low)
{
    HWND parent = GetParent(hwnd);
    WPARAM id = static_cast<WPARAM>(GetDlgCtrlID(hwnd));
    SendMessage(parent, WM_COMMAND, id, MAKELONG(low, code));
}

void MyControlCtl::DrawOutlinedText(HDC dc, int x, int y, LPCSTR text, COLORREF halo, COLORREF colour)
{
    const int n = lstrlen(text);
    COLORREF previous = SetTextColor(dc, halo);
    static constexpr int kAround[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : kAround)
        TextOut(dc, x + d[0], y + d[1], text, n);
    SetTextColor(dc, colour);
    // Drawn last so that it covers the halo copies where they overlap.
    TextOut(dc, x, y, text, n);
    SetTextColor(dc, previous);
}

// Takes the handle's address so that it can be zeroed, which makes a second call do nothing.
void MyControlCtl::DestroyIconAndClear(HICON* icon)
{
    if (*icon)
        DestroyIcon(*icon);
    *icon = 0;
}

void MyControlCtl::DeleteObjectAndClear(HGDIOBJ* object)
{
    if (*object)
        DeleteObject(*object);
    *object = 0;
}
