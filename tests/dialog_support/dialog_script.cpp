/*
 * Plays a list of steps from a thread timer, so the script advances whenever some loop dispatches
 * messages, including the loop of a modal box. Tick finds the live script through a file-wide
 * pointer and calls Run, which tries the current step and moves on once it answers true. The
 * functions after SetupBox either look at windows or build steps as closures that act only when
 * Run calls them. Box lookups go by caption, so SetSetupCaption has to come before any step that
 * uses SetupBox.
 */
#include "dialog_script.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "ui/controls/pick_list.h"
#include "ui/dialog/presets.h"
#include "zt/dialog_driver.h"
#include "zt/test_driver.h"

namespace {
// A timer callback gets no user data, so Tick reaches its script through this. It holds one
// pointer, so scripts must not overlap in time.
DialogScript* active;
constexpr UINT kTickMs = 10;
std::string setupCaption;
}  // namespace

DialogScript::DialogScript(std::vector<Step> s, DWORD limitMs, std::function<void()> timeoutAction)
    : steps(std::move(s)), onTimeout(std::move(timeoutAction))
{
    deadline = GetTickCount() + limitMs;
    active = this;
    // With no window given, the system picks the timer's id, which the destructor needs for
    // KillTimer.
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

// Tries one step per tick, so the program handles its own messages between steps. A step that
// answers false is tried again at the next tick.
void DialogScript::Run()
{
    running = true;  // a step may open a modal box whose loop ticks again
    if (next < steps.size() && steps[next]())
        ++next;
    // Checked after the step was tried, so a script whose last step succeeds late still counts as
    // finished in time.
    if (next < steps.size() && GetTickCount() > deadline && !timedOut) {
        timedOut = true;
        std::fprintf(stderr, "script timed out at step %zu\n", next);
        // The box in front is cancelled before the settings dialog beneath it. The comparison
        // keeps the settings dialog from getting two cancels when it is itself active.
        if (HWND box = GetActiveWindow(); box && box != SetupBox())
            PostMessage(box, WM_COMMAND, IDCANCEL, 0);
        if (HWND setup = SetupBox())
            PostMessage(setup, WM_COMMAND, IDCANCEL, 0);
        if (onTimeout)
            onTimeout();
        // Skips the remaining steps, so Finished() is true after a timeout too; TimedOut() tells
        // the two endings apart.
        next = steps.size();
    }
    running = false;
}

void SetSetupCaption(const std::string& caption)
{
    setupCaption = caption;
}

const std::string& SetupCaption()
{
    return setupCaption;
}

HWND SetupBox()
{
    if (setupCaption.empty())
        return 0;
    return FindBox(setupCaption.c_str());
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
    if (SendMessage(list, kPickGetText, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) < 0)
        return {};
    return text;
}

DialogScript::Step Click(int id)
{
    return [id] {
        HWND dialog = GetActiveWindow();
        if (!dialog || !GetDlgItem(dialog, id))
            return false;
        ClickItem(dialog, id);
        return true;
    };
}

// Keeps the pointer, not a copy of the text, so the caption must outlive the script, as a string
// literal does.
DialogScript::Step WaitFor(LPCSTR caption)
{
    return [caption] { return FindBox(caption) != 0 && GetActiveWindow() == FindBox(caption); };
}

DialogScript::Step WaitGone(LPCSTR caption)
{
    return [caption] { return FindBox(caption) == 0; };
}

DialogScript::Step Type(const char* text)
{
    return [text] {
        ZtTestType(text);
        return true;
    };
}

DialogScript::Step ClearAndType(const char* text)
{
    return [text] {
        // Backspace deletes leftwards, so the caret goes to the end first. Fifty presses empty a
        // field of up to 50 characters.
        ZtTestKey(VK_END);
        for (int i = 0; i < 50; ++i)
            ZtTestKey(VK_BACK);
        ZtTestType(text);
        return true;
    };
}

DialogScript::Step ChoosePreset(const char* name)
{
    return [name] {
        HWND list = GetDlgItem(SetupBox(), kPresetList);
        int index = static_cast<int>(SendMessage(list, kPickFindText, 0, reinterpret_cast<LPARAM>(name)));
        if (index < 0)
            return false;
        // The choice is queued before the click that opens the menu. Menu ids follow the list
        // order: index 3 is kPickMenuFirstId + 3.
        ZtTestQueuePopupChoice(kPickMenuFirstId + static_cast<UINT>(index));
        ClickItem(SetupBox(), kPresetList);
        return true;
    };
}

DialogScript::Step SliderToMinimum(int id)
{
    return [id] {
        HWND slider = GetDlgItem(SetupBox(), id);
        RECT r;
        GetClientRect(slider, &r);
        ZtTestClickWindow(slider, 9, r.bottom / 2, ZT_BUTTON_LEFT);
        return true;
    };
}

DialogScript::Step SnapshotTo(std::string path)
{
    return [path] {
        ZtTestPumpUntilIdle();
        ZtTestSnapshot(path.c_str());
        return true;
    };
}

DialogScript::Step Expect(std::function<bool()> check, const char* what)
{
    return [check, what] {
        EXPECT_TRUE(check()) << what;
        return true;
    };
}
