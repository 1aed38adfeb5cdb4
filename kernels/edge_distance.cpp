#include "kernels/edge_distance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "shell/pixel_memory.h"

// Two phases. Phase 1 sweeps the rows down and then up, keeping per column the distance to the
// nearest source above and below (capped at the window), which gives for every row of the
// rectangle and every column within reach the vertical offset to that column's nearest source.
// Phase 2 takes, per row, the lower envelope of the parabolas (x - c)^2 + offset(c)^2 over the
// columns and reads it at every pixel of the row. Both phases are linear in the area, whatever
// the window, and give exactly the minimum an exhaustive scan would find.

namespace {

constexpr std::int16_t kResultStopped = 5;

enum class Pass { kOutside, kInside };

struct Extent {
  std::int32_t begin;
  std::int32_t end;  // exclusive
};

bool StopRequested(AbortProc abort) {
  return abort != nullptr && abort() != 0;
}

// Marks the sources of row y over the columns [cols.begin, cols.end) of `source` (1 = source).
void FillSourceRow(Pass pass, const PixelBuffer* mask, std::int32_t y, Extent cols, std::uint8_t* source) {
  const Rect32& m = mask->rect;
  const std::int32_t count = cols.end - cols.begin;
  const std::uint8_t outsideMask = pass == Pass::kInside ? 1 : 0;
  if (y < m.top || y >= m.bottom) {
    std::memset(source, outsideMask, static_cast<std::size_t>(count));
    return;
  }
  const std::int32_t inBegin = std::clamp(m.left, cols.begin, cols.end);
  const std::int32_t inEnd = std::clamp(m.right, inBegin, cols.end);
  std::memset(source, outsideMask, static_cast<std::size_t>(inBegin - cols.begin));
  std::memset(source + (inEnd - cols.begin), outsideMask, static_cast<std::size_t>(cols.end - inEnd));
  const std::int32_t planes = mask->planes;
  const std::uint8_t* p = mask->rows[y] + static_cast<std::int64_t>(inBegin) * planes + (planes - 1);
  std::uint8_t* out = source + (inBegin - cols.begin);
  const std::int32_t n = inEnd - inBegin;
  const std::uint8_t flip = pass == Pass::kInside ? 1 : 0;
  if (planes == 1) {
    for (std::int32_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>((p[i] >> 7) ^ flip);
  } else {
    for (std::int32_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>((p[i * planes] >> 7) ^ flip);
  }
}

// One step of a sweep: the distance to the nearest source seen so far, capped at a.
void SweepRow(std::int32_t* __restrict run, const std::uint8_t* __restrict source, std::int32_t count,
              std::int32_t a) {
  for (std::int32_t c = 0; c < count; ++c) {
    const std::int32_t next = std::min(run[c] + 1, a);
    run[c] = source[c] ? 0 : next;
  }
}

struct Work {
  std::int16_t* offsets;  // rows x columns, the vertical distance per row and column
  std::int32_t* run;      // one row: the sweep's running distances
  std::int32_t* height;   // one row: squared offsets of the current row
  std::int32_t* hull;     // envelope: columns
  std::int32_t* from;     // envelope: first x at which each hull parabola is the lowest
  std::uint8_t* source;   // one row of source flags
};

std::int16_t RunPass(Pass pass, const PixelBuffer* mask, const Rect32* rect, std::int16_t window,
                     DistanceCallback callback, void* context, AbortProc abort) {
  const Rect32 r = *rect;
  if (r.top >= r.bottom || r.left >= r.right) return 0;
  const std::int32_t a = window;
  const std::int32_t cap = a * a;
  const Rect32& m = mask->rect;

  // Columns that can hold a source within reach of some pixel of r.
  Extent cols{r.left - a + 1, r.right + a - 1};
  if (pass == Pass::kOutside) {
    cols.begin = std::max(cols.begin, m.left);
    cols.end = std::min(cols.end, m.right);
  } else {
    // Beyond the mask every column is a source; the nearest one on each side is enough.
    cols.begin = std::max(cols.begin, std::min(m.left - 1, r.left));
    cols.end = std::min(cols.end, std::max(m.right + 1, r.right));
  }
  if (a <= 0 || cols.begin >= cols.end) {
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      if (StopRequested(abort)) return kResultStopped;
      for (std::int32_t x = r.left; x < r.right; ++x) callback(context, x, y, cap);
    }
    return 0;
  }

  const std::int64_t width = cols.end - cols.begin;
  const std::int64_t height = r.bottom - r.top;
  const std::int64_t bytes = height * width * 2 + (width + 1) * 4 * 4 + width + 64;
  void* block = nullptr;
  if (std::int16_t code = BufferNew(&block, bytes); code != 0) return code;
  Work w;
  w.run = static_cast<std::int32_t*>(block);
  w.height = w.run + (width + 1);
  w.hull = w.height + (width + 1);
  w.from = w.hull + (width + 1);
  w.offsets = reinterpret_cast<std::int16_t*>(w.from + (width + 1));
  w.source = reinterpret_cast<std::uint8_t*>(w.offsets + height * width);
  const std::int32_t count = static_cast<std::int32_t>(width);
  auto offsetRow = [&](std::int32_t y) { return w.offsets + (y - r.top) * width; };

  // Rows that can hold a source within reach of some row of r, and where each sweep can start
  // (rows beyond the mask hold no source in the outside pass and only sources in the inside pass).
  const std::int32_t reachTop = r.top - a + 1;
  const std::int32_t reachBottom = r.bottom + a - 1;  // exclusive
  std::int32_t downStart;
  std::int32_t upStart;
  if (pass == Pass::kOutside) {
    downStart = std::min(std::max(reachTop, m.top), r.top);
    upStart = std::max(std::min(reachBottom - 1, m.bottom - 1), r.bottom - 1);
  } else {
    downStart = std::max(reachTop, std::min(m.top - 1, r.top));
    upStart = std::min(reachBottom - 1, std::max(m.bottom, r.bottom - 1));
  }

  // Phase 1: downward sweep (nearest source at or above), then upward (at or below).
  std::int16_t result = 0;
  std::fill(w.run, w.run + count, a);
  for (std::int32_t y = downStart; y < r.bottom; ++y) {
    if (StopRequested(abort)) {
      result = kResultStopped;
      break;
    }
    FillSourceRow(pass, mask, y, cols, w.source);
    SweepRow(w.run, w.source, count, a);
    if (y >= r.top) {
      std::int16_t* d = offsetRow(y);
      for (std::int32_t c = 0; c < count; ++c) d[c] = static_cast<std::int16_t>(w.run[c]);
    }
  }
  if (result == 0) {
    std::fill(w.run, w.run + count, a);
    for (std::int32_t y = upStart; y >= r.top; --y) {
      if (StopRequested(abort)) {
        result = kResultStopped;
        break;
      }
      FillSourceRow(pass, mask, y, cols, w.source);
      SweepRow(w.run, w.source, count, a);
      if (y < r.bottom) {
        std::int16_t* d = offsetRow(y);
        for (std::int32_t c = 0; c < count; ++c)
          d[c] = static_cast<std::int16_t>(std::min<std::int32_t>(d[c], w.run[c]));
      }
    }
  }

  // Phase 2: per row, the lower envelope of the column parabolas, read at each pixel.
  const std::int32_t xBegin = r.left - cols.begin;  // pixel columns relative to cols.begin
  const std::int32_t xEnd = r.right - cols.begin;
  for (std::int32_t y = r.top; result == 0 && y < r.bottom; ++y) {
    if (StopRequested(abort)) {
      result = kResultStopped;
      break;
    }
    const std::int16_t* d = offsetRow(y);
    std::int32_t* f = w.height;
    std::int32_t* hull = w.hull;
    std::int32_t* from = w.from;
    std::int32_t k = -1;
    for (std::int32_t q = 0; q < count; ++q) {
      const std::int32_t e = d[q];
      if (e >= a) continue;  // no source within the window: never below the cap
      const std::int32_t fq = e * e;
      f[q] = fq;
      std::int32_t start = std::numeric_limits<std::int32_t>::min();
      while (k >= 0) {
        const std::int32_t p = hull[k];
        // First integer x at which parabola q is at most parabola p.
        const double num = static_cast<double>(fq) - f[p] + static_cast<double>(q - p) * (q + p);
        start = static_cast<std::int32_t>(std::ceil(num / (2.0 * (q - p))));
        if (start > from[k]) break;
        --k;
        start = std::numeric_limits<std::int32_t>::min();
      }
      ++k;
      hull[k] = q;
      from[k] = start;
    }
    if (k < 0) {
      for (std::int32_t x = r.left; x < r.right; ++x) callback(context, x, y, cap);
      continue;
    }
    std::int32_t j = 0;
    for (std::int32_t x = xBegin; x < xEnd; ++x) {
      while (j < k && from[j + 1] <= x) ++j;
      const std::int32_t dx = x - hull[j];
      const std::int64_t dist = static_cast<std::int64_t>(dx) * dx + f[hull[j]];
      callback(context, x + cols.begin, y, dist < cap ? static_cast<std::int32_t>(dist) : cap);
    }
  }
  BufferFree(block);
  return result;
}

}  // namespace

std::int16_t DistanceOutsideSelection(const PixelBuffer* mask, const Rect32* r, std::int16_t a,
                                      DistanceCallback callback, void* context, AbortProc abort) {
  return RunPass(Pass::kOutside, mask, r, a, callback, context, abort);
}

std::int16_t DistanceInsideSelection(const PixelBuffer* mask, const Rect32* r, std::int16_t a,
                                     DistanceCallback callback, void* context, AbortProc abort) {
  return RunPass(Pass::kInside, mask, r, a, callback, context, abort);
}
