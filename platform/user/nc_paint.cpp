// The default look of windows: the erase with the class brush and the non-client frame,
// caption and menu bar.
#include "user/user_state.h"

#include <algorithm>

namespace zt::user {

namespace {

// The right and bottom edges are excluded, so Fill(dc, 0, 0, 10, 1) paints one row of ten pixels.
// The frame lines, bands and triangle rows below are all built from calls with this convention.
void Fill(HDC dc, int l, int t, int r, int b, COLORREF color)
{
    // Empty or inverted extents are dropped here, so callers may pass computed edges without
    // testing them first.
    if (r <= l || b <= t)
        return;
    HBRUSH brush = CreateSolidBrush(color);
    // The fields are narrowed to 16 bits, so edges must already lie between -32768 and 32767.
    RECT rc {static_cast<std::int16_t>(l), static_cast<std::int16_t>(t), static_cast<std::int16_t>(r),
             static_cast<std::int16_t>(b)};
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// The line lies just inside the rectangle: for (0, 0, 10, 5) it covers rows 0 and 4 and columns 0
// and 9. Corners are painted twice in the same colour.
void Outline(HDC dc, int l, int t, int r, int b, COLORREF color)
{
    Fill(dc, l, t, r, t + 1, color);
    Fill(dc, l, b - 1, r, b, color);
    Fill(dc, l, t, l + 1, b, color);
    Fill(dc, r - 1, t, r, b, color);
}

// DrawNonClient falls back on this when no drawMenuBar hook is set.
void DefaultMenuBar(HWND hwnd, HDC dc, const RECT& bar)
{
    Fill(dc, bar.left, bar.top, bar.right, bar.bottom, GetSysColor(COLOR_MENU));
    // Painted after the background so that the bar's last row stays visible as a dividing line.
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
        // The text is measured after the markers are stripped, so they take no room. An item 30
        // pixels wide moves the next one by 46.
        GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
        x += size.cx + 16;
    }
}

}  // namespace

// With no class brush the pixels are left alone, and what was on the screen before shows through.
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
        // A zero brush was turned away above, so brush - 1 cannot go below index 0. This brush is
        // made here and deleted here; the one used on the last path belongs to the class and must
        // survive.
        HBRUSH made = CreateSolidBrush(GetSysColor(brush - 1));
        FillRect(dc, &rc, made);
        DeleteObject(made);
        return;
    }
    FillRect(dc, &rc, brush);
}

namespace {

// A raised button face (white light at the top left, grey shadow two pixels deep at the bottom
// right), as the caption's boxes are drawn.
void RaisedFace(HDC dc, int l, int t, int r, int b, bool pressed)
{
    Fill(dc, l, t, r, b, GetSysColor(COLOR_BTNFACE));
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    // A pressed face has only a thin shadow at the top left. DrawNonClient completes the effect by
    // moving the glyph.
    if (pressed) {
        Fill(dc, l, t, r, t + 1, shadow);
        Fill(dc, l, t, l + 1, b, shadow);
        return;
    }
    Fill(dc, l, t, r - 1, t + 1, light);
    Fill(dc, l, t, l + 1, b - 1, light);
    // The shadow comes after the highlight and wins where the two cross, at the bottom left and
    // top right.
    Fill(dc, l, b - 2, r, b, shadow);
    Fill(dc, r - 2, t, r, b, shadow);
}

// A solid triangle of `rows` rows centred on (cx, top...), pointing up or down.
void Triangle(HDC dc, int cx, int top, int rows, bool up, COLORREF c)
{
    // Each row is 2 * half + 1 pixels wide, which keeps it centred on cx. Four rows give widths 1,
    // 3, 5, 7 pointing up and 7, 5, 3, 1 pointing down.
    for (int k = 0; k < rows; ++k) {
        int half = up ? k : rows - 1 - k;
        Fill(dc, cx - half, top + k, cx + half + 1, top + k + 1, c);
    }
}

}  // namespace

