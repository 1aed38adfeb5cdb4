#include "bevel_shade.h"

#include <algorithm>
#include <cstring>

#include "shell/grey_levels.h"

void BevelModeBlack(int16_t mode, int n, float* black) {
  uint8_t bytes[kBevelMaxPlanes] = {};
  GreyToNative(mode, static_cast<int16_t>(n), 0, bytes);
  for (int p = 0; p < n; ++p) black[p] = static_cast<float>(bytes[p]) / 255.0f;
}

namespace {

struct ShadeRow {
  const float* up;
  const float* row;
  const float* down;
  const uint8_t* src;
  uint8_t* dst;
  int32_t left, right;  // columns
};

// One row. N is the colour plane count when it is known at compile time (the common
// layouts, where the pixels are exactly the colour planes), 0 for any other.
template <int N>
void ShadeRowOf(const BevelShading& shading, const uint8_t (*floor)[256], int n, int32_t srcStep,
                int32_t dstStep, const ShadeRow& r) {
  if constexpr (N != 0) n = srcStep = dstStep = N;
  const bool darken = shading.darkenDeep;
  const float u = shading.height;
  const float* const up = r.up;
  const float* const row = r.row;
  const float* const down = r.down;
  const uint8_t* const src = r.src - static_cast<int64_t>(r.left) * srcStep;  // by column
  uint8_t* const dst = r.dst - static_cast<int64_t>(r.left) * dstStep;
  // No slope and no darkening: byte / 255 * 255 truncates to the byte again for every byte
  // value, so such pixels keep their bytes (D is exactly 1 at the edge height u).
  auto keeps = [&](int32_t x) {
    return row[x - 1] == row[x + 1] && up[x] == down[x] && (!darken || row[x] == u);
  };
  int32_t x = r.left;
  while (x < r.right) {
    if (keeps(x)) {
      const int32_t start = x;
      // Eight at a time first: a test without an early exit, which the compiler vectorises.
      while (x + 8 <= r.right) {
        bool all = true;
        for (int k = 0; k < 8; ++k) all &= keeps(x + k);
        if (!all) break;
        x += 8;
      }
      while (x < r.right && keeps(x)) ++x;
      if constexpr (N != 0) {
        std::memcpy(dst + start * N, src + start * N, static_cast<size_t>(x - start) * N);
      } else {
        for (int32_t c = start; c < x; ++c)
          for (int p = 0; p < n; ++p) dst[c * dstStep + p] = src[c * srcStep + p];
      }
      continue;
    }
    // Carve's floor: no slope at height 0, every pixel darkened alike.
    auto onFloor = [&](int32_t c) { return row[c - 1] == row[c + 1] && up[c] == down[c] && row[c] == 0; };
    if (darken && onFloor(x)) {
      const int32_t start = x;
      while (x + 8 <= r.right) {
        bool all = true;
        for (int k = 0; k < 8; ++k) all &= onFloor(x + k);
        if (!all) break;
        x += 8;
      }
      while (x < r.right && onFloor(x)) ++x;
      if constexpr (N != 0) {
        // Byte by byte through the run; the tables are copied to registers' reach first,
        // since stores to the destination could otherwise alias them.
        const uint8_t* __restrict s = src + static_cast<int64_t>(start) * N;
        uint8_t* __restrict d = dst + static_cast<int64_t>(start) * N;
        const uint8_t* __restrict f0 = floor[0];
        const uint8_t* __restrict f1 = floor[N > 1 ? 1 : 0];
        const uint8_t* __restrict f2 = floor[N > 2 ? 2 : 0];
        const uint8_t* __restrict f3 = floor[N > 3 ? 3 : 0];
        for (int32_t c = start; c < x; ++c, s += N, d += N) {
          d[0] = f0[s[0]];
          if constexpr (N > 1) d[1] = f1[s[1]];
          if constexpr (N > 2) d[2] = f2[s[2]];
          if constexpr (N > 3) d[3] = f3[s[3]];
        }
      } else {
        for (int32_t c = start; c < x; ++c) {
          const uint8_t* s = src + static_cast<int64_t>(c) * srcStep;
          uint8_t* d = dst + static_cast<int64_t>(c) * dstStep;
          for (int p = 0; p < n; ++p) d[p] = floor[p][s[p]];
        }
      }
      continue;
    }
    const uint8_t* s = src + static_cast<int64_t>(x) * srcStep;
    uint8_t* d = dst + static_cast<int64_t>(x) * dstStep;
    if (row[x - 1] != row[x + 1] || up[x] != down[x])
      BevelShadePixel(shading, s, row[x], row[x - 1], row[x + 1], up[x], down[x], d);
    else
      BevelShadeFlatPixel(shading, s, row[x], d);
    ++x;
  }
}

}  // namespace

void BevelShadeRect(const BevelShading& shading, const PixelBuffer* source, PixelBuffer* dest,
                    const PixelBuffer* plane, const Rect32& rect) {
  const int32_t top = std::max({rect.top, source->rect.top, dest->rect.top});
  const int32_t left = std::max({rect.left, source->rect.left, dest->rect.left});
  const int32_t bottom = std::min({rect.bottom, source->rect.bottom, dest->rect.bottom});
  const int32_t right = std::min({rect.right, source->rect.right, dest->rect.right});
  const int n = std::clamp(shading.n, 0, kBevelMaxPlanes);
  const int32_t srcStep = source->planes;
  const int32_t dstStep = dest->planes;

  // Most pixels have no slope. Without Carve's darkening they keep their bytes; with it,
  // those at the edge height u keep them too (D = 1 exactly) and those on the floor (height
  // 0) all take the same darkening, tabulated once per byte value and plane.
  uint8_t floor[kBevelMaxPlanes][256];
  if (shading.darkenDeep) {
    uint8_t src[kBevelMaxPlanes], dst[kBevelMaxPlanes];
    for (int v = 0; v < 256; ++v) {
      for (int p = 0; p < n; ++p) src[p] = static_cast<uint8_t>(v);
      BevelShadeFlatPixel(shading, src, 0.0f, dst);
      for (int p = 0; p < n; ++p) floor[p][v] = dst[p];
    }
  }

  auto shade = &ShadeRowOf<0>;
  if (srcStep == n && dstStep == n) {  // at most four planes: the unrolled runs above
    if (n == 1) shade = &ShadeRowOf<1>;
    if (n == 3) shade = &ShadeRowOf<3>;
    if (n == 4) shade = &ShadeRowOf<4>;
  }
  for (int32_t y = top; y < bottom; ++y) {
    const ShadeRow r{FloatPixelAt(plane, 0, y - 1), FloatPixelAt(plane, 0, y), FloatPixelAt(plane, 0, y + 1),
                     PixelAt(source, left, y), PixelAt(dest, left, y), left, right};
    shade(shading, floor, n, srcStep, dstStep, r);
  }
}
