// MyCheckBoxCtl (window class "VornelleCheckBox"): a two-state box with a label. Ticking it plays
// the six-frame bitmap "CheckBox" (frame 0 empty, 1 to 5 a tick drawn stroke by stroke; white
// transparent) at 90 ms a frame, blocking the thread as the short control animations do;
// unticking jumps to frame 0. A click that changes the state sends the parent WM_COMMAND with
// the control's id and lParam 0 once the animation has finished; CHECKBOX_SETTICK changes the
// state without animation or notification and answers the state before it.
//
// Template: "halo,label" (a halo token starting with "1" draws the label with a white halo) or
// the label alone (plain).
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"
#include "ui/controls/sprite.h"

enum CheckBoxMessage : UINT {
    CHECKBOX_SETTICK = WM_USER,      // wParam the new state; answers the previous one
    CHECKBOX_GETTICK = WM_USER + 1,  // answers the state, sign-extended
};

class MyCheckBoxCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleCheckBox";
    static constexpr char kBitmapName[] = "CheckBox";
    static constexpr int kFrames = 6;
    static constexpr int kFullTick = 5;
    static constexpr DWORD kFrameMilliseconds = 90;
    static constexpr int kTemplateLength = 255;
    static constexpr int kTokenSize = 64;  // tokens of at most 62 characters
    static constexpr int kLabelLeft = 22;

    ~MyCheckBoxCtl() override;
    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    void LButtonDown(WPARAM keys, POINT* point) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The state, shown at once or (ticking with animate) as the tick being drawn; then, with
    // notify, the parent is told. The parent may destroy the box meanwhile: the caller must
    // not touch the object afterwards when notify is set.
    void SetTick(int state, BOOL notify, BOOL animate);

    Sprite sprite;
    std::int16_t ticked = 0;
    std::int16_t frame = 0;
    std::int16_t animating = 0;
    std::int16_t outlined = 0;
};

class MyCheckBoxClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyCheckBoxCtl::kClassName; }
};

extern MyCheckBoxClass* checkBoxClass;
