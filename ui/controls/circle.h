// MyCircleCtl (window class "VornelleCircle"): the direction dial. A round face ("CircleBack")
// with a small arrow at its centre and a thumb ("CircleThumb") on a circle of radius 22, both
// pointing at the angle (whole degrees 0 to 359, 0 right, counter-clockwise). A press anywhere
// in the control points the dial at the mouse and starts a drag, during which only the thumb
// moves (the arrow is hidden until the release); every press and move sends the registered
// message "VN20Circle" to the parent (wParam kCircleNotifyCode, lParam MAKELONG(angle, id)).
// Angles set by CIRCLE_SETANGLE are normalised to 0 to 359 and notify nobody. The window text
// is only a label, drawn at the top left.
//
// MyCircleClass's dialog operations pair dial N with edit box N + 100, as the sliders do.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"
#include "ui/controls/sprite.h"

enum CircleMessage : UINT {
    CIRCLE_SETANGLE = WM_USER + 2,  // wParam redraw, LOWORD(lParam) the angle; answers 1
    CIRCLE_GETANGLE = WM_USER + 3,  // answers the angle, sign-extended
};

constexpr WPARAM kCircleNotifyCode = 5;
constexpr char kCircleMessageName[] = "VN20Circle";
constexpr int kCircleEditOffset = 100;

class MyCircleCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleCircle";
    static constexpr int kThumbRadius = 22;
    static constexpr int kLabelLength = 63;

    MyCircleCtl();
    ~MyCircleCtl() override;
    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    void LButtonDown(WPARAM keys, POINT* point) override;
    void LButtonUp(WPARAM keys, POINT* point) override;
    void LButtonDblClk(WPARAM keys, POINT* point) override { LButtonDown(keys, point); }
    void MouseMove(WPARAM keys, POINT* point) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The angle from the centre to a point of the client area (0 at the centre itself).
    virtual int PointToAngle(int x, int y);

    std::unique_ptr<Sprite> thumb;
    std::int16_t angle = 45;
    std::int16_t dragging = 0;
    std::int16_t centreX = 0, centreY = 0;
    std::int16_t arrowShown = 1;

private:
    void DrawArrow(HDC dc);
    // The angle from the mouse, a redraw and the notification (last: the dialog may destroy
    // the dial while it handles it).
    void TakeAngleFrom(const POINT* point);
};

class MyCircleClass : public MyControlClass {
public:
    MyCircleClass();
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyCircleCtl::kClassName; }

    BOOL SetCircle(HWND dialog, int id, int value);
    int GetCircle(HWND dialog, int id);
    BOOL OnCircleNotify(HWND dialog, WPARAM wParam, int id, int value);
    // The number typed into edit box editId, sent to dial editId - 100; 1 when it is a number.
    BOOL OnCircleEditChange(HWND dialog, int editId);

    UINT circleMessage;
};

extern MyCircleClass* circleClass;

// The identifier of "VN20Circle".
UINT CircleNotifyMessage();
