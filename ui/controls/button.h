// MyButtonCtl (window class "VornelleMyButt"): a push button drawn from a two-frame bitmap,
// frame 0 up and frame 1 pressed, whose window text names the bitmap (magenta transparent). It
// behaves like a system push button (press, drag out and back in, release to click) and sends
// WM_COMMAND (id, MAKELONG(hwnd, BN_CLICKED)) to its parent; a dialog can latch it pressed.
//
// Messages: WM_GETDLGCODE answers DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, so the dialog manager
// presses it from the keyboard; kButtonIsLatched answers 1 while latched; kButtonSetLatch
// (wParam the flag) latches or releases it and then takes default processing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"
#include "ui/controls/sprite.h"

enum ButtonMessage : UINT {
    kButtonIsLatched = WM_USER + 2,
    kButtonSetLatch = WM_USER + 3,
};

class MyButtonCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleMyButt";
    static constexpr int kNameLength = 31;

    // Bits of `state`.
    static constexpr std::int16_t kLatched = 1;
    static constexpr std::int16_t kPressed = 4;
    static constexpr std::int16_t kOutside = 8;

    ~MyButtonCtl() override = default;
    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    void LButtonDown(WPARAM keys, POINT* point) override;
    void LButtonUp(WPARAM keys, POINT* point) override;
    void LButtonDblClk(WPARAM keys, POINT* point) override { LButtonDown(keys, point); }
    void MouseMove(WPARAM keys, POINT* point) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual void SetState(std::int16_t bits, BOOL on);

    bool HasState(std::int16_t bits) const { return (state & bits) == bits; }
    // Back up, then BN_CLICKED to the parent. The parent may destroy the button meanwhile: the
    // caller must not touch the object afterwards.
    void Click();

    std::unique_ptr<Sprite> sprite;
    std::int16_t state = 0;

private:
    bool InClient(const POINT* point) const;
};

class MyButtonClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyButtonCtl::kClassName; }
};

// The module's button registrar while the control library is acquired, else null.
extern MyButtonClass* buttonClass;
