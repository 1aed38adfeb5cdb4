// Height planes from the exact edge distance through a dropoff profile: the pieces that the
// bevel and glass renders share between the distance pass and the blur.
#pragma once

#include <cstdint>

#include "shell/pixel_buffer.h"
#include "shell/rect32.h"

// The height at a squared distance: the profile (width + 1 heights by whole-pixel distance)
// interpolated between whole pixels; table[width] from width on.
float ProfileHeightAt(const float* table, int width, std::int32_t squaredDistance);

// What a distance pass's height callback needs, valid for one render call.
struct HeightFromDistance {
    const float* table;  // width + 1 heights by whole-pixel distance
    int width;
    std::uint32_t window;       // width squared, the largest squared distance the pass reports
    const float* bySquare;      // the height for every squared distance up to window, or null
    std::uint8_t* const* rows;  // the plane's row table: one float per column
};

// Distance callbacks (context: a HeightFromDistance) storing the height for a squared distance
// in the plane: by the bySquare table, or worked out per pixel (windows too wide to tabulate).
// HeightCallbackFor picks the one the record can serve.
void StoreHeightBySquare(void* context, std::int32_t x, std::int32_t y, std::int32_t squaredDistance);
void StoreHeightByProfile(void* context, std::int32_t x, std::int32_t y, std::int32_t squaredDistance);
using HeightCallback = void (*)(void* context, std::int32_t x, std::int32_t y, std::int32_t squaredDistance);
HeightCallback HeightCallbackFor(const HeightFromDistance& heights);

// *out := the heights by squared distance 0 to width squared (the values ProfileHeightAt gives),
// made only when that is no more than the plane's pixel count (else *out stays null). The caller
// frees it with BufferFree. 0 or -108.
std::int16_t MakeHeightsBySquare(float** out, const float* table, int width, const Rect32& plane);

// Sets the float plane's samples outside `keep` (which the distance pass writes) to value.
void FillPlaneAround(PixelBuffer* plane, const Rect32& keep, float value);
