#include "ui/dialog/center_window.h"

void CenterWindow(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    int x = static_cast<std::int16_t>((GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    int y = static_cast<std::int16_t>((GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}
