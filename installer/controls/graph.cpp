/*
 * Shows progress as a bar with a percent figure over it. Messages set the range and position, and
 * Paint derives both the bar's edge and the figure from those same fields, so the two agree. An
 * empty or reversed range counts as finished: full bar, 100 percent.
 */
#include "installer/controls/graph.h"

#include <algorithm>

#include "ui/controls/control_mgr.h"

MyGraphClass* graphClass = nullptr;

BOOL MyGraphClass::RegisterWindowClass()
{
    return RegisterControlClass(LoadCursor(0, IDC_WAIT), GetStockObject(LTGRAY_BRUSH),
                                ControlFactoryFor<MyGraphCtl>);
}

BOOL MyGraphCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    return TRUE;
}

int GraphBarRight(const MyGraphCtl& graph)
{
    RECT client;
    GetClientRect(graph.hwnd, &client);
    const int width = client.right - client.left;
    if (graph.maximum <= graph.minimum)
        return width - 2;
    // The bar runs inside a 2-pixel border. In a width of 104 with a range of 0 to 200, value 50
    // gives 25 + 2 = 27, and 200 gives 102, the same edge as the empty range.
    return MulDiv(graph.value - graph.minimum, width - 4, graph.maximum - graph.minimum) + 2;
}

int MyGraphCtl::Percent() const
{
    if (maximum <= minimum)
        return 100;
    // MulDiv rounds to the nearest, so 2 of 3 shows 67.
    return MulDiv(value - minimum, 100, maximum - minimum);
}

void MyGraphCtl::Paint(const PAINTSTRUCT* paint)
{
    const HDC dc = paint->hdc;
    RECT client;
    GetClientRect(hwnd, &client);
    const int w = client.right, h = client.bottom;
    const HBRUSH window = controlMgr ? controlMgr->GetWindowBrush() : 0;
    DrawBevel(dc, RECT {0, 0, static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1)}, window);

    const int x = GraphBarRight(*this);
    RECT bar {2, 2, static_cast<std::int16_t>(x), static_cast<std::int16_t>(h - 2)};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    RECT rest {static_cast<std::int16_t>(x), 2, static_cast<std::int16_t>(w - 2),
               static_cast<std::int16_t>(h - 2)};
    if (window)
        FillRect(dc, &rest, window);

    // The figure is drawn white on black into a monochrome bitmap and laid over the control by
    // exclusive or, so it reads on the bar and beside it alike.
    const HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    // Made from the memory DC, which starts with a monochrome bitmap; a bitmap made from dc would
    // take the screen's colour format instead.
    const HBITMAP bitmap = CreateCompatibleBitmap(memory, w, h);
    if (!bitmap) {
        DeleteDC(memory);
        return;
    }
    const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, w, h, BLACKNESS);
    const HFONT font = controlMgr ? controlMgr->GetControlFont() : 0;
    const HGDIOBJ oldFont = font ? SelectObject(memory, font) : 0;
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(255, 255, 255));
    char text[16];
    const int length = wsprintf(text, "%d%%", Percent());
    const int widthOf50 = LOWORD(GetTextExtent(dc, "50%", 3));
    const int fontHeight = controlMgr ? controlMgr->fontHeight : 0;
    // Centred by the width of "50%" whatever the figure, so the text's left edge stays still as
    // digits are added.
    TextOut(memory, ((w - 1) - widthOf50) / 2, ((h - 1) - fontHeight) / 2, text, length);
    BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCINVERT);
    if (oldFont)
        SelectObject(memory, oldFont);
    // A bitmap cannot be deleted while selected, so the old one goes back first. The font comes
    // from controlMgr and is not deleted here.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// Returns FALSE with result untouched for messages it does not handle. The two setters answer 1
// and redraw if wParam is nonzero, so several changes can share one repaint.
BOOL MyGraphCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case kGraphSetRange:
        // Value is not adjusted to the new range here; that happens with the next kGraphSetPos.
        minimum = static_cast<std::int16_t>(LOWORD(lParam));
        maximum = static_cast<std::int16_t>(HIWORD(lParam));
        break;
    case kGraphSetPos: {
        const int position = static_cast<std::int16_t>(LOWORD(lParam));
        // A range with nothing in it leaves the maximum, as a clamp to the minimum first would.
        value = static_cast<std::int16_t>(std::min<int>(std::max<int>(position, minimum), maximum));
        break;
    }
    case kGraphGetPos: *result = static_cast<LRESULT>(value); return TRUE;
    default: return FALSE;
    }
    *result = 1;
    if (wParam)
        Redraw();
    return TRUE;
}
