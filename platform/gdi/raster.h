// Block transfers with ternary raster operations, shared by BitBlt, StretchBlt, PatBlt and the
// DIB functions.
#pragma once

#include "gdi/objects.h"

namespace zt::gdi {

// A source of pixels in its own coordinates.
struct SourceImage {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool mono = false;
    // Colour to monochrome: true compares with `keyPixel` (the source DC's background colour:
    // equal gives 1), false takes the nearest of black and white (DIBs).
    bool keyed = true;
    std::uint32_t keyPixel = kWhite;
};

// Which operands a raster operation reads.
inline bool RopUsesSource(DWORD rop)
{
    unsigned r = (rop >> 16) & 0xFF;
    return ((r >> 2) ^ r) & 0x33;
}
inline bool RopUsesPattern(DWORD rop)
{
    unsigned r = (rop >> 16) & 0xFF;
    return ((r >> 4) ^ r) & 0x0F;
}
inline bool RopUsesDest(DWORD rop)
{
    unsigned r = (rop >> 16) & 0xFF;
    return ((r >> 1) ^ r) & 0x55;
}

// Applies `rop` over the destination rectangle (target coordinates; width and height > 0). With
// a source, dest pixel (x + i, y + j) reads source pixel (sx + i * sw / dw, sy + j * sh / dh), the
// offsets counted from the far side when flipX / flipY is set; destination pixels whose source
// pixel lies outside the source are left alone. The destination DC gives the pattern (its brush)
// and the colours of the monochrome conversions.
void Transfer(DC& dest, const Target& target, const IntRect& rect, const SourceImage* src, int sx, int sy,
              int sw, int sh, bool flipX, bool flipY, DWORD rop);

// The pixels covered by a block at (x, y) of extent w by h: a negative extent runs from the point
// backward and includes it.
IntRect Extent(int x, int y, int w, int h);

// The source image of a DC (its bitmap or the screen), in target coordinates.
bool SourceOf(DC& dc, SourceImage& image, int& originX, int& originY);

}  // namespace zt::gdi
