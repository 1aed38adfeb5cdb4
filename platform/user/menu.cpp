// Menus as data.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "user/kernel_bridge.h"
#include "user/menu_data.h"
#include "user/strings.h"
#include "user/user_state.h"

namespace zt::user {

namespace {

// Keeps menus in one table keyed by handle and builds, edits, searches and destroys them, ties
// them to windows and reads them from templates. Items name their submenus by handle, not pointer,
// so each step down goes through FindMenu and a destroyed submenu simply reads as absent. Calls
// that act on an item take a position or a command id and mostly resolve it through FindMenuItem,
// which also reports the menu holding it. Each edit builds its item with MakeItem before it
// touches the menu, so a refused item leaves the menu unchanged.
std::map<HMENU, std::unique_ptr<Menu>>& Menus()
{
    static std::map<HMENU, std::unique_ptr<Menu>> menus;
    return menus;
}

// Handles start at 0x0100, which leaves 0 free to mean "no menu".
HMENU nextMenu = 0x0100;

// Hands out the next free handle, passing over those still in use after the counter wraps. The
// bounded number of tries makes a full table return 0 instead of looping.
HMENU NewMenu(bool popup)
{
    auto& ms = Menus();
    for (int tries = 0; tries < 0x10000; ++tries) {
        HMENU h = nextMenu++;
        if (nextMenu < 0x0100)
            nextMenu = 0x0100;
        if (h < 0x0100 || ms.count(h))
            continue;
        auto m = std::make_unique<Menu>();
        m->handle = h;
        m->popup = popup;
        ms[h] = std::move(m);
        return h;
    }
    return 0;
}

MenuItem* FindByCommand(Menu* m, UINT id, Menu** holder, int depth)
{
    if (!m || depth > 32)
        return nullptr;
    // This level is searched in full before any submenu, so an item here wins over one with the
    // same id further down. Pop-ups and separators never match by id.
    for (MenuItem& it : m->items) {
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == id) {
            if (holder)
                *holder = m;
            return &it;
        }
    }
    for (MenuItem& it : m->items)
        if (it.flags & MF_POPUP)
            if (MenuItem* found = FindByCommand(FindMenu(it.popup), id, holder, depth + 1))
                return found;
    return nullptr;
}

// True also when root is the target itself, which is what stops a menu from being added to itself.
bool Contains(HMENU root, HMENU target, int depth)
{
    if (root == target)
        return true;
    Menu* m = FindMenu(root);
    if (!m || depth > 32)
        return false;
    for (const MenuItem& it : m->items)
        if ((it.flags & MF_POPUP) && Contains(it.popup, target, depth + 1))
            return true;
    return false;
}

bool MakeItem(HMENU menu, UINT flags, UINT id, LPCSTR text, MenuItem& out)
{
    out = MenuItem {};
    // These bits tell the call what to do and are not part of the item's state, so they are not
    // stored.
    out.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
    if (flags & MF_POPUP) {
        // A pop-up item names its submenu; a menu never contains itself.
        if (!FindMenu(id) || Contains(id, menu, 0))
            return false;
        out.popup = id;
    } else if (!(flags & MF_SEPARATOR)) {
        out.id = id;
    }
    // With a bitmap or owner-drawn item the text argument is not a string, so it must not be
    // copied as one.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text)
        out.text = text;
    return true;
}

void DestroyMenuTree(HMENU menu, int depth)
{
    auto& ms = Menus();
    auto it = ms.find(menu);
    if (it == ms.end() || depth > 32)
        return;
    // The entry leaves the table before its submenus are visited, so a menu met a second time is
    // no longer found. The local pointer keeps the items alive for the loop.
    std::unique_ptr<Menu> m = std::move(it->second);
    ms.erase(it);
    for (const MenuItem& item : m->items)
        if (item.flags & MF_POPUP)
            DestroyMenuTree(item.popup, depth + 1);
}

}  // namespace

