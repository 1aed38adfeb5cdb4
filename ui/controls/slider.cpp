/*
 * Turns mouse positions and messages into a clamped value and paints it as a thumb on a groove.
 * Mouse input goes through TakeValueFrom, which converts the point, redraws and notifies the
 * parent; messages go through OnMessage, which changes the state silently. Both record the former
 * value in previous, from which Paint finds the old thumb to erase. ValueToPixel and PixelToValue
 * are virtual, so a derived slider can change the scale and keep the rest. The registrar's dialog
 * helpers work purely by sending these messages to a control id.
 */
#include "ui/controls/slider.h"

#include "ui/controls/control_mgr.h"
#include "ui/controls/gdi_holders.h"

#include <algorithm>

MySliderClass* sliderClass = nullptr;

UINT SliderNotifyMessage()
{
    // Registering the same name again yields the same identifier, so the answer does not depend on
    // whether the registrar exists.
    return sliderClass ? sliderClass->sliderMessage : RegisterWindowMessage(kSliderMessageName);
}

namespace {
// Shared by every slider of the module: the thumb icons, destroyed with the last slider.
int sliderCount = 0;
// Loaded by Paint when first needed, not when a slider is created.
HICON thumbIcon = 0;
HICON thumbDisabledIcon = 0;

std::int16_t Arg16(LPARAM lParam)
{
    // Restores the sign that the senders' WORD cast removes: -5 travels as 65531 and comes back as
    // -5.
    return static_cast<std::int16_t>(LOWORD(lParam));
}
}  // namespace

MySliderClass::MySliderClass() : sliderMessage(RegisterWindowMessage(kSliderMessageName)) {}

BOOL MySliderClass::RegisterSliderClass(ControlFactory factory)
{
    // The factory is a parameter so that a derived registrar can keep this cursor and brush but
    // create its own control.
    return RegisterControlClass(ResourceCursor("hand"), GetStockObject(LTGRAY_BRUSH), factory);
}

BOOL MySliderClass::RegisterWindowClass()
{
    return RegisterSliderClass(ControlFactoryFor<MySliderCtl>);
}

BOOL MySliderClass::SetSlider(HWND dialog, int id, int v, int minimum, int maximum)
{
    // The range goes first because the value is clamped on arrival and not again when the range
    // changes. Moving from 0..100 to 200..300 with value 250, sending the value first would leave
    // it at 100. Only the last message asks for a redraw.
    SendDlgItemMessage(dialog, id, kSliderSetMinimum, 0, static_cast<WORD>(minimum));
    SendDlgItemMessage(dialog, id, kSliderSetMaximum, 0, static_cast<WORD>(maximum));
    SendDlgItemMessage(dialog, id, kSliderSetValue, 1, static_cast<WORD>(v));
    SetDlgItemInt(dialog, id + kSliderEditOffset, static_cast<UINT>(v), TRUE);
    return TRUE;
}

int MySliderClass::GetSlider(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessage(dialog, id, kSliderGetValue, 0, 0));
}

BOOL MySliderClass::EnableSlider(HWND dialog, int id, BOOL enable)
{
    // Either control may be missing; the other is still switched.
    for (int each : {id, id + kSliderEditOffset})
        if (HWND control = GetDlgItem(dialog, each))
            EnableWindow(control, enable);
    return TRUE;
}

LRESULT MySliderClass::AddSliderBreakpoint(HWND dialog, int id, int percent, int v)
{
    // The point may live on the stack, since the send returns only after the slider has handled
    // it.
    SliderScalePoint point {static_cast<std::int16_t>(percent), static_cast<std::int16_t>(v)};
    return SendDlgItemMessage(dialog, id, kSliderAddScalePoint, 0, reinterpret_cast<LPARAM>(&point));
}

BOOL MySliderClass::OnSliderNotify(HWND dialog, WPARAM wParam, int id, int v)
{
    SetDlgItemInt(dialog, id + kSliderEditOffset, static_cast<UINT>(v), TRUE);
    return TRUE;
}

