// painthost gui: the interactive host in a real window, as a paint program of the period: a
// sizable, scrolling main window with File, Edit, Select and Filter menus (keyboard included),
// a rectangle selection dragged with the mouse and shown with a marquee, a status bar that
// shows a running filter's progress, the filters run on the selection with their dialogs as
// `apply --dialog` runs them (through the host kind's main window, which takes the menu
// commands a filter posts), one level of Undo, and a "Save changes?" question before any
// change would be lost.
#include <windows.h>

#include "zt/display_sdl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if __has_include("zt/kernel_ext.h")
#include "zt/kernel_ext.h"
// This macro compiles in the file box and its drive mapping. Without it AskFile returns an empty
// string, which its callers treat as a cancelled box.
#define ZT_HOST_HAVE_DRIVES 1
#endif

#include "commands.h"
#include "filter_run.h"
#include "gui_canvas.h"
#include "host_commands.h"
#include "host_kinds.h"
#include "host_menus.h"
#include "image.h"
#include "plugin_module.h"
#include "png_io.h"

namespace {

constexpr UINT kMarqueeTimer = 1;
constexpr int kStatusHeight = 22;  // the status bar along the bottom of the client area
constexpr int kLineStep = 16;      // pixels an arrow of a scroll bar moves the image
constexpr const char* kFrameClass = "PainthostFrame";
constexpr const char* kViewClass = "PainthostImageView";
constexpr const char* kAppName = "painthost";
constexpr const char* kReady = "Ready";

// A filter module that stays loaded for the session. It has no destructor, so copies and moves are
// harmless; ResetSession is what frees params and module.
struct Plugin {
    PluginInfo info;
    HINSTANCE module = 0;
    MemHandle params = nullptr;  // kept for the session
};

// What Edit > Undo brings back: the image and selection before the last filter run.
struct UndoState {
    Image image;
    Selection selection;
    // The number the image had before the run. Saved at 0, a run makes it 1 and Undo brings back
    // 0, so Changed() is false again.
    int version = 0;
};

// The state shared by both window procedures, the menus and the callbacks of a running filter.
// There is a single instance, and ResetSession replaces it with a fresh one.
struct Gui {
    HWND frame = 0;
    HWND view = 0;  // the image, with its scroll bars, above the status bar
    Image image;
    bool haveImage = false;
    std::string path;
    // Built from image and drawn in its place. Code that replaces image must rebuild this too, or
    // the view goes on showing the old pixels and the scroll ranges keep the old size.
    CanvasBitmap canvas;
    Selection selection;
    bool dragging = false;
    // The corner where the drag began. Kept in image coordinates, it stays on the same pixel if
    // the view scrolls during the drag.
    POINT anchor {0, 0};  // image coordinates
    int phase = 0;
    std::vector<Plugin> plugins;
    // An index into plugins, -1 until a run has succeeded. Failed and cancelled runs leave it
    // alone.
    int lastFilter = -1;
    HostMenus menus;
    // Every change of the image steps the version; the file holds savedVersion.
    int version = 0;
    int savedVersion = 0;
    std::optional<UndoState> undo;
    int scrollX = 0, scrollY = 0;
    bool layingOut = false;
    // A running filter: the frame takes no input, the status bar shows its progress.
    bool running = false;
    // Set by Escape, by WM_CLOSE or by a WM_QUIT met during a run. The filter learns of it through
    // the return value of PollForCancel.
    bool cancelRequested = false;
    // Remembers a close that arrived during a run. The main loop posts WM_CLOSE again once the run
    // has returned.
    bool closeAfterRun = false;
    std::string status = kReady;
    int32_t progressDone = 0, progressTotal = 0;
    int shownPercent = -1;
    DWORD lastPoll = 0;
    int pollCount = 0;
};
Gui g;

std::string Stem(const std::string& path)
{
    // Only '/' separates folders here, and the extension is kept: "pics/cat.png" gives "cat.png",
    // and a path without a slash comes back whole.
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void UpdateTitle()
{
    std::string title = kAppName;
    if (!g.path.empty())
        title += " - " + Stem(g.path);
    SetWindowText(g.frame, title.c_str());
}

bool Changed()
{
    // Compares version numbers, not pixels. Selecting or scrolling does not step the version, so
    // neither leads to a question about saving.
    return g.haveImage && g.version != g.savedVersion;
}

// ---- Geometry: the image view above the status bar, scrolled by (scrollX, scrollY) ----------
RECT ViewRect()
{
    RECT rc;
    // The client area leaves out the scroll bars, so this rectangle shrinks as they appear.
    // UpdateScrollBars depends on that.
    GetClientRect(g.view, &rc);
    return rc;
}

RECT StatusRect()
{
    RECT rc;
    GetClientRect(g.frame, &rc);
    // A client area 300 high puts the bar at 278. In one only 10 high the difference is -12, and
    // the bar starts at 0 instead of above the window.
    rc.top = static_cast<std::int16_t>(std::max<int>(rc.top, rc.bottom - kStatusHeight));
    return rc;
}

POINT ToImage(LPARAM l)
{
    // The coordinates are signed: with the mouse captured, a drag can go left of or above the view
    // and give negative values. SetSelection clamps them to the image.
    return POINT {GET_X_LPARAM(l) + g.scrollX, GET_Y_LPARAM(l) + g.scrollY};
}

// Shows the scroll bars the image needs in the view as it is now. Showing or hiding one changes
// the client area, so this settles in a few rounds.
void UpdateScrollBars()
{
    // Changing a range can show or hide a bar, which resizes the view and sends WM_SIZE, and
    // ViewProc answers that by calling this again. The flag stops the recursion, and the loop
    // below picks up the new size.
    if (g.layingOut || !g.view)
        return;
    g.layingOut = true;
    // Say bars are 16 wide, the view is 200x200 and the image 200x300. Round one finds maxY 100
    // and shows the vertical bar; round two sees a width of 184, so maxX is 16 and the horizontal
    // bar appears; round three sees a height of 184 and corrects maxY to 116.
    for (int round = 0; round < 3; ++round) {
        RECT v = ViewRect();
        // A range from 0 to 0 hides the bar. That is the result without an image, or with one that
        // fits the view.
        int maxX = g.haveImage ? std::max(0, g.canvas.width - (v.right - v.left)) : 0;
        int maxY = g.haveImage ? std::max(0, g.canvas.height - (v.bottom - v.top)) : 0;
        // Enlarging the window lowers the maximum, so an offset that was valid before may now lie
        // past the end.
        g.scrollX = std::clamp(g.scrollX, 0, maxX);
        g.scrollY = std::clamp(g.scrollY, 0, maxY);
        SetScrollRange(g.view, SB_HORZ, 0, maxX, FALSE);
        SetScrollRange(g.view, SB_VERT, 0, maxY, FALSE);
        SetScrollPos(g.view, SB_HORZ, g.scrollX, TRUE);
        SetScrollPos(g.view, SB_VERT, g.scrollY, TRUE);
    }
    g.layingOut = false;
}

void ScrollTo(int x, int y)
{
    int minX, maxX, minY, maxY;
    GetScrollRange(g.view, SB_HORZ, &minX, &maxX);
    GetScrollRange(g.view, SB_VERT, &minY, &maxY);
    // The limits are those UpdateScrollBars last set. A missing bar means the image fits in that
    // direction, so the offset is held at 0.
    x = (GetWindowLong(g.view, GWL_STYLE) & WS_HSCROLL) ? std::clamp(x, minX, maxX) : 0;
    y = (GetWindowLong(g.view, GWL_STYLE) & WS_VSCROLL) ? std::clamp(y, minY, maxY) : 0;
    if (x == g.scrollX && y == g.scrollY)
        return;
    // The picture moves against the offset: going from 0 to 16 shifts the pixels by -16.
    int dx = g.scrollX - x, dy = g.scrollY - y;
    // The new offsets must be in place before the strip uncovered by ScrollWindow is painted,
    // because PaintView reads them.
    g.scrollX = x;
    g.scrollY = y;
    SetScrollPos(g.view, SB_HORZ, x, TRUE);
    SetScrollPos(g.view, SB_VERT, y, TRUE);
    RECT v = ViewRect();
    ScrollWindow(g.view, dx, dy, &v, &v);
}

void OnScroll(int bar, UINT code, int thumb)
{
    RECT v = ViewRect();
    // A page is one line short of the view, so a strip of the old content stays visible: a view
    // 300 high moves by 284. The lower limit keeps a tiny view from moving by zero or backwards.
    int page = std::max(kLineStep, (bar == SB_HORZ ? v.right - v.left : v.bottom - v.top) - kLineStep);
    int pos = bar == SB_HORZ ? g.scrollX : g.scrollY;
    int lo, hi;
    GetScrollRange(g.view, bar, &lo, &hi);
    switch (code) {
    case SB_LINEUP: pos -= kLineStep; break;
    case SB_LINEDOWN: pos += kLineStep; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = thumb; break;
    case SB_TOP: pos = lo; break;
    case SB_BOTTOM: pos = hi; break;
    // Other codes, such as the end-of-scroll notice, move nothing.
    default: return;
    }
    // The other axis is passed on unchanged. pos may have run past either end by now; ScrollTo
    // clamps it.
    if (bar == SB_HORZ)
        ScrollTo(pos, g.scrollY);
    else
        ScrollTo(g.scrollX, pos);
}

// ---- The selection --------------------------------------------------------------------------
bool HasSelection()
{
    return g.selection.kind == Selection::Rectangle;
}

void InvalidateSelection()
{
    if (!HasSelection())
        return;
    RECT r;
    // The selection is held in image coordinates, so the scroll offset is taken off to get the
    // place in the view.
    SetRect(&r, g.selection.left - g.scrollX, g.selection.top - g.scrollY, g.selection.right - g.scrollX,
            g.selection.bottom - g.scrollY);
    // One pixel of margin, so that an outline drawn on the edges is repainted as well.
    InflateRect(&r, 1, 1);
    RECT v = ViewRect();
    IntersectRect(&r, &r, &v);
    InvalidateRect(g.view, &r, FALSE);
}

void SetSelection(int left, int top, int right, int bottom)
{
    // The old outline has to be invalidated while its coordinates are still known. Done after the
    // change, the old marquee would stay on the screen.
    InvalidateSelection();
    // Corners may come in any order and lie outside the image. A drag from (50,40) to (-5,10) is
    // clamped to x 50 and 0, y 40 and 10, and the swaps make it left 0, top 10, right 50, bottom
    // 40.
    left = std::clamp(left, 0, g.image.width);
    right = std::clamp(right, 0, g.image.width);
    top = std::clamp(top, 0, g.image.height);
    bottom = std::clamp(bottom, 0, g.image.height);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // A rectangle without area clears the selection. Select None and the start of a drag use this
    // by passing four zeros, and a click without movement ends here too.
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

// ---- The status bar -------------------------------------------------------------------------
void Fill(HDC dc, int l, int t, int r, int b, COLORREF c)
{
    // Empty and inverted rectangles are expected: at 0% and at 100% one part of the progress bar
    // has no width, and a narrow window can turn the text field inside out.
    if (r <= l || b <= t)
        return;
    RECT rc;
    SetRect(&rc, l, t, r, b);
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// A field sunk into the bar: grey shadow at the top left, white light at the bottom right.
void Sunken(HDC dc, int l, int t, int r, int b)
{
    Fill(dc, l, t, r, t + 1, GetSysColor(COLOR_BTNSHADOW));
    Fill(dc, l, t, l + 1, b, GetSysColor(COLOR_BTNSHADOW));
    Fill(dc, l, b - 1, r, b, GetSysColor(COLOR_BTNHIGHLIGHT));
    Fill(dc, r - 1, t, r, b, GetSysColor(COLOR_BTNHIGHLIGHT));
}

HFONT StatusFont()
{
    // Created on the first call and shared by later paints, which select it only for as long as
    // they draw.
    static HFONT font = CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    return font;
}

// Draws the whole bar from the shared state, so the same code serves WM_PAINT and the direct
// drawing of ShowStatusNow.
void PaintStatus(HDC dc)
{
    RECT s = StatusRect();
    Fill(dc, s.left, s.top, s.right, s.bottom, GetSysColor(COLOR_BTNFACE));
    Fill(dc, s.left, s.top, s.right, s.top + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    const int barWidth = 200;
    // The test for a positive total also protects the division below; a run that has not reported
    // progress yet shows text only.
    bool progress = g.running && g.progressTotal > 0;
    // In a window 640 wide the text field ends at 428 and the progress field runs from 434 to 636,
    // which leaves a gap of 6.
    int textRight = progress ? s.right - barWidth - 12 : s.right - 4;
    Sunken(dc, s.left + 4, s.top + 3, textRight, s.bottom - 3);
    HGDIOBJ old = SelectObject(dc, StatusFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT t;
    SetRect(&t, s.left + 8, s.top + 3, textRight - 2, s.bottom - 3);
    // DT_NOPREFIX shows an ampersand in the text as it is instead of turning it into an underline.
    DrawText(dc, g.status.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (progress) {
        // The progress bar: a sunk field filling with the highlight colour, the percentage on it.
        int l = s.right - barWidth - 6, r = s.right - 4, top = s.top + 3, bottom = s.bottom - 3;
        Sunken(dc, l, top, r, bottom);
        // The frame takes one pixel on each side: 202 less 2 leaves 200, so each percent is two
        // pixels wide.
        int inner = r - l - 2;
        int percent =
            static_cast<int>(std::clamp<long long>(100LL * g.progressDone / g.progressTotal, 0, 100));
        int filled = inner * percent / 100;
        Fill(dc, l + 1, top + 1, l + 1 + filled, bottom - 1, GetSysColor(COLOR_HIGHLIGHT));
        Fill(dc, l + 1 + filled, top + 1, r - 1, bottom - 1, GetSysColor(COLOR_WINDOW));
        std::string text = std::to_string(percent) + "%";
        RECT pr;
        SetRect(&pr, l + 1, top + 1, r - 1, bottom - 1);
        // The number is centred, and from 50% on the filling has reached the centre, so the text
        // takes the colour meant for a highlighted ground.
        SetTextColor(dc, percent >= 50 ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
        DrawText(dc, text.c_str(), -1, &pr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The shared font must not stay selected in a DC that is about to be released.
    SelectObject(dc, old);
}

// Draws the status bar at once and shows it, while a run keeps the message loop away.
void ShowStatusNow()
{
    if (!g.frame)
        return;
    // Drawing through GetDC does not wait for a WM_PAINT message, which may not be handled for a
    // while during a run.
    HDC dc = GetDC(g.frame);
    if (dc) {
        PaintStatus(dc);
        ReleaseDC(g.frame, dc);
    }
    if (ZtSdlDisplayOpen())
        ZtSdlPresent();
}

void SetStatus(const std::string& text)
{
    // Only marks the bar for repainting; the text appears with the next WM_PAINT. During a run
    // ShowStatusNow is used instead.
    g.status = text;
    RECT s = StatusRect();
    InvalidateRect(g.frame, &s, FALSE);
}

// ---- Images and files -----------------------------------------------------------------------
void ShowImage(Image&& image, const std::string& path)
{
    g.image = std::move(image);
    g.haveImage = true;
    g.path = path;
    // Made from g.image, so it comes after the move above, and before UpdateScrollBars, which
    // takes its sizes from the canvas.
    g.canvas = MakeCanvasBitmap(g.image);
    // Selection, undo and versions belong to the image just replaced. Keeping the undo record
    // would let Undo bring back a different file's pixels.
    g.selection = Selection {};
    g.undo.reset();
    g.version = g.savedVersion = 0;
    g.scrollX = g.scrollY = 0;
    UpdateTitle();
    UpdateScrollBars();
    InvalidateRect(g.view, nullptr, TRUE);
}

void Complain(const std::string& text)
{
    MessageBox(g.frame, text.c_str(), kAppName, MB_OK | MB_ICONEXCLAMATION);
}

#if defined(OFN_HIDEREADONLY) && defined(ZT_HOST_HAVE_DRIVES)
// The drives the file box shows while it is open: C: the current directory unless the table
// has one already, and the next free letter for the image's folder when no drive holds it.
// The table goes back as it was afterwards, since modules are found by host paths then.
class FileBoxDrives {
public:
    explicit FileBoxDrives(const std::string& image)
    {
        std::error_code ec;
        // A C: that is already in the table is left as it is, and the destructor will not remove
        // it either.
        if (!ZtDriveMapped('C')) {
            std::string cwd = std::filesystem::current_path(ec).string();
            if (!ec)
                Map('C', cwd);
        }
        if (image.empty())
            return;
        std::filesystem::path folder = std::filesystem::absolute(image, ec).parent_path();
        // A result that begins with two backslashes is taken to mean that no mapped drive holds
        // the folder. With a drive letter in front there is nothing to add.
        if (ec || ZtHostPathToDos(folder.string()).rfind("\\\\", 0) != 0)
            return;
        // The first free letter from D to Z is used. If all are taken the folder stays unmapped,
        // and AskFile then starts with an empty name.
        for (char d = 'D'; d <= 'Z'; ++d)
            if (!ZtDriveMapped(d)) {
                Map(d, folder.string());
                return;
            }
    }
    ~FileBoxDrives()
    {
        // Removes just the letters this object added, so the mappings that were there before
        // survive.
        for (char d : mapped_)
            ZtMapDrive(d, nullptr);
    }
    // A copy would hold the same letters and unmap them while the other object still needed them.
    FileBoxDrives(const FileBoxDrives&) = delete;
    FileBoxDrives& operator=(const FileBoxDrives&) = delete;

private:
    void Map(char d, const std::string& root)
    {
        ZtMapDrive(d, root.c_str());
        mapped_.push_back(d);
    }
    std::vector<char> mapped_;
};

// The file box, started in the folder of the image shown.
std::string AskFile(bool save)
{
    // Must live until the function returns: the name chosen in the box may lie on one of these
    // drives, and the conversion back to a host path needs the mapping.
    FileBoxDrives drives(g.path);
    char file[260] = {};
    if (!g.path.empty()) {
        std::error_code ec;
        std::string absolute = std::filesystem::absolute(g.path, ec).lexically_normal().string();
        std::string dos = ZtHostPathToDos(ec ? g.path : absolute);
        // A path that is too long for the buffer or has no drive letter is not offered, and the
        // box opens with an empty name.
        if (dos.size() < sizeof file && dos.rfind("\\\\", 0) != 0)
            std::snprintf(file, sizeof file, "%s", dos.c_str());
    }
    OPENFILENAME ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = g.frame;
    // Pairs of label and pattern, each ended by a NUL. The list needs a second NUL at its end,
    // which the literal's own terminator supplies.
    ofn.lpstrFilter = "PNG images (*.png)\0*.png\0All files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = save ? "Save As" : "Open";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    ofn.lpstrDefExt = "png";
    BOOL ok = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
    // Cancelling yields an empty string, which callers take as "do nothing".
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
    // With no file box, Open and Save As act as if cancelled. Save still works for an image that
    // has a path.
    return {};
}
#endif

void Open(const std::string& path)
{
    Image png;
    std::string error;
    // Reads into a local image, so a file that cannot be read leaves the current image, its path
    // and its undo record in place.
    if (!ReadPng(path, png, error)) {
        Complain(error);
        return;
    }
    ShowImage(std::move(png), path);
}

bool SaveTo(const std::string& path)
{
    if (!g.haveImage)
        return false;
    // The conversion takes over the image it is given, so it gets a copy and the one on screen
    // keeps its mode.
    Image copy = g.image;
    std::string error;
    if (!WritePng(path, ConvertToPng(std::move(copy)), error)) {
        Complain(error);
        return false;
    }
    // Reached only after a successful write. A failed one keeps the old path and leaves the image
    // marked as changed; a successful Save As makes the new path the one Save uses from then on.
    g.path = path;
    g.savedVersion = g.version;
    UpdateTitle();
    return true;
}

bool SaveAs()
{
    std::string p = AskFile(true);
    return !p.empty() && SaveTo(p);
}

bool Save()
{
    return g.path.empty() ? SaveAs() : SaveTo(g.path);
}

// Before the image is given up: true when the work may go (saved, or the user said No).
bool AskSaveChanges()
{
    if (!Changed())
        return true;
    switch (MessageBox(g.frame, "Save changes?", kAppName, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    // The answer Yes counts only if the save worked. A write error or a cancelled Save As returns
    // false, and the image is kept.
    case IDYES: return Save();
    case IDNO: return true;
    default: return false;
    }
}

void UndoLastRun()
{
    if (!g.undo || g.running)
        return;
    g.image = std::move(g.undo->image);
    g.selection = std::move(g.undo->selection);
    g.version = g.undo->version;
    // The record is used up, so there is no redo, and the menu item goes grey at the next
    // UpdateMenus.
    g.undo.reset();
    g.canvas = MakeCanvasBitmap(g.image);
    // A filter's result may differ in size from the image that came back, so ranges and offsets
    // are worked out again.
    UpdateScrollBars();
    InvalidateRect(g.view, nullptr, FALSE);
}

// ---- Filters ----------------------------------------------------------------------------
std::string ShortName(const std::string& menuName)
{
    std::string s = menuName;
    // Drops the dots that mark a menu item with a dialog: "Blur..." becomes "Blur".
    while (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// Runs on WM_INITMENU, just before a menu opens, and Key sends that message too, so code that
// changes the state need not update the menus itself.
void UpdateMenus()
{
    const HostMenus& m = g.menus;
    if (!m.bar)
        return;
    auto enable = [](HMENU menu, UINT id, bool on) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(m.file, kMenuSave, g.haveImage);
    enable(m.file, kMenuSaveAs, g.haveImage);
    enable(m.edit, kMenuUndo, g.undo.has_value());
    enable(m.select, kMenuSelectAll, g.haveImage);
    enable(m.select, kMenuSelectNone, g.haveImage);
    bool last = g.lastFilter >= 0 && g.haveImage;
    std::string text = g.lastFilter >= 0
        ? ShortName(g.plugins[static_cast<std::size_t>(g.lastFilter)].info.menuName) + "\tCtrl+F"
        : std::string(kLastFilterText);
    // Replaces the first item of the Filter menu, text and state together. The command id has to
    // be given again because the whole item is rewritten.
    ModifyMenu(m.filter, 0, MF_BYPOSITION | MF_STRING | (last ? 0 : MF_GRAYED), kMenuLastFilter,
               text.c_str());
    for (std::size_t i = 0; i < g.plugins.size(); ++i) {
        // modes is a set of bits indexed by image mode: mode 3 is tested with 1 << 3, which is 8.
        bool accepts = g.haveImage && (g.plugins[i].info.modes & (1u << g.image.mode));
        // The id is the base plus the index in plugins, and Command subtracts the base again. The
        // order of plugins must therefore not change once the menus are built.
        enable(m.filter, kMenuPluginBase + static_cast<UINT>(i), accepts);
    }
}

// The host's abort procedure while a filter runs: Escape asks to stop; everything else waits,
// except painting. Input is looked at every few milliseconds only.
bool PollForCancel()
{
    SetCursor(LoadCursor(0, IDC_WAIT));
    DWORD now = GetTickCount();
    // The queue is read when 15 ms have passed, or on every 64th call whatever the clock says. The
    // unsigned subtraction stays right when the tick count wraps round.
    if (++g.pollCount % 64 != 0 && now - g.lastPoll < 15)
        return g.cancelRequested;
    g.lastPoll = now;
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PeekMessage has taken the quit message out of the queue, so it is posted again for
            // the main loop. The break matters: going on with this loop would fetch the same
            // message over and over.
            PostQuitMessage(static_cast<int>(msg.wParam));
            g.cancelRequested = true;
            break;
        }
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE) {
            g.cancelRequested = true;
            continue;
        }
        // Keys and mouse input, in client areas and window borders alike, are thrown away, so
        // clicks made during the run do not take effect after it.
        if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
            (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
            (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK))
            continue;
        // Painting, timers and WM_CLOSE still reach the windows. FrameProc answers a close during
        // a run by setting cancelRequested, which the return below then reports.
        DispatchMessage(&msg);
    }
    return g.cancelRequested;
}

void ShowRunProgress(int32_t done, int32_t total)
{
    g.progressDone = done;
    g.progressTotal = total;
    int percent = total > 0 ? static_cast<int>(std::clamp<long long>(100LL * done / total, 0, 100)) : 0;
    // Redraws only when the whole percentage changes. With 10000 steps reported in order, that is
    // one redraw per hundred calls.
    if (percent == g.shownPercent)
        return;
    g.shownPercent = percent;
    ShowStatusNow();
}

// Runs one filter from start to finish. It writes its result into work, and g.image is replaced
// only on success, so the error and cancel paths have nothing to restore.
void RunPlugin(int index)
{
    // An index of -1 comes from Last Filter before any run has succeeded.
    if (!g.haveImage || g.running || index < 0 || index >= static_cast<int>(g.plugins.size()))
        return;
    // The reference and the address of params are in use throughout the run, so plugins must not
    // grow or shrink meanwhile.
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
    // The menu that chose the filter is off the screen before the run starts.
    UpdateWindow(g.frame);
    Image work;
    Selection selection = g.selection;  // what the filter's own menu commands leave of it
    RunOptions options;
    options.dialog = true;
    options.userAbort = PollForCancel;
    options.userProgress = ShowRunProgress;
    SetHostFilterMenuName(p.info.menuName);
    // The frame takes no input while the filter and its dialog run, as a host's window does.
    g.running = true;
    // Clears what the previous run left; an old Escape would otherwise cancel this one at its
    // first poll.
    g.cancelRequested = false;
    g.progressDone = g.progressTotal = 0;
    // No percentage equals -1, so even a first report of 0% is drawn.
    g.shownPercent = -1;
    g.status = ShortName(p.info.menuName) + " - press Esc to cancel";
    EnableWindow(g.frame, FALSE);
    SetCursor(LoadCursor(0, IDC_WAIT));
    ShowStatusNow();
    // The parameter block is passed by address and stays with the plugin, so settings from one run
    // can be there for the next.
    RunOutcome outcome = RunFilterAsHost(entry, g.image, work, selection, options, &p.params);
    // Must come before SetFocus, since a disabled window cannot take the focus. FrameProc then
    // hands the focus on to the view.
    EnableWindow(g.frame, TRUE);
    SetFocus(g.frame);  // the run gave it to the host kind's window, where filters look for it
    g.running = false;
    SetCursor(LoadCursor(0, IDC_ARROW));
    if (!outcome.error.empty()) {
        SetStatus(kReady);
        Complain(outcome.error);
        return;
    }
    if (outcome.result != 0) {
        // 5 is the user's own cancel; anything else is reported. The image stays as it was and
        // the run does not become the Last Filter.
        SetStatus(outcome.result == 5 ? "Cancelled" : kReady);
        if (outcome.result != 5)
            Complain(p.info.menuName + " failed with result " + std::to_string(outcome.result));
        return;
    }
    // Takes the old image, selection and version before the lines below overwrite them. The image
    // is moved rather than copied, so g.image has to be filled again at once.
    g.undo = UndoState {std::move(g.image), g.selection, g.version};
    g.image = std::move(work);
    ++g.version;
    g.lastFilter = index;
    g.canvas = MakeCanvasBitmap(g.image);
    g.selection = std::move(selection);
    SetStatus(kReady);
    UpdateScrollBars();
    InvalidateRect(g.view, nullptr, FALSE);
}

void LoadPlugins(const std::string& dir)
{
    std::string error;
    // A module that fails to load or to describe itself is reported on stderr and skipped; the
    // others still load.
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
            // This module never gets into g.plugins, so ResetSession would not free it.
            FreeLibrary(module);
            continue;
        }
        p.module = module;
        // From here on ResetSession is responsible for freeing the module.
        g.plugins.push_back(std::move(p));
    }
    if (!error.empty())
        std::fprintf(stderr, "painthost gui: %s\n", error.c_str());
}

// ---- The frame window ---------------------------------------------------------------------
void PaintView(HWND h)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT v = ViewRect();
    HBRUSH back = CreateSolidBrush(RGB(128, 128, 128));
    if (g.haveImage) {
        DrawCanvas(dc, g.canvas, -g.scrollX, -g.scrollY);
        // The right and bottom edges of the image in view coordinates; they can lie beyond the
        // view when the image is larger.
        int right = g.canvas.width - g.scrollX, bottom = g.canvas.height - g.scrollY;
        RECT r1, r2;
        // Two strips cover what the image leaves free without overlapping. For a 100x80 image in a
        // 300x200 view, the first is x 100 to 300 over the full height, the second x 0 to 100 from
        // y 80 to 200. Background erasing is turned off in ViewProc, so these fills are needed.
        SetRect(&r1, std::max<int>(right, v.left), v.top, v.right, v.bottom);
        SetRect(&r2, v.left, std::max<int>(bottom, v.top), std::min<int>(right, v.right), v.bottom);
        FillRect(dc, &r1, back);
        FillRect(dc, &r2, back);
        // Drawn last, as the canvas would cover it.
        if (HasSelection())
            DrawMarquee(dc, g.selection.left - g.scrollX, g.selection.top - g.scrollY,
                        g.selection.right - g.scrollX, g.selection.bottom - g.scrollY, g.phase);
    } else {
        FillRect(dc, &v, back);
    }
    DeleteObject(back);
    EndPaint(h, &ps);
}

void PaintFrame(HWND h)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (IsIconic(h))
        DrawIcon(dc, 2, 2, LoadIcon(0, IDI_APPLICATION));
    else
        PaintStatus(dc);
    EndPaint(h, &ps);
}

void LayOut(HWND frame)
{
    RECT c;
    GetClientRect(frame, &c);
    // WM_SIZE can arrive while the frame is being created, before there is a view. Moving the view
    // sends it WM_SIZE in turn, which updates the scroll bars.
    if (g.view)
        MoveWindow(g.view, 0, 0, c.right, std::max(0, c.bottom - kStatusHeight), TRUE);
    RECT s = StatusRect();
    InvalidateRect(frame, &s, FALSE);
}

void Command(HWND h, UINT id)
{
    switch (id) {
    case kMenuOpen:
        // The question comes before the file box. Cancelling the box afterwards, even after
        // answering No, leaves the current image open.
        if (AskSaveChanges())
            if (std::string p = AskFile(false); !p.empty())
                Open(p);
        return;
    case kMenuSave:
        if (g.haveImage)
            Save();
        return;
    case kMenuSaveAs:
        if (g.haveImage)
            SaveAs();
        return;
    // Exit goes through WM_CLOSE so that it asks the same question as the other ways of closing.
    case kMenuExit: SendMessage(h, WM_CLOSE, 0, 0); return;
    case kMenuUndo: UndoLastRun(); return;
    case kMenuSelectAll:
        if (g.haveImage)
            SetSelection(0, 0, g.image.width, g.image.height);
        return;
    case kMenuSelectNone: SetSelection(0, 0, 0, 0); return;
    case kMenuLastFilter: RunPlugin(g.lastFilter); return;
    default:
        // Ids beyond the loaded plugins are ignored.
        if (id >= kMenuPluginBase && id < kMenuPluginBase + g.plugins.size())
            RunPlugin(static_cast<int>(id - kMenuPluginBase));
        return;
    }
}

// Keys of the view: the shortcuts of the menus, and the arrows and page keys scroll.
bool Key(HWND h, UINT vk)
{
    // Zero means that the key is not a shortcut. A negative key state means that Ctrl is held
    // down.
    if (UINT id = ShortcutCommand(vk, GetKeyState(VK_CONTROL) < 0)) {
        SendMessage(h, WM_INITMENU, GetMenu(h), 0);  // the items' states decide, as in the menus
        UINT state = GetMenuState(GetMenu(h), id, MF_BYCOMMAND);
        // GetMenuState gives -1 for an item that does not exist. A greyed item is not run, yet the
        // key still counts as handled.
        if (state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED)))
            Command(h, id);
        return true;
    }
    switch (vk) {
    case VK_UP: OnScroll(SB_VERT, SB_LINEUP, 0); return true;
    case VK_DOWN: OnScroll(SB_VERT, SB_LINEDOWN, 0); return true;
    case VK_LEFT: OnScroll(SB_HORZ, SB_LINEUP, 0); return true;
    case VK_RIGHT: OnScroll(SB_HORZ, SB_LINEDOWN, 0); return true;
    case VK_PRIOR: OnScroll(SB_VERT, SB_PAGEUP, 0); return true;
    case VK_NEXT: OnScroll(SB_VERT, SB_PAGEDOWN, 0); return true;
    case VK_HOME: ScrollTo(0, 0); return true;
    default: return false;
    }
}

// The image view: painting, scrolling, the selection drawn with the mouse, the cursor.
LRESULT CALLBACK ViewProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_PAINT: PaintView(h); return 0;
    // Claims the background is erased. PaintView covers the whole view itself, so erasing first
    // would only cause flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: UpdateScrollBars(); return 0;
    // Here w holds the scroll code and the low word of l the thumb position. This is the 16-bit
    // layout of the message; Win32 packs both into wParam.
    case WM_HSCROLL: OnScroll(SB_HORZ, w, static_cast<std::int16_t>(LOWORD(l))); return 0;
    case WM_VSCROLL: OnScroll(SB_VERT, w, static_cast<std::int16_t>(LOWORD(l))); return 0;
    case WM_SETCURSOR:
        if (g.running) {
            SetCursor(LoadCursor(0, IDC_WAIT));
            return TRUE;
        }
        if (LOWORD(l) == HTCLIENT) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(h, &p);
            // Beside or below a small image the arrow is shown, as there is nothing to select
            // there.
            bool onImage =
                g.haveImage && p.x + g.scrollX < g.canvas.width && p.y + g.scrollY < g.canvas.height;
            SetCursor(LoadCursor(0, onImage ? IDC_CROSS : IDC_ARROW));
            return TRUE;
        }
        return DefWindowProc(h, m, w, l);
    case WM_LBUTTONDOWN:
        SetFocus(h);
        if (!g.haveImage)
            return 0;
        g.dragging = true;
        g.anchor = ToImage(l);
        // With the mouse captured, moves and the button release still arrive when the pointer has
        // left the view, so the drag can end.
        SetCapture(h);
        SetSelection(0, 0, 0, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (g.dragging) {
            POINT p = ToImage(l);
            SetSelection(g.anchor.x, g.anchor.y, p.x, p.y);
        }
        return 0;
    case WM_LBUTTONUP:
        if (g.dragging) {
            g.dragging = false;
            ReleaseCapture();
            // Uses the release point as well, since the last move message may have come from
            // somewhere else.
            POINT p = ToImage(l);
            SetSelection(g.anchor.x, g.anchor.y, p.x, p.y);
        }
        return 0;
    case WM_KEYDOWN:
        // The menu belongs to the frame, so the frame's handle is passed on for looking up and
        // running shortcuts.
        if (!g.running && Key(g.frame, static_cast<UINT>(w)))
            return 0;
        return DefWindowProc(h, m, w, l);
    default: return DefWindowProc(h, m, w, l);
    }
}

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_PAINT: PaintFrame(h); return 0;
    // A minimised frame gets its normal background behind the icon. Otherwise the view and the
    // status bar cover the whole client area.
    case WM_ERASEBKGND: return IsIconic(h) ? DefWindowProc(h, m, w, l) : 1;
    case WM_SIZE: LayOut(h); return 0;
    case WM_SETFOCUS:
        // The view is where keys are handled, so the frame does not keep the focus. The view does
        // not exist yet while the frame is being created.
        if (g.view)
            SetFocus(g.view);
        return 0;
    case WM_SETCURSOR:
        if (g.running) {
            SetCursor(LoadCursor(0, IDC_WAIT));
            return TRUE;
        }
        return DefWindowProc(h, m, w, l);
    case WM_TIMER:
        if (w == kMarqueeTimer && HasSelection() && !g.dragging) {
            // The phase runs through 0 to 7, and at one step per 150 ms the marquee repeats every
            // 1.2 seconds. It rests during a drag, when mouse moves already repaint the selection.
            g.phase = (g.phase + 1) % 8;
            InvalidateSelection();
        }
        return 0;
    case WM_KEYDOWN:
        if (!g.running && Key(h, static_cast<UINT>(w)))
            return 0;
        return DefWindowProc(h, m, w, l);
    case WM_INITMENU: UpdateMenus(); return 0;
    case WM_COMMAND:
        if (!g.running)
            Command(h, static_cast<UINT>(w));
        return 0;
    case WM_CLOSE:
        // Exit, Alt+F4, the system menu's Close, a double click on its box and the window
        // manager's close all come here. A run is stopped first.
        if (g.running) {
            // Destroying the window here would pull it from under RunPlugin, which is still on the
            // stack. The filter is asked to stop, and the close is repeated later.
            g.cancelRequested = true;
            g.closeAfterRun = true;
            return 0;
        }
        if (AskSaveChanges())
            DestroyWindow(h);
        return 0;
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

// Returns the text of the problem, or an empty string when the arguments are fine.
std::string ParseArgs(const Args& args, GuiArgs& a)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& to) {
            if (i + 1 >= args.size())
                return false;
            // Steps the loop's own index, so the value is not read again as an argument. The next
            // word is taken as it is, even if it begins with a dash.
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
            // The parser can recognise the option and still object to it; the text in error tells
            // the two cases apart.
            if (!error.empty())
                return error;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else if (a.in.empty()) {
            // A lone "-" also ends up here, because only longer words that begin with a dash are
            // treated as options.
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

std::string NoWindowReason()
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return "no display: DISPLAY is not set (run it on a desktop, or under xvfb-run)";
    return "cannot open a window on the display (or SDL2 was not available when this was built)";
}

void ResetSession()
{
    for (Plugin& p : g.plugins) {
        // Parameter blocks go before the module they belong to is unloaded.
        FreeHostParameterBlock(p.params);
        FreeLibrary(p.module);
    }
    // Clears the window handles too, so the windows must already be destroyed when this is called.
    g = Gui {};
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

    // Read before the display opens, so a bad file ends with a message on the terminal and no
    // window appears.
    Image png;
    if (!a.in.empty() && !ReadPng(a.in, png, error))
        return Fail(error);
    if (!ZtOpenSdlDisplay(kAppName))
        return Fail(NoWindowReason());

    // Must precede BuildHostMenus, since the Filter menu is made from this list and its command
    // ids follow the list's order.
    LoadPlugins(a.pluginDir.empty() ? DefaultPluginDir() : a.pluginDir);

    WNDCLASS wc {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FrameProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hIcon = LoadIcon(0, IDI_APPLICATION);
    wc.lpszClassName = kFrameClass;
    RegisterClass(&wc);
    WNDCLASS vc {};
    vc.style = CS_DBLCLKS;
    vc.lpfnWndProc = ViewProc;
    vc.hCursor = LoadCursor(0, IDC_CROSS);
    vc.lpszClassName = kViewClass;
    RegisterClass(&vc);
    std::vector<FilterMenuEntry> entries;
    for (const Plugin& p : g.plugins)
        entries.push_back(FilterMenuEntry {p.info.category, p.info.menuName});
    g.menus = BuildHostMenus(entries);
    // WS_CLIPCHILDREN keeps the frame's painting off the view that lies on top of it.
    g.frame = CreateWindow(kFrameClass, kAppName, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                           ZtScreenWidth(), ZtScreenHeight(), 0, g.menus.bar, 0, nullptr);
    if (g.frame)
        g.view = CreateWindow(kViewClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, g.frame, 0,
                              0, nullptr);
    if (g.frame)
        LayOut(g.frame);
    if (!g.frame || !g.view) {
        if (g.frame)
            DestroyWindow(g.frame);
        ResetSession();
        ZtCloseSdlDisplay();
        return Fail("cannot create the main window");
    }
    if (!a.in.empty())
        ShowImage(std::move(png), a.in);
    UpdateTitle();
    UpdateMenus();
    ShowWindow(g.frame, SW_SHOWNORMAL);
    UpdateWindow(g.frame);
    SetTimer(g.frame, kMarqueeTimer, 150, nullptr);

    int status = kExitOK;
    if (!a.screenshot.empty()) {
        // The first frame: everything painted, shown in the window, then written out.
        MSG msg;
        // Works through the pending messages so that everything is painted. Timer messages are
        // dropped, which leaves the marquee at its first phase in the picture.
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER)
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // Puts the finished drawing in the window before the screen is written to the file.
        ZtSdlPresent();
        if (!ZtSaveScreenPng(a.screenshot.c_str()))
            status = Fail("cannot write " + a.screenshot);
        DestroyWindow(g.frame);
    } else {
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            // A filter runs inside DispatchMessage, so a close that was put off during the run is
            // seen here as soon as it returns. Posting WM_CLOSE leads to the usual question about
            // saving.
            if (g.closeAfterRun && !g.running && IsWindow(g.frame)) {
                g.closeAfterRun = false;
                PostMessage(g.frame, WM_CLOSE, 0, 0);
            }
        }
    }
    // The loop can also end on a quit message that did not come from closing the frame, and then
    // the window still exists.
    if (IsWindow(g.frame))
        DestroyWindow(g.frame);
    // The windows are gone by now, so nothing paints from the state being cleared. The classes
    // follow, as a class cannot be unregistered while a window uses it.
    ResetSession();
    UnregisterClass(kViewClass, 0);
    UnregisterClass(kFrameClass, 0);
    ZtCloseSdlDisplay();
    return status;
}
