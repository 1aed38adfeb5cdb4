/*
 * Plays the host application for a filter's entry point inside a test process. Run goes through
 * Prepare, which fills the filter record, then Start, then a loop that notes the requested areas,
 * copies them into private blocks, calls Continue and writes the output block back, until the
 * requests come back empty and Finish follows. The record's procedures take no context argument,
 * so they reach the running host through a file-wide pointer that Call sets before entering the
 * filter. Separate helpers build menus, windows and a settings file and read back what was posted
 * or stored.
 */
#include "mini_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <new>

#include "effect/shift_effect.h"
#include "pixel_memory.h"
#include "shell/result_codes.h"
#include "shell_run.h"

namespace {

// The host that made the latest call, null before the first one. The destructor clears it if it
// still points at the dying host, so the procedures below don't follow a dead pointer.
MiniHost* current;

uint8_t MiniAbort()
{
    if (current == nullptr) {
        return 0;
    }
    // Calls count from 0: with abortAfterCalls at 2, the first two answer 0 and the third and
    // later ones answer 1. A negative limit never aborts.
    int call = current->abortCalls++;
    return current->abortAfterCalls >= 0 && call >= current->abortAfterCalls ? 1 : 0;
}

void MiniProgress(int32_t done, int32_t total)
{
    if (current != nullptr) {
        current->progress.emplace_back(done, total);
    }
}

int16_t MiniAllocate(int64_t size, BufferID* id)
{
    if (current != nullptr) {
        // Counted from 0 as in MiniAbort, so a limit of 0 fails the very first allocation. A
        // refused attempt is counted too, but leaves *id and liveBlocks untouched.
        int n = current->allocations++;
        if (current->failAllocationsAfter >= 0 && n >= current->failAllocationsAfter) {
            return kResultOutOfMemory;
        }
    }
    // With nothrow an exhausted heap gives null, which can be reported as a result code. The
    // 16-byte alignment has to match the one given to delete in MiniFree.
    void* block = ::operator new(static_cast<size_t>(size), std::align_val_t(16), std::nothrow);
    if (block == nullptr) {
        return kResultOutOfMemory;
    }
    std::memset(block, 0xA5, static_cast<size_t>(size));  // host memory is not zero-filled
    if (current != nullptr) {
        // Raised only once the block exists and lowered in MiniFree, so a run that frees all its
        // buffers ends at 0.
        ++current->liveBlocks;
    }
    *id = reinterpret_cast<BufferID>(block);
    return 0;
}

void* MiniLock(BufferID id, uint8_t)
{
    // The id is the block's address, so locking is a cast and unlocking has nothing to do.
    return reinterpret_cast<void*>(id);
}

void MiniUnlock(BufferID) {}

void MiniFree(BufferID id)
{
    if (current != nullptr) {
        --current->liveBlocks;
    }
    ::operator delete(reinterpret_cast<void*>(id), std::align_val_t(16));
}

int32_t MiniSpace()
{
    // A constant 1 GiB whatever has been allocated; shortage is simulated through
    // failAllocationsAfter instead.
    return 1 << 30;
}

LRESULT HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HMENU BuildMenu(const std::vector<MiniMenuItem>& items, bool bar)
{
    HMENU menu = bar ? CreateMenu() : CreatePopupMenu();
    for (const MiniMenuItem& item : items) {
        // The submenu test comes first: an item with children becomes a pop-up and its id is not
        // used. Only a childless item with empty text turns into a separator.
        if (!item.submenu.empty()) {
            HMENU sub = BuildMenu(item.submenu, false);
            AppendMenu(menu, MF_POPUP | item.flags, sub, item.text.c_str());
        } else if (item.text.empty()) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(menu, MF_STRING | item.flags, item.id, item.text.c_str());
        }
    }
    return menu;
}

}  // namespace

MiniImage PatternImage(int width, int height, int planes)
{
    MiniImage image(width, height, planes);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < planes; ++c) {
                // The factors make neighbouring columns, rows and planes differ, and only the low
                // byte is kept: x 20, y 10, plane 1 gives 140 + 130 + 71 = 341, stored as 85.
                image.At(x, y, c) = static_cast<uint8_t>((x * 7 + y * 13 + c * 71) & 0xFF);
            }
        }
    }
    return image;
}

