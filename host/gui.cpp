// painthost gui: the interactive host in a real window: a menu bar (File, Select, Filter with
// the plug-ins' submenus), the image, a rectangle selection dragged with the mouse and shown
// with a marquee, and the filters run on the selection with their dialogs, as `apply --dialog`
// runs them: through the host kind's main window, which takes the menu commands a filter posts
// (the second pass of the filters that draw outside the selection).
#include <windows.h>

#include "zt/display_sdl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if __has_include("zt/kernel_ext.h")
#include "zt/kernel_ext.h"
#define ZT_HOST_HAVE_DRIVES 1
#endif

#include "commands.h"
#include "filter_run.h"
#include "gui_canvas.h"
#include "host_commands.h"
#include "host_kinds.h"
#include "image.h"
#include "plugin_module.h"
#include "png_io.h"

namespace {

constexpr UINT kOpen = 100, kSave = 101, kSaveAs = 102, kExit = 103;
constexpr UINT kSelectAll = 200, kSelectNone = 201;
constexpr UINT kLastFilter = 300;
constexpr UINT kPluginBase = 1000;
constexpr UINT kMarqueeTimer = 1;
constexpr const char* kFrameClass = "PainthostFrame";

struct Plugin {
    PluginInfo info;
    HINSTANCE module = 0;
    MemHandle params = nullptr;  // kept for the session
};

struct Gui {
    HWND frame = 0;
    Image image;
    bool haveImage = false;
    std::string path;
    CanvasBitmap canvas;
    Selection selection;
    bool dragging = false;
    POINT anchor {0, 0};
    int phase = 0;
    std::vector<Plugin> plugins;
    int lastFilter = -1;
    HMENU filterMenu = 0;
    bool running = false;  // a filter runs (its dialog pumps our messages too)
};
Gui g;

std::string Stem(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void UpdateTitle()
{
    std::string title = "painthost";
    if (!g.path.empty())
        title += " - " + Stem(g.path);
    SetWindowText(g.frame, title.c_str());
}

bool HasSelection()
{
    return g.selection.kind == Selection::Rectangle;
}

RECT SelectionRect()
{
    RECT r;
    SetRect(&r, g.selection.left, g.selection.top, g.selection.right, g.selection.bottom);
    return r;
}

void InvalidateSelection()
{
    if (!HasSelection())
        return;
    RECT r = SelectionRect();
    InflateRect(&r, 1, 1);
    InvalidateRect(g.frame, &r, FALSE);
}

void SetSelection(int left, int top, int right, int bottom)
{
    InvalidateSelection();
    left = std::clamp(left, 0, g.image.width);
    right = std::clamp(right, 0, g.image.width);
    top = std::clamp(top, 0, g.image.height);
    bottom = std::clamp(bottom, 0, g.image.height);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) {
        g.selection = Selection {};
        return;
    }
    g.selection.kind = Selection::Rectangle;
    g.selection.left = left;
    g.selection.top = top;
    g.selection.right = right;
    g.selection.bottom = bottom;
    InvalidateSelection();
}

void ShowImage(Image&& image, const std::string& path)
{
    g.image = std::move(image);
    g.haveImage = true;
    g.path = path;
    g.canvas = MakeCanvasBitmap(g.image);
    g.selection = Selection {};
    UpdateTitle();
    InvalidateRect(g.frame, nullptr, TRUE);
}

void Complain(const std::string& text)
{
    MessageBox(g.frame, text.c_str(), "painthost", MB_OK | MB_ICONEXCLAMATION);
}

// ---- Files -------------------------------------------------------------------------------
#if defined(OFN_HIDEREADONLY) && defined(ZT_HOST_HAVE_DRIVES)
std::string AskFile(bool save)
{
    char file[260] = {};
    if (!g.path.empty()) {
        std::string dos = ZtHostPathToDos(g.path);
        std::snprintf(file, sizeof file, "%s", dos.c_str());
    }
    OPENFILENAME ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = g.frame;
    ofn.lpstrFilter = "PNG images (*.png)\0*.png\0All files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = save ? "Save as" : "Open";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    ofn.lpstrDefExt = "png";
    BOOL ok = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
    if (!ok)
        return {};
    std::string host;
    if (!ZtDosPathToHost(file, &host))
        return {};
    return host;
}
#else
std::string AskFile(bool)
{
    return {};
}
#endif

void Open(const std::string& path)
{
    Image png;
    std::string error;
    if (!ReadPng(path, png, error)) {
        Complain(error);
        return;
    }
    ShowImage(std::move(png), path);
}

void SaveTo(const std::string& path)
{
    if (!g.haveImage)
        return;
    Image copy = g.image;
    std::string error;
    if (!WritePng(path, ConvertToPng(std::move(copy)), error)) {
        Complain(error);
        return;
    }
    g.path = path;
    UpdateTitle();
}

// ---- Filters -----------------------------------------------------------------------------
std::string ShortName(const std::string& menuName)
{
    std::string s = menuName;
    while (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

void UpdateFilterMenu()
{
    if (!g.filterMenu)
        return;
    std::string text = g.lastFilter >= 0
        ? ShortName(g.plugins[static_cast<std::size_t>(g.lastFilter)].info.menuName)
        : std::string("Last Filter");
    ModifyMenu(g.filterMenu, 0, MF_BYPOSITION | MF_STRING | (g.lastFilter >= 0 ? 0 : MF_GRAYED), kLastFilter,
               text.c_str());
    for (std::size_t i = 0; i < g.plugins.size(); ++i) {
        bool accepts = g.haveImage && (g.plugins[i].info.modes & (1u << g.image.mode));
        EnableMenuItem(g.filterMenu, kPluginBase + static_cast<UINT>(i),
                       MF_BYCOMMAND | (accepts ? MF_ENABLED : MF_GRAYED));
    }
}

void RunPlugin(int index)
{
    if (!g.haveImage || index < 0 || index >= static_cast<int>(g.plugins.size()))
        return;
    Plugin& p = g.plugins[static_cast<std::size_t>(index)];
    auto entry = reinterpret_cast<PluginEntryProc>(GetProcAddress(p.module, kPluginEntryName));
    if (!entry) {
        Complain(p.info.file + " has no entry point");
        return;
    }
    if (!(p.info.modes & (1u << g.image.mode))) {
        Complain(p.info.file + " does not accept the " + std::string(ModeName(g.image.mode)) + " mode");
        return;
    }
    g.lastFilter = index;
    UpdateFilterMenu();
    Image work;
    Selection selection = g.selection;  // what the filter's own menu commands leave of it
    RunOptions options;
    options.dialog = true;
    SetHostFilterMenuName(p.info.menuName);
    // The frame takes no input while the filter and its dialog run, as a host's window does.
    g.running = true;
    EnableWindow(g.frame, FALSE);
    RunOutcome outcome = RunFilterAsHost(entry, g.image, work, selection, options, &p.params);
    EnableWindow(g.frame, TRUE);
    SetFocus(g.frame);  // the run gave it to the host kind's window, where filters look for it
    g.running = false;
    if (!outcome.error.empty()) {
        Complain(outcome.error);
        return;
    }
    if (outcome.result != 0) {
        // 5 is the user's own cancel; anything else is reported.
        if (outcome.result != 5)
            Complain(p.info.menuName + " failed with result " + std::to_string(outcome.result));
        return;
    }
    g.image = std::move(work);
    g.canvas = MakeCanvasBitmap(g.image);
    g.selection = std::move(selection);
    InvalidateRect(g.frame, nullptr, FALSE);
}

// ---- Menus -------------------------------------------------------------------------------
HMENU BuildMenus()
{
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kOpen, "&Open...");
    AppendMenu(file, MF_STRING, kSave, "&Save");
    AppendMenu(file, MF_STRING, kSaveAs, "Save &as...");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, kExit, "E&xit");
    AppendMenu(bar, MF_POPUP, file, "&File");
    HMENU select = CreatePopupMenu();
    AppendMenu(select, MF_STRING, kSelectAll, "&All");
    AppendMenu(select, MF_STRING, kSelectNone, "&None");
    AppendMenu(bar, MF_POPUP, select, "&Select");
    HMENU filter = CreatePopupMenu();
    AppendMenu(filter, MF_STRING | MF_GRAYED, kLastFilter, "Last Filter");
    AppendMenu(filter, MF_SEPARATOR, 0, nullptr);
    // One submenu per category, in the order the plug-ins are found.
    std::map<std::string, HMENU> categories;
    std::vector<std::string> order;
    for (std::size_t i = 0; i < g.plugins.size(); ++i) {
        const std::string& cat = g.plugins[i].info.category;
        if (!categories.count(cat)) {
            categories[cat] = CreatePopupMenu();
            order.push_back(cat);
        }
        AppendMenu(categories[cat], MF_STRING, kPluginBase + static_cast<UINT>(i),
                   g.plugins[i].info.menuName.c_str());
    }
    for (const std::string& cat : order)
        AppendMenu(filter, MF_POPUP, categories[cat], cat.c_str());
    if (order.empty())
        AppendMenu(filter, MF_STRING | MF_GRAYED, 0, "(no plug-ins)");
    AppendMenu(bar, MF_POPUP, filter, "Fil&ter");
    g.filterMenu = filter;
    return bar;
}

void LoadPlugins(const std::string& dir)
{
    std::string error;
    for (const std::string& file : ListPluginFiles(dir, error)) {
        const std::string path = dir + "/" + file;  // the list holds bare file names
        std::string why;
        HINSTANCE module = LoadPlugin(path, why);
        if (!module) {
            std::fprintf(stderr, "painthost gui: %s\n", why.c_str());
            continue;
        }
        Plugin p;
        p.info.path = path;
        p.info.file = path.substr(path.find_last_of('/') + 1);
        if (!ReadPluginInfo(module, p.info, why)) {
            std::fprintf(stderr, "painthost gui: %s\n", why.c_str());
            FreeLibrary(module);
            continue;
        }
        p.module = module;
        g.plugins.push_back(std::move(p));
    }
    if (!error.empty())
        std::fprintf(stderr, "painthost gui: %s\n", error.c_str());
}

// ---- The frame window ---------------------------------------------------------------------
void Paint(HWND h)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    HBRUSH back = CreateSolidBrush(RGB(128, 128, 128));
    if (g.haveImage) {
        DrawCanvas(dc, g.canvas, 0, 0);
        RECT right, below;
        SetRect(&right, g.canvas.width, 0, rc.right, rc.bottom);
        SetRect(&below, 0, g.canvas.height, g.canvas.width, rc.bottom);
        FillRect(dc, &right, back);
        FillRect(dc, &below, back);
        if (HasSelection())
            DrawMarquee(dc, g.selection.left, g.selection.top, g.selection.right, g.selection.bottom,
                        g.phase);
    } else {
        FillRect(dc, &rc, back);
    }
    DeleteObject(back);
    EndPaint(h, &ps);
}

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_PAINT: Paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
        if (w == kMarqueeTimer && HasSelection() && !g.dragging) {
            g.phase = (g.phase + 1) % 8;
            InvalidateSelection();
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (!g.haveImage)
            return 0;
        g.dragging = true;
        g.anchor = POINT {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        SetCapture(h);
        SetSelection(0, 0, 0, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (g.dragging)
            SetSelection(g.anchor.x, g.anchor.y, GET_X_LPARAM(l), GET_Y_LPARAM(l));
        return 0;
    case WM_LBUTTONUP:
        if (g.dragging) {
            g.dragging = false;
            ReleaseCapture();
            SetSelection(g.anchor.x, g.anchor.y, GET_X_LPARAM(l), GET_Y_LPARAM(l));
        }
        return 0;
    case WM_INITMENU: UpdateFilterMenu(); return 0;
    case WM_COMMAND:
        if (g.running)
            return 0;
        switch (w) {
        case kOpen:
            if (std::string p = AskFile(false); !p.empty())
                Open(p);
            return 0;
        case kSave:
            if (!g.path.empty())
                SaveTo(g.path);
            return 0;
        case kSaveAs:
            if (std::string p = AskFile(true); !p.empty())
                SaveTo(p);
            return 0;
        case kExit: DestroyWindow(h); return 0;
        case kSelectAll:
            if (g.haveImage)
                SetSelection(0, 0, g.image.width, g.image.height);
            return 0;
        case kSelectNone: SetSelection(0, 0, 0, 0); return 0;
        case kLastFilter: RunPlugin(g.lastFilter); return 0;
        default:
            if (w >= kPluginBase && w < kPluginBase + g.plugins.size())
                RunPlugin(static_cast<int>(w - kPluginBase));
            return 0;
        }
    case WM_DESTROY:
        KillTimer(h, kMarqueeTimer);
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProc(h, m, w, l);
    }
}

struct GuiArgs {
    std::string in;
    std::string screenshot;
    std::string pluginDir;
    std::string windir;
    std::string hostKind;
};

std::string ParseArgs(const Args& args, GuiArgs& a)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& to) {
            if (i + 1 >= args.size())
                return false;
            to = args[++i];
            return true;
        };
        if (arg == "--screenshot") {
            if (!value(a.screenshot))
                return "--screenshot needs a file";
        } else if (arg == "--plugins") {
            if (!value(a.pluginDir))
                return "--plugins needs a directory";
        } else if (arg == "--windir") {
            if (!value(a.windir))
                return "--windir needs a directory";
        } else if (arg == "--host-kind") {
            if (!value(a.hostKind))
                return "--host-kind needs a kind";
        } else if (std::string error; ParseHostKindOption(args, i, error)) {
            if (!error.empty())
                return error;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else if (a.in.empty()) {
            a.in = arg;
        } else {
            return "expected at most one image";
        }
    }
    return {};
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "painthost gui: %s\n", message.c_str());
    return kExitUsage;
}

}  // namespace

