/*
 * Plays the main window of a chosen paint program, so that a filter can recognise its host and
 * post menu commands to it. The option parsers fill one file-level config, which has to be
 * complete before PrepareHostKind first creates the window from it. PrepareHostKind then runs
 * before each filter run, focusing the window and adjusting the filter record. After the run,
 * TakeHostCommands drains what was posted and HostCommandOf gives each id its meaning.
 */
#include "host_kinds.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <unistd.h>

#include "image.h"
#include "shell/grey_levels.h"
#include "shell/host_detection.h"

namespace {

struct MenuItem {
    // Borrowed, not owned: it may point into config.filterMenuName, so a tree of items has to be
    // turned into a menu before that string changes.
    const char* text;
    UINT id;  // 0 with items: a pop-up
    std::vector<MenuItem> items;
};

struct KindConfig {
    int kind = -1;  // -1: the plain host; 7: a patch host
    // Empty until chosen. SelectHostKind fills it only when empty and --host-class overwrites it,
    // so the explicit name wins in whichever order the two are handled.
    std::string className;
    bool german = false;
    bool thirtyTwoBit = false;
    bool colourServices = false;
    std::map<UINT, UINT> states;  // command id -> MF_GRAYED / MF_DISABLED / 0
    std::string filterMenuName = "Filter";
};

KindConfig config;
// Kept from run to run; 0 until PrepareHostKind creates the window.
HWND mainWindow;

// Indexed by kind, 0 to 6, so the order matters. Kinds 0 and 6 share a class name.
const char* const kClassOfKind[] = {"Photoshop", "MatisseMDIFrame", "PP4",      "CPPMainWindow",
                                    "PP5",       "ZMIMainWndClass", "Photoshop"};
constexpr int kPatchKind = kFirstPatchHostKind;
const char kPatchClass[] = "PainthostPatchFrame";

// The submenu holding the current filter as its one item, whose command asks for another run. It
// is built afresh on each call to pick up the present filter name.
MenuItem Zeltramor()
{
    return MenuItem {"Zeltramor", 0, {{config.filterMenuName.c_str(), kHostCmdRerun, {}}}};
}

// The menu bar of each kind: the items its built-in menu paths look for, and a file menu.
std::vector<MenuItem> MenusOfKind(int kind)
{
    std::vector<MenuItem> bar;
    // HostCommandOf does not list id 1, so choosing this item has no effect on a run.
    bar.push_back({config.german ? "&Datei" : "&File", 0, {{config.german ? "&Beenden" : "E&xit", 1, {}}}});
    switch (kind) {
    case 0:
        if (config.german) {
            bar.push_back({"&Auswahl", 0, {{"Auswahl &aufheben", kHostCmdAuswahlAufheben, {}}}});
        } else {
            bar.push_back({"&Select", 0, {{"&None", kHostCmdSelectNone, {}}}});
        }
        bar.push_back({"Fi&lter", 0, {Zeltramor()}});
        break;
    case 1: bar.push_back({"F&ilter", 0, {Zeltramor()}}); break;
    case 6: bar.push_back({"Fi&lter", 0, {Zeltramor()}}); break;
    case 2:
        bar.push_back({"&Mask", 0, {{"&Remove", kHostCmdMaskRemove, {}}}});
        bar.push_back({"&Image", 0, {Zeltramor()}});
        break;
    case 3:
        bar.push_back({"&Mask",
                       0,
                       {{"&Remove", kHostCmdMaskRemove, {}},
                        {"Remove &transparency mask", kHostCmdRemoveTransparencyMask, {}}}});
        bar.push_back({"&Effects", 0, {Zeltramor()}});
        break;
    case 4:
        bar.push_back(
            {"&Mask", 0, {{"&Remove mask", kHostCmdMaskRemoveMask, {}}, {"&Undo", kHostCmdMaskUndo, {}}}});
        bar.push_back({"&Image", 0, {Zeltramor()}});
        break;
    case 5:
        bar.push_back({"&Mask", 0, {{"&Remove mask", kHostCmdMaskRemoveMask, {}}}});
        bar.push_back({"&Effects", 0, {Zeltramor()}});
        break;
    default:  // a patch host: every command, found only through the patch's ids
        bar.push_back({"&Select", 0, {{"&None", kHostCmdSelectNone, {}}}});
        bar.push_back(
            {"&Mask", 0, {{"&Remove mask", kHostCmdMaskRemoveMask, {}}, {"&Undo", kHostCmdMaskUndo, {}}}});
        bar.push_back({"&Plug-ins", 0, {{config.filterMenuName.c_str(), kHostCmdPluginsRerun, {}}}});
        break;
    }
    return bar;
}

// Builds the menu depth first: an item with children becomes a pop-up and its own id is not used,
// while a leaf is appended with its id. Destroying the returned bar also destroys the pop-ups
// attached to it.
HMENU BuildMenu(const std::vector<MenuItem>& items, bool bar)
{
    HMENU menu = bar ? CreateMenu() : CreatePopupMenu();
    for (const MenuItem& item : items) {
        if (!item.items.empty()) {
            AppendMenu(menu, MF_POPUP, BuildMenu(item.items, false), item.text);
            continue;
        }
        // States are looked up by command id, so one --menu-state entry reaches that item in
        // whichever menu it stands; an id without an entry stays enabled.
        auto state = config.states.find(item.id);
        UINT flags = MF_STRING | (state != config.states.end() ? state->second : 0);
        AppendMenu(menu, flags, item.id, item.text);
    }
    return menu;
}

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The 16-bit program is known to the system as the module "Photoshop": a stand-in module of
// that name beside the executable.
void LoadSixteenBitModule()
{
    static bool loaded = false;
    if (loaded) {
        return;
    }
    // Set before the attempt, so a failed load is not tried again when the window is recreated.
    loaded = true;
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return;
    }
    // readlink adds no terminating zero, so the length comes from its result. Cutting after the
    // last slash turns "/opt/bin/painthost" into "/opt/bin/PHOTOSHOP.EXE".
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/') + 1) + "PHOTOSHOP.EXE";
    LoadLibrary(path.c_str());
}