std::vector<MiniMenuItem> FullHostMenus(const std::string& filterMenuName, bool german)
{
    // The same pop-up goes under three menus with a different id for the filter's item, so a
    // posted id tells which menu was used.
    auto zeltramor = [&](UINT id) {
        return MiniMenuItem {"Zeltramor",
                             0,
                             0,
                             {{"Other filter 2.0/16...", kCmdFilterOther}, {filterMenuName, id}}};
    };
    std::vector<MiniMenuItem> bar;
    bar.push_back({german ? "&Datei" : "&File", 0, 0, {{german ? "&Öffnen..." : "&Open...", kCmdFileOpen}}});
    if (german) {
        bar.push_back({"&Auswahl", 0, 0, {{"Auswahl &aufheben", kCmdAuswahlAufheben}}});
    } else {
        bar.push_back({"&Select", 0, 0, {{"&None", kCmdSelectNone}}});
    }
    bar.push_back({"&Mask",
                   0,
                   0,
                   {{"&Remove", kCmdMaskRemove},
                    {"Remove &mask", kCmdMaskRemoveMask},
                    {"Remove &transparency mask", kCmdRemoveTransparencyMask},
                    {"&Undo", kCmdMaskUndo}}});
    bar.push_back({"Fi&lter", 0, 0, {zeltramor(kCmdFilterRerun)}});
    bar.push_back({"&Image", 0, 0, {zeltramor(kCmdImageRerun)}});
    bar.push_back({"&Effects", 0, 0, {zeltramor(kCmdEffectsRerun)}});
    bar.push_back({"&Plug-ins", 0, 0, {{filterMenuName, kCmdPluginsRerun}}});
    return bar;
}

void SetItemFlags(std::vector<MiniMenuItem>& menus, UINT id, UINT flags)
{
    for (MiniMenuItem& item : menus) {
        // A pop-up's own id is not matched, only its children's. The flags are replaced, not
        // merged, and this edits the description only, so it must happen before MakeHostWindow
        // builds the real menu.
        if (item.submenu.empty() && item.id == id) {
            item.flags = flags;
        }
        SetItemFlags(item.submenu, id, flags);
    }
}

HWND MakeHostWindow(const std::string& className, const std::vector<MiniMenuItem>& menus)
{
    // Lives as long as the process, so a class is registered once per exact spelling; the map's
    // string comparison is case-sensitive.
    static std::map<std::string, HINSTANCE> registered;
    auto found = registered.find(className);
    if (found == registered.end()) {
        WNDCLASS wc {};
        wc.lpfnWndProc = HostWindowProc;
        // The first class gets 0x4000, the second 0x4001. CreateWindow below must pass the same
        // value for the class to be found.
        wc.hInstance = static_cast<HINSTANCE>(0x4000 + registered.size());
        wc.lpszClassName = className.c_str();
        RegisterClass(&wc);
        found = registered.emplace(className, wc.hInstance).first;
    }
    HMENU bar = menus.empty() ? 0 : BuildMenu(menus, true);
    HWND window = CreateWindow(className.c_str(), "Host", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, 0, bar,
                               found->second, nullptr);
    SetFocus(window);
    return window;
}

