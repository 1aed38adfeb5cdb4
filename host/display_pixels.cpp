/*
 * Clips the requested rectangle to the map's bounds, converts that area to RGB in a temporary
 * bitmap and draws it in one call. Unsupported maps and empty or oversized areas return 1 before
 * the bitmap is allocated.
 */
#include "display_pixels.h"

#include <algorithm>
#include <vector>

#include "image.h"
#include "win/gdi.h"

namespace {
constexpr int32_t kMaxSide = 4096;
}

int16_t HostDisplayPixels(const HostPixelMap* source, const int32_t* srcRect, int32_t dstRow, int32_t dstCol,
                          intptr_t platformContext)
{
    if (!source || !srcRect || !source->baseAddr || source->colBytes <= 0 || source->planeBytes != 1)
        return 1;
    const int32_t top = std::max(srcRect[0], source->boundsTop);
    const int32_t left = std::max(srcRect[1], source->boundsLeft);
    const int32_t bottom = std::min(srcRect[2], source->boundsBottom);
    const int32_t right = std::min(srcRect[3], source->boundsRight);
    const int32_t width = right - left, height = bottom - top;
    // Rectangles that do not overlap give a zero or negative size here. The side limit caps the
    // buffer at 12288 * 4096 bytes.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return 1;
    // One bottom-up 24-bit DIB of the area, each pixel through the image mode to RGB.
    const int32_t stride = (width * 3 + 3) & ~3;
    // DIB rows are padded to a multiple of four bytes: width 5 needs 15 and gets 16.
    std::vector<uint8_t> bits(static_cast<size_t>(stride) * height);
    Image pixel;
    for (int32_t y = 0; y < height; ++y) {
        // baseAddr is taken as the pixel at coordinate 0,0, not the corner of the bounds.
        const auto* row =
            static_cast<const uint8_t*>(source->baseAddr) + static_cast<int64_t>(top + y) * source->rowBytes;
        // With height 3, y 0 fills buffer row 2, the last one.
        uint8_t* out = bits.data() + static_cast<size_t>(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t rgb[3];
            PixelToRgb(static_cast<int16_t>(source->imageMode),
                       row + static_cast<int64_t>(left + x) * source->colBytes, source->colBytes, rgb);
            // A 24-bit DIB stores blue first.
            out[x * 3 + 0] = rgb[2];
            out[x * 3 + 1] = rgb[1];
            out[x * 3 + 2] = rgb[0];
        }
    }
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(static_cast<HDC>(platformContext), dstCol, dstRow, width, height, 0, 0, 0,
                      static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS);
    return 0;
}
