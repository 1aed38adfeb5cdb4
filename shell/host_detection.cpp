// Host detection by main-window class and settings-file patches, and the host's menu commands.
#include "host_detection.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "run_state.h"

namespace {

// The name has no path, so the Windows profile functions look for the file in the Windows
// directory.
const char kSettingsFile[] = "Vornell2.INI";
// Serves two purposes: as it stands, the section maps a window class to a patch kind; with a kind
// number appended, as in "Vornelle patch 7", it names the section holding that host's command
// lists.
const char kPatchSection[] = "Vornelle patch";

// Searched in this order, the first match wins. The second "Photoshop" row is never reached by
// its class; it keeps the row count, where the patch numbers begin.
struct ClassRow {
    const char* className;
    std::int16_t kind;
};
const ClassRow kClassTable[] = {
    {"Photoshop", 0},       {"PP4", 2},       {"MatisseMDIFrame", 1}, {"CPPMainWindow", 3}, {"PP5", 4},
    {"ZMIMainWndClass", 5}, {"Photoshop", 6},
};
// Kinds 0 to 6 belong to the table, so patch kinds start at 7. Adding a row means raising the
// constant, which renumbers the patch kinds in existing settings files, and kKindPaths then needs
// a row too, which nothing checks.
static_assert(sizeof kClassTable / sizeof kClassTable[0] == kFirstPatchHostKind);

// Cached answer of the detection, set together with hostWindow. While it is kHostKindUnknown,
// every query through GetHostKind or GetHostWindow runs the detection again.
std::int16_t hostKind = kHostKindUnknown;
HWND hostWindow = 0;

// ---- Built-in menu paths ----------------------------------------------------------------------
const MenuPathStep kSelectNone[] = {{"Select", "", "None"}};
const MenuPathStep kSelectNoneGerman[] = {{"Auswahl", "", "Auswahl aufheben"}};
const MenuPathStep kMaskRemove[] = {{"Mask", "", "Remove"}};
const MenuPathStep kMaskRemoveMask[] = {{"Mask", "", "Remove mask"}};
// "&" stands for the name given to PostMenuPaths. It must be replaced before the search:
// MenuTextMatches skips the mark, and the empty pattern left over would match the first item.
const MenuPathStep kFilterRerun[] = {{"Filter", "Zeltramor", "&"}};
const MenuPathStep kImageRerun[] = {{"Image", "Zeltramor", "&"}};
const MenuPathStep kEffectsRerun[] = {{"Effects", "Zeltramor", "&"}};
const MenuPathStep kMaskUndo[] = {{"Mask", "", "Undo"}};

// Takes the count from the array type, so it cannot drift from the steps. The path keeps only a
// pointer, so the array must outlive it.
template <std::size_t N> constexpr MenuPath PathOf(const MenuPathStep (&steps)[N])
{
    return MenuPath {steps, static_cast<int>(N)};
}

const MenuPath kPathSelectNone = PathOf(kSelectNone);
const MenuPath kPathSelectNoneGerman = PathOf(kSelectNoneGerman);
const MenuPath kPathMaskRemove = PathOf(kMaskRemove);
const MenuPath kPathMaskRemoveMask = PathOf(kMaskRemoveMask);
const MenuPath kPathFilterRerun = PathOf(kFilterRerun);
const MenuPath kPathImageRerun = PathOf(kImageRerun);
const MenuPath kPathEffectsRerun = PathOf(kEffectsRerun);
const MenuPath kPathMaskUndo = PathOf(kMaskUndo);

// Per built-in kind: deselect, re-run, undo mask.
struct KindPaths {
    const MenuPath* select;
    const MenuPath* rerun;
    const MenuPath* undoMask;
};
// Indexed directly by kind, so the order follows the kind numbers and not the rows of kClassTable:
// "PP5" is kind 4 and uses the fifth row here. A null path means no built-in command; for Select
// and Rerun a settings entry can still supply one.
const KindPaths kKindPaths[] = {
    {&kPathSelectNone, &kPathFilterRerun, nullptr},            // 0
    {nullptr, nullptr, nullptr},                               // 1
    {&kPathMaskRemove, &kPathImageRerun, nullptr},             // 2
    {&kPathMaskRemove, &kPathEffectsRerun, nullptr},           // 3
    {&kPathMaskRemoveMask, &kPathImageRerun, &kPathMaskUndo},  // 4
    {&kPathMaskRemoveMask, &kPathEffectsRerun, nullptr},       // 5
    {nullptr, &kPathFilterRerun, nullptr},                     // 6
};

// Folds ASCII letters only; accented letters must match byte for byte.
char FoldCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameTextIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (FoldCase(*a) != FoldCase(*b)) {
            return false;
        }
    }
    // True only when both strings ended together, so "PP4" does not match "PP45".
    return *a == *b;
}