std::vector<UINT> TakePostedCommands(HWND window)
{
    std::vector<UINT> ids;
    MSG msg;
    // Both ends of the range are WM_COMMAND, so other messages stay queued. PM_REMOVE is what lets
    // the loop end, as a message left in place would be found again each time.
    while (PeekMessage(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        ids.push_back(msg.wParam);
    }
    return ids;
}

static std::string SettingsPath()
{
    // ReadSettingsValue passes the bare file name, which Windows looks up in its own directory, so
    // the file has to be written there.
    return ZtWindowsDirectoryHost() + "/Vornell2.INI";
}

void WriteSettingsFile(const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the caller goes on.
    std::ofstream(SettingsPath(), std::ios::binary | std::ios::trunc) << text;
}

std::string ReadSettingsValue(const char* section, const char* key)
{
    char value[256] = {};
    // The default text tells an absent key from one that is stored empty.
    GetPrivateProfileString(section, key, "<missing>", value, sizeof value, "Vornell2.INI");
    return value;
}

// ---- The run --------------------------------------------------------------------------------

MiniHost::~MiniHost()
{
    // Once a call has been made the host owns the handle, even one a test put into parameters
    // itself. Call lists a handle only if it is not there yet, since a second entry would be
    // disposed twice here.
    for (MemHandle handle : handlesSeen) {
        DisposeMemHandle(handle);
    }
    if (current == this) {
        current = nullptr;
    }
}

MiniImage MiniHost::Layer() const
{
    // With a float the result is a copy in the float's own coordinates: at floatCoord v 20, h 30,
    // layer pixel (4, 2) comes from image pixel (34, 22). The float must lie inside the image, as
    // At checks no bounds.
    if (!floating) {
        return image;
    }
    MiniImage layer(floatWidth, floatHeight, image.planes);
    for (int y = 0; y < floatHeight; ++y) {
        for (int x = 0; x < floatWidth; ++x) {
            for (int c = 0; c < image.planes; ++c) {
                layer.At(x, y, c) = image.At(x + floatCoord.h, y + floatCoord.v, c);
            }
        }
    }
    return layer;
}

void MiniHost::FillRecord()
{
    // procs and platform are members rather than locals because the record carries their addresses
    // through all later calls.
    procs = BufferProcs {kCurrentBufferProcsVersion,
                         kCurrentBufferProcsCount,
                         MiniAllocate,
                         MiniLock,
                         MiniUnlock,
                         MiniFree,
                         MiniSpace};
    platform.hwnd = static_cast<int16_t>(window);
    FilterRecord r {};
    r.abortProc = MiniAbort;
    r.progressProc = MiniProgress;
    r.parameters = parameters;
    r.planes = static_cast<int16_t>(image.planes);
    r.imageMode = imageMode;
    r.platformData = &platform;
    r.bufferProcs = offerBufferProcs ? &procs : nullptr;
    // A float is described in its own coordinates, starting at 0, and wholeSize gives the image
    // around it. selection is ignored here and haveMask stays 0.
    if (floating) {
        r.isFloating = 1;
        r.floatCoord = floatCoord;
        r.imageSize = HostPoint {static_cast<int16_t>(floatHeight), static_cast<int16_t>(floatWidth)};
        r.wholeSize = HostPoint {static_cast<int16_t>(image.height), static_cast<int16_t>(image.width)};
        r.filterRect = HostRect {0, 0, static_cast<int16_t>(floatHeight), static_cast<int16_t>(floatWidth)};
    } else {
        r.imageSize = HostPoint {static_cast<int16_t>(image.height), static_cast<int16_t>(image.width)};
        bool whole =
            selection.top == 0 && selection.left == 0 && selection.bottom == 0 && selection.right == 0;
        r.filterRect = whole ? HostRect {0, 0, r.imageSize.v, r.imageSize.h} : selection;
        r.haveMask = mask.empty() ? 0 : 1;
    }
    record = r;
}

int16_t MiniHost::Call(int16_t selector)
{
    current = this;
    // Set before the call, so after a refusal it names the call that refused.
    lastSelector = selector;
    // Both are fresh for each call: the filter can't carry anything over in data, and a result it
    // doesn't write counts as success.
    int32_t data = 0;
    int16_t result = 0;
    (entry != nullptr ? entry : ENTRYPOINT1)(selector, &record, &data, &result);
    // The filter may create or replace the handle during a call, so the record's value is taken
    // back for the next FillRecord.
    parameters = record.parameters;
    if (parameters != nullptr &&
        std::find(handlesSeen.begin(), handlesSeen.end(), parameters) == handlesSeen.end()) {
        handlesSeen.push_back(parameters);
    }
    return result;
}

bool MiniHost::RequestsEmpty() const
{
    // Only four zeros count as empty. A rectangle such as {5, 5, 5, 5} has no area but still keeps
    // the Continue loop going.
    auto empty = [](const HostRect& r) { return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0; };
    return empty(record.inRect) && empty(record.outRect) && empty(record.maskRect);
}

void MiniHost::Deliver()
{
    MiniImage layer = Layer();
    auto fill = [&](const HostRect& r, std::vector<uint8_t>& block, int planes, bool fromMask) -> int32_t {
        int w = r.right - r.left;
        int h = r.bottom - r.top;
        if (w <= 0 || h <= 0) {
            block.clear();
            return 0;
        }
        // Zeroed first because a request may reach past the layer; the loop skips those pixels and
        // they stay 0.
        block.assign(static_cast<size_t>(w) * h * planes, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int lx = r.left + x;
                int ly = r.top + y;
                if (lx < 0 || ly < 0 || lx >= layer.width || ly >= layer.height) {
                    continue;
                }
                for (int c = 0; c < planes; ++c) {
                    block[(static_cast<size_t>(y) * w + x) * planes + c] =
                        fromMask ? mask[static_cast<size_t>(ly) * layer.width + lx] : layer.At(lx, ly, c);
                }
            }
        }
        return w * planes;
    };
    record.inRowBytes = fill(record.inRect, inBlock, image.planes, false);
    // Points into a member vector that the next Deliver refills and may reallocate, so it is good
    // for one Continue call.
    record.inData = inBlock.empty() ? nullptr : inBlock.data();
    // The output block starts out with the current pixels, so those the filter doesn't write go
    // back unchanged.
    record.outRowBytes = fill(record.outRect, outBlock, image.planes, false);
    record.outData = outBlock.empty() ? nullptr : outBlock.data();
    if (!mask.empty()) {
        record.maskRowBytes = fill(record.maskRect, maskBlock, 1, true);
        record.maskData = maskBlock.empty() ? nullptr : maskBlock.data();
    } else {
        record.maskData = nullptr;
    }
}

