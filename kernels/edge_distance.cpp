#include "kernels/edge_distance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "shell/pixel_memory.h"
#include "shell/result_codes.h"

// Two sweeps over the rows keep, per column, the distance to the nearest source above and below
// (capped at the window), which gives for every row of the rectangle and every column within
// reach the vertical offset to that column's nearest source. Per row, the lower envelope of the
// parabolas (x - c)^2 + offset(c)^2 over the columns is then read at every pixel of the row.
// The work is linear in the area whatever the window, and gives exactly the minimum an
// exhaustive scan would find.

namespace {

enum class Pass { kOutside, kInside };

struct Extent {
    std::int32_t begin;
    std::int32_t end;  // exclusive
};

bool StopRequested(AbortProc abort)
{
    return abort != nullptr && abort() != 0;
}

// One step of a sweep over row y: per column, the distance to the nearest source met so far,
// capped at the window. Beyond the mask every pixel is a source in the inside pass and none is
// in the outside pass.
void SweepRow(Pass pass, const PixelBuffer* mask, std::int32_t y, Extent cols, std::int16_t a,
              std::int16_t* __restrict run)
{
    const Rect32& m = mask->rect;
    const std::int32_t count = cols.end - cols.begin;
    const bool insidePass = pass == Pass::kInside;
    auto noSource = [&](std::int32_t from, std::int32_t to) {
        for (std::int32_t c = from; c < to; ++c)
            run[c] = static_cast<std::int16_t>(run[c] + (run[c] < a));
    };
    auto allSources = [&](std::int32_t from, std::int32_t to) {
        for (std::int32_t c = from; c < to; ++c)
            run[c] = 0;
    };
    if (y < m.top || y >= m.bottom) {
        if (insidePass)
            allSources(0, count);
        else
            noSource(0, count);
        return;
    }
    const std::int32_t inBegin = std::clamp(m.left, cols.begin, cols.end) - cols.begin;
    const std::int32_t inEnd = std::clamp(m.right, cols.begin, cols.end) - cols.begin;
    if (insidePass) {
        allSources(0, inBegin);
        allSources(std::max(inEnd, inBegin), count);
    } else {
        noSource(0, inBegin);
        noSource(std::max(inEnd, inBegin), count);
    }
    const std::int32_t planes = mask->planes;
    const std::uint8_t* p = mask->rows[y] + static_cast<std::int64_t>(cols.begin) * planes + (planes - 1);
    // A source is a selected pixel (outside pass) or an unselected one (inside pass).
    const std::uint8_t flip = insidePass ? 1 : 0;
    if (planes == 1) {
        for (std::int32_t c = inBegin; c < inEnd; ++c) {
            const std::int16_t next = static_cast<std::int16_t>(run[c] + (run[c] < a));
            run[c] = ((p[c] >> 7) ^ flip) ? std::int16_t {0} : next;
        }
    } else {
        for (std::int32_t c = inBegin; c < inEnd; ++c) {
            const std::int16_t next = static_cast<std::int16_t>(run[c] + (run[c] < a));
            run[c] = ((p[static_cast<std::int64_t>(c) * planes] >> 7) ^ flip) ? std::int16_t {0} : next;
        }
    }
}

// Lower envelope of the parabolas (x - c)^2 + h(c) over the columns of one row. Each parabola of
// the hull is the lowest from its breakpoint num / den (a rational, so no division and no
// rounding) to the next one's.
struct Envelope {
    std::int32_t* column;
    std::int32_t* height;
    std::int64_t* num;
    std::int32_t* den;
    std::int32_t size = 0;

