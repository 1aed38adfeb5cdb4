/*
 * Keeps a two-state box and draws its tick. Clicks and CHECKBOX_SETTICK both end in SetTick, which
 * stores the state, picks the frame and redraws; only a click animates and tells the parent. Paint
 * reads frame and animating, so SetTick must set them before each redraw. The label is kept in the
 * window text, where Create leaves it once the halo token is split off.
 */
#include "ui/controls/check_box.h"

#include "ui/controls/control_mgr.h"
#include "ui/controls/gdi_holders.h"

#include <cstring>

MyCheckBoxClass* checkBoxClass = nullptr;

namespace {
constexpr COLORREF kKeyWhite = RGB(255, 255, 255);

// Blocks for the given time by polling the tick count; no messages are processed meanwhile.
void Wait(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to
    // 0x0000004A the difference is 0x5A, which is 90, and the wait ends on time.
    while (GetTickCount() - start < milliseconds) {}
}
}  // namespace

BOOL MyCheckBoxClass::RegisterWindowClass()
{
    return RegisterControlClass(ArrowCursor(), GetStockObject(LTGRAY_BRUSH),
                                ControlFactoryFor<MyCheckBoxCtl>);
}

MyCheckBoxCtl::~MyCheckBoxCtl()
{
    sprite.Hide(0, FALSE);
}

BOOL MyCheckBoxCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    ticked = frame = animating = 0;
    char text[kTemplateLength + 1] = {};
    GetWindowText(hwnd, text, sizeof text);
    outlined = 0;
    // A text with no comma is left whole as a plain label. "1,Sound" sets outlined and cuts the
    // window text down to "Sound", which is what Paint reads back later.
    if (std::strchr(text, ',')) {
        char halo[kTokenSize], label[kTokenSize];
        LPCSTR rest = NextToken(text, ',', halo, sizeof halo);
        NextToken(rest, ',', label, sizeof label);
        outlined = halo[0] == '1' ? 1 : 0;
        SetWindowText(hwnd, label);
    }
    return TRUE;
}

void MyCheckBoxCtl::SetTick(int state, BOOL notify, BOOL animate)
{
    ticked = static_cast<std::int16_t>(state);
    if (!state) {
        frame = 0;
        Redraw();
    } else if (!animate) {
        frame = kFullTick;
        Redraw();
    } else {
        animating = 1;
        // Shows frames 1 to 5 with a wait after each but the last, so the tick takes at least 4
        // times 90 = 360 ms. The loop leaves frame at 6, one past the last frame, so it has to be
        // set back afterwards.
        for (frame = 1; frame <= kFullTick; ++frame) {
            Redraw();
            if (frame < kFullTick)
                Wait(kFrameMilliseconds);
        }
        frame = kFullTick;
        animating = 0;
    }
    if (notify)
        NotifyParent(0, 0);  // last: the dialog may destroy the box
}

void MyCheckBoxCtl::LButtonDown(WPARAM keys, POINT* point)
{
    if (enabled && HitTest(point))
        SetTick(!ticked, TRUE, TRUE);
}

BOOL MyCheckBoxCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case CHECKBOX_SETTICK:
        *result = ticked;
        // The old state is put in the result before this call overwrites it. With notify off, a
        // dialog can set its boxes without getting a WM_COMMAND back.
        SetTick(static_cast<int>(wParam), FALSE, FALSE);
        return TRUE;
    case CHECKBOX_GETTICK: *result = ticked; return TRUE;
    default: return FALSE;
    }
}

void MyCheckBoxCtl::Paint(const PAINTSTRUCT* paint)
{
    HDC dc = paint->hdc;
    RECT client;
    GetClientRect(hwnd, &client);
    const int m = client.bottom / 2;
    // While the tick is drawn only the sprite changes; label and box stay as painted before.
    HFONT font = controlMgr ? controlMgr->GetControlFont() : 0;
    if (font && !animating) {
        Selection sel(dc, font);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        RECT label = client;
        label.left = static_cast<std::int16_t>(label.left + kLabelLeft);
        // Holds 62 characters and the terminator, the token limit, so a longer plain label is cut
        // when drawn.
        char text[kTokenSize - 1] = {};
        GetWindowText(hwnd, text, sizeof text);
        if (outlined)
            DrawOutlinedText(dc, kLabelLeft, client.bottom / 2 - controlMgr->fontHeight / 2, text,
                             RGB(255, 255, 255), RGB(0, 0, 0));
        else
            DrawText(dc, text, -1, &label, DT_SINGLELINE | DT_VCENTER);
        SetBkMode(dc, oldMode);
    }
    if (!animating) {
        // Box and sprite are both placed from the middle line: in a client area 24 high, m is 12,
        // the box runs from 6 to 18 and the sprite starts at 1.
        RECT box {7, static_cast<std::int16_t>(m - 6), 19, static_cast<std::int16_t>(m + 6)};
        DrawBevel(dc, box, controlMgr ? controlMgr->GetWindowBrush() : 0);
    }
    // Loaded on the first paint. While there is no image, each later paint tries again and the box
    // is shown without a tick.
    if (!sprite.image)
        sprite.Load(ControlResourceInstance(checkBoxClass, hwnd), kBitmapName, nullptr, kKeyWhite, kFrames,
                    LoadControlBitmap);
    if (sprite.image)
        sprite.Move(dc, 4, m - 11, frame);
}