void MiniHost::TakeOutput()
{
    const HostRect& r = record.outRect;
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    if (w <= 0 || h <= 0 || outBlock.empty()) {
        return;
    }
    // Requests on a float are relative to its corner, which is added back before writing to the
    // image.
    int ox = floating ? floatCoord.h : 0;
    int oy = floating ? floatCoord.v : 0;
    int lw = floating ? floatWidth : image.width;
    int lh = floating ? floatHeight : image.height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int lx = r.left + x;
            int ly = r.top + y;
            // Drops output beyond the layer; without this, drawing past a float's edge would
            // overwrite the image around it.
            if (lx < 0 || ly < 0 || lx >= lw || ly >= lh) {
                continue;
            }
            for (int c = 0; c < image.planes; ++c) {
                image.At(lx + ox, ly + oy, c) = outBlock[(static_cast<size_t>(y) * w + x) * image.planes + c];
            }
        }
    }
}

int16_t MiniHost::Prepare()
{
    // Skipped with a dialog, because the Parameters call comes first and Call picks up the handle
    // it leaves. An existing handle is reused, so a second run keeps its values.
    if (parameters == nullptr && !dialog) {
        // A block the host keeps from an earlier run of the filter.
        parameters = NewMemHandle(sizeof(ShiftParams));
        auto* params = static_cast<ShiftParams*>(MemHandleData(parameters));
        params->head.head = 0;
        params->shift = kDefaultShift;
        handlesSeen.push_back(parameters);
    }
    // Must follow the step above, because the record copies the handle.
    FillRecord();
    if (dialog) {
        int16_t result = Call(kSelectorParameters);
        if (result != 0) {
            return result;
        }
    }
    return Call(kSelectorPrepare);
}

int16_t MiniHost::Run()
{
    int16_t result = Prepare();
    if (result != 0) {
        return result;
    }
    result = Call(kSelectorStart);
    while (result == 0) {
        if (RequestsEmpty()) {
            break;
        }
        // Noted before delivery, so index 0 of each list is what Start asked for and index n what
        // the nth Continue call asked for.
        inRequests.push_back(record.inRect);
        outRequests.push_back(record.outRect);
        maskRequests.push_back(record.maskRect);
        Deliver();
        ++continueCalls;
        result = Call(kSelectorContinue);
        if (result == 0) {
            // The areas delivered for this call carry the output of this call.
            const HostRect requestedNext = record.outRect;
            // Continue has already put its next request into outRect while outBlock still belongs
            // to the previous one, so the rectangle is swapped for the copy and then put back.
            HostRect delivered = outRequests.back();
            record.outRect = delivered;
            TakeOutput();
            record.outRect = requestedNext;
        }
    }
    if (result != 0) {
        return result;
    }
    if (beforeFinish != nullptr) {
        beforeFinish();
    }
    return Call(kSelectorFinish);
}

void MiniHost::Deselect()
{
    // A float's pixels live in the image itself, so clearing the flag is enough to merge it.
    floating = false;
    mask.clear();
    selection = HostRect {};
}
