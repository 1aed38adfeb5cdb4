// Keyboard handling of dialogs: IsDialogMessage.
#include "dialog/dialog_internal.h"

#include <cctype>
#include <vector>

namespace zt::dialog {
namespace {

// Turns key messages into dialog navigation: Tab and arrows move the focus, Enter and Escape send
// button commands, and letters find a control by the "&" in its text. IsDialogMessage is the entry
// point and PreDispatchDialogMessage a filter in front of it that finds the dialog by itself. What
// a key does depends on the WM_GETDLGCODE answer of the focused control, so a control can claim
// keys for itself. Focus moves go through DialogSetFocus, which also keeps the default-button look
// in step. No state is kept here between messages.
bool IsInDialog(HWND dialog, HWND hwnd)
{
    return hwnd == dialog || IsChild(dialog, hwnd);
}

// The control of `dialog` holding the focus, or 0.
HWND FocusIn(HWND dialog)
{
    HWND f = GetFocus();
    // Focus on the dialog window itself also yields 0, since a window is not its own child.
    if (!f || !IsChild(dialog, f))
        return 0;
    // The focus may sit on a window inside a control (a control's own child); use the
    // dialog's direct child.
    while (GetParent(f) && GetParent(f) != dialog)
        f = GetParent(f);
    return f;
}

// The message pointer lets a control decide for one particular key; null asks about the control in
// general. No control gives 0, meaning it claims nothing.
LRESULT DlgCode(HWND control, MSG* msg)
{
    return control ? SendMessage(control, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)) : 0;
}

// A missing button still produces the command, with 0 as its window, so Escape reaches the dialog
// procedure as IDCANCEL even in a dialog without a Cancel button. Only an existing, disabled
// button blocks it.
void PressButton(HWND dialog, WORD id)
{
    HWND btn = GetDlgItem(dialog, id);
    if (btn && !IsWindowEnabled(btn)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, id, MAKELONG(btn, BN_CLICKED));
}

// Enter: the focused push button, else the dialog's default button, else IDOK.
void PressDefault(HWND dialog, HWND focus)
{
    LRESULT code = DlgCode(focus, nullptr);
    // Either push-button code counts, whichever look the button has at the moment. A disabled
    // focused button swallows Enter instead of passing it on to the default button.
    if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        if (!IsWindowEnabled(focus))
            return;
        SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(focus)),
                    MAKELONG(focus, BN_CLICKED));
        return;
    }
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    PressButton(dialog, id);
}

// The character after a single "&" in a control's text (lower case), or 0.
char MnemonicOf(const std::string& text)
{
    // Stopping one short of the end keeps text[i + 1] in range, so a trailing "&" is no mnemonic.
    // "&&" stands for a literal ampersand and is stepped over: "Save && E&xit" gives 'x'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// Alt+letter, or a letter where the focused control takes no characters.
bool HandleMnemonic(HWND dialog, char ch)
{
    char want = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // MnemonicOf answers 0 for text without a mnemonic, so a zero character would match every such
    // control.
    if (!want)
        return false;
    HWND start = FocusIn(dialog);
    // Search from the control after the focus, wrapping round.
    std::vector<HWND> all;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        all.push_back(c);
    std::size_t n = all.size(), at = 0;
    // With four controls and the focus on index 2, at is 3 and the search visits 3, 0, 1, 2: the
    // focused control comes last. Without a focus the search starts at 0.
    for (std::size_t i = 0; i < n; ++i)
        if (all[i] == start)
            at = i + 1;
    for (std::size_t k = 0; k < n; ++k) {
        HWND c = all[(at + k) % n];
        if (!IsWindowVisible(c))
            continue;
        LRESULT code = DlgCode(c, nullptr);
        bool isStatic = (code & DLGC_STATIC) != 0;
        if (!isStatic && !IsWindowEnabled(c))
            continue;
        // With SS_NOPREFIX an "&" in the label is plain text and marks nothing.
        if (isStatic && (GetWindowLong(c, GWL_STYLE) & SS_NOPREFIX))
            continue;
        if (MnemonicOf(WindowText(c)) != want)
            continue;
        if (isStatic) {
            // A label hands the focus to the next control that takes it.
            HWND next = GetNextDlgTabItem(dialog, c, FALSE);
            // GetNextDlgTabItem hands back the label itself when no tab stop is usable; the key
            // still counts as handled.
            if (next && next != c)
                DialogSetFocus(dialog, next);
            return true;
        }
        if (code & DLGC_BUTTON) {
            DialogSetFocus(dialog, c);
            if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(c)),
                            MAKELONG(c, BN_CLICKED));
            } else {
                // Check boxes and radio buttons act as if clicked.
                SendMessage(c, WM_LBUTTONDOWN, 0, 0);
                SendMessage(c, WM_LBUTTONUP, 0, 0);
            }
            return true;
        }
        DialogSetFocus(dialog, c);
        return true;
    }
    return false;
}

}  // namespace

