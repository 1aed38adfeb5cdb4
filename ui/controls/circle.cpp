/*
 * Lets the user turn a dial by dragging its thumb and keeps an edit box in step with it. Mouse
 * positions become angles through PointToAngle, and each new angle is redrawn and sent to the
 * parent in the registered message. The dialog passes that on to OnCircleNotify, which fills the
 * edit box; OnCircleEditChange goes the other way. While dragging is set Paint draws only the
 * thumb, so the order in which handlers change the flags and call Redraw matters.
 */
#include "ui/controls/circle.h"

#include "ui/controls/circle_trig.h"
#include "ui/controls/control_mgr.h"
#include "ui/controls/gdi_holders.h"

#include <new>

MyCircleClass* circleClass = nullptr;

using namespace circle_trig;

UINT CircleNotifyMessage()
{
    // Without a registrar the same string is registered again, which yields the same number, so
    // parents still recognise the notification.
    return circleClass ? circleClass->circleMessage : RegisterWindowMessage(kCircleMessageName);
}

namespace {
// Shared by every dial of the module: the face and the arrow's pen, gone with the last dial.
int dialCount = 0;
Sprite* dialFace = nullptr;
HPEN arrowPen = 0;

// A sprite of the resource instance (frame size 0 by 0 when the bitmap is missing); null when
// it cannot be allocated.
Sprite* LoadDialSprite(HWND hwnd, LPCSTR name)
{
    auto* sprite = new (std::nothrow) Sprite;
    if (sprite)
        sprite->Load(ControlResourceInstance(circleClass, hwnd), name, nullptr, kKeyMagenta, 1,
                     LoadControlBitmap);
    return sprite;
}
}  // namespace

MyCircleClass::MyCircleClass() : circleMessage(RegisterWindowMessage(kCircleMessageName)) {}

BOOL MyCircleClass::RegisterWindowClass()
{
    return RegisterControlClass(ResourceCursor("hand"), GetStockObject(LTGRAY_BRUSH),
                                ControlFactoryFor<MyCircleCtl>);
}

BOOL MyCircleClass::SetCircle(HWND dialog, int id, int value)
{
    // The cast keeps the low 16 bits, and CIRCLE_SETANGLE reads them back as signed: -90 travels
    // as 0xFFA6 and arrives as -90. The dial stores the normalized angle, while the edit box shows
    // the value as passed.
    SendDlgItemMessage(dialog, id, CIRCLE_SETANGLE, 1, static_cast<WORD>(value));
    SetDlgItemInt(dialog, id + kCircleEditOffset, static_cast<UINT>(value), TRUE);
    return TRUE;
}

int MyCircleClass::GetCircle(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessage(dialog, id, CIRCLE_GETANGLE, 0, 0));
}

BOOL MyCircleClass::OnCircleNotify(HWND dialog, WPARAM wParam, int id, int value)
{
    SetDlgItemInt(dialog, id + kCircleEditOffset, static_cast<UINT>(value), TRUE);
    return TRUE;
}

BOOL MyCircleClass::OnCircleEditChange(HWND dialog, int editId)
{
    BOOL valid = FALSE;
    const auto typed = static_cast<std::int16_t>(GetDlgItemInt(dialog, editId, &valid, TRUE));
    // Text that is not a number leaves the dial as it was. The edit box is not rewritten here, so
    // the user's typing is undisturbed.
    if (valid)
        SendDlgItemMessage(dialog, editId - kCircleEditOffset, CIRCLE_SETANGLE, 1, static_cast<WORD>(typed));
    return valid ? TRUE : FALSE;
}

MyCircleCtl::MyCircleCtl()
{
    ++dialCount;
}

MyCircleCtl::~MyCircleCtl()
{
    // The face and pen are created on demand while painting, so both must be null again after the
    // last dial for a later one to recreate them.
    if (--dialCount == 0) {
        delete dialFace;
        dialFace = nullptr;
        DeleteObjectAndClear(reinterpret_cast<HGDIOBJ*>(&arrowPen));
    }
    if (thumb)
        thumb->Hide(0, FALSE);
}

BOOL MyCircleCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    RECT client;
    GetClientRect(hwnd, &client);
    centreX = static_cast<std::int16_t>((client.right - client.left) / 2);
    // The centre is measured down from the label's line at the top, not from the window's height:
    // a font height of 16 puts it at 46. It is set once here, so a later resize does not move it.
    centreY = static_cast<std::int16_t>(
        (controlMgr ? controlMgr->fontHeight : MyControlMgr::kPluginFontHeight) + 30);
    return TRUE;
}

int MyCircleCtl::PointToAngle(int x, int y)
{
    // Screen y grows downwards, so it is subtracted the other way round: with the centre at (40,
    // 46), the point (40, 36) gives the vector (0, 10), straight up.
    return VectorToPolar(x - centreX, centreY - y).angle;
}