// The table owns the result. Each Menu is allocated separately, so the pointer stays good while
// other menus come and go, until this one is destroyed.
Menu* FindMenu(HMENU menu)
{
    auto& ms = Menus();
    auto it = ms.find(menu);
    return it == ms.end() ? nullptr : it->second.get();
}

// A position counts only within the given menu, while a command id is searched through its
// submenus too. The result points into the item vector, so adding or removing items there
// invalidates it. holder is set only on success.
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, Menu** holder)
{
    Menu* m = FindMenu(menu);
    if (!m)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        if (holder)
            *holder = m;
        return &m->items[item];
    }
    return FindByCommand(m, item, holder, 0);
}

int LiveMenuCount()
{
    return static_cast<int>(Menus().size());
}

void DestroyWindowMenus(Window* w)
{
    // For a child window this field is not treated as a menu, here or in GetMenu and SetMenu, so
    // nothing is destroyed through it.
    if (w->menu && !(w->style & WS_CHILD))
        DestroyMenu(w->menu);
    if (w->sysMenu)
        DestroyMenu(w->sysMenu);
    w->menu = 0;
    w->sysMenu = 0;
}

void DestroyAllMenus()
{
    Menus().clear();
}

}  // namespace zt::user

using namespace zt::user;

HMENU CreateMenu()
{
    return NewMenu(false);
}
HMENU CreatePopupMenu()
{
    return NewMenu(true);
}

// Destroys the menu with all its submenus, after clearing the handle from the windows that use it
// so that none keeps a dead one.
BOOL DestroyMenu(HMENU menu)
{
    if (!FindMenu(menu))
        return FALSE;
    // A window that shows it as its menu bar forgets it.
    for (auto& [h, w] : S().windows) {
        if (w->menu == menu && !(w->style & WS_CHILD))
            w->menu = 0;
        if (w->sysMenu == menu)
            w->sysMenu = 0;
    }
    DestroyMenuTree(menu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return FindMenu(menu) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text)
{
    Menu* m = FindMenu(menu);
    if (!m)
        return FALSE;
    MenuItem item;
    if (!MakeItem(menu, flags, id, text, item))
        return FALSE;
    m->items.push_back(item);
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text)
{
    Menu* m = FindMenu(menu);
    if (!m)
        return FALSE;
    MenuItem item;
    if (!MakeItem(menu, flags, id, text, item))
        return FALSE;
    Menu* holder = m;
    // Appending is the default: it stands for a position past the end, or for 0xFFFF when going by
    // command.
    std::size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        if (position < m->items.size())
            at = position;
    } else if (position != 0xFFFF) {
        Menu* h = nullptr;
        MenuItem* before = FindMenuItem(menu, position, MF_BYCOMMAND, &h);
        if (!before)
            return FALSE;
        // The item found may lie in a submenu, and the new one then goes in front of it there.
        holder = h;
        // before points into h's items, so the difference is its index; it must be taken before
        // the insertion moves them.
        at = static_cast<std::size_t>(before - h->items.data());
    }
    holder->items.insert(holder->items.begin() + static_cast<long>(at), item);
    return TRUE;
}

// Replaces the item whole: old text, check mark and greying are lost unless passed again. A
// submenu it held is detached but not destroyed.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text)
{
    Menu* holder = nullptr;
    MenuItem* it = FindMenuItem(menu, position, flags & MF_BYPOSITION, &holder);
    if (!it)
        return FALSE;
    MenuItem item;
    // Checked against the menu that really holds the item, which may be a submenu of the one
    // given.
    if (!MakeItem(holder->handle, flags, id, text, item))
        return FALSE;
    *it = item;
    return TRUE;
}

