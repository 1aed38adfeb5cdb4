// Helpers of the control tests: the control library started for the test program itself (its
// own resources serve the controls), dialogs from its resource script with a recording dialog
// procedure, screen goldens, and the check that every window, DC and GDI object is given back.
#pragma once

#include <windows.h>

#include "ui/controls/button.h"
#include "ui/controls/control.h"
#include "ui/controls/control_class.h"
#include "ui/controls/control_mgr.h"
#include "ui/controls/pick_list.h"
#include "ui/controls/preview.h"
#include "ui/controls/slider.h"
#include "ui/controls/text.h"
#include "zt/dialog_driver.h"
#include "zt/display.h"
#include "zt/test_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ctltest {

inline HINSTANCE Self()
{
    return GetModuleHandle(nullptr);
}

// The test's stand-in for the library start-up: a manager and the registrars of the control
// kinds under test, registered for the test program, which also serves their resources.
class TestControlLibrary {
public:
    TestControlLibrary()
    {
        controlMgr = new MyControlMgr;
        sliderClass = Add(new MySliderClass);
        buttonClass = Add(new MyButtonClass);
        previewClass = Add(new MyPreviewClass);
        pickListClass = Add(new MyPickListClass);
        textClass = Add(new MyTextClass);
        mTextClass = Add(new MyMTextClass);
    }
    ~TestControlLibrary()
    {
        for (auto it = registrars.rbegin(); it != registrars.rend(); ++it) {
            (*it)->Unregister(Self());
            delete *it;
        }
        sliderClass = nullptr;
        buttonClass = nullptr;
        previewClass = nullptr;
        pickListClass = nullptr;
        textClass = nullptr;
        mTextClass = nullptr;
        delete controlMgr;
        controlMgr = nullptr;
    }
    TestControlLibrary(const TestControlLibrary&) = delete;
    TestControlLibrary& operator=(const TestControlLibrary&) = delete;

private:
    template <class R> R* Add(R* registrar)
    {
        registrar->Register(Self(), 0);
        registrars.push_back(registrar);
        return registrar;
    }
    std::vector<MyControlClass*> registrars;
};

// What the dialog procedure saw.
struct Record {
    struct Command {
        WORD id;
        WORD code;
        WORD low;
    };
    std::vector<Command> commands;
    struct SliderNote {
        WPARAM wParam;
        int id;
        int value;
    };
    std::vector<SliderNote> sliderNotes;
    // Called for every WM_COMMAND after it is recorded (may destroy controls).
    std::function<void(HWND, WPARAM, LPARAM)> onCommand;
    // Pair sliders with their edit boxes as a Setup dialog does.
    bool pairSliders = false;
    // When set, the dialog's background is painted in this colour (as a textured one would be).
    COLORREF background = 0xFFFFFFFF;
};

inline Record* g_record = nullptr;

inline BOOL CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    Record* r = g_record;
    if (!r)
        return FALSE;
    if (m == WM_INITDIALOG)
        return TRUE;
    if (m == WM_ERASEBKGND && r->background != 0xFFFFFFFF) {
        RECT client;
        GetClientRect(h, &client);
        HBRUSH brush = CreateSolidBrush(r->background);
        FillRect(static_cast<HDC>(w), &client, brush);
        DeleteObject(brush);
        return TRUE;
    }
    if (m == SliderNotifyMessage()) {
        r->sliderNotes.push_back({w, HIWORD(l), static_cast<std::int16_t>(LOWORD(l))});
        if (r->pairSliders)
            sliderClass->OnSliderNotify(h, w, HIWORD(l), static_cast<std::int16_t>(LOWORD(l)));
        return TRUE;
    }
    if (m == WM_COMMAND) {
        r->commands.push_back({w, HIWORD(l), LOWORD(l)});
        if (r->pairSliders && HIWORD(l) == EN_CHANGE && w >= kSliderEditOffset)
            sliderClass->OnSliderEditChange(h, w);
        if (r->onCommand)
            r->onCommand(h, w, l);
        return TRUE;
    }
    return FALSE;
}

// The loop of a modeless dialog's owner: take, offer to the dialog, translate, dispatch.
inline int Pump(HWND dialog)
{
    int n = 0;
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        ++n;
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return n;
}

// A point of a window's client area on the screen.
inline POINT OnScreen(HWND hwnd, int x, int y)
{
    POINT p {x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

// Reads an RGB PNG as 0x00RRGGBB pixels.
bool ReadPng(const std::string& path, int& w, int& h, std::vector<std::uint32_t>& pixels);

// The screen under the window compared with golden `name` (tests/ui_controls/goldens/name.png);
// with ZT_UPDATE_GOLDEN set the golden is written first. Answers the differing pixels (or -1
// when the golden cannot be read or has another size).
int DifferenceFromGolden(HWND window, const std::string& name);

// Pixels of the screen in a rectangle (screen coordinates), row by row.
std::vector<std::uint32_t> ScreenArea(const RECT& r);

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    HWND Open(LPCSTR templateName);
    HWND Item(int id) const { return GetDlgItem(dialog, id); }

    Record record;
    HWND dialog = 0;
    std::unique_ptr<TestControlLibrary> library;

private:
    int objects_ = 0, dcs_ = 0, screenDcs_ = 0, globalBlocks_ = 0;
};

}  // namespace ctltest