// German menus: the menu bar's first item is "Datei" (the first item taken as the pattern).
bool HasGermanMenus(HWND window)
{
    HMENU bar = window != 0 ? GetMenu(window) : 0;
    if (bar == 0 || GetMenuItemCount(bar) <= 0) {
        return false;
    }
    char text[48] = {};
    GetMenuString(bar, 0, text, sizeof text, MF_BYPOSITION);
    // Accelerator marks are skipped, so "&Datei" matches. With the item as the pattern, a longer
    // word such as "Dateien" does not.
    return MenuTextMatches(text, "datei") != 0;
}

// The command id of a menu item, 0 for none; pop-up items and separators are no commands.
UINT CommandIdAt(HMENU menu, int position)
{
    UINT id = GetMenuItemID(menu, position);
    // GetMenuItemID answers -1 for a pop-up; turning that into 0 leaves callers one value to test.
    return id == static_cast<UINT>(-1) ? 0 : id;
}

}  // namespace

// ---- Detection --------------------------------------------------------------------------------

int16_t HostKindOfClass(const char* className)
{
    for (const ClassRow& row : kClassTable) {
        if (SameTextIgnoringCase(className, row.className)) {
            return row.kind;
        }
    }
    return kHostKindUnknown;
}

// A match also records the kind and the window; a failed match leaves the earlier record
// untouched.
int MatchHostClass(HWND window)
{
    char className[80] = {};
    GetClassName(window, className, sizeof className);
    int16_t kind = HostKindOfClass(className);
    if (kind == kHostKindUnknown) {
        return 0;
    }
    hostKind = kind;
    hostWindow = window;
    return 1;
}

// The parameter is the address of DetectHost's 16-bit flag. Returning FALSE at the first match
// stops the enumeration, so a later window cannot replace the recorded host.
BOOL ENUMTASKSPROC(HWND window, LPARAM parameter)
{
    std::int16_t matched = static_cast<std::int16_t>(MatchHostClass(window));
    *reinterpret_cast<std::int16_t*>(parameter) = matched;
    return matched == 0;
}

// Tries the focus window and its parents, then the top-level windows, and last the patch section
// under the class of the outermost focus parent. Built-in classes therefore win over patches. If
// nothing matches, hostKind stays as it was.
std::int16_t DetectHost()
{
    char topClass[47] = {};
    HWND topWindow = 0;
    for (HWND w = GetFocus(); w != 0; w = GetParent(w)) {
        if (MatchHostClass(w)) {
            return hostKind;
        }
        // Only the end of the parent chain is kept for the patch lookup. Without a focus window
        // the loop never runs, topClass stays empty and the lookup is skipped.
        if (GetParent(w) == 0) {
            topWindow = w;
            GetClassName(w, topClass, sizeof topClass);
        }
    }
    std::int16_t found = 0;
    EnumWindows(ENUMTASKSPROC, reinterpret_cast<LPARAM>(&found));
    if (found != 0) {
        return hostKind;
    }
    if (topClass[0] != '\0') {
        int patch =
            static_cast<std::int16_t>(GetPrivateProfileInt(kPatchSection, topClass, -1, kSettingsFile));
        // A missing key gives -1 and fails here. An entry of 3 is ignored as well, since patches
        // may not claim built-in kinds; 7 is the lowest accepted.
        if (patch >= kFirstPatchHostKind) {
            hostKind = static_cast<std::int16_t>(patch);
            hostWindow = topWindow;
        }
    }
    return hostKind;
}

std::int16_t GetHostKind()
{
    if (hostKind == kHostKindUnknown) {
        DetectHost();
    }
    return hostKind;
}

HWND GetHostWindow()
{
    if (hostKind == kHostKindUnknown) {
        DetectHost();
    }
    return hostWindow;
}

bool IsHostKind(int16_t kind)
{
    return GetHostKind() == kind;
}

void ForgetHost()
{
    hostKind = kHostKindUnknown;
    hostWindow = 0;
}

bool HostKeepsStateInSettings()
{
    return IsHostKind(3) || IsHostKind(4);
}

// Answers 3 only for kind 0 when no module "Photoshop" is loaded in this process or its file name
// cannot be read; otherwise 2.
int16_t CheckHostModule()
{
    if (!IsHostKind(0)) {
        return 2;
    }
    // The 16-bit program runs as the module "Photoshop"; its 32-bit successor does not.
    HMODULE module = GetModuleHandle("Photoshop");
    char fileName[240] = {};
    if (module == 0 || GetModuleFileName(module, fileName, sizeof fileName) <= 0) {
        return 3;
    }
    return 2;
}

