#include "ui/controls/shadow_button.h"

MyShadowButtonClass* shadowButtonClass = nullptr;

BOOL MyShadowButtonClass::RegisterWindowClass()
{
    return RegisterControlClass(ArrowCursor(), static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)),
                                ControlFactoryFor<MyShadowButtonCtl>);
}

BOOL MyShadowButtonCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    shadowSprite.reset(new (std::nothrow) ShadowSprite);
    if (!shadowSprite)
        return FALSE;
    char name[kNameLength + 1] = {};
    if (GetWindowText(window, name, sizeof name) <= 0 || !name[0])
        return FALSE;
    shadowSprite->Load(ControlResourceInstance(shadowButtonClass, window), name, kKeyMagenta, kRaisedOffset,
                       LoadControlBitmap);

    // The picture's size plus the shadow; the template gives the top edge and the place across.
    const int w = shadowSprite->Width(), h = shadowSprite->Height();
    HWND parent = GetParent(window);
    RECT r;
    GetWindowRect(window, &r);
    POINT origin {r.left, r.top};
    ScreenToClient(parent, &origin);
    const int oldWidth = r.right - r.left;
    MoveWindow(window, origin.x + (oldWidth - w + kRaisedOffset) / 2, origin.y, w + kRaisedOffset,
               h + kRaisedOffset, TRUE);

    if (GetDialogTexture(parent)) {
        POINT grid;
        GetTextureOffset(window, &grid);
        shadowSprite->SetTexture(GetDialogTexture, parent, grid);
    }
    return TRUE;
}

void MyShadowButtonCtl::Paint(const PAINTSTRUCT* paint)
{
    if (!shadowSprite)
        return;
    if (!animating)
        offset = PressedLook() ? kPressedOffset : kRaisedOffset;
    // The shadow stays at (8, 8); the picture moves between (0, 0) raised and (6, 6) pressed.
    shadowSprite->Move(paint->hdc, kRaisedOffset - offset, kRaisedOffset - offset, offset);
}

void MyShadowButtonCtl::SetState(std::int16_t bits, BOOL on)
{
    const bool before = PressedLook();
    if (on)
        state = static_cast<std::int16_t>(state | bits);
    else
        state = static_cast<std::int16_t>(state & ~bits);
    const bool after = PressedLook();
    if (before && !after)
        Animate({2, 5, 8});
    else if (!before && after)
        Animate({8, 6, 4, 2});
    else
        Redraw();
}

void MyShadowButtonCtl::Animate(std::initializer_list<std::int16_t> offsets)
{
    animating = 1;
    for (std::int16_t o : offsets) {
        offset = o;
        Redraw();
        // Waits on the tick count without processing messages, as the period's animations did;
        // the difference keeps the wait right across the counter's wrap.
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kFrameMilliseconds) {}
    }
    animating = 0;
}
