// GetOpenFileName and GetSaveFileName: a modal box over the directories of the drive table,
// with the file name edit, the file and directory lists, the file types and the drives.
#include <windows.h>

#include "commdlg/drop_box.h"
#include "commdlg/file_list.h"
#include "commdlg/file_names.h"
#include "dialog/dialog_internal.h"
#include "dialog/dlg_template.h"

#if __has_include("zt/kernel_ext.h")
#include "zt/kernel_ext.h"
#define ZT_COMMDLG_HAVE_DRIVES 1
#endif

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <system_error>

namespace fs = std::filesystem;

namespace zt::commdlg {
namespace {

// Shared by both boxes. Run clears it first, so after a plain Cancel it reads 0; it is set when
// the structure is refused, the box cannot be built or the result does not fit the caller's
// buffer.
DWORD g_lastError = 0;

// Without the drive table the separators are just swapped, "C:\A" to "C:/A", and the call
// succeeds. With it, false means there is no host path: Exists then reports the name as missing
// and Refresh shows empty lists.
bool DosToHost(const std::string& dos, std::string& host)
{
#ifdef ZT_COMMDLG_HAVE_DRIVES
    return ZtDosPathToHost(dos.c_str(), &host) != 0;
#else
    host = dos;
    std::replace(host.begin(), host.end(), '\\', '/');
    return true;
#endif
}

std::string HostToDos(const std::string& host)
{
#ifdef ZT_COMMDLG_HAVE_DRIVES
    return ZtHostPathToDos(host);
#else
    std::string s = host;
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
#endif
}

// An empty string stays empty, so it does not turn into "\", and a path that already ends in a
// backslash is unchanged.
std::string WithSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '\\')
        dir.push_back('\\');
    return dir;
}

// Holds for "C:" and "C:\"; "C:\A" has four characters and is no root.
bool IsRoot(const std::string& dir)
{
    return dir.size() <= 3 && dir.size() >= 2 && dir[1] == ':';
}

// State of one open box. It lives on Run's stack and is reached through a pointer, which holds
// because the modal call does not return before the box is closed. The pattern starts as the
// chosen filter's, but a typed wildcard replaces it and leaves filterIndex alone.
struct FileBox {
    OPENFILENAME* ofn = nullptr;
    bool save = false;
    std::vector<FilterEntry> filters;
    int filterIndex = 0;  // 0-based into filters
    std::string dir;      // DOS, ends with a backslash
    std::string pattern;
    std::string title;
    bool pendingDrives = false;  // the open choice menu lists drives (else file types)
};

constexpr WORD kOkId = IDOK;