// When it answers 1 the user has been told and gRun.result is set, so the caller only has to
// return, as DoParameters does.
int16_t HostCannotRun()
{
    if (CheckHostModule() != 3) {
        return 0;
    }
    static const char text[] =
        "This filter is designed for Adobe Photoshop 2.5 and other 16-bit hosts only.\n"
        "Please install the 32-bit filters for Photoshop 3.0.";
    static const char caption[] = "Cannot run 16-bit filter:";
    MessageBox(GetHostWindow(), text, caption, MB_OK | MB_ICONHAND);
    gRun.result = kResultCancelled;
    return 1;
}

// ---- Menus ------------------------------------------------------------------------------------

int MenuTextMatches(const char* pattern, const char* text)
{
    // Marks are dropped on both sides, so "Glass 2.0" is compared as "Glass 20" and "&Inner
    // bevel..." as "Inner bevel".
    auto skipMarks = [](const char*& s) {
        while (*s == '&' || *s == '.') {
            ++s;
        }
    };
    for (;;) {
        skipMarks(pattern);
        skipMarks(text);
        // Testing the pattern's end before the text's end makes this a prefix match: "Remove"
        // accepts "Remove mask", but not the reverse.
        if (*pattern == '\0') {
            return 1;
        }
        if (*text == '\0' || FoldCase(*pattern) != FoldCase(*text)) {
            return 0;
        }
        ++pattern;
        ++text;
    }
}

HMENU FindSubmenu(HMENU menu, const char* name)
{
    int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        char text[48] = {};
        GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        if (MenuTextMatches(name, text)) {
            // The first matching item decides. If it opens no pop-up the result is null, and later
            // items are not tried.
            return GetSubMenu(menu, position);
        }
    }
    return 0;
}

UINT FindMenuItemId(HMENU menu, const char* name)
{
    int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        char text[48] = {};
        GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        if (MenuTextMatches(name, text)) {
            return CommandIdAt(menu, position);
        }
    }
    return 0;
}

// Walks from the menu bar through the menu and the optional submenu to the item; a null or empty
// submenu skips that level. Any level not found gives 0.
UINT FindMenuCommand(HWND window, const char* menu, const char* submenu, const char* item)
{
    HMENU current = window != 0 ? GetMenu(window) : 0;
    if (current == 0) {
        return 0;
    }
    current = FindSubmenu(current, menu);
    if (current != 0 && submenu != nullptr && submenu[0] != '\0') {
        current = FindSubmenu(current, submenu);
    }
    return current != 0 ? FindMenuItemId(current, item) : 0;
}

// Searches the pop-ups directly under the menu bar, not those nested deeper. A pop-up that yields
// 0 does not end the search.
UINT FindItemInAnySubmenu(HWND window, const char* name)
{
    HMENU bar = window != 0 ? GetMenu(window) : 0;
    if (bar == 0) {
        return 0;
    }
    int count = GetMenuItemCount(bar);
    for (int position = 0; position < count; ++position) {
        HMENU popup = GetSubMenu(bar, position);
        if (popup == 0) {
            continue;
        }
        UINT id = FindMenuItemId(popup, name);
        if (id != 0) {
            return id;
        }
    }
    return 0;
}

// Returns -1 for a missing item, because 0 is a valid state: enabled and unchecked.
int GetHostMenuState(const char* menu, const char* submenu, const char* item)
{
    HWND window = GetHostWindow();
    UINT id = FindMenuCommand(window, menu, submenu, item);
    if (id == 0) {
        return -1;
    }
    UINT state = GetMenuState(GetMenu(window), id, MF_BYCOMMAND);
    return state == static_cast<UINT>(-1) ? -1 : static_cast<int>(state);
}