// Boxes are in window coordinates, measured from the window's top left corner. A box the style
// does not ask for stays empty, and the drawing code tests for that.
CaptionBoxes CaptionBoxesOf(const Window* w)
{
    CaptionBoxes boxes;
    // WS_CAPTION is made of two bits, so the whole mask is compared: a window with just a border
    // must not count as having a caption.
    if ((w->style & WS_CAPTION) != WS_CAPTION || (w->style & WS_MINIMIZE))
        return boxes;
    int l, t, r, b;
    NcInsets(w->style, w->exStyle, false, l, t, r, b);
    int width = w->rect.right - w->rect.left;
    int ch = CaptionHeight();
    if (w->style & WS_SYSMENU)
        boxes.sysMenu = Box {l, l, l + ch - 1, l + ch - 1};
    // Boxes are placed from the right edge inwards. With width 200, l 4 and a caption height of
    // 20, the maximize box spans 177 to 196 and the minimize box 157 to 176. Column 176 between
    // them is left for the dividing line that DrawNonClient draws.
    int right = width - l;
    if (w->style & WS_MAXIMIZEBOX) {
        boxes.maxBox = Box {right - ch + 1, l, right, l + ch - 1};
        right -= ch;
    }
    if (w->style & WS_MINIMIZEBOX)
        boxes.minBox = Box {right - ch + 1, l, right, l + ch - 1};
    return boxes;
}

