// The system menu of a window: made on first use, tracked from the caption's menu box or
// Alt+Space; its choices reach the window as WM_SYSCOMMAND.
#include "dialog/dialog_internal.h"

#include "user/user_state.h"

namespace zt::dialog {

HMENU SystemMenuOf(HWND hwnd, bool create)
{
    zt::user::Window* w = zt::user::Find(hwnd);
    if (!w) return 0;
    if (w->sysMenu && !IsMenu(w->sysMenu)) w->sysMenu = 0;
    if (!w->sysMenu && create) {
        HMENU m = CreatePopupMenu();
        if (!m) return 0;
        DWORD style = w->style;
        AppendMenu(m, MF_STRING | MF_GRAYED, SC_RESTORE, "&Restore");
        AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
        AppendMenu(m, MF_STRING | ((style & WS_THICKFRAME) ? 0 : MF_GRAYED), SC_SIZE, "&Size");
        if (style & WS_MINIMIZEBOX) AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        if (style & WS_MAXIMIZEBOX) AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
        w->sysMenu = m;
    }
    return w->sysMenu;
}

// Opens the system menu below the caption's menu box.
void TrackSystemMenu(HWND hwnd)
{
    HMENU m = SystemMenuOf(hwnd, true);
    if (!m) return;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT client{0, 0};
    ClientToScreen(hwnd, &client);
    // The menu opens under the caption, at the window's left edge.
    int y = client.y - (GetMenu(hwnd) ? GetSystemMetrics(SM_CYMENU) : 0);
    TrackPopupMenu(m, TPM_LEFTALIGN, wr.left, y, 0, hwnd, nullptr);
}

}  // namespace zt::dialog

HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    if (revert) {
        zt::user::Window* w = zt::user::Find(hwnd);
        if (w && w->sysMenu) {
            DestroyMenu(w->sysMenu);
            w->sysMenu = 0;
        }
        return 0;
    }
    return zt::dialog::SystemMenuOf(hwnd, true);
}
