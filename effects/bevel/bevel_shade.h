// Shading of a render rectangle from a lit height plane.
#pragma once

#include <cstdint>

#include "bevel_light.h"
#include "shell/pixel_buffer.h"

// The image mode's black as fractions of 255, for the first n planes.
void BevelModeBlack(int16_t mode, int n, float* black);

// Shades every pixel of rect (rows top to bottom, each left to right) from the plane,
// which must cover rect grown by one pixel, and writes the shading's colour planes into
// dest. Pixels outside the source's or the destination's rectangle are skipped.
void BevelShadeRect(const BevelShading& shading, const PixelBuffer* source, PixelBuffer* dest,
                    const PixelBuffer* plane, const Rect32& rect);
