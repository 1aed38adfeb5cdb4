/*
 * Runs the two message boxes and finds the texts for them. AlertBox and QuestionBox differ only in
 * the template they pass to RunBox, and both use ALERTDLGPROC. The message travels as the dialog's
 * creation parameter and is put into the box at WM_INITDIALOG, while the caller still waits in
 * RunBox.
 */
#include "ui/dialog/message_boxes.h"

#include "ui/controls/control_library.h"
#include "ui/dialog/center_window.h"

namespace {
int RunBox(LPCSTR templateName, LPCSTR text)
{
    AcquireControlLibrary();
    int result =
        DialogBoxFromResourceLibrary(templateName, GetFocus(), ALERTDLGPROC, reinterpret_cast<LPARAM>(text));
    ReleaseControlLibrary();
    return result;
}
}  // namespace

int AlertBox(LPCSTR text)
{
    return RunBox("Alert", text);
}

int QuestionBox(LPCSTR text)
{
    return RunBox("Question", text);
}

std::string MessageText(int id)
{
    char text[kMessageLength + 1] = {};
    HINSTANCE own =
        moduleInstance ? moduleInstance : ZtModuleFromAddress(reinterpret_cast<const void*>(&MessageText));
    // The test on resourceInstance comes first so that a library that is not loaded leads straight
    // to the module's own strings.
    if ((resourceInstance && LoadString(resourceInstance, static_cast<UINT>(id), text, sizeof text) > 0) ||
        LoadString(own, static_cast<UINT>(id), text, sizeof text) > 0)
        return text;
    wsprintf(text, kBadErrorFormat, id);
    return text;
}

BOOL CALLBACK ALERTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(dialog, kBoxMessageText, reinterpret_cast<LPCSTR>(lParam));
        LowerFramePanels(dialog);
        CenterWindow(dialog);
        return 0;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL || wParam == IDYES || wParam == IDNO) {
            EndDialog(dialog, wParam);
            return 1;
        }
        return 0;
    // Closing answers 1, which in a Question box is not IDYES and so counts as No.
    case WM_CLOSE: SendMessage(dialog, WM_COMMAND, IDOK, 0); return 1;
    default: return 0;
    }
}
