/*
 * Maps squared distances to heights in a float plane. MakeHeightsBySquare may tabulate
 * ProfileHeightAt in advance, and HeightCallbackFor then picks the callback that reads that table
 * or the one that interpolates per pixel. FillPlaneAround sets the samples outside the kept
 * rectangle.
 */
#include "kernels/height_plane.h"

#include <algorithm>
#include <cmath>

#include "shell/pixel_memory.h"

float ProfileHeightAt(const float* table, int width, std::int32_t squaredDistance)
{
    const double r = std::sqrt(static_cast<double>(squaredDistance));
    const int k = static_cast<int>(r);
    // Stopping at width keeps table[k + 1] inside the width + 1 entries. Squared distance 8 gives
    // r of about 2.83, so the result is 0.17 * table[2] + 0.83 * table[3].
    if (k >= width)
        return table[width];
    const float f = static_cast<float>(r - k);
    return table[k] * (1 - f) + table[k + 1] * f;
}

void StoreHeightBySquare(void* context, std::int32_t x, std::int32_t y, std::int32_t squaredDistance)
{
    const HeightFromDistance& h = *static_cast<const HeightFromDistance*>(context);
    // A negative distance wraps to a large unsigned value, so it too is clamped to window, the
    // table's last index.
    const std::uint32_t d2 = std::min(static_cast<std::uint32_t>(squaredDistance), h.window);
    reinterpret_cast<float*>(h.rows[y])[x] = h.bySquare[d2];
}

void StoreHeightByProfile(void* context, std::int32_t x, std::int32_t y, std::int32_t squaredDistance)
{
    const HeightFromDistance& h = *static_cast<const HeightFromDistance*>(context);
    const float value = static_cast<std::uint32_t>(squaredDistance) >= h.window
        ? h.table[h.width]  // beyond the window the profile has ended
        : ProfileHeightAt(h.table, h.width, squaredDistance);
    reinterpret_cast<float*>(h.rows[y])[x] = value;
}

HeightCallback HeightCallbackFor(const HeightFromDistance& heights)
{
    return heights.bySquare != nullptr ? StoreHeightBySquare : StoreHeightByProfile;
}

std::int16_t MakeHeightsBySquare(float** out, const float* table, int width, const Rect32& plane)
{
    *out = nullptr;
    const std::int64_t window = static_cast<std::int64_t>(width) * width;
    const std::int64_t pixels =
        static_cast<std::int64_t>(plane.bottom - plane.top) * (plane.right - plane.left);
    // Width 64 needs 4096 squares, so a 50 by 80 plane returns 0 with no table and the per-pixel
    // callback serves.
    if (window > pixels)
        return 0;
    void* block = nullptr;
    const std::int16_t code = BufferNew(&block, (window + 1) * static_cast<std::int64_t>(sizeof(float)));
    if (code != 0)
        return code;
    float* heights = static_cast<float*>(block);
    for (std::int32_t d2 = 0; d2 <= window; ++d2)
        heights[d2] = ProfileHeightAt(table, width, d2);
    *out = heights;
    return 0;
}

void FillPlaneAround(PixelBuffer* plane, const Rect32& keep, float value)
{
    const Rect32& r = plane->rect;
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        float* row = FloatPixelAt(plane, 0, y);
        if (RectHasNoArea(keep) || y < keep.top || y >= keep.bottom) {
            std::fill(row + r.left, row + r.right, value);
        } else {
            // On these rows keep must lie within the plane's columns, or the fills would run
            // outside the row.
            std::fill(row + r.left, row + keep.left, value);
            std::fill(row + keep.right, row + r.right, value);
        }
    }
}