int CommandGui(const Args& args)
{
    GuiArgs a;
    if (std::string problem = ParseArgs(args, a); !problem.empty())
        return Fail(problem);
    if (!a.windir.empty())
        ZtSetWindowsDirectory(a.windir.c_str());
    std::string error;
    if (!SelectHostKind(a.hostKind, error))
        return Fail(error);

    Image png;
    if (!a.in.empty() && !ReadPng(a.in, png, error))
        return Fail(error);
    if (!ZtOpenSdlDisplay("painthost"))
        return Fail("cannot open a window (no display, or SDL2 was not available when this was built)");

    LoadPlugins(a.pluginDir.empty() ? DefaultPluginDir() : a.pluginDir);

    WNDCLASS wc {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FrameProc;
    wc.hCursor = LoadCursor(0, IDC_CROSS);
    wc.lpszClassName = kFrameClass;
    RegisterClass(&wc);
    g.frame = CreateWindow(kFrameClass, "painthost", WS_OVERLAPPEDWINDOW, 0, 0, ZtScreenWidth(),
                           ZtScreenHeight(), 0, BuildMenus(), 0, nullptr);
    if (!g.frame) {
        ZtCloseSdlDisplay();
        return Fail("cannot create the main window");
    }
    if (!a.in.empty())
        ShowImage(std::move(png), a.in);
    UpdateTitle();
    UpdateFilterMenu();
    ShowWindow(g.frame, SW_SHOWNORMAL);
    UpdateWindow(g.frame);
    SetTimer(g.frame, kMarqueeTimer, 150, nullptr);

    int status = kExitOK;
    if (!a.screenshot.empty()) {
        // The first frame: everything painted, shown in the window, then written out.
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER)
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        ZtSdlPresent();
        if (!ZtSaveScreenPng(a.screenshot.c_str()))
            status = Fail("cannot write " + a.screenshot);
        DestroyWindow(g.frame);
    } else {
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    for (Plugin& p : g.plugins) {
        FreeHostParameterBlock(p.params);
        FreeLibrary(p.module);
    }
    g.plugins.clear();
    ZtCloseSdlDisplay();
    return status;
}
