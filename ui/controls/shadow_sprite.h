// A picture with a transparent key colour that draws itself together with a shadow of its own
// shape, offset down and to the right. The shadow is filled with the dark variant of a dialog's
// texture, looked up afresh at every drawing, so that it reads as a darkened patch of the
// dialog's background; without a texture it is black. Move composes the old and new places off
// screen and copies them in one block, so the picture never flickers.
//
// The sprite owns its image, mask and save-under bitmaps. It holds no DC.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls/dialog_texture.h"
#include "ui/controls/resource_loading.h"

// The texture to draw a shadow with, for the window that owns it (GetDialogTexture).
using TextureGetter = DIBTex* (*)(HWND owner);

class ShadowSprite {
public:
    ShadowSprite() = default;
    ~ShadowSprite();
    ShadowSprite(const ShadowSprite&) = delete;
    ShadowSprite& operator=(const ShadowSprite&) = delete;

    // Loads the picture (through `loader`, else LoadBitmap) and builds its mask: 1 where the
    // picture has the key colour; those pixels of the picture become black. A missing picture
    // leaves a sprite of 0 by 0 that draws nothing. Answers 1.
    BOOL Load(HINSTANCE instance, LPCSTR name, COLORREF key, int shadowOffset, BitmapLoader loader);
    // `offset`: the owning control's client origin on the owner's texture grid. 1 when a getter
    // was given.
    BOOL SetTexture(TextureGetter getter, HWND owner, POINT offset);
    // The shadow at (x + s, y + s), then the picture at (x, y). Relies on dc's default colours
    // (white background, black text). Answers 1.
    BOOL Draw(HDC dc, int x, int y, int s);
    // Puts back what lay under the picture's last place, keeps what lies under the new one and
    // draws there; 0 when no memory DC can be made (nothing drawn).
    BOOL Move(HDC dc, int x, int y, int s);
    // With restore: the saved background back at the last place. Discards it. Answers 1.
    BOOL Hide(HDC dc, BOOL restore);

    int Width() const { return bitmapInfo.bmWidth; }
    int Height() const { return bitmapInfo.bmHeight; }

    HBITMAP image = 0;
    HBITMAP mask = 0;
    BITMAP bitmapInfo {};
    std::int16_t shadowOffset = 0;
    TextureGetter textureGetter = nullptr;
    HWND textureOwner = 0;
    POINT textureOffset {0, 0};
    std::int16_t lastX = 0, lastY = 0;
    HBITMAP saveUnder = 0;

private:
    void DrawShadowTexture(HDC dc, HDC maskDc, int x, int y, int s);
    // Where the surface Draw paints on lies in the control's client area (Move's composition).
    POINT surfaceOrigin {0, 0};
};
