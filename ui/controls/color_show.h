// MyColorShowCtl (window class "VornelleColorShow"): one colour of a short list the dialog fills
// (COLORSHOW_CLEAR, COLORSHOW_ADDCOLOR per item of the neighbouring pick list), shown as a sunken
// square 35 pixels wide at the left of the control, centred vertically, whatever the template's
// size. The entry kColorNone stands for "no colour": a white square with a black cross. An empty
// list shows a white square.
//
// COLORSHOW_SELECT keeps the index inside the list: a number past the end selects the last
// colour, a negative one the first (with an empty list the index becomes -1, and the square is
// white). Only COLORSHOW_SELECT repaints; adding or clearing colours shows at the next paint.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"

enum ColorShowMessage : UINT {
    COLORSHOW_SELECT = WM_USER,        // LOWORD(lParam) the colour number, signed; answers 1
    COLORSHOW_GETINDEX = WM_USER + 1,  // answers the index, sign-extended
    COLORSHOW_ADDCOLOR = WM_USER + 2,  // lParam the colour; answers 0 when the list was full, else 1
    COLORSHOW_CLEAR = WM_USER + 3,     // empties the list; answers 1
};

// The list entry that stands for "none" (all 32 bits set).
constexpr COLORREF kColorNone = 0xFFFFFFFF;

class MyColorShowCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleColorShow";
    static constexpr int kCapacity = 16;

    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    std::int16_t index = 0;
    std::int16_t count = 0;
    COLORREF colours[kCapacity] = {};
};

class MyColorShowClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyColorShowCtl::kClassName; }
};

extern MyColorShowClass* colorShowClass;