// Converts a grey level to the host's CMYK bytes (255: no ink), as the host converts colours.
int16_t HostColourServices(ColourConvertRequest* request)
{
    // Other requests are refused with -1 before the colour is touched. The range check also keeps
    // the narrowing to a byte below from changing the value.
    if (request->size != 36 || request->selector != kColourConvert ||
        request->sourceSpace != kColourSpaceGrey || request->resultSpace != kColourSpaceCMYK ||
        request->colour[0] < 0 || request->colour[0] > 255) {
        return -1;
    }
    uint8_t grey = static_cast<uint8_t>(request->colour[0]);
    uint8_t rgb[3] = {grey, grey, grey};
    uint8_t cmyk[4];
    // Equal red, green and blue put all the ink into black: grey 100 gives 255, 255, 255, 100.
    RgbToModeBytes(4, rgb, cmyk);
    for (int c = 0; c < 4; ++c) {
        request->colour[c] = cmyk[c];
    }
    return 0;
}

// Accepts a decimal number only if nothing follows it and it lies in [lo, hi]: "12x" fails at the
// x, and an empty text fails too. `value` is written even on failure, so callers must go by the
// result.
bool ParseNumber(const std::string& text, long lo, long hi, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= lo && value <= hi;
}

}  // namespace

// Several ids share one meaning because the kinds name the same action differently. An unlisted
// id, kHostCmdRemoveTransparencyMask among them, yields None and leaves the selection alone.
HostCommand HostCommandOf(UINT id)
{
    switch (id) {
    case kHostCmdSelectNone:
    case kHostCmdAuswahlAufheben:
    case kHostCmdMaskRemove:
    case kHostCmdMaskRemoveMask: return HostCommand::Deselect;
    case kHostCmdRerun:
    case kHostCmdPluginsRerun: return HostCommand::Rerun;
    case kHostCmdMaskUndo: return HostCommand::UndoMask;
    default: return HostCommand::None;
    }
}

const char* HostCommandName(HostCommand command)
{
    switch (command) {
    case HostCommand::Deselect: return "deselect";
    case HostCommand::Rerun: return "rerun";
    case HostCommand::UndoMask: return "undo-mask";
    default: return "ignored";
    }
}

bool SelectHostKind(const std::string& given, std::string& error)
{
    // By default painthost plays the program the interface was written for.
    const std::string name = given.empty() ? "0" : given;
    // Leaves config.kind at its initial -1, which PrepareHostKind takes as no window at all.
    if (name == "none") {
        return true;
    }
    long kind = 0;
    if (name == "patch") {
        config.kind = kPatchKind;
        if (config.className.empty()) {
            config.className = kPatchClass;
        }
        return true;
    }
    if (!ParseNumber(name, 0, 6, kind)) {
        error = "unknown host kind \"" + name + "\" (0 to 6, patch or none)";
        return false;
    }
    config.kind = static_cast<int>(kind);
    if (config.className.empty()) {
        config.className = kClassOfKind[kind];
    }
    return true;
}