BOOL MySliderClass::OnSliderEditChange(HWND dialog, int editId)
{
    BOOL valid = FALSE;
    auto typed = static_cast<std::int16_t>(GetDlgItemInt(dialog, editId, &valid, TRUE));
    // Text that is no number, such as an empty box during typing, leaves the slider as it was.
    if (valid)
        SendDlgItemMessage(dialog, editId - kSliderEditOffset, kSliderSetValue, 1, static_cast<WORD>(typed));
    return valid ? TRUE : FALSE;
}

MySliderCtl::MySliderCtl()
{
    ++sliderCount;
}

MySliderCtl::~MySliderCtl()
{
    // A slider created after the last one has gone loads the icons again in its first Paint.
    if (--sliderCount == 0) {
        DestroyIconAndClear(&thumbIcon);
        DestroyIconAndClear(&thumbDisabledIcon);
    }
}

BOOL MySliderCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    return TRUE;
}

int MySliderCtl::TrackLength() const
{
    RECT client;
    GetClientRect(hwnd, &client);
    // A client width of 218 gives a track of 200.
    return std::max(0, client.right - 2 * kTrackInset);
}

int MySliderCtl::Mid() const
{
    RECT client;
    GetClientRect(hwnd, &client);
    return client.bottom / 2;
}

int MySliderCtl::ValueToPixel(int v)
{
    const int range = maximum - minimum, length = TrackLength();
    // The zero range has to be caught here, as MulDiv answers -1 for a zero divisor.
    if (range == 0 || length == 0)
        return kTrackInset;
    // MulDiv rounds to the nearest pixel: value 50 of 0..100 on a track of 200 gives 100 + 9 =
    // 109.
    return MulDiv(v - minimum, length, range) + kTrackInset;
}

int MySliderCtl::PixelToValue(POINT* point)
{
    const int length = TrackLength();
    // The x written back counts from the track's start, not from the client edge: 109 becomes 100,
    // and on a track of 200 with range 0..100 the value is 50. Converting the same point twice
    // would subtract the inset twice.
    const int x = std::clamp(point->x - kTrackInset, 0, length);
    point->x = x;
    if (length == 0)
        return minimum;
    return MulDiv(x, maximum - minimum, length) + minimum;
}

BOOL MySliderCtl::HitTest(const POINT* point)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const int mid = client.bottom / 2;
    // Wider than the track itself: a press at x = 5 still hits and is clamped to the minimum.
    // PtInRect leaves out the right and bottom edges.
    RECT band {static_cast<std::int16_t>(client.left + 3), static_cast<std::int16_t>(mid - 8),
               static_cast<std::int16_t>(client.right - 3), static_cast<std::int16_t>(mid + 8)};
    return PtInRect(&band, *point);
}

void MySliderCtl::SetClampedValue(int v)
{
    previous = value;
    // With the limits crossed for a moment, as between two range messages, the maximum wins.
    value = static_cast<std::int16_t>(std::min<int>(std::max<int>(v, minimum), maximum));
}

void MySliderCtl::TakeValueFrom(POINT* point)
{
    const int v = PixelToValue(point);
    previous = value;
    value = static_cast<std::int16_t>(v);
    Redraw();
    // True only for the press that starts a drag. The capture keeps the moves coming when the
    // mouse leaves the window, and PixelToValue clamps them.
    if (dragging == 0) {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        dragging = 1;
        SetCapture(hwnd);
    }
    // Nothing after the send may touch a member, because the slider may no longer exist.
    const HWND self = hwnd;
    SendMessage(GetParent(self), SliderNotifyMessage(), kSliderNotifyCode,
                MAKELONG(static_cast<WORD>(v), static_cast<WORD>(GetDlgCtrlID(self))));
}

void MySliderCtl::LButtonDown(WPARAM keys, POINT* point)
{
    if (enabled && !dragging && HitTest(point))
        TakeValueFrom(point);
}

void MySliderCtl::MouseMove(WPARAM keys, POINT* point)
{
    // No hit test here: a drag goes on when the mouse strays above or below the band.
    if (enabled && dragging)
        TakeValueFrom(point);
}

void MySliderCtl::LButtonUp(WPARAM keys, POINT* point)
{
    if (!enabled || !dragging)
        return;
    ReleaseCapture();
    dragging = 0;
}

