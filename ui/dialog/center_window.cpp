/*
 * Places dialogs on the screen and puts their frame panels at the bottom of the stacking order,
 * keeping no state between calls.
 */
#include "ui/dialog/center_window.h"

#include <vector>

#include "ui/controls/frame.h"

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

namespace {
BOOL CALLBACK CollectFrame(HWND child, LPARAM list)
{
    char name[32] = {};
    GetClassName(child, name, sizeof name);
    if (lstrcmpi(name, MyFrameCtl::kClassName) == 0)
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}
}  // namespace

void LowerFramePanels(HWND dialog)
{
    // Collected first, moved afterwards, because changing the order of the windows during the
    // enumeration could disturb it. EnumChildWindows also reaches nested children, which the
    // GetParent test leaves out. Sending the frames down in turn keeps their order among
    // themselves.
    std::vector<HWND> frames;
    EnumChildWindows(dialog, CollectFrame, reinterpret_cast<LPARAM>(&frames));
    for (HWND frame : frames)
        if (GetParent(frame) == dialog)
            SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
}
