// A small in-process host for driving the shell's entry point in tests: an image, a selection
// (rectangle or mask, optionally floating), the filter record with its areas delivered as the
// previous call requested, progress and abort procedures, buffer procedures that can be made to
// fail, and a main window of a chosen class with a menu bar whose posted commands are read back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filter_record.h"

struct MiniImage {
    int width = 0;
    int height = 0;
    int planes = 1;
    std::vector<uint8_t> pixels;

    MiniImage() = default;
    MiniImage(int w, int h, int p) : width(w), height(h), planes(p), pixels(static_cast<size_t>(w) * h * p) {}
    uint8_t& At(int x, int y, int c = 0) { return pixels[(static_cast<size_t>(y) * width + x) * planes + c]; }
    uint8_t At(int x, int y, int c = 0) const
    {
        return pixels[(static_cast<size_t>(y) * width + x) * planes + c];
    }
};

// A pattern image with every pixel different enough to show a misplaced copy.
MiniImage PatternImage(int width, int height, int planes);

// Menu item ids of the host windows the tests build.
enum MiniCommand : UINT {
    kCmdSelectNone = 101,
    kCmdAuswahlAufheben = 102,
    kCmdMaskRemove = 111,
    kCmdMaskRemoveMask = 112,
    kCmdMaskUndo = 113,
    kCmdRemoveTransparencyMask = 114,
    kCmdFilterRerun = 121,
    kCmdImageRerun = 122,
    kCmdEffectsRerun = 123,
    kCmdFilterOther = 124,
    kCmdPluginsRerun = 125,
    kCmdFileOpen = 131,
};

struct MiniMenuItem {
    std::string text;
    UINT id = 0;     // 0 with a non-empty submenu: a pop-up
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED
    std::vector<MiniMenuItem> submenu;

    MiniMenuItem(std::string t, UINT i, UINT f = 0, std::vector<MiniMenuItem> items = {})
        : text(std::move(t)), id(i), flags(f), submenu(std::move(items))
    {
    }
};

// A menu bar with every item the built-in paths of all host kinds look for (the filter's own
// item named `filterMenuName` under "Zeltramor" in "Filter", "Image" and "Effects"); with
// `german` the first pop-up is "&Datei" and the select menu "Auswahl". A last pop-up
// "Plug-ins" holds the filter's item directly.
std::vector<MiniMenuItem> FullHostMenus(const std::string& filterMenuName, bool german = false);
// Sets `flags` on every item with this id (searched through the submenus).
void SetItemFlags(std::vector<MiniMenuItem>& menus, UINT id, UINT flags);

// A top-level window of `className` with the menu bar, focused. Classes are registered on
// first use, under an instance of their own per spelling so that spellings differing only in
// case can live side by side.
HWND MakeHostWindow(const std::string& className, const std::vector<MiniMenuItem>& menus);
// The WM_COMMAND ids posted to the window since the last call, in order (the queue is drained).
std::vector<UINT> TakePostedCommands(HWND window);

// Writes the settings file's text (the Windows directory is a fresh temporary directory per
// test process).
void WriteSettingsFile(const std::string& text);
std::string ReadSettingsValue(const char* section, const char* key);

struct MiniHost {
    MiniHost() = default;
    MiniHost(const MiniHost&) = delete;
    MiniHost& operator=(const MiniHost&) = delete;
    ~MiniHost();

    MiniImage image;
    std::vector<uint8_t> mask;  // width * height when the host has a mask
    HostRect selection {};      // the selection's bounding box; all zero: the whole image
    bool floating = false;
    HostPoint floatCoord {};  // top-left of the float in the image
    int floatWidth = 0;
    int floatHeight = 0;
    int16_t imageMode = kModeRGBColor;
    bool dialog = false;  // call Parameters
    MemHandle parameters = nullptr;
    HWND window = 0;
    PluginEntryProc entry = nullptr;  // null: the entry point linked into the test

    // Behaviour of the host procedures.
    int abortAfterCalls = -1;          // the abort procedure answers "stop" from this call on
    int failAllocationsAfter = -1;     // the buffer allocate procedure fails from this call on
    void (*beforeFinish)() = nullptr;  // called just before Finish
    bool offerBufferProcs = true;

    // What the run showed.
    std::vector<std::pair<int32_t, int32_t>> progress;
    std::vector<HostRect> outRequests;
    std::vector<HostRect> maskRequests;
    std::vector<HostRect> inRequests;
    int continueCalls = 0;
    int16_t lastSelector = -1;
    FilterRecord record {};

    // One whole invocation (Parameters when `dialog`, Prepare, Start, Continue until the
    // requests are empty, Finish); stops at the first non-zero result and answers it.
    int16_t Run();
    // Only Parameters (when `dialog`) and Prepare.
    int16_t Prepare();
    // Removes the selection and the mask (the host's deselect), defloating a float.
    void Deselect();

    // Helpers behind the procedures.
    int abortCalls = 0;
    int allocations = 0;
    int liveBlocks = 0;

private:
    void FillRecord();
    int16_t Call(int16_t selector);
    void Deliver();
    void TakeOutput();
    bool RequestsEmpty() const;
    MiniImage Layer() const;  // what the record's coordinates address: the float or the image
    std::vector<MemHandle> handlesSeen;
    std::vector<uint8_t> inBlock;
    std::vector<uint8_t> outBlock;
    std::vector<uint8_t> maskBlock;
    BufferProcs procs {};
    PlatformData platform {};
};
