/*
 * Parses the window text into a bitmap name, a frame count and a look, loads the strip into a
 * Sprite and paints the current frame of it. Create decides the look once; messages afterwards
 * change only the frame number, and Paint reads it on the next redraw. A missing sprite is the
 * sign of a failed set-up, which Paint checks first.
 */
#include "ui/controls/film_strip.h"

#include "ui/controls/control_mgr.h"

#include <algorithm>
#include <cstdlib>
#include <new>

MyFilmStripClass* filmStripClass = nullptr;

BOOL MyFilmStripClass::RegisterWindowClass()
{
    return RegisterControlClass(ArrowCursor(), GetStockObject(LTGRAY_BRUSH),
                                ControlFactoryFor<MyFilmStripCtl>);
}

BOOL MyFilmStripCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    char text[kTemplateLength + 1] = {};
    GetWindowText(hwnd, text, sizeof text);
    char name[kTokenSize], count[kTokenSize], look[kTokenSize];
    LPCSTR rest = NextToken(text, ',', name, sizeof name);
    rest = NextToken(rest, ',', count, sizeof count);
    NextToken(rest, ',', look, sizeof look);

    const long n = std::strtol(count, nullptr, 10);
    if (n <= 0)
        return FALSE;
    // Capped before the cast, so a count of 40000 becomes 32767 and not a negative number.
    frames = static_cast<std::int16_t>(std::min<long>(n, 0x7FFF));
    framed = look[0] == '0' ? 0 : 1;
    sprite.reset(new (std::nothrow) Sprite);
    if (!sprite)
        return FALSE;
    sprite->Load(ControlResourceInstance(filmStripClass, hwnd), name, nullptr, RGB(255, 255, 255), frames,
                 LoadControlBitmap);
    if (!sprite->image) {
        sprite.reset();
        return FALSE;
    }
    if (framed)
        return TRUE;

    // Bare: one frame in size, centred on the template's place.
    RECT r;
    GetWindowRect(hwnd, &r);
    // GetWindowRect answers screen coordinates, but MoveWindow places a child in its parent's
    // client coordinates.
    POINT origin {r.left, r.top};
    ScreenToClient(GetParent(hwnd), &origin);
    // Half the spare room goes on each side: a place 100 wide with a frame of 40 moves the window
    // right by 30.
    const int fw = sprite->FrameWidth(), h = sprite->FrameHeight();
    MoveWindow(hwnd, origin.x + (r.right - r.left - fw) / 2, origin.y + (r.bottom - r.top - h) / 2, fw, h,
               FALSE);
    return TRUE;
}

BOOL MyFilmStripCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case FILMSTRIP_SETFRAME: {
        const int asked = static_cast<std::int16_t>(LOWORD(lParam));
        // With 8 frames, 12 becomes 7 and -3 becomes 0. The outer max also gives 0 when frames is
        // 0, where frames - 1 is -1.
        frame = static_cast<std::int16_t>(std::max(0, std::min(asked, frames - 1)));
        Redraw();
        *result = 1;
        return TRUE;
    }
    case FILMSTRIP_GETFRAME: *result = frame; return TRUE;
    default: return FALSE;
    }
}

void MyFilmStripCtl::Paint(const PAINTSTRUCT* paint)
{
    if (!sprite || !sprite->image)
        return;
    HDC dc = paint->hdc;
    RECT client;
    GetClientRect(hwnd, &client);
    if (!framed) {
        sprite->Draw(dc, client.left, client.top, frame);
        return;
    }
    // Centred vertically, at the left edge: a client height of 40 and a frame of 20 by 16 give a
    // box from (0, 10) to (23, 29), with the frame drawn at (2, 12).
    const int m = client.bottom / 2, fw = sprite->FrameWidth(), h = sprite->FrameHeight();
    RECT box {client.left, static_cast<std::int16_t>(m - h / 2 - 2),
              static_cast<std::int16_t>(client.left + fw + 3), static_cast<std::int16_t>(m + h / 2 + 1)};
    DrawBevel(dc, box, controlMgr ? controlMgr->GetWindowBrush() : 0);
    sprite->Move(dc, box.left + 2, box.top + 2, frame);
}
