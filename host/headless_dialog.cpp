/*
 * Polls on a timer for an active, visible dialog and presses its default button by posting the
 * command. The constructor sets the file-level handles that the callback reads, and the destructor
 * stops the timer.
 */
#include "headless_dialog.h"

#include <windows.h>

#include <cstdio>

namespace {

constexpr UINT kLookEveryMs = 50;
constexpr char kDialogClassName[] = "#32770";
HWND host;
HWND lastAnswered;

void CALLBACK LookForDialog(HWND, UINT, UINT, DWORD)
{
    HWND w = GetActiveWindow();
    char className[16] = {};
    if (!w || w == host || w == lastAnswered || !IsWindowVisible(w) ||
        GetClassName(w, className, sizeof className) <= 0 || lstrcmp(className, kDialogClassName) != 0)
        return;
    LRESULT def = SendMessage(w, DM_GETDEFID, 0, 0);
    // A dialog that reports no default button gets IDOK.
    WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    char caption[128] = {};
    GetWindowText(w, caption, sizeof caption);
    if (id == IDOK)
        std::fprintf(stderr, "painthost apply: no display: \"%s\" answered with OK\n", caption);
    else
        std::fprintf(stderr, "painthost apply: no display: \"%s\" answered with button %u\n", caption, id);
    // A dialog still open at the next tick is skipped, so it gets one answer.
    lastAnswered = w;
    PostMessage(w, WM_COMMAND, id, MAKELONG(GetDlgItem(w, id), BN_CLICKED));
}

}  // namespace

HeadlessDialogAnswers::HeadlessDialogAnswers(HWND hostWindow)
{
    host = hostWindow;
    lastAnswered = 0;
    timer = SetTimer(0, 0, kLookEveryMs, LookForDialog);
}

HeadlessDialogAnswers::~HeadlessDialogAnswers()
{
    KillTimer(0, timer);
    host = 0;
}
