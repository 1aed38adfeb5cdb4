// The dialog manager: dialogs made from templates, modal and modeless, and DefDlgProc.
#include "dialog/dialog_internal.h"
#include "dialog/dlg_numbers.h"
#include "dialog/dlg_template.h"
#include "user/kernel_bridge.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace zt::dialog {
namespace {

// Creates dialog windows and their controls from templates, runs the modal loop and supplies the
// default behaviour behind each dialog procedure. CreateFromTemplate serves both modal and
// modeless dialogs; the modal entry points then hand the window to RunModal, which pumps messages
// until EndDialog has marked the state as ended. DefDlgProc offers each message to the dialog
// procedure first and falls back to DefaultDialogHandling. The link between them is a DialogState
// per window, entered once the window exists and erased at WM_NCDESTROY. Focus and group searches
// walk the child windows in their sibling order.
struct DialogState {
    DLGPROC proc = nullptr;
    bool modal = false;
    // Set by EndDialog and polled by RunModal, which then returns result.
    bool ended = false;
    int result = 0;
    // Stays IDOK unless the template has a default push button or DM_SETDEFID changes it. Focus
    // moves alter the look of buttons, not this id.
    WORD defId = IDOK;
    // The control that had the focus when the dialog was last deactivated; it may have been
    // destroyed since, so FocusRestoreTarget checks it before use.
    HWND savedFocus = 0;
    HFONT font = 0;
    // Tells WM_NCDESTROY to delete the font.
    bool ownsFont = false;
};

std::unordered_map<HWND, std::unique_ptr<DialogState>>& Dialogs()
{
    static std::unordered_map<HWND, std::unique_ptr<DialogState>> dialogs;
    return dialogs;
}

// The pointer is good until WM_NCDESTROY erases the entry. Sending a message can run a procedure
// that destroys the dialog, so look the state up again afterwards, as RunModal does.
DialogState* StateOf(HWND hwnd)
{
    auto it = Dialogs().find(hwnd);
    return it == Dialogs().end() ? nullptr : it->second.get();
}

// Messages whose dialog-procedure answer is the message result itself.
bool AnswersDirectly(UINT message)
{
    switch (message) {
    case WM_CTLCOLOR:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG: return true;
    default: return false;
    }
}

bool IsPushButtonCode(LRESULT code)
{
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// A control's own visible and enabled state (its dialog may still be hidden).
bool IsUsable(HWND h)
{
    if (!IsWindow(h))
        return false;
    // Reads the control's own style bits because IsWindowVisible also depends on the parents.
    // CreateFromTemplate looks for the first tab stop while the dialog is still hidden, and would
    // find none that way.
    LONG style = GetWindowLong(h, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

HWND FocusRestoreTarget(HWND dialog, DialogState* st)
{
    if (st && st->savedFocus && IsWindow(st->savedFocus) && IsChild(dialog, st->savedFocus))
        return st->savedFocus;
    // With no starting control this gives the first usable tab stop, or 0 when there is none.
    return GetNextDlgTabItem(dialog, 0, FALSE);
}

// Runs for messages the dialog procedure left unhandled, and for those that arrive before the
// dialog has a state, so st can be null.
LRESULT DefaultDialogHandling(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* st = StateOf(hwnd);
    switch (message) {
    case WM_INITDIALOG: return 0;
    case WM_CLOSE: {
        // Closing counts as Cancel, unless a Cancel button exists and is disabled.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        // This only sends the command. The dialog stays open unless its procedure reacts to
        // IDCANCEL, for example by calling EndDialog.
        SendMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELONG(cancel, BN_CLICKED));
        return 0;
    }
    case WM_ACTIVATE:
        if (!st)
            break;
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(hwnd, f))
                st->savedFocus = f;
        } else {
            HWND f = GetFocus();
            // A focus already inside the dialog is left alone, so activation does not override a
            // control that was just chosen.
            if (!f || !(f == hwnd || IsChild(hwnd, f))) {
                HWND target = FocusRestoreTarget(hwnd, st);
                if (target)
                    DialogSetFocus(hwnd, target);
            }
        }
        return 0;
    // The dialog window does not keep the focus itself but passes it on to a control, if it has
    // one that can take it.
    case WM_SETFOCUS: {
        HWND target = FocusRestoreTarget(hwnd, st);
        if (target)
            DialogSetFocus(hwnd, target);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target;
        // A nonzero low word means that wParam is the control to focus; otherwise wParam gives the
        // direction, nonzero for the previous tab stop.
        if (LOWORD(lParam))
            target = static_cast<HWND>(wParam);
        else
            target = GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
        if (target)
            DialogSetFocus(hwnd, target);
        return 0;
    }
    // DC_HASDEFID in the high word tells an id from "none"; callers here fall back to IDOK when it
    // is absent.
    case DM_GETDEFID:
        if (st && st->defId)
            return MAKELONG(st->defId, DC_HASDEFID);
        return 0;
    case DM_SETDEFID:
        if (st) {
            HWND oldBtn = GetDlgItem(hwnd, st->defId);
            HWND newBtn = GetDlgItem(hwnd, wParam);
            // The old button loses the default look only if it shows it now, and the new one gains
            // it only if it is a plain push button. BM_SETSTYLE on a check box with that id would
            // turn it into a push button.
            if (oldBtn && oldBtn != newBtn && (SendMessage(oldBtn, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
                SendMessage(oldBtn, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            st->defId = wParam;
            if (newBtn && (SendMessage(newBtn, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
                SendMessage(newBtn, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
        return TRUE;
    case WM_GETFONT: return st ? st->font : 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTSYSMENU && (GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)) {
            TrackSystemMenu(hwnd);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // The low four bits of a WM_SYSCOMMAND code are for the system's own use and must be
        // masked off before comparing.
        if ((wParam & 0xFFF0) == SC_KEYMENU || (wParam & 0xFFF0) == SC_MOUSEMENU) {
            if (GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)
                TrackSystemMenu(hwnd);
            return 0;
        }
        break;
    // The last message a window gets, so the state and its font can go. Default processing comes
    // first, while both still exist.
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        auto it = Dialogs().find(hwnd);
        if (it != Dialogs().end()) {
            if (it->second->ownsFont && it->second->font)
                DeleteObject(it->second->font);
            Dialogs().erase(it);
        }
        return r;
    }
    default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HFONT MakeTemplateFont(const DialogTemplate& t)
{
    if (!(t.style & DS_SETFONT) || t.faceName.empty())
        return 0;
    // A negative height asks for a character height rather than a cell height. A size of 0 counts
    // as 8 points: (8 * 96 + 36) / 72 is 11 in whole numbers, so the height is -11.
    int height = -PointsToPixels(t.pointSize ? t.pointSize : 8);
    return CreateFont(height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, t.faceName.c_str());
}

// Builds in a fixed order: parse, menu, hidden window, state, controls, fonts, WM_INITDIALOG,
// focus, and only then showing. The dialog procedure can therefore reach all its controls in
// WM_INITDIALOG. Returns 0 on failure, and also if the dialog was destroyed along the way.
HWND CreateFromTemplate(HINSTANCE instance, const void* bytes, DWORD size, HWND owner, DLGPROC proc,
                        LPARAM param, bool modal)
{
    EnsureDialogLayer();
    DialogTemplate t;
    std::string error;
    if (!ParseDialogTemplate(bytes, size, t, &error))
        return 0;

    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    bool child = (style & WS_CHILD) != 0;
    if (!child && owner) {
        // A popup is owned by the owner's top-level window.
        HWND top = owner;
        while (GetWindowLong(top, GWL_STYLE) & WS_CHILD) {
            HWND p = GetParent(top);
            if (!p)
                break;
            top = p;
        }
        owner = top;
    }

    HMENU menu = 0;
    // A child window has no menu bar; CreateWindowEx takes the menu argument of a child as its
    // control id.
    if (t.menu.present && !child) {
        menu = t.menu.isId ? LoadMenu(instance, MAKEINTRESOURCE(t.menu.id))
                           : LoadMenu(instance, t.menu.text.c_str());
    }

    RECT r;
    r.left = static_cast<std::int16_t>(DluToPixelsX(t.x));
    r.top = static_cast<std::int16_t>(DluToPixelsY(t.y));
    r.right = static_cast<std::int16_t>(r.left + DluToPixelsX(t.cx));
    r.bottom = static_cast<std::int16_t>(r.top + DluToPixelsY(t.cy));
    // The template measures the client area, so the frame, caption and menu bar are added around
    // it. The menu must be loaded by now for its bar to be counted.
    AdjustWindowRectEx(&r, style, menu != 0, exStyle);
    // Popup positions are relative to the owner's client area unless DS_ABSALIGN makes them screen
    // positions. A child's position is relative to its parent already.
    if (!child && owner && !(style & DS_ABSALIGN)) {
        POINT o {0, 0};
        ClientToScreen(owner, &o);
        OffsetRect(&r, o.x, o.y);
    }

    std::string cls = kDialogClass;
    // With a class of its own, the dialog's messages go to that class's procedure, which must pass
    // them to DefDlgProc for the dialog procedure to see them.
    if (t.windowClass.present && !t.windowClass.isId)
        cls = t.windowClass.text;

    HWND dialog = CreateWindowEx(exStyle, cls.c_str(), t.caption.c_str(), style & ~WS_VISIBLE, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, owner, menu, instance, nullptr);
    if (!dialog) {
        // Once a window has been created it owns the menu, so it is destroyed by hand only when
        // creation failed.
        if (menu)
            DestroyMenu(menu);
        return 0;
    }
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    state->modal = modal;
    state->font = MakeTemplateFont(t);
    state->ownsFont = state->font != 0;
    // Copied out because state is moved into the map on the next line and is null after that.
    HFONT font = state->font;
    // From here on messages reach the dialog procedure. Those sent during CreateWindowEx, such as
    // WM_CREATE, found no state and got default handling only.
    Dialogs()[dialog] = std::move(state);

    bool defFound = false;
    for (const DialogItem& item : t.items) {
        // Text given as a resource number becomes the "#number" form of a resource name: id 5
        // gives "#5".
        std::string text = item.text.isId ? "#" + std::to_string(item.text.id) : item.text.text;
        int x = DluToPixelsX(item.x), y = DluToPixelsY(item.y);
        int w = DluToPixelsX(item.cx), h = DluToPixelsY(item.cy);
        // Every item must be a child of the dialog, whatever its template style says.
        DWORD itemStyle = (item.style | WS_CHILD) & ~WS_POPUP;
        // Points into the parsed template, which goes away when this function returns, so a
        // control must copy what it wants to keep.
        const void* data = item.creationData.empty() ? nullptr : item.creationData.data();
        HWND control = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(),
                                      text.c_str(), itemStyle, x, y, w, h, dialog,
                                      static_cast<HMENU>(item.id), instance, const_cast<void*>(data));
        // One failed control gives up the whole dialog. DestroyWindow leads to WM_NCDESTROY, which
        // frees the state and the font. The IsWindow test covers a dialog destroyed while the
        // control was being created.
        if (!control || !IsWindow(dialog)) {
            if (IsWindow(dialog))
                DestroyWindow(dialog);
            return 0;
        }
        if (font)
            SendMessage(control, WM_SETFONT, font, FALSE);
        // The low four bits of a button's style hold its type. The first default push button in
        // template order sets the default id, and later ones do not change it.
        if (!defFound && ClassIs(control, "BUTTON") && (item.style & 0x0F) == BS_DEFPUSHBUTTON) {
            if (DialogState* st = StateOf(dialog))
                st->defId = item.id;
            defFound = true;
        }
    }
    if (font)
        SendMessage(dialog, WM_SETFONT, font, FALSE);

    HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
    // wParam names the control about to get the focus. A nonzero answer accepts the default focus;
    // zero leaves the focus as the procedure set it.
    LRESULT focusIt = SendMessage(dialog, WM_INITDIALOG, first, param);
    if (!IsWindow(dialog))
        return 0;
    if (focusIt) {
        HWND target = first;
        // The procedure may have destroyed that control during WM_INITDIALOG, so the search is
        // repeated.
        if (!target || !IsWindow(target))
            target = GetNextDlgTabItem(dialog, 0, FALSE);
        if (target)
            DialogSetFocus(dialog, target);
    }
    if (style & WS_VISIBLE) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return dialog;
}

// The template's bytes, copied out of the module's resources (empty when there is none).
std::vector<BYTE> ReadTemplate(HINSTANCE instance, LPCSTR name)
{
    return zt::user::ReadResource(instance, name, RT_DIALOG);
}

int RunModal(HWND dialog, HWND owner)
{
    // Only an owner that was enabled is disabled and later restored. A nested dialog thus leaves
    // alone an owner that an outer one had already disabled.
    bool reenable = owner && IsWindowEnabled(owner);
    if (reenable)
        EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    int result = IDCANCEL;
    for (;;) {
        // Looked up on every pass, since any dispatched message may have destroyed the dialog; the
        // result is then IDCANCEL.
        DialogState* st = StateOf(dialog);
        if (!st)
            break;  // destroyed by its procedure
        if (st->ended) {
            result = st->result;
            break;
        }
        MSG msg;
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Taking WM_QUIT off the queue would hide it from the program's outer loop, so it
                // is posted again with the same exit code before this loop ends.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // FALSE means the message is for a window outside this dialog, which still has to be
            // served while the dialog is up.
            if (!IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        if (!WaitForInput()) {
            // Headless with nothing left to come: the default button answers, so that a
            // scripted run never hangs on a box nobody can see.
            LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
            WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            HWND btn = GetDlgItem(dialog, id);
            SendMessage(dialog, WM_COMMAND, id, MAKELONG(btn, BN_CLICKED));
            // If the default command did not end the dialog, Cancel is tried, and at last
            // EndDialog is called directly. The state is looked up after each send because the
            // procedure may have destroyed the dialog.
            if (DialogState* again = StateOf(dialog); again && !again->ended) {
                SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(dialog, IDCANCEL), BN_CLICKED));
                if (DialogState* third = StateOf(dialog); third && !third->ended)
                    EndDialog(dialog, IDCANCEL);
            }
        }
    }
    // The owner comes back before the dialog goes, so that it is the one activated.
    if (reenable)
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

}  // namespace

bool IsDialogWindow(HWND hwnd)
{
    return StateOf(hwnd) != nullptr;
}

HWND DialogOf(HWND hwnd)
{
    for (HWND h = hwnd; h && IsWindow(h); h = GetParent(h)) {
        if (IsDialogWindow(h))
            return h;
        // GetParent of a popup gives its owner, so the climb stops at the first window that is not
        // a child. A popup owned by a dialog does not count as part of it.
        if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    return 0;
}

void NoteFocusChange(HWND dialog, HWND newFocus)
{
    DialogState* st = StateOf(dialog);
    if (!st)
        return;
    // The default-button look follows the focus: a focused push button is the default one,
    // otherwise the dialog's default id is.
    LRESULT code = newFocus ? SendMessage(newFocus, WM_GETDLGCODE, 0, 0) : 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!ClassIs(c, "BUTTON"))
            continue;
        LRESULT cc = SendMessage(c, WM_GETDLGCODE, 0, 0);
        if (!IsPushButtonCode(cc))
            continue;
        // With default id 1, focusing push button 2 moves the default look to 2; moving on to an
        // edit gives it back to 1.
        bool shouldBeDefault = IsPushButtonCode(code) ? (c == newFocus) : (GetDlgCtrlID(c) == st->defId);
        bool isDefault = (cc & DLGC_DEFPUSHBUTTON) != 0;
        // Restyling only on a change spares the other buttons a needless redraw.
        if (shouldBeDefault != isDefault)
            SendMessage(c, BM_SETSTYLE, shouldBeDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void DialogSetFocus(HWND dialog, HWND control)
{
    if (!control)
        return;
    // The low word of lParam is the start of the selection and the high word its end, so 0 to
    // 0xFFFF covers the whole text.
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    SetFocus(control);
    NoteFocusChange(dialog, control);
}

}  // namespace zt::dialog

using namespace zt::dialog;

HWND CreateDialogIndirectParam(HINSTANCE instance, const void* templateBytes, DWORD size, HWND owner,
                               DLGPROC proc, LPARAM param)
{
    return CreateFromTemplate(instance, templateBytes, size, owner, proc, param, false);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    std::vector<BYTE> bytes = ReadTemplate(instance, templateName);
    if (bytes.empty())
        return 0;
    return CreateFromTemplate(instance, bytes.data(), static_cast<DWORD>(bytes.size()), owner, proc, param,
                              false);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc)
{
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}

int DialogBoxIndirectParam(HINSTANCE instance, const void* templateBytes, DWORD size, HWND owner,
                           DLGPROC proc, LPARAM param)
{
    HWND dialog = CreateFromTemplate(instance, templateBytes, size, owner, proc, param, true);
    if (!dialog)
        return -1;
    // The owner is read back from the window because CreateFromTemplate may have replaced the one
    // passed in by its top-level window, and that is the one to disable. A failed creation gives
    // -1, before any owner is disabled.
    return RunModal(dialog, GetWindow(dialog, GW_OWNER));
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    std::vector<BYTE> bytes = ReadTemplate(instance, templateName);
    if (bytes.empty())
        return -1;
    HWND dialog = CreateFromTemplate(instance, bytes.data(), static_cast<DWORD>(bytes.size()), owner, proc,
                                     param, true);
    if (!dialog)
        return -1;
    return RunModal(dialog, GetWindow(dialog, GW_OWNER));
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc)
{
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

// Only marks the dialog as ended; RunModal destroys it once control is back in its loop, so a
// dialog procedure can still use its controls after this call.
void EndDialog(HWND dialog, int result)
{
    DialogState* st = StateOf(dialog);
    if (!st)
        return;
    st->result = result;
    st->ended = true;
    // No loop is watching a modeless dialog, so it is just hidden; destroying it is left to its
    // creator.
    if (!st->modal) {
        ShowWindow(dialog, SW_HIDE);
        return;
    }
    // Wake the modal loop.
    PostMessage(dialog, WM_NULL, 0, 0);
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* st = StateOf(dialog);
    if (st && st->proc) {
        // Cleared first so that a procedure which handles the message without setting a result
        // answers 0, not the value left by an earlier message.
        SetWindowLong(dialog, DWL_MSGRESULT, 0);
        BOOL handled = st->proc(dialog, message, wParam, lParam);
        if (handled) {
            if (AnswersDirectly(message))
                return handled;
            // A nonzero return merely says "handled"; the real result is in the window bytes,
            // which are gone if the procedure destroyed the dialog.
            return IsWindow(dialog) ? GetWindowLong(dialog, DWL_MSGRESULT) : 0;
        }
        if (!IsWindow(dialog))
            return 0;
    }
    return DefaultDialogHandling(dialog, message, wParam, lParam);
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> all;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        all.push_back(c);
    if (all.empty())
        return 0;
    int n = static_cast<int>(all.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (all[static_cast<std::size_t>(i)] == control)
            start = i;
    int step = previous ? -1 : 1;
    // Without a known start, the first step lands on index 0 going forward or n - 1 going back.
    int i = start < 0 ? (previous ? n : -1) : start;
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the remainder from going negative: with n = 4, stepping back from 0 gives
        // -1, then 3. The n steps end on the starting control itself.
        i = ((i + step) % n + n) % n;
        HWND c = all[static_cast<std::size_t>(i)];
        if ((GetWindowLong(c, GWL_STYLE) & WS_TABSTOP) && IsUsable(c))
            return c;
    }
    // With no usable tab stop the caller gets its own control back, or 0 if it passed 0, so
    // compare before moving the focus.
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> all;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        all.push_back(c);
    int n = static_cast<int>(all.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (all[static_cast<std::size_t>(i)] == control)
            at = i;
    if (at < 0)
        return control;
    // The group runs from a WS_GROUP control up to (not including) the next one.
    int first = at;
    // The first child starts a group even without WS_GROUP. With WS_GROUP on 1 and 4 and the
    // control at 3, the group is 1 to 3, and stepping forward from 3 wraps to 1.
    while (first > 0 && !(GetWindowLong(all[static_cast<std::size_t>(first)], GWL_STYLE) & WS_GROUP))
        --first;
    int last = at;
    while (last + 1 < n && !(GetWindowLong(all[static_cast<std::size_t>(last + 1)], GWL_STYLE) & WS_GROUP))
        ++last;
    int size = last - first + 1;
    int i = at - first;
    for (int k = 0; k < size; ++k) {
        i = ((i + (previous ? -1 : 1)) % size + size) % size;
        HWND c = all[static_cast<std::size_t>(first + i)];
        if (IsUsable(c))
            return c;
    }
    return control;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    if (HWND c = GetDlgItem(dialog, id))
        SetWindowText(c, text ? text : "");
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size)
{
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        // A missing control still leaves an empty string, so the caller never reads an unset
        // buffer.
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    return GetWindowText(c, buffer, size);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    SetDlgItemText(dialog, id, FormatDlgInt(value, isSigned != 0).c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    // Set to FALSE up front so that each early return reports failure; this flag is what tells a
    // real 0 from text that is not a number.
    if (translated)
        *translated = FALSE;
    HWND c = GetDlgItem(dialog, id);
    if (!c)
        return 0;
    auto v = ParseDlgInt(WindowText(c), isSigned != 0);
    if (!v)
        return 0;
    if (translated)
        *translated = TRUE;
    return *v;
}

void CheckDlgButton(HWND dialog, int id, UINT check)
{
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    // A missing control reads as 0, the same as unchecked.
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// The window is not used: the conversion rests on fixed base units, not on the dialog's font. Each
// edge is converted on its own and narrowed to 16 bits.
void MapDialogRect(HWND, RECT* rect)
{
    if (!rect)
        return;
    rect->left = static_cast<std::int16_t>(DluToPixelsX(rect->left));
    rect->right = static_cast<std::int16_t>(DluToPixelsX(rect->right));
    rect->top = static_cast<std::int16_t>(DluToPixelsY(rect->top));
    rect->bottom = static_cast<std::int16_t>(DluToPixelsY(rect->bottom));
}

DWORD GetDialogBaseUnits()
{
    return static_cast<DWORD>(MAKELONG(kBaseUnitX, kBaseUnitY));
}
