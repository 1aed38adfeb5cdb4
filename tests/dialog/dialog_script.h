// A person at the headless screen, for runs that pump their own messages: the steps of a script
// run from a timer of the task, so they go on inside the settings dialog's pump and inside every
// modal box it opens. Each step is tried every few milliseconds until it answers true; a script
// that has not ended after its time limit presses Escape on whatever box is open and Cancel in
// the settings dialog, runs its `onTimeout` (a program's own way out, such as closing its main
// window), and says so.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class DialogScript {
public:
    using Step = std::function<bool()>;
    explicit DialogScript(std::vector<Step> steps, DWORD limitMs = 15000,
                          std::function<void()> onTimeout = {});
    ~DialogScript();
    bool Finished() const { return next >= steps.size(); }
    bool TimedOut() const { return timedOut; }
    std::size_t StepsDone() const { return next; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT, DWORD);
    void Run();
    std::vector<Step> steps;
    std::function<void()> onTimeout;
    std::size_t next = 0;
    DWORD deadline;
    UINT timer = 0;
    bool timedOut = false;
    bool running = false;
};

// The visible top-level window with this caption, or 0.
HWND FindBox(LPCSTR caption);
inline constexpr char kSetupCaption[] = "Dialog test";
// Clicks the middle of dialog item `id`.
void ClickItem(HWND dialog, int id);
// The text of dialog item `id`.
std::string ItemText(HWND dialog, int id);
// The current entry of a pick list.
std::string PickListCurrent(HWND list);