    void Clear() { size = 0; }
    void Add(std::int32_t q, std::int32_t fq)
    {
        std::int64_t n = 0;
        std::int32_t d = 1;
        std::int32_t k = size - 1;
        while (k >= 0) {
            const std::int32_t p = column[k];
            // Parabola q is at most parabola p from x = n / d on.
            n = static_cast<std::int64_t>(fq) - height[k] + static_cast<std::int64_t>(q - p) * (q + p);
            d = 2 * (q - p);
            if (k == 0 || n * den[k] > num[k] * d)
                break;
            --k;  // p is never the lowest: q takes over before p would
        }
        ++k;
        column[k] = q;
        height[k] = fq;
        num[k] = n;
        den[k] = d;
        size = k + 1;
    }
};

std::int16_t RunPass(Pass pass, const PixelBuffer* mask, const Rect32* rect, std::int16_t window,
                     DistanceCallback callback, void* context, AbortProc abort)
{
    const Rect32 r = *rect;
    if (r.top >= r.bottom || r.left >= r.right)
        return 0;
    const std::int32_t a = window;
    const std::int32_t cap = a * a;
    const Rect32& m = mask->rect;

    // Columns that can hold a source within reach of some pixel of r.
    Extent cols {r.left - a + 1, r.right + a - 1};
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
            if (StopRequested(abort))
                return kResultCancelled;
            for (std::int32_t x = r.left; x < r.right; ++x)
                callback(context, x, y, cap);
        }
        return 0;
    }

    const std::int64_t width = cols.end - cols.begin;
    const std::int64_t height = r.bottom - r.top;
    const std::int64_t bytes = height * width * 2 + (width + 1) * (2 + 4 + 4 + 8 + 4) + 64;
    void* block = nullptr;
    if (std::int16_t code = BufferNew(&block, bytes); code != 0)
        return code;
    const std::int32_t count = static_cast<std::int32_t>(width);
    Envelope hull;
    hull.num = static_cast<std::int64_t*>(block);
    hull.column = reinterpret_cast<std::int32_t*>(hull.num + (width + 1));
    hull.height = hull.column + (width + 1);
    hull.den = hull.height + (width + 1);
    std::int16_t* run = reinterpret_cast<std::int16_t*>(hull.den + (width + 1));
    std::int16_t* below = run + (width + 1);  // rows of r: distance to the nearest source at or below
    auto belowRow = [&](std::int32_t y) { return below + (y - r.top) * width; };

    // Rows that can hold a source within reach of some row of r, and where each sweep starts
    // (beyond the mask the outside pass has no source and the inside pass only sources).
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
    const std::int16_t a16 = window;

    // Phase 1: the upward sweep keeps, per row of r and column, the distance to the nearest
    // source at or below.
    std::int16_t result = 0;
    std::fill(run, run + count, a16);
    for (std::int32_t y = upStart; y >= r.top; --y) {
        if (StopRequested(abort)) {
            result = kResultCancelled;
            break;
        }
        SweepRow(pass, mask, y, cols, a16, run);
        if (y < r.bottom)
            std::memcpy(belowRow(y), run, static_cast<std::size_t>(count) * 2);
    }

    // Phase 2: the downward sweep gives the nearest source at or above; with the one below it
    // makes each column's vertical offset, and the row's envelope gives every pixel's distance.
    const std::int32_t xBegin = r.left - cols.begin;  // pixel columns relative to cols.begin
    const std::int32_t xEnd = r.right - cols.begin;
    if (result == 0)
        std::fill(run, run + count, a16);
    for (std::int32_t y = downStart; result == 0 && y < r.bottom; ++y) {
        if (StopRequested(abort)) {
            result = kResultCancelled;
            break;
        }
        SweepRow(pass, mask, y, cols, a16, run);
        if (y < r.top)
            continue;
        const std::int16_t* d = belowRow(y);
        hull.Clear();
        for (std::int32_t q = 0; q < count; ++q) {
            const std::int32_t e = std::min(d[q], run[q]);
            if (e < a)
                hull.Add(q, e * e);  // a column without a source in the window never beats the cap
        }
        if (hull.size == 0) {
            for (std::int32_t x = r.left; x < r.right; ++x)
                callback(context, x, y, cap);
            continue;
        }
        std::int32_t j = 0;
        const std::int32_t last = hull.size - 1;
        for (std::int32_t x = xBegin; x < xEnd; ++x) {
            while (j < last && static_cast<std::int64_t>(x) * hull.den[j + 1] >= hull.num[j + 1])
                ++j;
            const std::int64_t dx = x - hull.column[j];
            const std::int64_t dist = dx * dx + hull.height[j];
            callback(context, x + cols.begin, y, dist < cap ? static_cast<std::int32_t>(dist) : cap);
        }
    }
    BufferFree(block);
    return result;
}

}  // namespace

std::int16_t DistanceOutsideSelection(const PixelBuffer* mask, const Rect32* r, std::int16_t a,
                                      DistanceCallback callback, void* context, AbortProc abort)
{
    return RunPass(Pass::kOutside, mask, r, a, callback, context, abort);
}

std::int16_t DistanceInsideSelection(const PixelBuffer* mask, const Rect32* r, std::int16_t a,
                                     DistanceCallback callback, void* context, AbortProc abort)
{
    return RunPass(Pass::kInside, mask, r, a, callback, context, abort);
}