// True means that IsDialogMessage has already dispatched or consumed the message, so the caller
// must not dispatch it again.
bool PreDispatchDialogMessage(MSG* msg)
{
    if (!msg || !msg->hwnd)
        return false;
    HWND dialog = DialogOf(msg->hwnd);
    if (!dialog)
        return false;
    // Only keyboard input needs the dialog's handling; everything else dispatches as usual.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return false;
    return IsDialogMessage(dialog, msg) != 0;
}

}  // namespace zt::dialog

using namespace zt::dialog;

BOOL IsDialogMessage(HWND dialog, MSG* msg)
{
    if (!msg || !dialog || !IsWindow(dialog) || !msg->hwnd)
        return FALSE;
    if (!IsInDialog(dialog, msg->hwnd))
        return FALSE;

    HWND focus = FocusIn(dialog);
    UINT m = msg->message;
    if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_SYSCHAR) {
        // When no control of the dialog has the focus, the window the message is addressed to
        // answers instead. DLGC_WANTMESSAGE then skips all the navigation below.
        LRESULT code = DlgCode(focus ? focus : msg->hwnd, msg);
        if (!(code & DLGC_WANTMESSAGE)) {
            if (m == WM_SYSCHAR) {
                if (msg->wParam == ' ' && (GetWindowLong(dialog, GWL_STYLE) & WS_SYSMENU)) {
                    TrackSystemMenu(dialog);
                    return TRUE;
                }
                if (HandleMnemonic(dialog, static_cast<char>(msg->wParam)))
                    return TRUE;
            } else if (m == WM_KEYDOWN) {
                switch (msg->wParam) {
                case VK_TAB:
                    // Leaving the switch here sends the key on to TranslateMessage and
                    // DispatchMessage, so the control receives it as ordinary input.
                    if (code & DLGC_WANTTAB)
                        break;
                    {
                        bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
                        HWND next = GetNextDlgTabItem(dialog, focus, back);
                        if (next)
                            DialogSetFocus(dialog, next);
                    }
                    return TRUE;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN:
                    if (code & DLGC_WANTARROWS)
                        break;
                    if (focus) {
                        HWND next = GetNextDlgGroupItem(dialog, focus,
                                                        msg->wParam == VK_LEFT || msg->wParam == VK_UP);
                        if (next && next != focus)
                            DialogSetFocus(dialog, next);
                    }
                    return TRUE;
                case VK_RETURN: PressDefault(dialog, focus); return TRUE;
                case VK_ESCAPE: PressButton(dialog, IDCANCEL); return TRUE;
                default: break;
                }
            } else {  // WM_CHAR
                WPARAM ch = msg->wParam;
                // The characters of keys handled above never reach the controls.
                if (ch == '\t' && !(code & DLGC_WANTTAB))
                    return TRUE;
                if ((ch == '\r' || ch == 0x1B))
                    return TRUE;
                // Letters act as mnemonics without Alt only if the control takes no characters, as
                // otherwise typing would jump between controls. Space is excluded, so it still
                // reaches a focused button.
                if (!(code & DLGC_WANTCHARS) && ch > ' ' && HandleMnemonic(dialog, static_cast<char>(ch)))
                    return TRUE;
            }
        }
    }
    // Messages that were not consumed, key releases and mouse input included, are delivered here,
    // which is why the answer is TRUE for them too.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
