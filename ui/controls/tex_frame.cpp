/*
 * Takes its variant from the window text once, at creation, and at each paint tiles the parent
 * dialog's texture inside a bevel.
 */
#include "ui/controls/tex_frame.h"

#include "ui/controls/dialog_texture.h"

#include <algorithm>
#include <cstdlib>

MyTFrameClass* tFrameClass = nullptr;

BOOL MyTFrameClass::RegisterWindowClass()
{
    return RegisterControlClass(ArrowCursor(), GetStockObject(LTGRAY_BRUSH), ControlFactoryFor<MyTFrameCtl>);
}

BOOL MyTFrameCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    char text[kTextLength + 1] = {};
    GetWindowText(hwnd, text, sizeof text);
    // Held to the three variants before it is narrowed, so no text can wrap into one.
    const long number = std::strtol(text, nullptr, 10);
    // 65537 becomes 2 here, while narrowing it first would have made it 1.
    variant = static_cast<std::int16_t>(std::clamp<long>(number, 0, 2));
    return TRUE;
}

void MyTFrameCtl::Paint(const PAINTSTRUCT* paint)
{
    HDC dc = paint->hdc;
    RECT client;
    GetClientRect(hwnd, &client);
    if (variant != static_cast<int>(TextureVariant::normal)) {
        // Asked for at each paint and not kept, so no pointer can outlive the texture.
        if (const DIBTex* texture = GetDialogTexture(GetParent(hwnd))) {
            RECT inside = client;
            // Leaves two pixels on each side for the bevel, which is drawn last.
            InflateRect(&inside, -2, -2);
            POINT offset;
            GetTextureOffset(hwnd, &offset);
            texture->Tile(dc, offset.x, offset.y, inside, static_cast<TextureVariant>(variant), SRCCOPY);
        }
    }
    RECT bevel = client;
    // A client rectangle's right and bottom lie just outside it: at a width of 100 the last column
    // is 99.
    bevel.right = static_cast<std::int16_t>(bevel.right - 1);
    bevel.bottom = static_cast<std::int16_t>(bevel.bottom - 1);
    DrawBevel(dc, bevel, 0);
}
