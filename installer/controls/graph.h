// MyGraphCtl (window class "VornelleGraph"): the installer's progress bar. A sunken panel with a
// dark grey bar from the left that ends at the position's share of the range, and the share as a
// percentage centred over it, drawn inverted wherever it crosses the bar.
//
// Messages (each answered 1): kGraphSetRange (lParam MAKELONG(minimum, maximum); wParam nonzero
// redraws), kGraphSetPos (the low word of lParam, clamped to the range; wParam nonzero redraws),
// kGraphGetPos (the position, sign-extended). A new bar stands at 50 in 0..100.
//
// A range whose maximum is not above its minimum has no share to show: the bar is drawn full,
// at 100%, and the position is the maximum.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"

enum GraphMessage : UINT {
    kGraphSetRange = WM_USER,
    kGraphSetPos = WM_USER + 1,
    kGraphGetPos = WM_USER + 2,
};

class MyGraphCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleGraph";

    ~MyGraphCtl() override = default;
    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The percentage the figure shows (0..100 for a position inside the range).
    int Percent() const;

    std::int16_t value = 50;
    std::int16_t maximum = 100;
    std::int16_t minimum = 0;
};

// The client x coordinate where the bar of `graph` ends: 2 at the minimum, width - 2 at the
// maximum (and for a range with nothing in it).
int GraphBarRight(const MyGraphCtl& graph);

class MyGraphClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyGraphCtl::kClassName; }
};

// The installer's progress-bar registrar while its control classes exist, else null.
extern MyGraphClass* graphClass;