// Shared by DeleteMenu, which also destroys the item's submenu, and RemoveMenu, which leaves it
// alive for the caller to use again.
static BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroy)
{
    Menu* holder = nullptr;
    MenuItem* it = FindMenuItem(menu, position, flags & MF_BYPOSITION, &holder);
    if (!it)
        return FALSE;
    // Read before the erase, after which it no longer points at this item.
    HMENU sub = (it->flags & MF_POPUP) ? it->popup : 0;
    holder->items.erase(holder->items.begin() + (it - holder->items.data()));
    if (destroy && sub)
        DestroyMenu(sub);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return RemoveItem(menu, position, flags, true);
}
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return RemoveItem(menu, position, flags, false);
}

int GetMenuItemCount(HMENU menu)
{
    Menu* m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<std::size_t>(position)];
    // A pop-up has no command id, so it gives the same -1 as a bad position.
    if (it.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    return it.id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags)
{
    // Emptied first, so the caller has a valid string even when the item is not found.
    if (buffer && size > 0)
        buffer[0] = 0;
    MenuItem* it = FindMenuItem(menu, item, flags & MF_BYPOSITION);
    if (!it)
        return 0;
    return CopyOut(it->text, buffer, size);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = FindMenuItem(menu, item, flags & MF_BYPOSITION);
    if (!it)
        return static_cast<UINT>(-1);
    UINT state = it->flags &
        (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK |
         MF_HILITE | MF_BITMAP | MF_OWNERDRAW);
    if (it->flags & MF_POPUP) {
        Menu* sub = FindMenu(it->popup);
        // A pop-up reports its item count in the high byte: three items with only MF_POPUP (0x10)
        // set give 0x0310. The cap of 255 keeps the count within that byte.
        std::size_t count = sub ? std::min<std::size_t>(sub->items.size(), 255) : 0;
        state = static_cast<UINT>((count << 8) | (state & 0xFF));
    }
    return state;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return 0;
    const MenuItem& it = m->items[static_cast<std::size_t>(position)];
    return (it.flags & MF_POPUP) ? it.popup : 0;
}

// Returns the earlier greyed and disabled bits, or -1 for no such item. Passing neither bit
// enables the item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = FindMenuItem(menu, item, flags & MF_BYPOSITION);
    if (!it)
        return static_cast<UINT>(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    // Greyed and disabled are two bits: greyed is drawn grey, disabled only refuses the choice.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

// Returns the earlier check state, 0 or MF_CHECKED, so -1 is left to mean that the item was not
// found.
BOOL CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = FindMenuItem(menu, item, flags & MF_BYPOSITION);
    if (!it)
        return -1;
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return static_cast<BOOL>(old);
}

HMENU GetMenu(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD))
        return 0;
    return FindMenu(w->menu) ? w->menu : 0;
}

// Passing 0 takes the bar away. The menu that was there is not destroyed and remains the caller's
// to reuse or destroy.
BOOL SetMenu(HWND hwnd, HMENU menu)
{
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD))
        return FALSE;
    if (menu && !FindMenu(menu))
        return FALSE;
    bool hadBar = w->menu != 0;
    w->menu = menu;
    if (Menu* m = FindMenu(menu))
        m->owner = hwnd;
    if (hadBar != (menu != 0)) {
        // The client area changes size.
        Box c = ClientInWindow(w);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
        // The WM_SIZE handler may have destroyed the window, so it is looked up again before use.
        if ((w = Find(hwnd)) && ReallyVisible(w))
            InvalidateWhole(w);
    } else if (ReallyVisible(w)) {
        // Swapping one bar for another leaves the client area alone, so only the frame is marked
        // for redrawing.
        w->ncPending = true;
    }
    return TRUE;
}

void DrawMenuBar(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (w && ReallyVisible(w))
        w->ncPending = true;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    // Reverting only drops the window's own copy; the next call without revert builds a fresh one.
    if (revert) {
        if (w->sysMenu)
            DestroyMenu(w->sysMenu);
        w->sysMenu = 0;
        return 0;
    }
    // Built on first request and then kept, so changes a program makes to it last until it is
    // reverted or destroyed.
    if (!w->sysMenu) {
        HMENU m = NewMenu(true);
        if (!m)
            return 0;
        Menu* menu = FindMenu(m);
        menu->system = true;
        menu->owner = hwnd;
        AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
        AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
        AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
        AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
        w->sysMenu = m;
    }
    return w->sysMenu;
}