void PostHostCommand(HWND window, UINT id)
{
    HMENU bar = window != 0 ? GetMenu(window) : 0;
    if (id == 0 || bar == 0) {
        return;
    }
    // One host's commands go out without a look at their menu state.
    if (!IsHostKind(4)) {
        UINT state = GetMenuState(bar, id, MF_BYCOMMAND);
        if (state == static_cast<UINT>(-1) || (state & MF_DISABLED) != 0) {
            return;
        }
    }
    // Posted, not sent: the call returns before the host has acted on the command.
    PostMessage(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void PostCommandList(HWND window, const char* list, const char* name)
{
    // n commas make n + 1 pieces, an empty one (leading, between, or trailing) reading as 0.
    const char* piece = list;
    while (piece != nullptr) {
        const char* comma = std::strchr(piece, ',');
        const char* end = comma != nullptr ? comma : piece + std::strlen(piece);
        while (piece < end && *piece == ' ') {
            ++piece;
        }
        char digits[16] = {};
        std::size_t length = static_cast<std::size_t>(end - piece);
        // At most 15 characters are copied, so the last zeroed byte always ends the string for
        // strtol. Text without a leading number reads as 0, like an empty piece.
        std::memcpy(digits, piece, length < sizeof digits - 1 ? length : sizeof digits - 1);
        long value = std::strtol(digits, nullptr, 10);
        // A number that no 16-bit command id can be is no command.
        if (value >= 0 && value <= 0xFFFF) {
            // 0 asks for a lookup by name: "120,,340" posts 120, then the id of the item called
            // `name`, then 340.
            UINT id = value == 0 ? FindItemInAnySubmenu(window, name) : static_cast<UINT>(value);
            if (id != 0) {
                PostHostCommand(window, id);
            }
        }
        piece = comma != nullptr ? comma + 1 : nullptr;
    }
}

void PostMenuPaths(HWND window, const MenuPath* path, const char* name)
{
    for (int i = 0; i < path->count; ++i) {
        const MenuPathStep& step = path->steps[i];
        auto resolve = [name](const char* component) { return component[0] == '&' ? name : component; };
        UINT id = FindMenuCommand(window, resolve(step.menu), resolve(step.submenu), resolve(step.item));
        // A step whose item is not found has id 0, which PostHostCommand ignores; the following
        // steps still run.
        PostHostCommand(window, id);
    }
}

void RunHostCommand(HWND window, int16_t kind, const char* key, const MenuPath* path, const char* name)
{
    char section[32];
    wsprintf(section, "%s %d", kPatchSection, kind);
    char value[128] = {};
    GetPrivateProfileString(section, key, "", value, sizeof value, kSettingsFile);
    // A settings entry replaces the built-in path, for built-in kinds too: for kind 4, "Rerun" is
    // first looked up in section "Vornelle patch 4".
    if (value[0] != '\0') {
        PostCommandList(window, value, name);
    } else if (path != nullptr && path->count > 0) {
        PostMenuPaths(window, path, name);
    }
}

const MenuPath* BuiltInMenuPath(int16_t kind, const char* key, bool germanMenus)
{
    // Keeps patch kinds and negative kinds from indexing past kKindPaths; they have no built-in
    // path.
    if (kind < 0 || kind >= kFirstPatchHostKind) {
        return nullptr;
    }
    const KindPaths& paths = kKindPaths[kind];
    if (SameTextIgnoringCase(key, "Select")) {
        return kind == 0 && germanMenus ? &kPathSelectNoneGerman : paths.select;
    }
    if (SameTextIgnoringCase(key, "Rerun")) {
        return paths.rerun;
    }
    if (SameTextIgnoringCase(key, "Undo_mask")) {
        return paths.undoMask;
    }
    return nullptr;
}

void HostSelectNone()
{
    int16_t kind = GetHostKind();
    if (kind < 0) {
        return;
    }
    HWND window = GetHostWindow();
    bool german = kind == 0 && HasGermanMenus(window);
    RunHostCommand(window, kind, "Select", BuiltInMenuPath(kind, "Select", german), "");
}

// `name` fills the "&" of a built-in path and is what a 0 in a settings list searches for.
void HostRerunFilter(const char* name)
{
    int16_t kind = GetHostKind();
    if (kind < 0) {
        return;
    }
    RunHostCommand(GetHostWindow(), kind, "Rerun", BuiltInMenuPath(kind, "Rerun", false), name);
}

void HostUndoMask()
{
    int16_t kind = GetHostKind();
    if (kind < 0) {
        return;
    }
    // Built-in hosts without an undo-mask item get nothing, whatever a patch says; patch hosts
    // have no built-in item and take their list from the patch section.
    const MenuPath* path = BuiltInMenuPath(kind, "Undo_mask", false);
    // Of kinds 0 to 6 only 4 gets past this test. Kind 7 passes with a null path, so it posts only
    // what its settings entry lists.
    if (kind < kFirstPatchHostKind && path == nullptr) {
        return;
    }
    RunHostCommand(GetHostWindow(), kind, "Undo_mask", path, "");
}

int16_t CheckTransparencyMask()
{
    if (!IsHostKind(3)) {
        return 1;
    }
    int state = GetHostMenuState("mask", "", "remove transparency mask");
    // Refuses only when the item exists and is greyed; a menu or item that cannot be found counts
    // as passed.
    return (state != -1 && (state & MF_GRAYED) != 0) ? 0 : 1;
}
