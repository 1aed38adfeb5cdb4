// A sprite: a strip of equal frames side by side with one transparent (key) colour, drawn over
// whatever lies behind it and moved without flicker.
//
// Transparency comes from the display driver when it draws transparent copies, else from a
// monochrome mask made at Load (1 where the image has the key colour; those image pixels are
// turned black so that mask-AND then image-OR composes them). Move keeps a save-under of the
// background under the last frame drawn, so moving restores it and draws the new place with a
// single copy to the screen; Hide gives it back.
//
// The sprite owns its image, mask and save-under bitmaps and deletes them. It holds no DC.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls/resource_loading.h"

class Sprite {
public:
    Sprite() = default;
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Loads the strip (through `loader`, or LoadBitmap when null) and prepares its transparency.
    // A missing image leaves a sprite of 0 by 0 frames that draws nothing. Answers 1.
    BOOL Load(HINSTANCE instance, LPCSTR imageName, LPCSTR maskName, COLORREF key, int frameCount,
              BitmapLoader loader);
    // Frame n at (x, y) of dc, the key colour leaving dc's pixels. The mask path relies on dc's
    // default colours (white background, black text). Answers 1.
    BOOL Draw(HDC dc, int x, int y, int frame);
    // Restores the background under the last place, saves the background at (x, y) and draws
    // frame n there, with one copy of the union of both places to dc. 0 when no memory DC can
    // be made (nothing drawn).
    BOOL Move(HDC dc, int x, int y, int frame);
    // With restore: puts the saved background back. Always discards the save-under. Answers 1.
    BOOL Hide(HDC dc, BOOL restore);

    int FrameWidth() const { return info.bmWidth; }
    int FrameHeight() const { return info.bmHeight; }

    HBITMAP image = 0;
    HBITMAP mask = 0;
    BITMAP info {};  // after Load, bmWidth is one frame's width
    std::int16_t lastX = 0, lastY = 0;
    HBITMAP saveUnder = 0;
    std::int16_t driverTransparent = 0;
    COLORREF keyColour = 0;
};

// The key colour of every control bitmap.
constexpr COLORREF kKeyMagenta = RGB(255, 0, 255);