void MyCircleCtl::DrawArrow(HDC dc)
{
    if (!arrowPen)
        arrowPen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    auto at = [this](int a, int radius) {
        const Vector v = PolarToXY(a, radius);
        return POINT {centreX + v.x, centreY - v.y};
    };
    const POINT tip = at(angle, 10);
    {
        Selection pen(dc, arrowPen);
        // The shaft runs from radius 5 to 10, and the head's two strokes go from the tip back to
        // radius 5, 45 to either side. PolarToXY must therefore accept angles up to 45 beyond the
        // stored one.
        const POINT tail = at(angle, 5), left = at(angle + 45, 5), right = at(angle - 45, 5);
        MoveTo(dc, tail.x, tail.y);
        LineTo(dc, tip.x, tip.y);
        LineTo(dc, left.x, left.y);
        MoveTo(dc, tip.x, tip.y);
        LineTo(dc, right.x, right.y);
    }
    Selection pen(dc, GetStockObject(BLACK_PEN));
    const POINT point = at(angle, 12);
    MoveTo(dc, tip.x, tip.y);
    LineTo(dc, point.x, point.y);
}

void MyCircleCtl::Paint(const PAINTSTRUCT* paint)
{
    HDC dc = paint->hdc;
    const Vector t = PolarToXY(angle, kThumbRadius);
    // A drag moves only the thumb; the face, the arrow and the label come with full paints.
    if (!dragging) {
        if (!dialFace && !(dialFace = LoadDialSprite(hwnd, "CircleBack")))
            return;
        if (dialFace->image)
            dialFace->Draw(dc, centreX - dialFace->FrameWidth() / 2, centreY - dialFace->FrameHeight() / 2,
                           0);
        // A cleared arrowShown skips the arrow for one full paint and is then set again.
        // LButtonDown uses this to wipe the arrow for the drag, and the paint after the release
        // brings it back.
        if (arrowShown)
            DrawArrow(dc);
        else
            arrowShown = 1;
        char label[kLabelLength + 1] = {};
        GetWindowText(hwnd, label, sizeof label);
        Selection font(dc, controlMgr ? controlMgr->GetControlFont() : 0);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 0, 0, label, lstrlen(label));
        SetBkMode(dc, oldMode);
    }
    if (!thumb)
        thumb.reset(LoadDialSprite(hwnd, "CircleThumb"));
    if (thumb && thumb->image)
        thumb->Move(dc, centreX + t.x - thumb->FrameWidth() / 2, centreY - t.y - thumb->FrameHeight() / 2, 0);
}

void MyCircleCtl::TakeAngleFrom(const POINT* point)
{
    const int a = PointToAngle(point->x, point->y);
    angle = static_cast<std::int16_t>(a);
    Redraw();
    const HWND self = hwnd;
    // The angle goes in the low word and the control id in the high word: 90 from control 300 is
    // 0x012C005A. The call comes last, so nothing of the dial is used once the parent has run.
    SendMessage(GetParent(self), CircleNotifyMessage(), kCircleNotifyCode,
                MAKELONG(static_cast<WORD>(a), static_cast<WORD>(GetDlgCtrlID(self))));
}

void MyCircleCtl::LButtonDown(WPARAM keys, POINT* point)
{
    if (!enabled || dragging || !HitTest(point))
        return;
    angle = static_cast<std::int16_t>(PointToAngle(point->x, point->y));
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    arrowShown = 0;
    Redraw();  // a full paint without the arrow
    // Set only after the redraw above, because Paint leaves out the face while dragging and the
    // old arrow would stay on the screen.
    dragging = 1;
    SetCapture(hwnd);
    const HWND self = hwnd;
    SendMessage(GetParent(self), CircleNotifyMessage(), kCircleNotifyCode,
                MAKELONG(static_cast<WORD>(angle), static_cast<WORD>(GetDlgCtrlID(self))));
}

void MyCircleCtl::MouseMove(WPARAM keys, POINT* point)
{
    // There is no hit test here: once begun, a drag follows the pointer outside the window too,
    // thanks to the capture.
    if (enabled && dragging)
        TakeAngleFrom(point);
}

void MyCircleCtl::LButtonUp(WPARAM keys, POINT* point)
{
    if (!enabled || !dragging)
        return;
    ReleaseCapture();
    // Must be cleared before the redraw, or Paint would draw the thumb alone. The parent is not
    // told again, since the press and each move have already reported the angle.
    dragging = 0;
    Redraw();  // the arrow again, at the new angle
}

BOOL MyCircleCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case CIRCLE_SETANGLE:
        // Only the angle is stored, with no notification, so OnCircleEditChange can call this
        // without an echo to the edit box. A wParam of 0 leaves the screen as it is until the next
        // paint.
        angle = static_cast<std::int16_t>(NormalizeAngle(static_cast<std::int16_t>(LOWORD(lParam))));
        if (wParam)
            Redraw();
        *result = 1;
        return TRUE;
    case CIRCLE_GETANGLE: *result = angle; return TRUE;
    default: return FALSE;
    }
}