// Rereads the directory and refills both lists, the folder line and the two drop boxes from fb. It
// leaves the name edit alone, so callers that change the pattern or directory set that text
// themselves afterwards.
void Refresh(HWND box, FileBox& fb)
{
    std::vector<std::string> files, dirs;
    std::string host;
    if (DosToHost(fb.dir, host)) {
        std::error_code ec;
        // The error_code forms keep an unreadable directory from throwing; the loop then ends and
        // the lists hold what was read so far, possibly nothing.
        for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            // Names with a leading dot are left out, directories as well as files.
            if (name.empty() || name[0] == '.')
                continue;
            std::error_code e2;
            if (it->is_directory(e2))
                dirs.push_back(name);
            else if (MatchesPatterns(name, fb.pattern))
                files.push_back(name);
        }
    }
    auto byName = [](const std::string& a, const std::string& b) {
        // Case is ignored, so "b.txt" sorts between "A.TXT" and "C.TXT".
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    };
    std::sort(files.begin(), files.end(), byName);
    std::sort(dirs.begin(), dirs.end(), byName);
    std::vector<std::string> dirLines;
    // Added before the sorted names so that it stays on top. A root has no parent and gets no such
    // line.
    if (!IsRoot(fb.dir) && !fb.dir.empty())
        dirLines.push_back("[..]");
    for (const std::string& d : dirs)
        dirLines.push_back("[" + d + "]");
    // The list copies the strings while it handles the message, so pointers to these locals are
    // enough.
    SendDlgItemMessage(box, lst1, kListSetLines, 0, reinterpret_cast<LPARAM>(&files));
    SendDlgItemMessage(box, lst2, kListSetLines, 0, reinterpret_cast<LPARAM>(&dirLines));
    // The folder as DOS shows it: "c:\samples", the root as "c:\".
    std::string shown = fb.dir;
    if (!IsRoot(shown) && !shown.empty() && shown.back() == '\\')
        shown.pop_back();
    std::transform(shown.begin(), shown.end(), shown.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    SetDlgItemText(box, stc1, shown.c_str());
    if (fb.filterIndex >= 0 && fb.filterIndex < static_cast<int>(fb.filters.size()))
        SetDlgItemText(box, cmb1, fb.filters[static_cast<std::size_t>(fb.filterIndex)].description.c_str());
    // Takes "C:" from "C:\DOCS\"; a directory without a drive letter shows "--".
    std::string drive = fb.dir.size() >= 2 && fb.dir[1] == ':' ? fb.dir.substr(0, 2) : std::string("--");
    std::transform(drive.begin(), drive.end(), drive.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    SetDlgItemText(box, cmb2, drive.c_str());
}

// Takes a directory name without its brackets. The pattern is kept and put back in the edit,
// replacing a file name chosen in the folder just left.
void ChangeDir(HWND box, FileBox& fb, const std::string& entry)
{
    if (entry == "..") {
        std::string d = fb.dir;
        if (!d.empty() && d.back() == '\\')
            d.pop_back();
        // "C:\A\B\" loses its last backslash, the next one is found at 4, and "C:\A\" remains. For
        // "C:\" the rest is "C:" with no backslash, so the directory stays as it is.
        std::size_t cut = d.find_last_of('\\');
        if (cut != std::string::npos)
            fb.dir = d.substr(0, cut + 1);
    } else {
        fb.dir = WithSlash(JoinDosPath(fb.dir, entry));
    }
    Refresh(box, fb);
    SetDlgItemText(box, edt1, fb.pattern.c_str());
}

// With wantDir only a directory counts; without it a file or a directory does. Errors from the
// file system read as "not there".
bool Exists(const std::string& dos, bool wantDir)
{
    std::string host;
    if (!DosToHost(dos, host))
        return false;
    std::error_code ec;
    return wantDir ? fs::is_directory(host, ec) : fs::exists(host, ec);
}

// Leaves the box open: callers return right after it without ending the dialog.
void Warn(HWND box, FileBox& fb, const std::string& text)
{
    MessageBox(box, text.c_str(), fb.title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    // Back to the name, all of it selected, for the next try.
    SetFocus(GetDlgItem(box, edt1));
    SendDlgItemMessage(box, edt1, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
}

// OK: a pattern filters the list, a directory opens, a file name ends the box.
void Accept(HWND box, FileBox& fb)
{
    // Has room for the 255 characters the edit is limited to, plus the terminator.
    char buf[260] = {};
    GetDlgItemText(box, edt1, buf, sizeof buf);
    std::string text = buf;
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty())
        return;
    if (HasWildcards(text)) {
        std::string d, name;
        SplitDosPath(text, d, name);
        // "SUB\*.TXT" gives d = "SUB\" and name = "*.TXT". The directory is checked before fb
        // changes, so a wrong one leaves the lists and the pattern as they were.
        if (!d.empty()) {
            std::string nd = WithSlash(JoinDosPath(fb.dir, d));
            if (!Exists(nd, true)) {
                Warn(box, fb, d + "\nPath does not exist.");
                return;
            }
            fb.dir = nd;
        }
        fb.pattern = name;
        Refresh(box, fb);
        SetDlgItemText(box, edt1, fb.pattern.c_str());
        return;
    }
    std::string full = JoinDosPath(fb.dir, text);
    // Has to come before the file checks: a directory also passes the plain existence test and
    // would otherwise be returned as the chosen file.
    if (Exists(full, true)) {
        fb.dir = WithSlash(full);
        Refresh(box, fb);
        SetDlgItemText(box, edt1, fb.pattern.c_str());
        return;
    }
    std::string fdir, fname;
    SplitDosPath(full, fdir, fname);
    const OPENFILENAME& o = *fb.ofn;
    // With the default extension "txt", "report" becomes "report.txt". When opening, a bare name
    // that exists is kept. Both full and fname grow together, because the name's offset is later
    // computed from their lengths.
    if (o.lpstrDefExt && *o.lpstrDefExt && fname.find('.') == std::string::npos &&
        (fb.save || !Exists(full, false))) {
        full += ".";
        full += o.lpstrDefExt;
        fname += ".";
        fname += o.lpstrDefExt;
    }
    // A file that must exist needs an existing directory too, so either flag leads to this test,
    // and the user hears about the path before the file.
    if ((o.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !fdir.empty() && !Exists(fdir, true)) {
        Warn(box, fb, fdir + "\nPath does not exist.\nPlease verify the correct path was given.");
        return;
    }
    if ((o.Flags & OFN_FILEMUSTEXIST) && !Exists(full, false)) {
        Warn(box, fb, fname + "\nFile not found.\nPlease verify the correct filename was given.");
        return;
    }
    // Asked after the default extension was added, so the question is about the name that will
    // really be returned.
    if (fb.save && (o.Flags & OFN_OVERWRITEPROMPT) && Exists(full, false)) {
        std::string q = full + " already exists.\nDo you want to replace it?";
        if (MessageBox(box, q.c_str(), fb.title.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
            // Back to the name, all of it selected, for another.
            SetFocus(GetDlgItem(box, edt1));
            SendDlgItemMessage(box, edt1, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
            return;
        }
    }
    OPENFILENAME& out = *fb.ofn;
    // The extra one is for the terminator: "C:\A.TXT" has 8 characters and needs nMaxFile of at
    // least 9. On failure nothing is written to the caller's buffers; IDABORT makes Run return
    // FALSE while the error code stays set.
    if (!out.lpstrFile || full.size() + 1 > out.nMaxFile) {
        g_lastError = FNERR_BUFFERTOOSMALL;
        EndDialog(box, IDABORT);
        return;
    }
    full.copy(out.lpstrFile, full.size());
    // std::string::copy writes no terminator.
    out.lpstrFile[full.size()] = 0;
    // For "C:\DOCS\A.TXT" the lengths are 13 and 5, so the name starts at 8 and the extension at
    // 10.
    std::size_t offset = full.size() - fname.size();
    out.nFileOffset = static_cast<UINT>(offset);
    out.nFileExtension = static_cast<UINT>(ExtensionOffset(full, offset));
    if (out.lpstrFileTitle && out.nMaxFileTitle > 0) {
        // The title is cut to fit rather than refused: with nMaxFileTitle 4, "A.TXT" becomes
        // "A.T".
        std::size_t n = std::min<std::size_t>(fname.size(), out.nMaxFileTitle - 1);
        fname.copy(out.lpstrFileTitle, n);
        out.lpstrFileTitle[n] = 0;
    }
    // The caller's index counts from 1, ours from 0.
    out.nFilterIndex = static_cast<DWORD>(fb.filterIndex + 1);
    EndDialog(box, IDOK);
}

// Shows the drives or the file types as a popup under the matching drop box. Both menus use the
// same ids from 100 up, so pendingDrives tells the later command which list its index belongs to.
void ChooseFromMenu(HWND box, FileBox& fb, bool drives)
{
    HMENU m = CreatePopupMenu();
    fb.pendingDrives = drives;
    std::vector<char> letters;
    if (drives) {
#ifdef ZT_COMMDLG_HAVE_DRIVES
        for (char c = 'A'; c <= 'Z'; ++c)
            if (ZtDriveMapped(c))
                letters.push_back(c);
#endif
        // Ids number the mapped drives, not the alphabet: with A, C and D mapped, D is 102. The
        // command handler must build its letters in the same order.
        for (std::size_t i = 0; i < letters.size(); ++i) {
            char text[4] = {static_cast<char>(std::tolower(static_cast<unsigned char>(letters[i]))), ':', 0,
                            0};
            AppendMenu(m, MF_STRING, static_cast<UINT>(100 + i), text);
        }
    } else {
        for (std::size_t i = 0; i < fb.filters.size(); ++i)
            AppendMenu(m, MF_STRING, static_cast<UINT>(100 + i), fb.filters[i].description.c_str());
    }
    HWND button = GetDlgItem(box, drives ? cmb2 : cmb1);
    RECT r;
    GetWindowRect(button, &r);
    TrackPopupMenu(m, TPM_LEFTALIGN, r.left, r.bottom, 0, box, nullptr);
    // The posted command carries just the id, so the menu can go before the choice is handled.
    DestroyMenu(m);
    // The choice arrives as a posted WM_COMMAND 100 + index; see the dialog procedure.
}

// Ties the dialog messages to the FileBox of their window. TRUE reports a command as handled;
// FALSE leaves a message to the dialog manager.
BOOL CALLBACK BoxProc(HWND box, UINT m, WPARAM w, LPARAM l)
{
    // Window to state, so that more than one box can be open at once. An entry is added in
    // WM_INITDIALOG and dropped in WM_DESTROY, before Run's FileBox goes out of scope.
    static std::vector<std::pair<HWND, FileBox*>> boxes;
    FileBox* state = nullptr;
    for (auto& b : boxes)
        if (b.first == box)
            state = b.second;
    switch (m) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<FileBox*>(l);
        boxes.emplace_back(box, state);
        SetWindowText(box, state->title.c_str());
        SendDlgItemMessage(box, edt1, EM_LIMITTEXT, 255, 0);
        Refresh(box, *state);
        std::string initial;
        if (state->ofn->lpstrFile && state->ofn->lpstrFile[0]) {
            std::string d;
            SplitDosPath(state->ofn->lpstrFile, d, initial);
        }
        // A name given by the caller wins over the pattern. Its directory part is dropped here,
        // since Run has already used it to choose the starting directory.
        SetDlgItemText(box, edt1, initial.empty() ? state->pattern.c_str() : initial.c_str());
        RECT r;
        GetWindowRect(box, &r);
        // Half of the space left over goes on each side: on a screen 640 wide a box of 400 starts
        // at 120.
        SetWindowPos(box, 0, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        SetFocus(GetDlgItem(box, edt1));
        SendDlgItemMessage(box, edt1, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
        // FALSE keeps the focus just set; TRUE would let the dialog manager choose the control.
        return FALSE;
    }
    case WM_DESTROY:
        boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [box](auto& b) { return b.first == box; }),
                    boxes.end());
        return FALSE;
    case WM_COMMAND: {
        // Controls can send commands while the dialog is still being built, before WM_INITDIALOG
        // has stored the state.
        if (!state)
            return FALSE;
        // The notification code is in the high word of lParam, the control's handle in the low
        // word.
        WORD code = HIWORD(l);
        switch (w) {
        case kOkId:
            // Enter in the folder list opens the folder chosen there.
            if (GetFocus() == GetDlgItem(box, lst2)) {
                // The same message the list sends on a double click, so both ways run the lst2
                // case below.
                SendMessage(box, WM_COMMAND, lst2, MAKELONG(GetDlgItem(box, lst2), kListActivate));
                return TRUE;
            }
            Accept(box, *state);
            return TRUE;
        case IDCANCEL: EndDialog(box, IDCANCEL); return TRUE;
        case lst1: {
            int sel = static_cast<int>(SendDlgItemMessage(box, lst1, kListGetSelected, 0, 0));
            // With nothing selected the index is -1 and the line comes back empty.
            std::string name = ListLine(GetDlgItem(box, lst1), sel);
            if (name.empty())
                return TRUE;
            // A single click just fills the edit. A double click sends the selection first and the
            // activation after it, and the second one goes through Accept as if the name had been
            // typed.
            SetDlgItemText(box, edt1, name.c_str());
            if (code == kListActivate)
                Accept(box, *state);
            return TRUE;
        }
        case lst2:
            if (code == kListActivate) {
                int sel = static_cast<int>(SendDlgItemMessage(box, lst2, kListGetSelected, 0, 0));
                std::string line = ListLine(GetDlgItem(box, lst2), sel);
                // Strips the brackets: "[SUB]" becomes "SUB" and "[..]" becomes "..".
                if (line.size() > 2)
                    ChangeDir(box, *state, line.substr(1, line.size() - 2));
            }
            return TRUE;
        case cmb1: ChooseFromMenu(box, *state, false); return TRUE;
        case cmb2: ChooseFromMenu(box, *state, true); return TRUE;
        default: break;
        }
        // The zero lParam tells a menu choice from a control's notification, which carries the
        // control's handle.
        if (w >= 100 && w < 200 && code == 0 && l == 0) {
            // A choice from the type or drive menu (both posted with lParam 0).
            std::size_t index = w - 100;
            if (state->pendingDrives) {
#ifdef ZT_COMMDLG_HAVE_DRIVES
                std::vector<char> letters;
                for (char c = 'A'; c <= 'Z'; ++c)
                    if (ZtDriveMapped(c))
                        letters.push_back(c);
                // The drives are read anew here, so the index is checked again in case fewer are
                // mapped than when the menu was shown.
                if (index < letters.size()) {
                    state->dir = std::string(1, letters[index]) + ":\\";
                    Refresh(box, *state);
                }
#endif
            } else if (index < state->filters.size()) {
                // Index and pattern change together, so the type shown and the files listed agree.
                state->filterIndex = static_cast<int>(index);
                state->pattern = state->filters[index].patterns;
                Refresh(box, *state);
                SetDlgItemText(box, edt1, state->pattern.c_str());
            }
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

// Builds the dialog in memory, in dialog units. Items are in tab order, and each label stands
// before the control its underlined letter should lead to.
std::vector<BYTE> BoxTemplate()
{
    using zt::dialog::DialogItem;
    zt::dialog::DialogTemplate t;
    // DS_SETFONT announces the point size and face name set below.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 264;
    t.cy = 134;
    // Replaced in WM_INITDIALOG by the title from FileBox.
    t.caption = "Open";
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    auto add = [&](const char* cls, const char* text, WORD id, DWORD style, int x, int y, int cx, int cy) {
        DialogItem it;
        it.className = cls;
        it.text.present = true;
        it.text.text = text;
        it.id = id;
        it.style = WS_CHILD | WS_VISIBLE | style;
        it.x = static_cast<std::int16_t>(x);
        it.y = static_cast<std::int16_t>(y);
        it.cx = static_cast<std::int16_t>(cx);
        it.cy = static_cast<std::int16_t>(cy);
        t.items.push_back(it);
    };
    // The labels share the id 0xFFFF since no code addresses them; stc1 has its own because
    // Refresh writes to it.
    add("STATIC", "File &Name:", 0xFFFF, SS_LEFT, 6, 6, 90, 9);
    add("EDIT", "", edt1, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 16, 90, 12);
    add(kFileListClass, "", lst1, WS_BORDER | WS_TABSTOP, 6, 32, 90, 68);
    add("STATIC", "&Directories:", 0xFFFF, SS_LEFT, 110, 6, 92, 9);
    // SS_NOPREFIX shows an "&" in a folder name as it is instead of underlining the next letter.
    add("STATIC", "", stc1, SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9);
    add(kFileListClass, "", lst2, WS_BORDER | WS_TABSTOP, 110, 32, 92, 68);
    add("STATIC", "List Files of &Type:", 0xFFFF, SS_LEFT, 6, 104, 90, 9);
    add(kDropBoxClass, "", cmb1, WS_TABSTOP, 6, 114, 90, 12);
    add("STATIC", "Dri&ves:", 0xFFFF, SS_LEFT, 110, 104, 92, 9);
    add(kDropBoxClass, "", cmb2, WS_TABSTOP, 110, 114, 92, 12);
    add("BUTTON", "OK", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 208, 6, 50, 14);
    add("BUTTON", "Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 208, 24, 50, 14);
    return zt::dialog::BuildDialogTemplate(t);
}

// Fills a FileBox from the caller's structure, runs the modal box and turns its result into TRUE
// or FALSE. The caller's buffers are written by Accept, and only when a name is accepted.
BOOL Run(OPENFILENAME* ofn, bool save)
{
    g_lastError = 0;
    if (!ofn || ofn->lStructSize < sizeof(OPENFILENAME)) {
        g_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // The window classes named in the template must be registered before the dialog is created.
    zt::dialog::EnsureDialogLayer();
    EnsureFileListClass();
    EnsureDropBoxClass();
    FileBox fb;
    fb.ofn = ofn;
    fb.save = save;
    fb.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    fb.filters = ParseFilter(ofn->lpstrFilter);
    // Guarantees at least one filter, which the lookup of the pattern below relies on.
    if (fb.filters.empty())
        fb.filters.push_back(FilterEntry {"All files (*.*)", "*.*"});
    // nFilterIndex 2 picks entry 1; 0 gives -1 and, like a number past the end, falls back to the
    // first filter.
    int index = static_cast<int>(ofn->nFilterIndex) - 1;
    fb.filterIndex = index >= 0 && index < static_cast<int>(fb.filters.size()) ? index : 0;
    fb.pattern = fb.filters[static_cast<std::size_t>(fb.filterIndex)].patterns;
    // The starting directory: the one asked for, else the one of the initial name, else the
    // current directory.
    std::string fileDir, fileName;
    if (ofn->lpstrFile && ofn->lpstrFile[0])
        SplitDosPath(ofn->lpstrFile, fileDir, fileName);
    std::error_code ec;
    std::string cwd = HostToDos(fs::current_path(ec).string());
    std::string start = ofn->lpstrInitialDir && ofn->lpstrInitialDir[0] ? ofn->lpstrInitialDir
        : !fileDir.empty()                                              ? fileDir
                                                                        : cwd;
    // A relative start is taken from the current directory: "SUB" under "C:\WORK" gives
    // "C:\WORK\SUB\". If the result is no directory, the current one is used.
    fb.dir = WithSlash(IsAbsoluteDos(start) ? start : JoinDosPath(cwd, start));
    if (!Exists(fb.dir, true))
        fb.dir = WithSlash(cwd);
    std::vector<BYTE> bytes = BoxTemplate();
    // A handle that is no longer a window is replaced by 0, so the box opens without an owner.
    HWND owner = ofn->hwndOwner && IsWindow(ofn->hwndOwner) ? ofn->hwndOwner : 0;
    int r = DialogBoxIndirectParam(ofn->hInstance, bytes.data(), static_cast<DWORD>(bytes.size()), owner,
                                   BoxProc, reinterpret_cast<LPARAM>(&fb));
    // -1 means the dialog could not be created. Cancel also returns FALSE, but leaves the error at
    // 0.
    if (r == -1)
        g_lastError = CDERR_INITIALIZATION;
    return r == IDOK ? TRUE : FALSE;
}

}  // namespace
}  // namespace zt::commdlg

BOOL GetOpenFileName(OPENFILENAME* ofn)
{
    return zt::commdlg::Run(ofn, false);
}
BOOL GetSaveFileName(OPENFILENAME* ofn)
{
    return zt::commdlg::Run(ofn, true);
}
DWORD CommDlgExtendedError()
{
    return zt::commdlg::g_lastError;
}
