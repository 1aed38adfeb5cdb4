// Which paint program the filter runs in, and the host's own menu commands.
//
// The host is known by the window class of its main window (a built-in table) or by a patch
// number from the settings file; the commands that lift the selection, run the filter again and
// restore the mask are found in the host's menu bar by built-in item paths or by patch lists.
#pragma once

#include <cstdint>

#include "win/types.h"

// Host kinds: -1 while not identified; 0 to 6 from the built-in class table; 7 on from the
// settings file's patches.
inline constexpr int16_t kHostKindUnknown = -1;
inline constexpr int16_t kFirstPatchHostKind = 7;
// The host kind that must remove its mask and run a filter again before every run.
inline constexpr int16_t kHostKindRerunFirst = 3;

// 1 after refusing to run on this host (result 5 set); 0 to go on.
int16_t HostCannotRun();
// 2 runnable, 3 not runnable (the 32-bit version of one host).
int16_t CheckHostModule();
// 1 OK, 0 refuse (the host's mask must first be made a transparency mask).
int16_t CheckTransparencyMask();

// Detection. GetHostKind and GetHostWindow detect first while the kind is unknown; so does
// IsHostKind, so an unidentified host is looked for again at every test.
int16_t DetectHost();
int16_t GetHostKind();
HWND GetHostWindow();
bool IsHostKind(int16_t kind);
// The enumeration callback of DetectHost: writes MatchHostClass's answer (16-bit) to the place
// `parameter` points at and asks to go on while there is no match.
BOOL ENUMTASKSPROC(HWND window, LPARAM parameter);
// 1 when the window's class is in the class table (the host kind and window are then set).
int MatchHostClass(HWND window);
// The kind of a class name in the class table, compared without regard to ASCII case; -1 when
// the table does not have it.
int16_t HostKindOfClass(const char* className);
// Forgets the detected host (as at module load).
void ForgetHost();

// The hosts whose saved run state lives in the settings file.
bool HostKeepsStateInSettings();

// Post the host's deselect, re-run and undo-mask commands.
void HostSelectNone();
void HostRerunFilter(const char* name);
void HostUndoMask();

// ---- Menu machinery ---------------------------------------------------------------------------
// One step of a menu path: the item `item` of the submenu `submenu` of the menu bar's pop-up
// `menu`; an empty submenu puts the item directly in `menu`. A component starting with "&"
// stands for the filter's name.
struct MenuPathStep {
    const char* menu;
    const char* submenu;
    const char* item;
};
struct MenuPath {
    const MenuPathStep* steps;
    int count;
};

// The built-in path of a host kind for the key "Select", "Rerun" or "Undo_mask"; null when the
// kind has none.
const MenuPath* BuiltInMenuPath(int16_t kind, const char* key, bool germanMenus);
// Posts the ids of the patch section's key when it has a value, else the built-in path's.
void RunHostCommand(HWND window, int16_t kind, const char* key, const MenuPath* path, const char* name);
// A comma-separated list of decimal ids; 0 stands for the first item that `name` matches.
void PostCommandList(HWND window, const char* list, const char* name);
void PostMenuPaths(HWND window, const MenuPath* path, const char* name);
// Posts WM_COMMAND id to the window unless the item is missing or disabled (one host kind
// posts without looking). Nothing for id 0 or a window without a menu bar.
void PostHostCommand(HWND window, UINT id);
UINT FindMenuCommand(HWND window, const char* menu, const char* submenu, const char* item);
HMENU FindSubmenu(HMENU menu, const char* name);
UINT FindMenuItemId(HMENU menu, const char* name);
UINT FindItemInAnySubmenu(HWND window, const char* name);
// The item's menu state, -1 when the host's menus do not have it.
int GetHostMenuState(const char* menu, const char* submenu, const char* item);
// 1 when the pattern is a prefix of the text, ignoring "&", "." and ASCII case.
int MenuTextMatches(const char* pattern, const char* text);
