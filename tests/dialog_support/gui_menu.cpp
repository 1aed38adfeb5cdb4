/*
 * Finds a menu command by the start of its text, and the host's frame window by its class name.
 */
#include "gui_menu.h"

UINT FindMenuItem(HMENU menu, const std::string& prefix)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            // An id of 0 from a submenu means no match there, so the search goes on with the next
            // item. A submenu's own title is not compared.
            if (UINT id = FindMenuItem(sub, prefix))
                return id;
            continue;
        }
        char text[128] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (std::string(text).rfind(prefix, 0) == 0)
            return GetMenuItemID(menu, i);
    }
    return 0;
}

DialogScript::Step HostFrameShown(HWND* frame, POINT* origin)
{
    return [frame, origin] {
        *frame = FindWindow("PainthostFrame", nullptr);
        if (!*frame || !IsWindowVisible(*frame))
            return false;
        *origin = {0, 0};
        ClientToScreen(*frame, origin);
        return true;
    };
}