bool ParseHostKindOption(const std::vector<std::string>& args, size_t& i, std::string& error)
{
    const std::string& arg = args[i];
    // Advances i only when a value follows. On a missing value the option still counts as
    // recognised and true is returned, so the caller has to look at `error` as well.
    auto value = [&](std::string& to) {
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        to = args[++i];
        return true;
    };
    if (arg == "--host-class") {
        std::string name;
        if (value(name)) {
            if (name.empty() || name.size() > 79) {
                error = "--host-class needs a name of 1 to 79 characters";
            } else {
                config.className = name;
            }
        }
        return true;
    }
    if (arg == "--german-menus") {
        config.german = true;
        return true;
    }
    if (arg == "--host-32bit") {
        config.thirtyTwoBit = true;
        return true;
    }
    if (arg == "--color-services") {
        config.colourServices = true;
        return true;
    }
    if (arg == "--menu-state") {
        std::string spec;
        if (!value(spec)) {
            return true;
        }
        size_t eq = spec.find('=');
        long id = 0;
        std::string state = eq == std::string::npos ? "" : spec.substr(eq + 1);
        // 0 is a real result here (enabled), so 0xFFFF marks an unknown state word.
        UINT flags = state == "grey" ? MF_GRAYED
            : state == "disabled"    ? MF_DISABLED
            : state == "enabled"     ? 0
                                     : 0xFFFF;
        if (eq == std::string::npos || !ParseNumber(spec.substr(0, eq), 1, 0xFFFF, id) || flags == 0xFFFF) {
            error = "--menu-state needs ID=grey, ID=disabled or ID=enabled";
        } else {
            config.states[static_cast<UINT>(id)] = flags;
        }
        return true;
    }
    return false;
}

void SetHostFilterMenuName(const std::string& menuName)
{
    if (menuName == config.filterMenuName) {
        return;
    }
    // Stored before the rebuild, because MenusOfKind reads the name from config.
    config.filterMenuName = menuName;
    // An interactive host runs one filter after another in the same window: its re-run item
    // must carry the name of the filter being applied, or the second pass is not found.
    if (mainWindow != 0 && config.kind >= 0) {
        // SetMenu does not destroy the menu it replaces, so the old bar is fetched first and
        // destroyed once the new one is attached.
        HMENU old = GetMenu(mainWindow);
        SetMenu(mainWindow, BuildMenu(MenusOfKind(config.kind), true));
        if (old != 0) {
            DestroyMenu(old);
        }
    }
}

HWND HostMainWindow()
{
    return mainWindow;
}

void PrepareHostKind(FilterRecord& record)
{
    // For the plain host the record stays untouched, even with colour services switched on.
    if (config.kind < 0) {
        return;
    }
    // Made again when it is gone (an in-process host may destroy every window between runs).
    if (mainWindow == 0 || !IsWindow(mainWindow)) {
        WNDCLASS wc {};
        wc.lpfnWndProc = MainWindowProc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = config.className.c_str();
        RegisterClass(&wc);
        mainWindow = CreateWindow(config.className.c_str(), "painthost", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                  0, BuildMenu(MenusOfKind(config.kind), true), wc.hInstance, nullptr);
        // Kind 6 shares kind 0's class, so the filters take it for kind 0 and look for its module.
        if ((config.kind == 0 || config.kind == 6) && !config.thirtyTwoBit) {
            LoadSixteenBitModule();
        }
    }
    // The plug-in finds the host from the window with the focus.
    SetFocus(mainWindow);
    if (record.platformData) {
        record.platformData->hwnd = static_cast<int16_t>(mainWindow);
    }
    if (config.kind == 3) {
        // This host keeps each 8-bit colour value in the low byte of its 16-bit component.
        for (int c = 0; c < 3; ++c) {
            // 0xAB00 becomes 0x00AB. The record must arrive with the value in the high byte on
            // each run: shifting the same colour twice would leave 0.
            record.foreground[c] = static_cast<uint16_t>(record.foreground[c] >> 8);
            record.background[c] = static_cast<uint16_t>(record.background[c] >> 8);
        }
    }
    if (config.colourServices) {
        record.colorServices = HostColourServices;
    }
}

// Removes only WM_COMMAND messages for the main window and leaves others queued. An empty result
// ends the caller's loop of further runs.
std::vector<UINT> TakeHostCommands()
{
    std::vector<UINT> ids;
    if (mainWindow == 0) {
        return ids;
    }
    MSG msg;
    while (PeekMessage(&msg, mainWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        ids.push_back(msg.wParam);
    }
    return ids;
}
