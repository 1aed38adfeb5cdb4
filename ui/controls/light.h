// MyLightCtl (window class "VornelleLight"): a shaded grey sphere lit from the direction (whole
// degrees around the picture, 0 right, 90 up) and elevation (0 at the rim, 90 straight on) it
// holds, with the highlight its sharpness and brightness give. Pressing or dragging on it takes
// the light from the point: the direction from the point around the sphere's centre (a point
// straight above or below the centre keeps it), the elevation from how far inside the rim it is
// (0 outside). Every press and move of a drag sends WM_COMMAND (id, MAKELONG(1, CN_CHANGE)).
//
// The picture is an 8-bit bottom-up DIB of D by D pixels whose colour table is the grey ramp, so
// a pixel is its own grey level: 102 around the sphere, 51 on its unlit side, up to 255 in a
// full highlight. D = min(width - 5, height - font height - 9) of the client area reduced by one
// pixel; a control too small for a picture (D <= 0) shows the bevelled square and the caption
// and takes no light from the mouse.
//
// MyLightClass's dialog functions keep picker N in step with its edit boxes N + 1 (direction)
// and N + 2 (elevation), and feed it the sharpness and brightness typed or slid into two more.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"

enum LightMessage : UINT {
    LIGHT_SETDIRECTION = WM_USER + 2,  // wParam redraw, LOWORD(lParam) degrees; answers 1
    LIGHT_GETDIRECTION = WM_USER + 3,
    LIGHT_SETANGLE = WM_USER + 4,  // wParam redraw, LOWORD(lParam) degrees (at most 90)
    LIGHT_GETANGLE = WM_USER + 5,
    LIGHT_SETSHARPNESS = WM_USER + 6,   // wParam redraw, LOWORD(lParam) 0 to 100
    LIGHT_SETBRIGHTNESS = WM_USER + 7,  // wParam redraw, LOWORD(lParam) 0 to 100
};

// The edit boxes of picker N.
constexpr int kLightDirectionEditOffset = 1;
constexpr int kLightAngleEditOffset = 2;

class MyLightCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleLight";
    static constexpr int kCaptionLength = 62;

    MyLightCtl() { enabled = 1; }
    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    void LButtonDown(WPARAM keys, POINT* point) override;
    void LButtonUp(WPARAM keys, POINT* point) override;
    void LButtonDblClk(WPARAM keys, POINT* point) override { LButtonDown(keys, point); }
    void MouseMove(WPARAM keys, POINT* point) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Shades the picture from the fields; nothing without a picture.
    void RenderSphere();
    // Direction and elevation from a point of the client area, then the picture again.
    void PointToAngles(const POINT* point);

    std::int16_t dragging = 0;
    std::int16_t direction = 135;
    std::int16_t angle = 45;
    std::int16_t sharpness = 10;
    std::int16_t brightness = 60;
    std::int16_t diameter = 0;
    std::int16_t centreX = 0, centreY = 0;
    std::unique_ptr<std::uint8_t[]> info;  // a BITMAPINFO: the header and the grey colour table
    std::unique_ptr<std::uint8_t[]> bits;
    std::int16_t rowPadding = 0;

private:
    int FontHeight() const;
    BITMAPINFO* Info() const { return reinterpret_cast<BITMAPINFO*>(info.get()); }
    // A drag's step: the light from the point, the picture shown, the parent told (last: the
    // dialog may destroy the picker meanwhile).
    void TakeLightFrom(const POINT* point);
};

class MyLightClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyLightCtl::kClassName; }

    // The set message to picker `id`, then its answer into edit box id + 1 (id + 2) when the
    // dialog has one. Answers the set message's result.
    static LRESULT SetLightDirection(HWND dialog, int id, int value, BOOL redraw);
    static LRESULT SetLightAngle(HWND dialog, int id, int value, BOOL redraw);
    // The dialog's WM_COMMAND hook: picker changes into its edit boxes, numbers typed into the
    // four edit boxes into the picker. Nonzero when the command concerned one of them; 0 for
    // anything else and for a call nested in one already running (the edit boxes' own change
    // notifications while it writes them).
    static BOOL HandleLightingCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int lightId,
                                      int sharpnessEditId, int brightnessEditId);
};

extern MyLightClass* lightClass;
