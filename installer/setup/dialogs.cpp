/*
 * Runs the installer's modal boxes and answers their messages. RunResourceDialog passes its last
 * argument on as the lParam of WM_INITDIALOG: the path buffer for the directory box, a text for
 * the bad-path and alert boxes. The directory box keeps its buffer in plugInPath until WM_DESTROY,
 * and PathCommand reads the edit field into it on every change, so that the buffer, the Continue
 * button and the free-space figure follow the typing. Continue and Exit close a box with their own
 * id as its result; Cancel in the install box only sets stopFlag and leaves the box open.
 */
#include "installer/setup/dialogs.h"

#include <cstring>
#include <string>

#include "installer/controls/graph.h"
#include "installer/setup/control_classes.h"
#include "installer/setup/directories.h"
#include "installer/setup/messages.h"
#include "installer/setup/resource_ids.h"
#include "installer/setup/setup_state.h"
#include "win/commdlg.h"
#include "win/dos.h"

namespace {

// FormatMegabytes shows this as "2.0 MB".
constexpr DWORD kInstallationKilobytes = 2000;
constexpr char kNoFigure[] = "--";
constexpr int kBadPathFormatLength = 63;
// The buffer of the open PlugIn box (there is one at a time); null while none is open.
char* plugInPath = nullptr;

char* PathBufferOf(HWND)
{
    return plugInPath;
}

// Continue is offered only for a path that is not empty.
void EnableContinue(HWND dialog, LPCSTR path)
{
    EnableWindow(GetDlgItem(dialog, kIdContinue), path[0] != '\0');
}

void ReadPathEdit(HWND dialog, char* path)
{
    GetDlgItemText(dialog, kIdPathEdit, path, kPathBuffer);
}

// The directory the user confirmed exists (or is made); FALSE after the Bad Path box.
bool AcceptDirectory(HWND dialog, char* path)
{
    // NormalizeDirectory changes its argument, so it gets a copy and only its verdict is used:
    // whether a closing backslash still fits. The caller's path keeps its spelling.
    char normalized[kPathBuffer];
    std::strcpy(normalized, path);
    // The order matters: the directory is made only when it is not there yet. _mkdir makes one
    // level, so "c:\a\b" fails while "c:\a" is missing.
    bool ok = NormalizeDirectory(normalized) && (DirectoryExists(path) || _mkdir(path) == 0);
    if (ok)
        return true;
    // The box's result is not used: either button leads back to the path box, with the edit field
    // ready for a correction.
    RunResourceDialog("BadPath", BADPATHDLGPROC, dialog, reinterpret_cast<LPARAM>(path));
    SetFocus(GetDlgItem(dialog, kIdPathEdit));
    return false;
}

BOOL PathCommand(HWND dialog, WPARAM id, LPARAM lParam)
{
    char* path = PathBufferOf(dialog);
    // A command that comes before WM_INITDIALOG has stored the buffer, or after WM_DESTROY has
    // dropped it, has nowhere to put a path and counts as unhandled.
    if (!path)
        return FALSE;
    switch (id) {
    case kIdContinue:
        ReadPathEdit(dialog, path);
        if (AcceptDirectory(dialog, path))
            EndDialog(dialog, kIdContinue);
        return TRUE;
    case kIdExit: EndDialog(dialog, kIdExit); return TRUE;
    case kIdPathEdit:
        // The notification code sits in the high word of lParam and wParam is the bare id, the
        // 16-bit layout of WM_COMMAND.
        if (HIWORD(lParam) == EN_CHANGE) {
            ReadPathEdit(dialog, path);
            EnableContinue(dialog, path);
            ShowSpaceFigures(dialog, path);
        }
        return FALSE;
    case kIdBrowse:
        ReadPathEdit(dialog, path);
        if (BrowseForPlugInDirectory(dialog, path)) {
            SetDlgItemText(dialog, kIdPathEdit, path);
            EnableContinue(dialog, path);
            ShowSpaceFigures(dialog, path);
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

int RunResourceDialog(LPCSTR templateName, DLGPROC proc, HWND owner, LPARAM param)
{
    // Returns only when the box has closed, so param may point to a local buffer or text of the
    // caller.
    return DialogBoxParam(moduleInstance, templateName, owner, proc, param);
}

void CenterWindow(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // A window larger than the screen gets a negative corner, which the signed type keeps: width
    // 700 on a 640 screen gives -30.
    const auto x = static_cast<std::int16_t>((GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const auto y = static_cast<std::int16_t>((GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    MoveWindow(window, x, y, width, height, FALSE);
}

void ShowSpaceFigures(HWND dialog, LPCSTR path)
{
    char figure[32];
    if (!path) {
        FormatMegabytes(kInstallationKilobytes, figure);
        SetDlgItemText(dialog, kIdSpaceRequired, figure);
        return;
    }
    while (*path == ' ')
        ++path;
    if (!*path) {
        // -1 is no drive number, so the next path is measured afresh. Otherwise a return to the
        // drive shown before would be taken as unchanged and the "--" would stay.
        lastFreeSpaceDrive = -1;
        SetDlgItemText(dialog, kIdSpaceFree, kNoFigure);
        return;
    }
    const int drive = DriveOfPath(path);
    // This runs at every keystroke; going from "c:\p" to "c:\pl" stays on drive 3 and does not ask
    // the disk again.
    if (drive == lastFreeSpaceDrive)
        return;
    const DWORD free = FreeKilobytes(drive);
    if (free)
        FormatMegabytes(free, figure);
    else
        std::strcpy(figure, kNoFigure);
    SetDlgItemText(dialog, kIdSpaceFree, figure);
    lastFreeSpaceDrive = static_cast<std::int16_t>(drive);
}

BOOL BrowseForPlugInDirectory(HWND owner, char* path)
{
    // Pairs of a shown name and a pattern, each ended by a zero; the literal's own final zero is
    // the extra one that ends the list.
    static const char kFilter[] = "Plug-in's (*.8bf)\0*.8bf\0";
    OPENFILENAME ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = moduleInstance;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = browseFile;
    ofn.nMaxFile = kPathLength;
    ofn.lpstrInitialDir = path;
    ofn.lpstrTitle = "Plug-in's directory...";
    // OFN_FILEMUSTEXIST is left out: only the directory part of the answer is used, so the file
    // itself need not exist.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOVALIDATE | OFN_PATHMUSTEXIST;
    if (!GetOpenFileName(&ofn))
        return FALSE;
    // nFileOffset is where the file name starts: 11 in "c:\plugins\a.8bf", which leaves
    // "c:\plugins\" with its backslash. The bound keeps the offset inside the string.
    const std::size_t offset =
        ofn.nFileOffset < std::strlen(browseFile) ? ofn.nFileOffset : std::strlen(browseFile);
    std::string directory(browseFile, offset);
    // A bare file name has no directory part; the current directory stands in for it, or an empty
    // path if that cannot be read.
    if (directory.empty()) {
        char current[kPathBuffer];
        directory = _getcwd(current, sizeof current) ? current : "";
    }
    // Cut to kPathLength, so that the copy fits the caller's buffer with its zero.
    directory.resize(std::min<std::size_t>(directory.size(), kPathLength));
    std::strcpy(path, directory.c_str());
    return TRUE;
}

void PumpMessages()
{
    MSG msg;
    // Called in the middle of long work, this loop lets a press on Cancel reach INSTALLDLGPROC and
    // set stopFlag.
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

BOOL CALLBACK GENERICDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(dialog);
        SetFocus(GetDlgItem(dialog, kIdContinue));
        // FALSE keeps the focus just set; TRUE would let the dialog manager give it to its own
        // default control.
        return FALSE;
    case WM_COMMAND:
        if (wParam == kIdContinue || wParam == kIdExit) {
            EndDialog(dialog, static_cast<int>(wParam));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

BOOL CALLBACK PATHDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        CenterWindow(dialog);
        char* path = reinterpret_cast<char*>(lParam);
        // Stored before the edit field is filled: SetDlgItemText below raises EN_CHANGE, and
        // PathCommand needs the buffer by then.
        plugInPath = path;
        // Without the automatic search the box opens with whatever path the caller left in the
        // buffer.
        if (switches.autoSearch) {
            const HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
            ProposePlugInDirectory(path);
            // SetCursor answers null when no cursor was set before; the arrow then replaces the
            // hourglass.
            SetCursor(previous ? previous : LoadCursor(0, IDC_ARROW));
        }
        EnableContinue(dialog, path);
        // Limits typing to what the path buffer can hold beside its zero.
        SendDlgItemMessage(dialog, kIdPathEdit, EM_LIMITTEXT, kPathLength, 0);
        SetDlgItemText(dialog, kIdPathEdit, path);
        // The null path fills in the space required, the second call the space free.
        ShowSpaceFigures(dialog, nullptr);
        ShowSpaceFigures(dialog, path);
        SetFocus(GetDlgItem(dialog, kIdPathEdit));
        return FALSE;
    }
    case WM_COMMAND: return PathCommand(dialog, wParam, lParam);
    case WM_DESTROY: plugInPath = nullptr; return FALSE;
    default: return FALSE;
    }
}

BOOL CALLBACK INSTALLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(dialog);
        // The range goes without a redraw and the position with one, so the bar is drawn once,
        // with both in place. The position must be sent because a new bar stands at 50.
        SendDlgItemMessage(dialog, kIdProgress, kGraphSetRange, FALSE, MAKELONG(0, 100));
        SendDlgItemMessage(dialog, kIdProgress, kGraphSetPos, TRUE, 0);
        SetFocus(GetDlgItem(dialog, kIdCancel));
        return FALSE;
    case WM_COMMAND:
        if (wParam == kIdCancel) {
            stopFlag = 1;
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

BOOL CALLBACK BADPATHDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        CenterWindow(dialog);
        char format[kBadPathFormatLength + 1] = {};
        // The control's own text from the dialog template is the format: it is read, filled in
        // with the path and written back.
        GetDlgItemText(dialog, kIdMessageText, format, sizeof format);
        SetDlgItemText(dialog, kIdMessageText, FillMessage(format, reinterpret_cast<LPCSTR>(lParam)).c_str());
        SetFocus(GetDlgItem(dialog, kIdContinue));
        return FALSE;
    }
    case WM_COMMAND:
        if (wParam == kIdContinue || wParam == kIdExit) {
            EndDialog(dialog, static_cast<int>(wParam));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

BOOL CALLBACK ALERTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Closing the box by its system menu counts as Continue, so the caller gets kIdContinue.
    case WM_CLOSE: SendMessage(dialog, WM_COMMAND, kIdContinue, 0); return TRUE;
    case WM_INITDIALOG:
        SetDlgItemText(dialog, kIdMessageText, reinterpret_cast<LPCSTR>(lParam));
        CenterWindow(dialog);
        // TRUE here, as no focus was set: the dialog manager chooses the control.
        return TRUE;
    case WM_COMMAND:
        if (wParam == kIdContinue || wParam == kIdExit) {
            EndDialog(dialog, static_cast<int>(wParam));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
