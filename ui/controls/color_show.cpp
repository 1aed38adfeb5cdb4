/*
 * Keeps a short colour list with a selected index and paints the selected entry as a sunken
 * square. The dialog fills the list by messages and then selects; OnMessage bounds the index and
 * calls Redraw, which brings in Paint to read index, count and colours. Adding and clearing leave
 * the index alone, so Paint has to bound it again for itself.
 */
#include "ui/controls/color_show.h"

#include "ui/controls/gdi_holders.h"

#include <algorithm>

MyColorShowClass* colorShowClass = nullptr;

BOOL MyColorShowClass::RegisterWindowClass()
{
    return RegisterControlClass(ArrowCursor(), GetStockObject(WHITE_BRUSH),
                                ControlFactoryFor<MyColorShowCtl>);
}

BOOL MyColorShowCtl::Create(HWND window, const CREATESTRUCT* create)
{
    // The base Create stores only the window, so the other two fields are set here as well.
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    return TRUE;
}

BOOL MyColorShowCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case COLORSHOW_SELECT: {
        const int asked = static_cast<std::int16_t>(LOWORD(lParam));
        // The empty list is split off because clamp needs an upper bound no lower than 0; with 3
        // colours, 7 becomes 2 and -4 becomes 0.
        index = static_cast<std::int16_t>(count > 0 ? std::clamp(asked, 0, count - 1) : -1);
        Redraw();
        *result = 1;
        return TRUE;
    }
    case COLORSHOW_GETINDEX: *result = index; return TRUE;
    case COLORSHOW_ADDCOLOR:
        if (count >= kCapacity) {
            *result = 0;
            return TRUE;
        }
        colours[count++] = static_cast<COLORREF>(lParam);
        *result = 1;
        return TRUE;
    case COLORSHOW_CLEAR:
        count = 0;
        *result = 1;
        return TRUE;
    default: return FALSE;
    }
}

void MyColorShowCtl::Paint(const PAINTSTRUCT* paint)
{
    HDC dc = paint->hdc;
    RECT client;
    GetClientRect(hwnd, &client);
    const int m = client.bottom / 2;
    RECT r {client.left, static_cast<std::int16_t>(m - 18), static_cast<std::int16_t>(client.left + 35),
            static_cast<std::int16_t>(m + 17)};
    if (count <= 0) {
        DrawBevel(dc, r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return;
    }
    // An index a list refilled after the last select no longer covers shows its nearest entry.
    const COLORREF colour = colours[std::clamp<int>(index, 0, count - 1)];
    // All 32 bits are compared, so plain white (0x00FFFFFF) is not taken for none.
    const bool none = colour == kColorNone;
    {
        // "None" is a white square under its cross, as an empty swatch is white.
        OwnedObject brush(CreateSolidBrush(none ? RGB(255, 255, 255) : colour));
        DrawBevel(dc, r, static_cast<HBRUSH>(static_cast<HGDIOBJ>(brush)));
    }
    if (none) {
        HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_PEN));
        // LineTo leaves out its end point, so both diagonals stay inside the frame, on columns
        // left + 2 to right - 2.
        MoveTo(dc, r.left + 2, r.top + 2);
        LineTo(dc, r.right - 1, r.bottom - 1);
        MoveTo(dc, r.right - 2, r.top + 2);
        LineTo(dc, r.left + 1, r.bottom - 1);
        SelectObject(dc, previous);
    }
}
