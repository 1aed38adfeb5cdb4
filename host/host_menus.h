// The menus of the host's main window, one set for `gui` and `view`: File, Edit, Select and
// Filter (Last Filter, then a submenu per plug-in category), with their keyboard shortcuts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Command ids of the main window's menus.
enum HostMenuId : UINT {
    kMenuOpen = 100,
    kMenuSave = 101,
    kMenuSaveAs = 102,
    kMenuExit = 103,
    kMenuUndo = 150,
    kMenuSelectAll = 200,
    kMenuSelectNone = 201,
    kMenuLastFilter = 300,
    kMenuPluginBase = 1000,  // + the plug-in's index
};

// The text of the Last Filter item before any filter has run.
inline constexpr const char* kLastFilterText = "Last Filter\tCtrl+F";

struct FilterMenuEntry {
    std::string category;
    std::string menuName;
};

struct HostMenus {
    HMENU bar = 0;
    HMENU file = 0, edit = 0, select = 0, filter = 0;
};
// One item per plug-in, kMenuPluginBase + its index, grouped by category in the order found.
HostMenus BuildHostMenus(const std::vector<FilterMenuEntry>& filters);

// Ctrl+O, Ctrl+S, Ctrl+Z and Ctrl+F: the command the key stands for, 0 for none.
UINT ShortcutCommand(UINT virtualKey, bool control);