// ---- Menu templates --------------------------------------------------------------------------
namespace {

// Reads one level of a menu template into `menu`; false on a malformed template.
bool ReadLevel(const BYTE*& p, const BYTE* end, HMENU menu, int depth)
{
    // Bounds the recursion on a template nested too deeply. p is shared by all levels, so after a
    // submenu the parent goes on right behind the submenu's last item.
    if (depth > 16)
        return false;
    for (;;) {
        // Each read first checks that two bytes remain, so a cut-off template fails here instead
        // of running past end.
        if (end - p < 2)
            return false;
        WORD flags;
        // Copied bytewise because the template may not be aligned for a WORD.
        std::memcpy(&flags, p, 2);
        p += 2;
        WORD id = 0;
        // A pop-up entry has no id in the template; its text follows the flags directly.
        if (!(flags & MF_POPUP)) {
            if (end - p < 2)
                return false;
            std::memcpy(&id, p, 2);
            p += 2;
        }
        // The text: zero-terminated UTF-16, narrowed to 8 bits (units above 255 become '?').
        std::string s;
        for (;;) {
            if (end - p < 2)
                return false;
            WORD unit;
            std::memcpy(&unit, p, 2);
            p += 2;
            if (unit == 0)
                break;
            s += unit > 255 ? '?' : static_cast<char>(unit);
        }
        // MF_END only marks the last entry of a level and is not a state of the item.
        UINT itemFlags = flags & ~MF_END;
        if (flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            if (!sub)
                return false;
            // The submenu is filled before it is attached. Until then the parent does not know it,
            // so on failure it must be destroyed here.
            if (!ReadLevel(p, end, sub, depth + 1) || !AppendMenu(menu, itemFlags, sub, s.c_str())) {
                DestroyMenu(sub);
                return false;
            }
        } else if (id == 0 && s.empty() && !(flags & MF_GRAYED)) {
            // An entry with no id, no text and no greying stands for a separator.
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(menu, itemFlags, id, s.c_str());
        }
        if (flags & MF_END)
            return true;
    }
}

// The header is a version, which must be 0, and the number of further header bytes to skip. With
// an offset of 4 the items start at byte 8, so at least 8 bytes are needed.
HMENU ParseTemplate(const BYTE* data, std::size_t size)
{
    if (!data || size < 4)
        return 0;
    WORD version, offset;
    std::memcpy(&version, data, 2);
    std::memcpy(&offset, data + 2, 2);
    if (version != 0 || 4u + offset > size)
        return 0;
    const BYTE* p = data + 4 + offset;
    HMENU menu = CreateMenu();
    if (!menu)
        return 0;
    // A template that ends with its header gives an empty menu, not a failure.
    if (p == data + size)
        return menu;
    if (!ReadLevel(p, data + size, menu, 0)) {
        // Takes the submenus already attached along with it, so a malformed template leaves no
        // menus behind.
        DestroyMenu(menu);
        return 0;
    }
    return menu;
}

}  // namespace

HMENU LoadMenu(HINSTANCE instance, LPCSTR name)
{
    std::vector<BYTE> bytes = ReadResource(instance, name, RT_MENU);
    if (bytes.empty())
        return 0;
    // Item texts are copied while parsing, so the menu does not depend on bytes once this returns.
    HMENU menu = ParseTemplate(bytes.data(), bytes.size());
    return menu;
}

HMENU LoadMenuIndirect(const void* menuTemplate)
{
    // Without a size the template is read up to its last item; 64 KB bounds a malformed one.
    // A well-formed template is never read past its end.
    return ParseTemplate(static_cast<const BYTE*>(menuTemplate), menuTemplate ? 0xFFFF : 0);
}
