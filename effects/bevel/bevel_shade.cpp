#include "bevel_shade.h"

#include <algorithm>

#include "shell/grey_levels.h"

void BevelModeBlack(int16_t mode, int n, float* black) {
  uint8_t bytes[kBevelMaxPlanes] = {};
  GreyToNative(mode, static_cast<int16_t>(n), 0, bytes);
  for (int p = 0; p < n; ++p) black[p] = static_cast<float>(bytes[p]) / 255.0f;
}

void BevelShadeRect(const BevelShading& shading, const PixelBuffer* source, PixelBuffer* dest,
                    const PixelBuffer* plane, const Rect32& rect) {
  const int32_t top = std::max({rect.top, source->rect.top, dest->rect.top});
  const int32_t left = std::max({rect.left, source->rect.left, dest->rect.left});
  const int32_t bottom = std::min({rect.bottom, source->rect.bottom, dest->rect.bottom});
  const int32_t right = std::min({rect.right, source->rect.right, dest->rect.right});
  const int32_t srcStep = source->planes;
  const int32_t dstStep = dest->planes;
  for (int32_t y = top; y < bottom; ++y) {
    const float* up = reinterpret_cast<const float*>(plane->rows[y - 1]);
    const float* row = reinterpret_cast<const float*>(plane->rows[y]);
    const float* down = reinterpret_cast<const float*>(plane->rows[y + 1]);
    const uint8_t* src = source->rows[y] + left * srcStep;
    uint8_t* dst = dest->rows[y] + left * dstStep;
    for (int32_t x = left; x < right; ++x, src += srcStep, dst += dstStep)
      BevelShadePixel(shading, src, row[x], row[x - 1], row[x + 1], up[x], down[x], dst);
  }
}
