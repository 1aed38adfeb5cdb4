// "NewParam" asks for a preset's name, "DeleteParam" confirms a deletion; both from the
// resource library.
#include <cstring>
#include <string>

#include "ui/controls/control_library.h"
#include "ui/dialog/center_window.h"
#include "ui/dialog/message_boxes.h"
#include "ui/dialog/presets.h"

namespace {
// The caller's name buffer while the (modal) New box is up.
LPSTR newNameBuffer;
constexpr int kDeleteTextLength = 79;
}  // namespace

// Turns a negative result, a box that could not be run, into IDCANCEL. Callers that wait for IDOK
// or IDYES then do nothing.
int RunResourceDialog(LPCSTR templateName, DLGPROC proc, HWND owner, LPARAM param)
{
    int result = DialogBoxFromResourceLibrary(templateName, owner, proc, param);
    return result < 0 ? IDCANCEL : result;
}

// `lParam` is the caller's name buffer, used both ways: its text is the proposal shown at the
// start, and it receives the trimmed name on OK. It must hold kNewNameLength + 1 characters and
// outlive the box. On Cancel it is left as it was.
BOOL CALLBACK NEWPARAMDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        newNameBuffer = reinterpret_cast<LPSTR>(lParam);
        LowerFramePanels(dialog);
        SendDlgItemMessage(dialog, kNewParamEdit, EM_LIMITTEXT, kPresetNameLength, 0);
        SetDlgItemText(dialog, kNewParamEdit, reinterpret_cast<LPCSTR>(lParam));
        CenterWindow(dialog);
        SetFocus(GetDlgItem(dialog, kNewParamEdit));
        // Returning 0 keeps the focus just set on the edit box; with a nonzero answer the system
        // would choose the control itself.
        return 0;
    case WM_COMMAND:
        if (wParam == IDOK) {
            char typed[kPresetNameBuffer] = {};
            GetDlgItemText(dialog, kNewParamEdit, typed, kNewNameLength + 1);
            std::string name(typed);
            std::size_t first = name.find_first_not_of(' ');
            // For "  Soft  " first is 2 and the last non-blank is 5, so 4 characters are taken.
            name = first == std::string::npos ? std::string()
                                              : name.substr(first, name.find_last_not_of(' ') - first + 1);
            // Only a truly empty box is passed over in silence. Blanks alone also give an empty
            // name, but they go on to PresetNameRefusal and its message.
            if (name.empty() && typed[0] == '\0')
                return 0;  // nothing typed: the box stays open
            if (LPCSTR why = PresetNameRefusal(name.c_str())) {
                AlertBox(why);
                SetFocus(GetDlgItem(dialog, kNewParamEdit));
                return 0;
            }
            lstrcpyn(newNameBuffer, name.c_str(), kNewNameLength + 1);
            EndDialog(dialog, IDOK);
            return 1;
        }
        if (wParam == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

// `lParam` is the preset's name, read only at WM_INITDIALOG. The result is reduced to IDYES or
// IDNO whichever button ids the template uses, so DeletePreset has one value to test.
BOOL CALLBACK DELETEPARAMDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        LowerFramePanels(dialog);
        char format[kDeleteTextLength + 1] = {};
        GetDlgItemText(dialog, kDeleteParamText, format, sizeof format);
        // The template's text is a format with one %s; the name is put in as text, never as a format.
        std::string text(format);
        std::size_t at = text.find("%s");
        // A template text without "%s" is shown as it is, without the name.
        if (at != std::string::npos)
            text.replace(at, 2, reinterpret_cast<LPCSTR>(lParam));
        SetDlgItemText(dialog, kDeleteParamText, text.c_str());
        CenterWindow(dialog);
        return 1;
    }
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDYES) {
            EndDialog(dialog, IDYES);
            return 1;
        }
        if (wParam == IDCANCEL || wParam == IDNO) {
            EndDialog(dialog, IDNO);
            return 1;
        }
        return 0;
    // Closing the box must not delete anything, so it answers No.
    case WM_CLOSE: SendMessage(dialog, WM_COMMAND, IDNO, 0); return 1;
    default: return 0;
    }
}
