// The default look of windows: the erase with the class brush and the non-client frame,
// caption and menu bar.
#include "user/user_state.h"

namespace zt::user {

namespace {

void Fill(HDC dc, int l, int t, int r, int b, COLORREF color)
{
    if (r <= l || b <= t)
        return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT rc {static_cast<std::int16_t>(l), static_cast<std::int16_t>(t), static_cast<std::int16_t>(r),
             static_cast<std::int16_t>(b)};
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

void Outline(HDC dc, int l, int t, int r, int b, COLORREF color)
{
    Fill(dc, l, t, r, t + 1, color);
    Fill(dc, l, b - 1, r, b, color);
    Fill(dc, l, t, l + 1, b, color);
    Fill(dc, r - 1, t, r, b, color);
}

void DefaultMenuBar(HWND hwnd, HDC dc, const RECT& bar)
{
    Fill(dc, bar.left, bar.top, bar.right, bar.bottom, GetSysColor(COLOR_MENU));
    Fill(dc, bar.left, bar.bottom - 1, bar.right, bar.bottom, GetSysColor(COLOR_WINDOWFRAME));
    HMENU menu = GetMenu(hwnd);
    int n = GetMenuItemCount(menu);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    int x = bar.left + 8;
    for (int i = 0; i < n; ++i) {
        char text[80];
        int len = GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        // Mnemonic markers are not shown.
        std::string shown;
        for (int k = 0; k < len; ++k)
            if (text[k] != '&')
                shown += text[k];
        TextOut(dc, x, bar.top + 2, shown.c_str(), static_cast<int>(shown.size()));
        SIZE size {0, 0};
        GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
        x += size.cx + 16;
    }
}

}  // namespace

void EraseWithClassBrush(HWND hwnd, HDC dc)
{
    Window* w = Find(hwnd);
    if (!w || !w->cls->background)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH brush = w->cls->background;
    // A system colour index plus one stands for that colour, as the class record allows.
    if (brush <= COLOR_ENDCOLORS + 1) {
        HBRUSH made = CreateSolidBrush(GetSysColor(brush - 1));
        FillRect(dc, &rc, made);
        DeleteObject(made);
        return;
    }
    FillRect(dc, &rc, brush);
}

void DrawNonClient(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || IsDesktop(hwnd))
        return;
    Box c = ClientInWindow(w);
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    if (c.left == 0 && c.top == 0 && c.right == width && c.bottom == height)
        return;  // no frame
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    bool active = S().active == hwnd || (TopLevelOf(w) && TopLevelOf(w)->handle == S().active);
    COLORREF frameLine = GetSysColor(COLOR_WINDOWFRAME);
    int l, t, r, b;
    NcInsets(w->style, w->exStyle, false, l, t, r, b);
    if (l > 0) {
        COLORREF band = GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        if ((w->exStyle & WS_EX_DLGMODALFRAME) || ((w->style & WS_DLGFRAME) && !(w->style & WS_BORDER)))
            band = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        Fill(dc, 0, 0, width, l, band);
        Fill(dc, 0, height - l, width, height, band);
        Fill(dc, 0, 0, l, height, band);
        Fill(dc, width - l, 0, width, height, band);
        Outline(dc, 0, 0, width, height, frameLine);
        if (l > 1)
            Outline(dc, l - 1, l - 1, width - l + 1, height - l + 1, frameLine);
    }
    int y = l;
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        int ch = CaptionHeight();
        Fill(dc, l, y, width - l, y + ch, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        Fill(dc, l, y + ch - 1, width - l, y + ch, frameLine);
        int textLeft = l + 4;
        if (w->style & WS_SYSMENU) {
            Fill(dc, l, y, l + ch - 1, y + ch - 1, GetSysColor(COLOR_BTNFACE));
            Fill(dc, l + ch - 1, y, l + ch, y + ch - 1, frameLine);
            Fill(dc, l + 3, y + ch / 2 - 2, l + ch - 4, y + ch / 2 + 1, GetSysColor(COLOR_WINDOW));
            Outline(dc, l + 3, y + ch / 2 - 2, l + ch - 4, y + ch / 2 + 1, frameLine);
            textLeft = l + ch + 4;
        }
        if (!w->text.empty()) {
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            SIZE size {0, 0};
            GetTextExtentPoint(dc, w->text.c_str(), static_cast<int>(w->text.size()), &size);
            int x = (width - size.cx) / 2;
            if (x < textLeft)
                x = textLeft;
            TextOut(dc, x, y + (ch - 1 - size.cy) / 2, w->text.c_str(), static_cast<int>(w->text.size()));
        }
        y += ch;
    }
    if (w->menu && !(w->style & WS_CHILD)) {
        RECT bar {static_cast<std::int16_t>(l), static_cast<std::int16_t>(y),
                  static_cast<std::int16_t>(width - r),
                  static_cast<std::int16_t>(y + GetSystemMetrics(SM_CYMENU))};
        if (S().hooks.drawMenuBar)
            S().hooks.drawMenuBar(hwnd, dc, bar);
        else
            DefaultMenuBar(hwnd, dc, bar);
    }
    ReleaseDC(hwnd, dc);
}

}  // namespace zt::user
