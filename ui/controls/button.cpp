/*
 * Turns mouse input on a bitmap button into a WM_COMMAND for the parent. All handlers share the
 * bits in state: a press sets kPressed and takes the capture, moves keep kOutside up to date, and
 * the release either cancels or goes on to Click. Paint picks the frame from those bits alone, so
 * a change to them has to be followed by a redraw, which SetState does itself. Create must succeed
 * first, since it loads the sprite and fits the window to it.
 */
#include "ui/controls/button.h"

#include <new>

MyButtonClass* buttonClass = nullptr;

BOOL MyButtonClass::RegisterWindowClass()
{
    return RegisterControlClass(ArrowCursor(), GetStockObject(LTGRAY_BRUSH), ControlFactoryFor<MyButtonCtl>);
}

BOOL MyButtonCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    sprite.reset(new (std::nothrow) Sprite);
    if (!sprite)
        return FALSE;
    char name[kNameLength + 1] = {};
    if (GetWindowText(hwnd, name, sizeof name) <= 0)
        return FALSE;
    sprite->Load(ControlResourceInstance(buttonClass, hwnd), name, nullptr, kKeyMagenta, 2,
                 LoadControlBitmap);

    // One frame in size, centred horizontally on the template's place.
    RECT r;
    GetWindowRect(hwnd, &r);
    // GetWindowRect answers screen coordinates, but MoveWindow places a child in its parent's
    // client coordinates, hence the conversion. With a template 100 wide and a frame 60 wide, the
    // left edge moves right by 20; the top stays.
    POINT origin {r.left, r.top};
    ScreenToClient(GetParent(hwnd), &origin);
    const int width = r.right - r.left;
    MoveWindow(hwnd, origin.x + (width - sprite->FrameWidth()) / 2, origin.y, sprite->FrameWidth(),
               sprite->FrameHeight(), FALSE);
    return TRUE;
}

void MyButtonCtl::Paint(const PAINTSTRUCT* paint)
{
    if (!sprite)
        return;
    // kOutside overrides the other two bits: state 4 (pressed) shows frame 1, 12 (pressed, pointer
    // outside) shows frame 0, and 1 (latched) shows frame 1.
    const bool down = (state & (kLatched | kPressed)) && !(state & kOutside);
    sprite->Move(paint->hdc, 0, 0, down ? 1 : 0);
}

bool MyButtonCtl::InClient(const POINT* point) const
{
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, *point);
}

void MyButtonCtl::LButtonDown(WPARAM keys, POINT* point)
{
    if (!enabled || !InClient(point) || HasState(kLatched))
        return;
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    SetState(kPressed, TRUE);
    // The capture keeps moves and the release coming here when the pointer leaves the window;
    // without it kOutside could not follow the drag and kPressed could stay set.
    SetCapture(hwnd);
}

void MyButtonCtl::MouseMove(WPARAM keys, POINT* point)
{
    if (enabled && HasState(kPressed))
        SetState(kOutside, !InClient(point));
}

void MyButtonCtl::LButtonUp(WPARAM keys, POINT* point)
{
    if (!enabled || !HasState(kPressed))
        return;
    // The capture is given up before Click, because the parent may do anything during the
    // notification, even destroy this window.
    ReleaseCapture();
    if (HasState(kOutside)) {
        SetState(kPressed, FALSE);
        SetState(kOutside, FALSE);
        return;
    }
    Click();  // last: the dialog may destroy the button
}

void MyButtonCtl::SetState(std::int16_t bits, BOOL on)
{
    if (on)
        state = static_cast<std::int16_t>(state | bits);
    else
        state = static_cast<std::int16_t>(state & ~bits);
    Redraw();
}

void MyButtonCtl::Click()
{
    // Clears all three bits with a single redraw, where SetState would redraw for each call. A
    // latch set during the press is dropped as well.
    state = static_cast<std::int16_t>(state & ~(kLatched | kPressed | kOutside));
    Redraw();
    // Everything the notification needs is taken first; after SendMessage the object may be gone.
    const HWND self = hwnd;
    const HWND parent = GetParent(self);
    const WPARAM id = static_cast<WPARAM>(GetDlgCtrlID(self));
    SendMessage(parent, WM_COMMAND, id, MAKELONG(self, BN_CLICKED));
}

BOOL MyButtonCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_GETDLGCODE: *result = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON; return TRUE;
    case kButtonIsLatched: *result = HasState(kLatched) ? 1 : 0; return TRUE;
    case kButtonSetLatch: SetState(kLatched, wParam); return FALSE;
    default: return FALSE;
    }
}