BOOL MySliderCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Cases that break share the redraw and the answer 1 below; the two that return set their own
    // result. FALSE marks the message as not handled.
    switch (message) {
    case kSliderSetMinimum: minimum = Arg16(lParam); break;
    case kSliderSetMaximum: maximum = Arg16(lParam); break;
    case kSliderSetValue: SetClampedValue(Arg16(lParam)); break;
    case kSliderGetValue: *result = value; return TRUE;
    case kSliderAddScalePoint: *result = 0; return TRUE;
    default: return FALSE;
    }
    if (wParam)
        Redraw();
    *result = 1;
    return TRUE;
}

void MySliderCtl::Paint(const PAINTSTRUCT* paint)
{
    HDC dc = paint->hdc;
    RECT client;
    GetClientRect(hwnd, &client);
    const int w = client.right, mid = client.bottom / 2;

    // Erased before anything else is drawn, because the rectangle also cuts into the groove and
    // perhaps the labels, which are then painted over it.
    if (previous != value) {
        const int x = ValueToPixel(previous);
        RECT old = enabled ? RECT {static_cast<std::int16_t>(x - 20), static_cast<std::int16_t>(mid - 20),
                                   static_cast<std::int16_t>(x + 20), static_cast<std::int16_t>(mid + 20)}
                           : RECT {static_cast<std::int16_t>(x - 4), static_cast<std::int16_t>(mid - 8),
                                   static_cast<std::int16_t>(x + 6), static_cast<std::int16_t>(mid + 10)};
        FillRect(dc, &old, GetStockObject(LTGRAY_BRUSH));
    }

    // The groove: a two-pixel sunken line.
    const int wr = w - 14;
    auto polyline = [dc](HGDIOBJ pen, int x0, int y0, int x1, int y1, int x2, int y2) {
        if (!pen)
            return;
        Selection sel(dc, pen);
        MoveTo(dc, x0, y0);
        LineTo(dc, x1, y1);
        // A third point equal to the second means a single segment, as in the last call below.
        if (x2 != x1 || y2 != y1)
            LineTo(dc, x2, y2);
    };
    polyline(GetStockObject(BLACK_PEN), 8, mid, 8, mid - 1, wr + 8, mid - 1);
    polyline(GetStockObject(WHITE_PEN), 8, mid + 2, wr + 9, mid + 2, wr + 9, mid - 2);
    if (controlMgr) {
        polyline(controlMgr->GetDarkPen(), 7, mid + 1, 7, mid - 2, wr + 9, mid - 2);
        polyline(controlMgr->GetWindowPen(), 9, mid, wr + 8, mid, wr + 8, mid);
    }

    // The labels: "left,right" over the track's two ends.
    char text[80] = {};
    GetWindowText(hwnd, text, sizeof text);
    if (text[0] && controlMgr) {
        // Selected before measuring, so that TextExtent and TextOut use the same font.
        Selection font(dc, controlMgr->GetControlFont());
        int oldMode = SetBkMode(dc, TRANSPARENT);
        char field[80];
        LPCSTR rest = NextToken(text, ',', field, sizeof field);
        const int y = mid - 6 - controlMgr->fontHeight;
        TextOut(dc, 7, y, field, lstrlen(field));
        if (*rest) {
            NextToken(rest, ',', field, sizeof field);
            // The width is needed to end the right label at wr + 9, the groove's right edge.
            const int width = LOWORD(TextExtent(dc, field, lstrlen(field)));
            TextOut(dc, wr + 9 - width, y, field, lstrlen(field));
        }
        SetBkMode(dc, oldMode);
    }

    // The thumb, from icons the module may not have (then the load is tried again next time).
    const HINSTANCE resources = ControlResourceInstance(sliderClass, hwnd);
    if (!thumbIcon)
        thumbIcon = LoadIcon(resources, "Thumb");
    if (!thumbDisabledIcon)
        thumbDisabledIcon = LoadIcon(resources, "ThumbDisabled");
    // A disabled slider without its own icon shows the normal thumb.
    HICON icon = !enabled && thumbDisabledIcon ? thumbDisabledIcon : thumbIcon;
    if (icon)
        DrawIcon(dc, ValueToPixel(value) - 3, mid - 8, icon);
}
