// A person at the headless screen, for runs that pump their own messages: the steps of a script
// run from a timer of the task, so they go on inside the settings dialog's pump and inside every
// modal box it opens. Each step is tried every few milliseconds until it answers true; a script
// that has not ended after its time limit presses Escape on whatever box is open and Cancel in
// the settings dialog, runs its `onTimeout` (a program's own way out, such as closing its main
// window), and says so.
//
// The settings dialog is found by its caption, which a test names once with SetSetupCaption
// (each filter's dialog has its own).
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

// The caption of the settings dialog the scripts act in.
void SetSetupCaption(const std::string& caption);
const std::string& SetupCaption();
// The visible settings dialog, or 0.
HWND SetupBox();

// The visible top-level window with this caption, or 0.
HWND FindBox(LPCSTR caption);
// Clicks the middle of dialog item `id`.
void ClickItem(HWND dialog, int id);
// The text of dialog item `id`.
std::string ItemText(HWND dialog, int id);
// The current entry of a pick list.
std::string PickListCurrent(HWND list);

// Steps shared by the scripts.
// Clicks item `id` of the active window once it has one.
DialogScript::Step Click(int id);
// The box with this caption is up and active.
DialogScript::Step WaitFor(LPCSTR caption);
DialogScript::Step WaitGone(LPCSTR caption);
DialogScript::Step Type(const char* text);
// Empties the focused edit box and types `text`.
DialogScript::Step ClearAndType(const char* text);
// Chooses the named entry of the settings dialog's preset list through its pop-up menu.
DialogScript::Step ChoosePreset(const char* name);
// Clicks the left end of a slider's track: its minimum.
DialogScript::Step SliderToMinimum(int id);
// Writes the screen, once idle, as a PNG at `path`.
DialogScript::Step SnapshotTo(std::string path);
// Records a failed expectation without stopping the script.
DialogScript::Step Expect(std::function<bool()> check, const char* what);
