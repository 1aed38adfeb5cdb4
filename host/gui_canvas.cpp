/*
 * Turns an image of any mode into a 24-bit bitmap GDI can paint, and puts it and the selection
 * outline on a device context. MakeCanvasBitmap converts once and keeps header and bits together,
 * so DrawCanvas only hands them over. DrawMarquee uses neither and sets its pixels directly.
 */
#include "gui_canvas.h"

#include <algorithm>

CanvasBitmap MakeCanvasBitmap(const Image& image)
{
    CanvasBitmap c;
    // ConvertToPng takes its argument by rvalue and may move the pixels out, so it gets a copy.
    Image copy = image;
    Image shown = ConvertToPng(std::move(copy));
    c.width = shown.width;
    c.height = shown.height;
    // DIB rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and takes 16.
    int rowBytes = (shown.width * 3 + 3) & ~3;
    c.bits.assign(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(shown.height), 0);
    for (int y = 0; y < shown.height; ++y) {
        const uint8_t* src = shown.Row(y);
        // A positive biHeight means the bottom row comes first: with height 3, image row 0 goes to
        // row 2 of the bits.
        uint8_t* dst = c.bits.data() +
            static_cast<std::size_t>(shown.height - 1 - y) * static_cast<std::size_t>(rowBytes);
        for (int x = 0; x < shown.width; ++x) {
            uint8_t r, g, b;
            if (shown.planes >= 3) {
                r = src[x * shown.planes];
                g = src[x * shown.planes + 1];
                b = src[x * shown.planes + 2];
            } else {
                r = g = b = src[x * shown.planes];
            }
            dst[x * 3] = b;
            dst[x * 3 + 1] = g;
            dst[x * 3 + 2] = r;
        }
    }
    c.header.biSize = sizeof(BITMAPINFOHEADER);
    c.header.biWidth = shown.width;
    c.header.biHeight = shown.height;
    c.header.biPlanes = 1;
    c.header.biBitCount = 24;
    c.header.biCompression = BI_RGB;
    return c;
}

void DrawCanvas(HDC dc, const CanvasBitmap& canvas, int x, int y)
{
    if (canvas.width <= 0 || canvas.height <= 0)
        return;
    SetDIBitsToDevice(dc, x, y, canvas.width, canvas.height, 0, 0, 0, static_cast<UINT>(canvas.height),
                      canvas.bits.data(), reinterpret_cast<const BITMAPINFO*>(&canvas.header),
                      DIB_RGB_COLORS);
}

void DrawMarquee(HDC dc, int left, int top, int right, int bottom, int phase)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    // Walk the outline once, clockwise, so that the dashes run round the corners.
    int step = 0;
    auto put = [&](int x, int y) {
        // With phase 0, steps 0 to 3 are black and 4 to 7 white; phase 4 swaps them.
        bool black = (((step + phase) / 4) & 1) == 0;
        SetPixel(dc, x, y, black ? RGB(0, 0, 0) : RGB(255, 255, 255));
        ++step;
    };
    for (int x = left; x < right; ++x)
        put(x, top);
    for (int y = top + 1; y < bottom; ++y)
        put(right - 1, y);
    // A rectangle one pixel high has the same top and bottom row, which must not be walked twice.
    if (bottom - 1 > top)
        for (int x = right - 2; x >= left; --x)
            put(x, bottom - 1);
    if (right - 1 > left)
        for (int y = bottom - 2; y > top; --y)
            put(left, y);
}