// Works from the outside in: frame, caption, menu bar, then scroll bars. All of them share one
// window DC.
void DrawNonClient(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || IsDesktop(hwnd))
        return;
    Box c = ClientInWindow(w);
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    // A client area as large as the window leaves nothing to draw, so no DC is taken.
    if (c.left == 0 && c.top == 0 && c.right == width && c.bottom == height)
        return;  // no frame
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    // A framed child takes the active colours whenever its top-level window is the active one.
    bool active = S().active == hwnd || (TopLevelOf(w) && TopLevelOf(w)->handle == S().active);
    COLORREF frameLine = GetSysColor(COLOR_WINDOWFRAME);
    int l, t, r, b;
    NcInsets(w->style, w->exStyle, false, l, t, r, b);
    if (l > 0) {
        COLORREF band = GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        // Dialog frames, meaning the modal style or WS_DLGFRAME without WS_BORDER, take the
        // caption colours for their band instead of the border colours.
        if ((w->exStyle & WS_EX_DLGMODALFRAME) || ((w->style & WS_DLGFRAME) && !(w->style & WS_BORDER)))
            band = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        Fill(dc, 0, 0, width, l, band);
        Fill(dc, 0, height - l, width, height, band);
        Fill(dc, 0, 0, l, height, band);
        Fill(dc, width - l, 0, width, height, band);
        // The outlines go over the bands. With l equal to 4 the lines fall on pixels 0 and 3 and
        // the band shows on 1 and 2; with l equal to 1 the outer line covers the whole band.
        Outline(dc, 0, 0, width, height, frameLine);
        if (l > 1)
            Outline(dc, l - 1, l - 1, width - l + 1, height - l + 1, frameLine);
        if ((w->style & WS_THICKFRAME) && !(w->exStyle & WS_EX_DLGMODALFRAME) && l > 1) {
            // The marks that set the corners' sizing zones apart from the edges.
            int zone = GetSystemMetrics(SM_CYCAPTION) + l - 1;
            // The second position mirrors the first: for zone 22 and width 100 the marks are
            // columns 22 and 77, with 22 pixels outside each.
            for (int x : {zone, width - zone - 1}) {
                Fill(dc, x, 0, x + 1, l, frameLine);
                Fill(dc, x, height - l, x + 1, height, frameLine);
            }
            for (int y : {zone, height - zone - 1}) {
                Fill(dc, 0, y, l, y + 1, frameLine);
                Fill(dc, width - l, y, width, y + 1, frameLine);
            }
        }
    }
    // From here on y is the top of the next part, and the caption moves it down by its height.
    int y = l;
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        int ch = CaptionHeight();
        CaptionBoxes boxes = CaptionBoxesOf(w);
        Fill(dc, l, y, width - l, y + ch, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        // The caption's last row is this line, which is why the boxes and the title are fitted
        // into ch - 1 rows.
        Fill(dc, l, y + ch - 1, width - l, y + ch, frameLine);
        int textLeft = l + 4, textRight = width - l - 4;
        if (!boxes.sysMenu.Empty()) {
            const Box& m = boxes.sysMenu;
            Fill(dc, m.left, m.top, m.right, m.bottom, GetSysColor(COLOR_BTNFACE));
            Fill(dc, m.right, m.top, m.right + 1, m.bottom, frameLine);
            // The bar of the menu box: white in a black outline.
            int bl = m.left + 3, br = m.right - 3, bt = m.top + (m.bottom - m.top) / 2 - 2;
            Fill(dc, bl, bt, br, bt + 3, GetSysColor(COLOR_WINDOW));
            Outline(dc, bl, bt, br, bt + 3, frameLine);
            textLeft = m.right + 5;
        }
        const bool pressedMin = S().ncButton == hwnd && S().ncButtonHit == HTMINBUTTON && S().ncButtonDown;
        const bool pressedMax = S().ncButton == hwnd && S().ncButtonHit == HTMAXBUTTON && S().ncButtonDown;
        for (int which = 0; which < 2; ++which) {
            const Box& bx = which == 0 ? boxes.minBox : boxes.maxBox;
            if (bx.Empty())
                continue;
            bool pressed = which == 0 ? pressedMin : pressedMax;
            Fill(dc, bx.left - 1, bx.top, bx.left, bx.bottom, frameLine);
            RaisedFace(dc, bx.left, bx.top, bx.right, bx.bottom, pressed);
            // A pressed glyph moves one pixel right and down.
            int cx = (bx.left + bx.right) / 2 - 1 + (pressed ? 1 : 0);
            int mid = (bx.top + bx.bottom) / 2 + (pressed ? 1 : 0);
            COLORREF glyph = GetSysColor(COLOR_BTNTEXT);
            if (which == 0)
                Triangle(dc, cx, mid - 2, 4, false, glyph);
            else if (w->style & WS_MAXIMIZE) {
                Triangle(dc, cx, mid - 6, 4, true, glyph);
                Triangle(dc, cx, mid + 1, 4, false, glyph);
            } else {
                Triangle(dc, cx, mid - 2, 4, true, glyph);
            }
            // The minimize box comes first and lies further left, so the minimum keeps the
            // maximize box from widening the text limit again.
            textRight = std::min(textRight, bx.left - 5);
        }
        if (!w->text.empty()) {
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            SIZE size {0, 0};
            GetTextExtentPoint(dc, w->text.c_str(), static_cast<int>(w->text.size()), &size);
            // The title is centred in the window, pushed left of the boxes, and finally held at
            // textLeft, so a long title keeps its beginning. With width 200, text 150, textRight
            // 152 and textLeft 30, x goes from 25 to 2 to 30.
            int x = (width - size.cx) / 2;
            if (x + size.cx > textRight)
                x = textRight - size.cx;
            if (x < textLeft)
                x = textLeft;
            TextOut(dc, x, y + (ch - 1 - size.cy) / 2, w->text.c_str(), static_cast<int>(w->text.size()));
            // The boxes are drawn again over a title too long for the caption.
            if (x + size.cx > textRight) {
                for (const Box* bx : {&boxes.minBox, &boxes.maxBox}) {
                    if (bx->Empty())
                        continue;
                    Fill(dc, bx->left - 1, bx->top, bx->left, bx->bottom, frameLine);
                }
            }
        }
        y += ch;
    }
    // A child window gets no menu bar even when its menu field is set.
    if (w->menu && !(w->style & WS_CHILD)) {
        RECT bar {static_cast<std::int16_t>(l), static_cast<std::int16_t>(y),
                  static_cast<std::int16_t>(width - r),
                  static_cast<std::int16_t>(y + GetSystemMetrics(SM_CYMENU))};
        if (S().hooks.drawMenuBar)
            S().hooks.drawMenuBar(hwnd, dc, bar);
        else
            DefaultMenuBar(hwnd, dc, bar);
    }
    DrawWindowScrollBars(w, dc);
    // The DC came from GetWindowDC, so it must go back through ReleaseDC, which also reports the
    // finished frame to the screenChanged hook.
    ReleaseDC(hwnd, dc);
}

}  // namespace zt::user
