// Menus as data: what CreateMenu, AppendMenu and LoadMenu build and what drawing and tracking
// read.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zt::user {

struct MenuItem {
    UINT flags = 0;   // MF_ flags as given (MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED...)
    UINT id = 0;      // command id; 0 for pop-ups and separators
    HMENU popup = 0;  // the submenu of an MF_POPUP item
    std::string text;
};

struct Menu {
    HMENU handle = 0;
    bool popup = false;   // made by CreatePopupMenu (or a submenu of a template)
    bool system = false;  // a window's system menu
    HWND owner = 0;       // the window whose menu bar (or system menu) it is
    std::vector<MenuItem> items;
};

// Null for a handle that is not a live menu.
Menu* FindMenu(HMENU menu);
// The item for (item, MF_BYCOMMAND or MF_BYPOSITION); by command it searches submenus and
// answers the menu that holds the item in `holder`.
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, Menu** holder = nullptr);
int LiveMenuCount();

}  // namespace zt::user
