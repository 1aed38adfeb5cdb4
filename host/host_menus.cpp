/*
 * Builds the interactive host's menu bar and maps its Ctrl shortcuts to the same command ids. The
 * pop-ups' handles are returned beside the bar, so that a caller can reach their items later.
 */
#include "host_menus.h"

#include <map>

HostMenus BuildHostMenus(const std::vector<FilterMenuEntry>& filters)
{
    HostMenus m;
    m.bar = CreateMenu();
    m.file = CreatePopupMenu();
    AppendMenu(m.file, MF_STRING, kMenuOpen, "&Open...\tCtrl+O");
    AppendMenu(m.file, MF_STRING, kMenuSave, "&Save\tCtrl+S");
    AppendMenu(m.file, MF_STRING, kMenuSaveAs, "Save &As...");
    AppendMenu(m.file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m.file, MF_STRING, kMenuExit, "E&xit");
    AppendMenu(m.bar, MF_POPUP, m.file, "&File");
    m.edit = CreatePopupMenu();
    // Undo starts greyed, as does Last Filter below.
    AppendMenu(m.edit, MF_STRING | MF_GRAYED, kMenuUndo, "&Undo\tCtrl+Z");
    AppendMenu(m.bar, MF_POPUP, m.edit, "&Edit");
    m.select = CreatePopupMenu();
    AppendMenu(m.select, MF_STRING, kMenuSelectAll, "&All");
    AppendMenu(m.select, MF_STRING, kMenuSelectNone, "&None");
    AppendMenu(m.bar, MF_POPUP, m.select, "&Select");
    m.filter = CreatePopupMenu();
    AppendMenu(m.filter, MF_STRING | MF_GRAYED, kMenuLastFilter, kLastFilterText);
    AppendMenu(m.filter, MF_SEPARATOR, 0, nullptr);
    // The map finds a category's submenu, but iterates alphabetically; `order` keeps the sequence
    // of first appearance.
    std::map<std::string, HMENU> categories;
    std::vector<std::string> order;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const std::string& cat = filters[i].category;
        if (!categories.count(cat)) {
            categories[cat] = CreatePopupMenu();
            order.push_back(cat);
        }
        // The id carries the index in `filters`, not the place in the submenu: for categories A,
        // B, A, submenu A holds 1000 and 1002.
        AppendMenu(categories[cat], MF_STRING, kMenuPluginBase + static_cast<UINT>(i),
                   filters[i].menuName.c_str());
    }
    for (const std::string& cat : order)
        AppendMenu(m.filter, MF_POPUP, categories[cat], cat.c_str());
    if (order.empty())
        AppendMenu(m.filter, MF_STRING | MF_GRAYED, 0, "(no plug-ins)");
    AppendMenu(m.bar, MF_POPUP, m.filter, "Fil&ter");
    return m;
}

// The text after the tab in a menu item is only displayed; this switch supplies the matching
// command.
UINT ShortcutCommand(UINT virtualKey, bool control)
{
    if (!control)
        return 0;
    switch (virtualKey) {
    case 'O': return kMenuOpen;
    case 'S': return kMenuSave;
    case 'Z': return kMenuUndo;
    case 'F': return kMenuLastFilter;
    default: return 0;
    }
}
