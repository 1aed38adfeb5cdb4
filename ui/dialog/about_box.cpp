/*
 * Runs the modal About box and fills in its texts. ShowAboutBox opens the template only once the
 * control library is acquired, with the focus window as owner. ABOUTDLGPROC then does all its work
 * at WM_INITDIALOG, putting the name cut by StripFilterName into both the caption and the name
 * item.
 */
#include <cstring>
#include <string>

#include "effect_hooks.h"
#include "ui/controls/control_library.h"
#include "ui/dialog/center_window.h"
#include "ui/dialog/message_boxes.h"

namespace {
constexpr int kCaptionLength = 99;
}

std::string StripFilterName(LPCSTR name)
{
    std::string s(name);
    // Cuts from the end only: "Blur 3D 2.0" becomes "Blur 3D", and a name made up of these
    // characters alone becomes empty.
    while (!s.empty() && (std::strchr("0123456789 ./", s.back()) != nullptr))
        s.pop_back();
    return s;
}

void ShowAboutBox()
{
    if (AcquireControlLibrary())
        DialogBoxFromResourceLibrary("About", GetFocus(), ABOUTDLGPROC, 0);
    ReleaseControlLibrary();
}

BOOL CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        CenterWindow(dialog);
        LowerFramePanels(dialog);
        std::string name = StripFilterName(kFilterNameString);
        char format[kCaptionLength + 1] = {};
        GetWindowText(dialog, format, sizeof format);
        // The caption is a format with one %s; the name goes in as text, never as a format.
        std::string caption(format);
        if (std::size_t at = caption.find("%s"); at != std::string::npos)
            caption.replace(at, 2, name);
        SetWindowText(dialog, caption.c_str());
        SetDlgItemText(dialog, kAboutVersionText, kAboutVersion);
        SetDlgItemText(dialog, kAboutNameText, name.c_str());
        return 0;
    }
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, wParam);
            return 1;
        }
        return 0;
    // Closing the box takes the same way out as OK, so EndDialog is called in one place.
    case WM_CLOSE: SendMessage(dialog, WM_COMMAND, IDOK, 0); return 1;
    default: return 0;
    }
}
