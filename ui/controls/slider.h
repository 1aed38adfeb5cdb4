// MySliderCtl (window class "VornelleSlider"): a horizontal slider over [minimum, maximum] whose
// track runs from x = 9 to x = width - 9. A press on the track moves the thumb there and starts a
// drag; every press and every move of the drag sends the registered message "VN20SLIDER" to the
// parent (wParam kSliderNotifyCode, lParam MAKELONG(value, slider id)); values set by messages
// notify nobody. The sprite-thumb slider derives from it and keeps its value model and mouse.
//
// The dialog operations of MySliderClass pair slider N with edit box N + 100: SetSlider sets
// both, OnSliderNotify follows a drag into the edit box, OnSliderEditChange a typed number into
// the slider (which clamps it, and does not notify, so the exchange ends there).
//
// A range of one value, or a track of no length (width 18 or less), maps every value to the
// track's start and every point to the minimum.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"

enum SliderMessage : UINT {
    kSliderSetMinimum = WM_USER,         // wParam redraw flag, LOWORD(lParam) the minimum; answers 1
    kSliderSetMaximum = WM_USER + 1,     // wParam redraw flag, LOWORD(lParam) the maximum; answers 1
    kSliderSetValue = WM_USER + 2,       // wParam redraw flag, LOWORD(lParam) the value (clamped); answers 1
    kSliderGetValue = WM_USER + 3,       // answers the value, sign-extended
    kSliderAddScalePoint = WM_USER + 4,  // lParam a SliderScalePoint*; the base ignores it, answers 0
};

// wParam of every "VN20SLIDER" notification.
constexpr WPARAM kSliderNotifyCode = 5;
constexpr char kSliderMessageName[] = "VN20SLIDER";
// The edit box paired with slider N.
constexpr int kSliderEditOffset = 100;

struct SliderScalePoint {
    std::int16_t percent;
    std::int16_t value;
};

class MySliderCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleSlider";
    static constexpr int kTrackInset = 9;

    MySliderCtl();
    ~MySliderCtl() override;
    BOOL HitTest(const POINT* point) override;
    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    void LButtonDown(WPARAM keys, POINT* point) override;
    void LButtonUp(WPARAM keys, POINT* point) override;
    void LButtonDblClk(WPARAM keys, POINT* point) override { LButtonDown(keys, point); }
    void MouseMove(WPARAM keys, POINT* point) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The x of the thumb's centre for a value.
    virtual int ValueToPixel(int v);
    // The value at a point; clamps the point's x into the track and writes it back.
    virtual int PixelToValue(POINT* point);

    std::int16_t minimum = 0;
    std::int16_t maximum = 100;
    std::int16_t previous = -1;
    std::int16_t value = 50;
    std::int16_t dragging = 0;

protected:
    int TrackLength() const;  // width - 18, never below 0
    int Mid() const;
    // The value from the mouse, a redraw and the notification; the notification goes last, as
    // the dialog may destroy the slider while handling it.
    void TakeValueFrom(POINT* point);
    void SetClampedValue(int v);
};

class MySliderClass : public MyControlClass {
public:
    MySliderClass();
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MySliderCtl::kClassName; }

    // Dialog operations for slider `id` and its edit box id + 100.
    BOOL SetSlider(HWND dialog, int id, int value, int minimum, int maximum);
    int GetSlider(HWND dialog, int id);
    BOOL EnableSlider(HWND dialog, int id, BOOL enable);
    LRESULT AddSliderBreakpoint(HWND dialog, int id, int percent, int value);
    BOOL OnSliderNotify(HWND dialog, WPARAM wParam, int id, int value);
    // The number typed into edit box editId, sent to slider editId - 100; 1 when it is a number.
    BOOL OnSliderEditChange(HWND dialog, int editId);

    UINT sliderMessage;

protected:
    BOOL RegisterSliderClass(ControlFactory factory);
};

extern MySliderClass* sliderClass;

// The identifier of "VN20SLIDER" (the same for every module).
UINT SliderNotifyMessage();
