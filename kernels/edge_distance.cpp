#include "kernels/edge_distance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "kernels/parallel.h"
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
// in the outside pass. m is the mask's extent as the pass sees it; the buffer holds at least the
// part of it that the columns and the row reach.
void SweepRow(Pass pass, const PixelBuffer* mask, const Rect32& m, std::int32_t y, Extent cols,
              std::int16_t a, std::int16_t* __restrict run)
{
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

// The columns that can hold a source within reach of some pixel of r, and the rows where
// each sweep starts (beyond the mask the outside pass has no source and the inside pass only
// sources).
struct Reach {
    Extent cols;
    std::int32_t downStart;
    std::int32_t upStart;
};

Reach ReachOf(Pass pass, const Rect32& r, const Rect32& m, std::int32_t a)
{
    Reach reach;
    reach.cols = Extent {r.left - a + 1, r.right + a - 1};
    const std::int32_t reachTop = r.top - a + 1;
    const std::int32_t reachBottom = r.bottom + a - 1;  // exclusive
    if (pass == Pass::kOutside) {
        reach.cols.begin = std::max(reach.cols.begin, m.left);
        reach.cols.end = std::min(reach.cols.end, m.right);
        reach.downStart = std::min(std::max(reachTop, m.top), r.top);
        reach.upStart = std::max(std::min(reachBottom - 1, m.bottom - 1), r.bottom - 1);
    } else {
        // Beyond the mask every column is a source; the nearest one on each side is enough.
        reach.cols.begin = std::max(reach.cols.begin, std::min(m.left - 1, r.left));
        reach.cols.end = std::min(reach.cols.end, std::max(m.right + 1, r.right));
        reach.downStart = std::max(reachTop, std::min(m.top - 1, r.top));
        reach.upStart = std::min(reachBottom - 1, std::max(m.bottom, r.bottom - 1));
    }
    return reach;
}

std::int16_t RunPass(Pass pass, const PixelBuffer* mask, const Rect32* rect, std::int16_t window,
                     DistanceCallback callback, void* context, AbortProc abort, DistanceOrder order)
{
    const Rect32 r = *rect;
    if (r.top >= r.bottom || r.left >= r.right)
        return 0;
    const std::int32_t a = window;
    const std::int32_t cap = a * a;
    const Rect32& m = mask->rect;

    const Reach reach = ReachOf(pass, r, m, a);
    const Extent cols = reach.cols;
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
    // Threads pay off once the work is a few hundred thousand samples.
    const std::int32_t workers = width * (height + 2 * a) < (1 << 18) ? 1 : ParallelWorkers();
    const std::int32_t hulls = order == DistanceOrder::kRowsInParallel ? workers : 1;
    const std::int64_t hullBytes =
        ((width + 1) * (4 + 4 + 8 + 4) + 63) / 64 * 64;  // keeps the 64-bit fields aligned
    const std::int64_t bytes = height * width * 2 + (width + 1) * 2 + hulls * hullBytes + 64;
    void* block = nullptr;
    if (std::int16_t code = BufferNew(&block, bytes); code != 0)
        return code;
    if (workers > 1)
        PrepareWorkBlock(block, bytes);
    const std::int32_t count = static_cast<std::int32_t>(width);
    auto hullOf = [&](std::int32_t worker) {
        Envelope hull;
        hull.num = reinterpret_cast<std::int64_t*>(static_cast<std::uint8_t*>(block) + worker * hullBytes);
        hull.column = reinterpret_cast<std::int32_t*>(hull.num + (width + 1));
        hull.height = hull.column + (width + 1);
        hull.den = hull.height + (width + 1);
        return hull;
    };
    std::int16_t* run =
        reinterpret_cast<std::int16_t*>(static_cast<std::uint8_t*>(block) + hulls * hullBytes);
    // Rows of r: first the distance to the nearest source at or below, then the column's offset.
    std::int16_t* below = run + (width + 1);
    auto belowRow = [&](std::int32_t y) { return below + (y - r.top) * width; };

    const std::int32_t downStart = reach.downStart;
    const std::int32_t upStart = reach.upStart;
    const std::int16_t a16 = window;

    // The sweeps go row by row, each column on its own, so the columns are split over the
    // workers; the rows go in blocks, the abort procedure polled here once per row of a block
    // before the block is handed out.
    // Pieces are several per worker, so that a worker the system holds back delays no one.
    const std::int32_t rowsPerBlock = 256;
    const std::int32_t columnPieces = workers == 1 ? 1 : std::max(1, std::min(4 * workers, count / 64));
    auto sweepColumns = [&](std::int32_t from, std::int32_t to, auto&& perRow) {
        ParallelFor(count, columnPieces, [&](std::int32_t begin, std::int32_t end, std::int32_t) {
            const Extent part {cols.begin + begin, cols.begin + end};
            for (std::int32_t y = from; y != to; y += from <= to ? 1 : -1)
                perRow(y, part, begin, end);
        });
    };
    auto polledRows = [&](std::int32_t rows) {
        for (std::int32_t i = 0; i < rows; ++i)
            if (StopRequested(abort))
                return i;
        return rows;
    };

    // Phase 1: the upward sweep keeps, per row of r and column, the distance to the nearest
    // source at or below.
    std::int16_t result = 0;
    std::fill(run, run + count, a16);
    for (std::int32_t y = upStart; result == 0 && y >= r.top;) {
        const std::int32_t want = std::min(rowsPerBlock, y - r.top + 1);
        const std::int32_t granted = polledRows(want);
        if (granted < want)
            result = kResultCancelled;
        if (granted == 0)
            break;
        sweepColumns(y, y - granted,
                     [&](std::int32_t row, const Extent& part, std::int32_t begin, std::int32_t end) {
                         SweepRow(pass, mask, m, row, part, a16, run + begin);
                         if (row < r.bottom)
                             std::memcpy(belowRow(row) + begin, run + begin,
                                         static_cast<std::size_t>(end - begin) * 2);
                     });
        y -= granted;
    }

    // Phase 2: the downward sweep gives the nearest source at or above; with the one below it
    // makes each column's vertical offset, and the row's envelope gives every pixel's distance.
    const std::int32_t xBegin = r.left - cols.begin;  // pixel columns relative to cols.begin
    const std::int32_t xEnd = r.right - cols.begin;
    auto reportRow = [&](std::int32_t y, std::int32_t worker) {
        Envelope hull = hullOf(worker);
        const std::int16_t* d = belowRow(y);
        hull.Clear();
        for (std::int32_t q = 0; q < count; ++q) {
            const std::int32_t e = d[q];
            if (e < a)
                hull.Add(q, e * e);  // a column without a source in the window never beats the cap
        }
        if (hull.size == 0) {
            for (std::int32_t x = r.left; x < r.right; ++x)
                callback(context, x, y, cap);
            return;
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
    };
    if (result == 0)
        std::fill(run, run + count, a16);
    for (std::int32_t y = downStart; result == 0 && y < r.bottom;) {
        const std::int32_t want = std::min(rowsPerBlock, r.bottom - y);
        const std::int32_t granted = polledRows(want);
        if (granted < want)
            result = kResultCancelled;
        if (granted == 0)
            break;
        sweepColumns(y, y + granted,
                     [&](std::int32_t row, const Extent& part, std::int32_t begin, std::int32_t end) {
                         SweepRow(pass, mask, m, row, part, a16, run + begin);
                         if (row < r.top)
                             return;
                         std::int16_t* e = belowRow(row);
                         for (std::int32_t q = begin; q < end; ++q)
                             e[q] = std::min(e[q], run[q]);
                     });
        const std::int32_t first = std::max(y, r.top), end = y + granted;
        if (first < end) {
            if (hulls > 1) {
                ParallelFor(end - first, std::min(4 * hulls, end - first),
                            [&](std::int32_t from, std::int32_t to, std::int32_t worker) {
                                for (std::int32_t row = first + from; row < first + to; ++row)
                                    reportRow(row, worker);
                            });
            } else {
                for (std::int32_t row = first; row < end; ++row)
                    reportRow(row, 0);
            }
        }
        y += granted;
    }
    BufferFree(block);
    return result;
}

// ---- Bands built tile by tile --------------------------------------------------------------

// Per row of r the envelope so far (its arrays, size and the parabola that served the last pixel
// reported); per column of the reach the offset to its nearest source.
struct BandState {
    Pass pass;
    Rect32 r;
    Rect32 m;
    std::int32_t a;
    Reach reach;
    std::int32_t width;     // columns of reach.cols
    std::int32_t height;    // rows of r
    std::int32_t swept;     // columns (relative to reach.cols.begin) swept and added to the envelopes
    std::int32_t reported;  // pixel columns (absolute) reported, from r.left
    std::int64_t* num;
    std::int32_t* column;
    std::int32_t* parabola;
    std::int32_t* den;
    std::int32_t* sizes;
    std::int32_t* last;
    std::int16_t* offsets;  // height x width
    std::int16_t* run;      // width

    Envelope Row(std::int32_t i) const
    {
        const std::int64_t at = static_cast<std::int64_t>(i) * (width + 1);
        Envelope hull;
        hull.num = num + at;
        hull.column = column + at;
        hull.height = parabola + at;
        hull.den = den + at;
        hull.size = sizes[i];
        return hull;
    }
    std::int16_t* Offsets(std::int32_t y) const
    {
        return offsets + static_cast<std::int64_t>(y - r.top) * width;
    }
};

// Both sweeps over the columns [from, to) of the reach: each column's offset for every row of r.
std::int16_t SweepBandColumns(BandState& b, const PixelBuffer* mask, std::int32_t from, std::int32_t to,
                              AbortProc abort)
{
    const std::int32_t count = to - from;
    const std::int32_t workers =
        std::int64_t {count} * (b.height + 2 * b.a) < (1 << 18) ? 1 : ParallelWorkers();
    const std::int32_t pieces = std::max(1, std::min(workers, count / 64));
    const std::int16_t a16 = static_cast<std::int16_t>(b.a);
    auto sweep = [&](std::int32_t first, std::int32_t stop, bool down) {
        ParallelFor(count, pieces, [&](std::int32_t begin, std::int32_t end, std::int32_t) {
            const Extent part {b.reach.cols.begin + from + begin, b.reach.cols.begin + from + end};
            std::int16_t* run = b.run + from + begin;
            for (std::int32_t y = first; y != stop; y += down ? 1 : -1) {
                SweepRow(b.pass, mask, b.m, y, part, a16, run);
                if (y < b.r.top || y >= b.r.bottom)
                    continue;
                std::int16_t* e = b.Offsets(y) + from + begin;
                if (!down)
                    std::memcpy(e, run, static_cast<std::size_t>(end - begin) * 2);
                else
                    for (std::int32_t q = 0; q < end - begin; ++q)
                        e[q] = std::min(e[q], run[q]);
            }
        });
    };
    // The rows go in blocks, the abort procedure polled here once per row of a block.
    constexpr std::int32_t kRowsPerBlock = 64;
    auto granted = [&](std::int32_t rows) {
        for (std::int32_t i = 0; i < rows; ++i)
            if (StopRequested(abort))
                return i;
        return rows;
    };
    std::fill(b.run + from, b.run + to, a16);
    for (std::int32_t y = b.reach.upStart; y >= b.r.top;) {
        const std::int32_t want = std::min(kRowsPerBlock, y - b.r.top + 1);
        const std::int32_t rows = granted(want);
        sweep(y, y - rows, false);
        if (rows < want)
            return kResultCancelled;
        y -= rows;
    }
    std::fill(b.run + from, b.run + to, a16);
    for (std::int32_t y = b.reach.downStart; y < b.r.bottom;) {
        const std::int32_t want = std::min(kRowsPerBlock, b.r.bottom - y);
        const std::int32_t rows = granted(want);
        sweep(y, y + rows, true);
        if (rows < want)
            return kResultCancelled;
        y += rows;
    }
    return 0;
}

}  // namespace

std::int16_t DistanceOutsideSelection(const PixelBuffer* mask, const Rect32* r, std::int16_t a,
                                      DistanceCallback callback, void* context, AbortProc abort,
                                      DistanceOrder order)
{
    return RunPass(Pass::kOutside, mask, r, a, callback, context, abort, order);
}

std::int16_t DistanceInsideSelection(const PixelBuffer* mask, const Rect32* r, std::int16_t a,
                                     DistanceCallback callback, void* context, AbortProc abort,
                                     DistanceOrder order)
{
    return RunPass(Pass::kInside, mask, r, a, callback, context, abort, order);
}

struct DistanceBand {
    BandState state;
};

std::int16_t DistanceBandNew(DistanceBand** out, bool insidePass, const Rect32* rows,
                             const Rect32* maskExtent, std::int16_t a)
{
    *out = nullptr;
    BandState b {};
    b.pass = insidePass ? Pass::kInside : Pass::kOutside;
    b.m = *maskExtent;
    b.r = *rows;
    if (insidePass) {
        Rect32 within;
        IntersectRect32(&b.r, &b.m, &within);
        b.r = within;
    }
    b.a = a;
    b.height = std::max(0, b.r.bottom - b.r.top);
    b.reach = ReachOf(b.pass, b.r, b.m, b.a);
    b.width = a > 0 && b.height > 0 ? std::max(0, b.reach.cols.end - b.reach.cols.begin) : 0;
    b.reported = b.r.left;
    const std::int64_t cells = static_cast<std::int64_t>(b.height) * (b.width + 1);
    const std::int64_t bytes = 64 + sizeof(DistanceBand) + cells * (8 + 4 + 4 + 4) +
        static_cast<std::int64_t>(b.height) * (4 + 4) + static_cast<std::int64_t>(b.height) * b.width * 2 +
        (b.width + 1) * 2 + 64;
    void* block = nullptr;
    if (std::int16_t code = BufferNew(&block, bytes); code != 0)
        return code;
    std::uint8_t* p = static_cast<std::uint8_t*>(block);
    DistanceBand* band = reinterpret_cast<DistanceBand*>(p);
    p += (sizeof(DistanceBand) + 63) / 64 * 64;
    b.num = reinterpret_cast<std::int64_t*>(p);
    b.column = reinterpret_cast<std::int32_t*>(b.num + cells);
    b.parabola = b.column + cells;
    b.den = b.parabola + cells;
    b.sizes = b.den + cells;
    b.last = b.sizes + b.height;
    b.offsets = reinterpret_cast<std::int16_t*>(b.last + b.height);
    b.run = b.offsets + static_cast<std::int64_t>(b.height) * b.width;
    std::fill(b.sizes, b.sizes + b.height, 0);
    std::fill(b.last, b.last + b.height, 0);
    new (band) DistanceBand {b};
    *out = band;
    return 0;
}

std::int16_t DistanceBandAdvance(DistanceBand* band, const PixelBuffer* mask, std::int32_t right,
                                 DistanceCallback callback, void* context, AbortProc abort)
{
    BandState& b = band->state;
    right = std::min(right, b.r.right);
    if (right <= b.reported || b.height == 0)
        return 0;
    const std::int32_t cap = b.a * b.a;
    // Columns that the pixels up to `right` can reach.
    const std::int32_t need =
        std::clamp(right + b.a - 1 - b.reach.cols.begin, b.swept, std::max(b.width, b.swept));
    if (need > b.swept) {
        if (std::int16_t code = SweepBandColumns(b, mask, b.swept, need, abort); code != 0)
            return code;
    }
    const std::int32_t from = b.swept;
    const std::int32_t xBegin = b.reported - b.reach.cols.begin;
    const std::int32_t xEnd = right - b.reach.cols.begin;
    auto rowsOf = [&](std::int32_t begin, std::int32_t end, std::int32_t) {
        for (std::int32_t i = begin; i < end; ++i) {
            const std::int32_t y = b.r.top + i;
            Envelope hull = b.Row(i);
            const std::int16_t* e = b.Offsets(y);
            for (std::int32_t q = from; q < need; ++q)
                if (e[q] < b.a)
                    hull.Add(q, e[q] * e[q]);  // a column without a source in the window never beats the cap
            b.sizes[i] = hull.size;
            if (hull.size == 0) {
                for (std::int32_t x = xBegin; x < xEnd; ++x)
                    callback(context, x + b.reach.cols.begin, y, cap);
                continue;
            }
            const std::int32_t lastIndex = hull.size - 1;
            std::int32_t j = std::min(b.last[i], lastIndex);
            for (std::int32_t x = xBegin; x < xEnd; ++x) {
                while (j < lastIndex && static_cast<std::int64_t>(x) * hull.den[j + 1] >= hull.num[j + 1])
                    ++j;
                const std::int64_t dx = x - hull.column[j];
                const std::int64_t dist = dx * dx + hull.height[j];
                callback(context, x + b.reach.cols.begin, y,
                         dist < cap ? static_cast<std::int32_t>(dist) : cap);
            }
            b.last[i] = j;
        }
    };
    const std::int32_t workers =
        std::int64_t {b.height} * (need - from + xEnd - xBegin) < (1 << 18) ? 1 : ParallelWorkers();
    ParallelFor(b.height, std::min(workers, b.height), rowsOf);
    b.swept = std::max(b.swept, need);
    b.reported = right;
    return 0;
}

bool DistanceBandRestart(DistanceBand* band, const Rect32* rows)
{
    BandState& b = band->state;
    Rect32 r = *rows;
    if (b.pass == Pass::kInside) {
        Rect32 within;
        IntersectRect32(&r, &b.m, &within);
        r = within;
    }
    const Reach reach = ReachOf(b.pass, r, b.m, b.a);
    const std::int32_t height = std::max(0, r.bottom - r.top);
    const std::int32_t width = b.a > 0 && height > 0 ? std::max(0, reach.cols.end - reach.cols.begin) : 0;
    if (height != b.height || width != b.width || reach.cols.begin - r.left != b.reach.cols.begin - b.r.left)
        return false;
    b.r = r;
    b.reach = reach;
    b.swept = 0;
    b.reported = r.left;
    std::fill(b.sizes, b.sizes + b.height, 0);
    std::fill(b.last, b.last + b.height, 0);
    return true;
}

std::int32_t DistanceBandReported(const DistanceBand* band)
{
    return band->state.reported;
}

void DistanceBandDelete(DistanceBand* band)
{
    if (band != nullptr)
        BufferFree(band);
}
