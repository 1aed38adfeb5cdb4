// The interactive host's drawing helpers: the image as a device-independent bitmap and the
// selection marquee.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "image.h"

// A 24-bit bottom-up DIB of an image in any mode (converted for display as the PNG output is).
struct CanvasBitmap {
    BITMAPINFOHEADER header {};
    std::vector<uint8_t> bits;
    int width = 0;
    int height = 0;
};
CanvasBitmap MakeCanvasBitmap(const Image& image);
void DrawCanvas(HDC dc, const CanvasBitmap& canvas, int x, int y);

// A dashed rectangle of alternating black and white runs of 4 pixels, shifted by `phase`, on
// the pixels just inside [left, right) x [top, bottom).
void DrawMarquee(HDC dc, int left, int top, int right, int bottom, int phase);
