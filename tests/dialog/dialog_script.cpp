/*
 * Plays a list of steps from a 10 ms timer with no window, so whichever message loop is running,
 * the dialog's or a modal box's, drives the script. Each tick tries the current step once and
 * moves on when it answers true. Ticks reach the script through one shared pointer, so only one
 * script may exist at a time.
 */
#include "dialog_script.h"

#include <cstdio>

#include "ui/controls/pick_list.h"
#include "zt/test_driver.h"

namespace {
DialogScript* active;
constexpr UINT kTickMs = 10;
}  // namespace

DialogScript::DialogScript(std::vector<Step> s, DWORD limitMs, std::function<void()> timeoutAction)
    : steps(std::move(s)), onTimeout(std::move(timeoutAction))
{
    deadline = GetTickCount() + limitMs;
    active = this;
    timer = SetTimer(0, 0, kTickMs, &DialogScript::Tick);
}

DialogScript::~DialogScript()
{
    KillTimer(0, timer);
    active = nullptr;
}

void CALLBACK DialogScript::Tick(HWND, UINT, UINT, DWORD)
{
    if (active && !active->running)
        active->Run();
}

void DialogScript::Run()
{
    running = true;  // a step may open a modal box whose loop ticks again
    if (next < steps.size() && steps[next]())
        ++next;
    // The limit is checked only once a step has returned: ticks during a step do nothing, so a
    // step stuck in a modal loop cannot time out.
    if (next < steps.size() && GetTickCount() > deadline && !timedOut) {
        timedOut = true;
        std::fprintf(stderr, "script timed out at step %zu\n", next);
        if (HWND box = GetActiveWindow(); box && box != FindBox(kSetupCaption))
            PostMessage(box, WM_COMMAND, IDCANCEL, 0);
        if (HWND setup = FindBox(kSetupCaption))
            PostMessage(setup, WM_COMMAND, IDCANCEL, 0);
        if (onTimeout)
            onTimeout();
        // Ends the script, so Finished() is true after a timeout as well; callers must also ask
        // TimedOut().
        next = steps.size();
    }
    running = false;
}

HWND FindBox(LPCSTR caption)
{
    HWND w = FindWindow(nullptr, caption);
    return w && IsWindowVisible(w) ? w : 0;
}

void ClickItem(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    RECT r;
    GetClientRect(item, &r);
    ZtTestClickWindow(item, r.right / 2, r.bottom / 2, ZT_BUTTON_LEFT);
}

std::string ItemText(HWND dialog, int id)
{
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

std::string PickListCurrent(HWND list)
{
    char text[kPickTextBufferSize] = {};
    // Index -1 asks for the current entry; a negative answer gives an empty string.
    if (SendMessage(list, kPickGetText, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) < 0)
        return {};
    return text;
}
