/*
 * Registers the panel's window class and paints each panel as one bevel over its client rectangle,
 * keeping no drawing state.
 */
#include "ui/controls/frame.h"

MyFrameClass* frameClass = nullptr;

BOOL MyFrameClass::RegisterWindowClass()
{
    return RegisterControlClass(ArrowCursor(), GetStockObject(LTGRAY_BRUSH), ControlFactoryFor<MyFrameCtl>);
}

BOOL MyFrameCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    return TRUE;
}

void MyFrameCtl::Paint(const PAINTSTRUCT* paint)
{
    RECT r;
    GetClientRect(hwnd, &r);
    // Names the last pixel inside: a client width of 100 gives 99.
    r.right = static_cast<std::int16_t>(r.right - 1);
    r.bottom = static_cast<std::int16_t>(r.bottom - 1);
    DrawBevel(paint->hdc, r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}
