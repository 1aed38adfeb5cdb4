// The system menu of a window (USER keeps it as data): tracked from the caption's menu box or
// Alt+Space; its choices reach the window as WM_SYSCOMMAND.
#include "dialog/dialog_internal.h"

#include "user/user_state.h"

namespace zt::dialog {

HMENU SystemMenuOf(HWND hwnd, bool create)
{
    if (!create) {
        zt::user::Window* w = zt::user::Find(hwnd);
        return w ? w->sysMenu : 0;
    }
    return GetSystemMenu(hwnd, FALSE);
}

// Opens the system menu below the caption's menu box.
void TrackSystemMenu(HWND hwnd)
{
    HMENU m = SystemMenuOf(hwnd, true);
    if (!m)
        return;
    PrepareSystemMenuFor(hwnd, m);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT client {0, 0};
    ClientToScreen(hwnd, &client);
    // The menu opens under the caption, at the window's left edge.
    int y = client.y - (GetMenu(hwnd) ? GetSystemMetrics(SM_CYMENU) : 0);
    TrackPopupMenu(m, TPM_LEFTALIGN, wr.left, y, 0, hwnd, nullptr);
}

}  // namespace zt::dialog
