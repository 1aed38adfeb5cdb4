// A dialog's texture: an 8-bit bitmap resource held as three device bitmaps (dark, normal and
// bright) and a palette, drawn tile by tile on one grid anchored at the top-left corner of the
// dialog's window rectangle, so that the client area, the frame and the controls that draw with
// the same texture line up without a seam.
//
// The dialog publishes its texture in the window property "DIBTexPtr" (a small global block
// holding the texture's address), which the shadow buttons and textured frames read.
#pragma once

#include <windows.h>

#include <cstdint>

enum class TextureVariant : int { dark = 0, normal = 1, bright = 2 };

inline constexpr char kTexturePointerProperty[] = "DIBTexPtr";

// A texture resource: a 40-byte BITMAPINFOHEADER (a longer header is accepted), 8 bits per pixel,
// no compression, a colour table of exactly 256 entries, then the rows. Anything else leaves the
// texture empty (size 0, nothing drawn).
class DIBTex {
public:
    DIBTex(HINSTANCE instance, LPCSTR name);
    ~DIBTex();
    DIBTex(const DIBTex&) = delete;
    DIBTex& operator=(const DIBTex&) = delete;

    // Fills `rect` (device coordinates of dc) with copies of one variant on the texture grid,
    // (offX, offY) being the grid position of dc's origin; every copy is drawn with `rop` and
    // is not clipped to rect (the caller's clipping limits it). 0 when the texture is empty;
    // 1 otherwise, also when no memory DC can be made (nothing is drawn then).
    BOOL Tile(HDC dc, int offX, int offY, const RECT& rect, TextureVariant variant, DWORD rop) const;

    HBITMAP bitmaps[3] = {};  // indexed by TextureVariant
    HPALETTE palette = 0;
    std::int16_t width = 0, height = 0;
};

// The brightness variants of one colour-table byte.
constexpr std::uint8_t BrightChannel(std::uint8_t c)
{
    return c + 40 + c / 2 > 255 ? 255 : static_cast<std::uint8_t>(c + 40 + c / 2);
}
constexpr std::uint8_t DarkChannel(std::uint8_t c)
{
    return c < 60 ? 0 : static_cast<std::uint8_t>(c - 60);
}

// The texture published on a window; null when the handle is not a window, has no such
// property, or the block cannot be read.
DIBTex* GetDialogTexture(HWND window);
// Publishes `texture` on the window (null removes the property). The new block is made and set
// before the old one is freed; when it cannot be made the property is removed (never left
// naming a freed block) and the answer is 0. 0 also when the handle is not a window.
BOOL SetDialogTexture(HWND window, DIBTex* texture);
// The position of the window's client origin relative to the top-left corner of its parent's
// window rectangle (its own when it has no parent): the offset at which Tile draws into the
// window's client area on the parent's grid.
void GetTextureOffset(HWND window, POINT* offset);
