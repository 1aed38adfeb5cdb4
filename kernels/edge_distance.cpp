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

// Visits the columns of row y, telling step(c, source) whether column cols.begin + c holds a
// source. Beyond the mask every pixel is a source in the inside pass and none is in the outside
// pass. m is the mask's extent as the pass sees it; the buffer holds at least the part of it
// that the columns and the row reach.
template <typename Step>
inline void VisitRow(Pass pass, const PixelBuffer* mask, const Rect32& m, std::int32_t y, Extent cols,
                     Step&& step)
{
    const std::int32_t count = cols.end - cols.begin;
    const bool insidePass = pass == Pass::kInside;
    auto same = [&](std::int32_t from, std::int32_t to) {
        if (insidePass)
            for (std::int32_t c = from; c < to; ++c)
                step(c, true);
        else
            for (std::int32_t c = from; c < to; ++c)
                step(c, false);
    };
    if (y < m.top || y >= m.bottom) {
        same(0, count);
        return;
    }
    const std::int32_t inBegin = std::clamp(m.left, cols.begin, cols.end) - cols.begin;
    const std::int32_t inEnd = std::clamp(m.right, cols.begin, cols.end) - cols.begin;
    same(0, inBegin);
    same(std::max(inEnd, inBegin), count);
    const std::int32_t planes = mask->planes;
    const std::uint8_t* p = mask->rows[y] + static_cast<std::int64_t>(cols.begin) * planes + (planes - 1);
    // A source is a selected pixel (outside pass) or an unselected one (inside pass).
    const std::uint8_t flip = insidePass ? 1 : 0;
    if (planes == 1) {
        for (std::int32_t c = inBegin; c < inEnd; ++c)
            step(c, ((p[c] >> 7) ^ flip) != 0);
    } else {
        for (std::int32_t c = inBegin; c < inEnd; ++c)
            step(c, ((p[static_cast<std::int64_t>(c) * planes] >> 7) ^ flip) != 0);
    }
}

// One step of a sweep over row y: per column, the distance to the nearest source met so far,
// capped at the window.
void SweepRow(Pass pass, const PixelBuffer* mask, const Rect32& m, std::int32_t y, Extent cols,
              std::int16_t a, std::int16_t* __restrict run)
{
    VisitRow(pass, mask, m, y, cols, [&](std::int32_t c, bool source) {
        const std::int16_t next = static_cast<std::int16_t>(run[c] + (run[c] < a));
        run[c] = source ? std::int16_t {0} : next;
    });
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

// The same envelope kept compact, for rows whose envelopes all stay alive at once (a band's):
// each parabola's breakpoint is worked out from it and the one before it when needed, which
// gives the same comparisons as the stored rational.
struct Parabola {
    std::int32_t column;
    std::int32_t height;
};

struct CompactEnvelope {
    Parabola* hull;
    std::int32_t size;

    // Parabola k (k >= 1) is at most parabola k - 1 from x = Num(k) / Den(k) on.
    std::int64_t Num(std::int32_t k) const
    {
        const Parabola& p = hull[k - 1];
        const Parabola& q = hull[k];
        return static_cast<std::int64_t>(q.height) - p.height +
            static_cast<std::int64_t>(q.column - p.column) * (q.column + p.column);
    }
    std::int32_t Den(std::int32_t k) const { return 2 * (hull[k].column - hull[k - 1].column); }

    void Add(std::int32_t q, std::int32_t fq)
    {
        std::int32_t k = size - 1;
        while (k > 0) {
            const Parabola& p = hull[k];
            const std::int64_t n = static_cast<std::int64_t>(fq) - p.height +
                static_cast<std::int64_t>(q - p.column) * (q + p.column);
            const std::int32_t d = 2 * (q - p.column);
            if (n * Den(k) > Num(k) * d)
                break;
            --k;  // p is never the lowest: q takes over before p would
        }
        ++k;
        hull[k] = Parabola {q, fq};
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

// ---- Blocks of rows ---------------------------------------------------------------------------
// A sweep may cross rows a block at a time through the block's summary: per column, the offset
// of the block's first source from its top and of its last source from its bottom. Crossing
// (first found: the distance is first; else it grows by the block's rows) gives the same capped
// distances a row-by-row sweep gives, so that work split by rows can start its sweeps anywhere.

constexpr std::int32_t kBlockRows = 32;

std::int32_t FloorDiv(std::int32_t v, std::int32_t d)
{
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

// The summary of the block of `rows` rows (at most kBlockRows) from row y0 over the columns
// `part` (first and last point at the part's first column): per column the offset of the first
// source from the block's top and of the last from its bottom row, kBlockRows for none.
void SummarizeBlock(Pass pass, const PixelBuffer* mask, const Rect32& m, std::int32_t y0, std::int32_t rows,
                    Extent part, std::int16_t* __restrict first, std::int16_t* __restrict last)
{
    const std::int32_t count = part.end - part.begin;
    constexpr std::int16_t kNone = kBlockRows;
    std::fill(first, first + count, kNone);
    std::fill(last, last + count, kNone);
    for (std::int16_t i = 0; i < rows; ++i)
        VisitRow(pass, mask, m, y0 + i, part, [&](std::int32_t c, bool source) {
            const std::int16_t next = static_cast<std::int16_t>(last[c] + (last[c] < kNone));
            last[c] = source ? std::int16_t {0} : next;
            first[c] = source && first[c] == kNone ? i : first[c];
        });
}

// A sweep's run carried across a block of `rows` rows: `offset` is the block's first source seen
// from the side the sweep enters by (kBlockRows: none).
void CrossBlock(const std::int16_t* __restrict offset, std::int32_t count, std::int32_t rows, std::int16_t a,
                std::int16_t* __restrict run)
{
    for (std::int32_t c = 0; c < count; ++c) {
        const std::int32_t crossed = std::min<std::int32_t>(a, run[c] + rows);
        run[c] = static_cast<std::int16_t>(offset[c] < kBlockRows ? std::min<std::int32_t>(offset[c], a)
                                                                  : crossed);
    }
}

// Reports row y from its columns' offsets d (count columns of the reach from colsBegin) through
// the row's envelope, built in hull.
void ReportRow(Envelope& hull, const std::int16_t* d, std::int32_t count, std::int32_t a, const Rect32& r,
               std::int32_t colsBegin, std::int32_t y, DistanceCallback callback, void* context)
{
    const std::int32_t cap = a * a;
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
    for (std::int32_t x = r.left - colsBegin; x < r.right - colsBegin; ++x) {
        while (j < last && static_cast<std::int64_t>(x) * hull.den[j + 1] >= hull.num[j + 1])
            ++j;
        const std::int64_t dx = x - hull.column[j];
        const std::int64_t dist = dx * dx + hull.height[j];
        callback(context, x + colsBegin, y, dist < cap ? static_cast<std::int32_t>(dist) : cap);
    }
}

// The pass in chunks of rows on every core, rows reported on several threads at once. The rows
// the sweeps cross (the reach above, below and inside r) are first summarized block by block,
// then the runs at every chunk's edges are carried across the blocks, and each chunk sweeps up
// and down over its own rows only, with its offsets close at hand for its envelopes; there is
// no plane of offsets for the whole rectangle. Blocks end at r's edges, so that every chunk
// edge is a block edge.
std::int16_t RunPassInChunks(Pass pass, const PixelBuffer* mask, const Rect32& r, std::int32_t a,
                             const Reach& reach, DistanceCallback callback, void* context, AbortProc abort)
{
    constexpr std::int32_t kChunkBlocks = 2;
    const Rect32& m = mask->rect;
    const Extent cols = reach.cols;
    const std::int32_t count = cols.end - cols.begin;
    const std::int16_t a16 = static_cast<std::int16_t>(a);
    const std::int32_t height = r.bottom - r.top;
    const std::int32_t above = (r.top - reach.downStart + kBlockRows - 1) / kBlockRows;
    const std::int32_t inside = (height + kBlockRows - 1) / kBlockRows;
    const std::int32_t below = (reach.upStart + 1 - r.bottom + kBlockRows - 1) / kBlockRows;
    const std::int32_t blocks = above + inside + below;
    const std::int32_t chunks = (inside + kChunkBlocks - 1) / kChunkBlocks;
    // Block k's rows, top to bottom.
    auto blockRows = [&](std::int32_t k) {
        if (k < above) {
            const std::int32_t end = r.top - kBlockRows * (above - 1 - k);
            return Extent {std::max(reach.downStart, end - kBlockRows), end};
        }
        if (k < above + inside) {
            const std::int32_t begin = r.top + kBlockRows * (k - above);
            return Extent {begin, std::min(begin + kBlockRows, r.bottom)};
        }
        const std::int32_t begin = r.bottom + kBlockRows * (k - above - inside);
        return Extent {begin, std::min(begin + kBlockRows, reach.upStart + 1)};
    };
    const std::int32_t workers = std::min(ParallelWorkers(), chunks);
    const std::int32_t chunkRows = kChunkBlocks * kBlockRows;

    // Rows of the work memory in whole 64-byte lines, so that every array in it stays aligned.
    const std::int64_t planeCells = (static_cast<std::int64_t>(count) + 31) / 32 * 32;
    const std::int64_t hullBytes = ((count + 1) * (4 + 4 + 8 + 4) + 63) / 64 * 64;
    const std::int64_t workerBytes = (chunkRows + 1) * planeCells * 2 + hullBytes;
    const std::int64_t bytes = (2 * blocks + 2 * chunks) * planeCells * 2 + workers * workerBytes + 64;
    void* block = nullptr;
    if (std::int16_t code = BufferNew(&block, bytes); code != 0)
        return code;
    std::uint8_t* base = static_cast<std::uint8_t*>(block);
    auto plane = [&](std::int64_t at) { return reinterpret_cast<std::int16_t*>(base) + at * planeCells; };
    std::int16_t* first = plane(0);                       // blocks rows: first source from the top
    std::int16_t* last = plane(blocks);                   // blocks rows: last source from the bottom
    std::int16_t* seedUp = plane(2 * blocks);             // chunks rows: the upward run at the chunk's bottom
    std::int16_t* seedDown = plane(2 * blocks + chunks);  // the downward run at its top
    std::uint8_t* workArea = reinterpret_cast<std::uint8_t*>(plane(2 * blocks + 2 * chunks));
    auto workerOffsets = [&](std::int32_t w) {
        return reinterpret_cast<std::int16_t*>(workArea + w * workerBytes + hullBytes);
    };
    auto workerHull = [&](std::int32_t w) {
        Envelope hull;
        hull.num = reinterpret_cast<std::int64_t*>(workArea + w * workerBytes);
        hull.column = reinterpret_cast<std::int32_t*>(hull.num + (count + 1));
        hull.height = hull.column + (count + 1);
        hull.den = hull.height + (count + 1);
        return hull;
    };
    auto release = [&](std::int16_t code) {
        BufferFree(block);
        return code;
    };
    StopSignal stop(abort);

    // Every block summarized, a block a piece (its rows read whole).
    ParallelFor(blocks, blocks, [&](std::int32_t from, std::int32_t to, std::int32_t worker) {
        for (std::int32_t k = from; k < to && !stop.Poll(worker); ++k) {
            const Extent rows = blockRows(k);
            SummarizeBlock(pass, mask, m, rows.begin, rows.end - rows.begin, cols, first + k * planeCells,
                           last + k * planeCells);
        }
    });
    if (stop.Stopped())
        return release(kResultCancelled);

    // The runs at the chunks' edges, column by column across the blocks.
    const std::int32_t pieces = std::max(1, std::min(4 * workers, count / 64));
    ParallelFor(count, pieces, [&](std::int32_t begin, std::int32_t end, std::int32_t) {
        const std::int32_t n = end - begin;
        std::int16_t* up = seedUp + begin;
        std::int16_t* down = seedDown + begin;
        std::int16_t upRun[64], downRun[64];
        for (std::int32_t c0 = 0; c0 < n; c0 += 64) {
            const std::int32_t w = std::min<std::int32_t>(64, n - c0);
            std::fill(upRun, upRun + w, a16);
            for (std::int32_t k = blocks - 1; k >= above; --k) {
                const std::int32_t inner = k - above;
                if (inner < inside && (inner % kChunkBlocks == kChunkBlocks - 1 || inner == inside - 1))
                    std::copy(upRun, upRun + w, up + (inner / kChunkBlocks) * planeCells + c0);
                const Extent rows = blockRows(k);
                CrossBlock(first + k * planeCells + begin + c0, w, rows.end - rows.begin, a16, upRun);
            }
            std::fill(downRun, downRun + w, a16);
            for (std::int32_t k = 0; k < above + inside; ++k) {
                const std::int32_t inner = k - above;
                if (inner >= 0 && inner % kChunkBlocks == 0)
                    std::copy(downRun, downRun + w, down + (inner / kChunkBlocks) * planeCells + c0);
                const Extent rows = blockRows(k);
                CrossBlock(last + k * planeCells + begin + c0, w, rows.end - rows.begin, a16, downRun);
            }
        }
    });

    // Each chunk: up and down over its own rows, then its rows' envelopes.
    ParallelFor(chunks, chunks, [&](std::int32_t from, std::int32_t to, std::int32_t worker) {
        std::int16_t* offsets = workerOffsets(worker);
        std::int16_t* run = offsets + chunkRows * planeCells;
        Envelope hull = workerHull(worker);
        for (std::int32_t chunk = from; chunk < to; ++chunk) {
            const std::int32_t top = r.top + chunk * chunkRows;
            const std::int32_t bottom = std::min(top + chunkRows, r.bottom);
            std::copy(seedUp + chunk * planeCells, seedUp + chunk * planeCells + count, run);
            for (std::int32_t y = bottom - 1; y >= top; --y) {
                SweepRow(pass, mask, m, y, cols, a16, run);
                std::memcpy(offsets + (y - top) * planeCells, run, static_cast<std::size_t>(count) * 2);
            }
            std::copy(seedDown + chunk * planeCells, seedDown + chunk * planeCells + count, run);
            for (std::int32_t y = top; y < bottom; ++y) {
                if (stop.Poll(worker))
                    return;
                SweepRow(pass, mask, m, y, cols, a16, run);
                std::int16_t* e = offsets + (y - top) * planeCells;
                for (std::int32_t q = 0; q < count; ++q)
                    e[q] = std::min(e[q], run[q]);
                ReportRow(hull, e, count, a, r, cols.begin, y, callback, context);
            }
        }
    });
    return release(stop.Stopped() ? kResultCancelled : 0);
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
    if (workers > 1 && order == DistanceOrder::kRowsInParallel)
        return RunPassInChunks(pass, mask, r, a, reach, callback, context, abort);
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
// Bands of a run come one below the other, each reaching `a - 1` rows above and below itself.
// So that a band costs about its own rows, the rows beyond it are read through summaries of
// blocks of kBlockRows rows at fixed positions (block j holds rows origin + j * kBlockRows on,
// the origin being the first band's bottom, so that bands a whole number of blocks apart end on
// a block's edge: the upward sweep then crosses the rows below a band in whole blocks from its
// first row on, and the downward one is carried from the band above), made once
// and kept for the bands that follow: per column, the offset of the block's first source from
// its top and of its last source from its bottom. A sweep crosses a whole block in one step
// (first < kBlockRows: the distance is first; else it grows by kBlockRows), which gives the
// same capped distances a row-by-row sweep gives; rows short of a whole block are swept one by
// one.

// Per row of r the envelope so far (its arrays, size and the parabola that served the last pixel
// reported); per column of the reach the offset to its nearest source.
struct BandState {
    Pass pass;
    Rect32 r;
    Rect32 m;
    std::int32_t a;
    Reach reach;
    std::int32_t width;      // columns of reach.cols
    std::int32_t height;     // rows of r
    std::int32_t capacity;   // rows the band's memory holds
    std::int32_t origin;     // the first row of block 0
    std::int32_t swept;      // columns (relative to reach.cols.begin) swept and added to the envelopes
    std::int32_t reported;   // pixel columns (absolute) reported, from r.left
    std::int32_t sweptFrom;  // the columns of the last sweep
    std::int32_t sweptTo;
    Parabola* hulls;  // height x (width + 1)
    std::int32_t* sizes;
    std::int32_t* last;
    std::int16_t* offsets;  // height x width
    std::int16_t* up;       // width: the upward sweep's run
    std::int16_t* down;     // width: the downward sweep's run
    // The downward run after row carryRow (the next band's top - 1) over the columns
    // [0, carriedOut), kept for the next band; carryIn holds the last band's, after row
    // carriedRow over [0, carriedIn).
    std::int32_t carryRow;
    std::int32_t carriedOut;
    std::int32_t carriedRow;
    std::int32_t carriedIn;
    std::int16_t* carryOut;  // width
    std::int16_t* carryIn;   // width
    // Block summaries in a ring of `blocks` slots (block j in slot j mod blocks), each valid
    // for the columns [blockBegin, blockEnd) of the reach.
    std::int32_t blocks;
    std::int32_t* blockIndex;
    std::int32_t* blockBegin;
    std::int32_t* blockEnd;
    std::int16_t* blockFirst;  // blocks x width
    std::int16_t* blockLast;   // blocks x width

    CompactEnvelope Row(std::int32_t i) const
    {
        return CompactEnvelope {hulls + static_cast<std::int64_t>(i) * (width + 1), sizes[i]};
    }
    // The offsets of row y over the columns swept last, [sweptFrom, sweptTo), at [0, sweptTo - sweptFrom):
    // they are used up by the same call, so they are kept close together.
    std::int16_t* Offsets(std::int32_t y) const
    {
        return offsets + static_cast<std::int64_t>(y - r.top) * (sweptTo - sweptFrom);
    }
    std::int32_t Slot(std::int32_t block) const
    {
        const std::int32_t s = block % blocks;
        return s < 0 ? s + blocks : s;
    }
};

// Rows [begin, end) of the reach beyond the band, and the whole blocks [blockFrom, blockTo)
// within them.
struct Beyond {
    std::int32_t begin;
    std::int32_t end;
    std::int32_t blockFrom;
    std::int32_t blockTo;
};

Beyond BeyondOf(std::int32_t begin, std::int32_t end, std::int32_t origin)
{
    Beyond b {begin, end, FloorDiv(begin - origin + kBlockRows - 1, kBlockRows),
              FloorDiv(end - origin, kBlockRows)};
    if (b.blockFrom >= b.blockTo)
        b.blockFrom = b.blockTo = 0;
    return b;
}

// Both sweeps over the columns [from, to) of the reach: each column's offset for every row of r.
std::int16_t SweepBandColumns(BandState& b, const PixelBuffer* mask, std::int32_t from, std::int32_t to,
                              AbortProc abort)
{
    const std::int32_t count = to - from;
    // Split by columns, each worker reads short pieces of every row, which costs more than it
    // gains until the pieces are long and the rows many (measured: a band's first tile at a
    // window of 600 is quicker on one thread).
    const std::int32_t workers =
        std::int64_t {count} * (b.height + 2 * b.a) < (1 << 22) ? 1 : ParallelWorkers();
    const std::int32_t pieces = std::max(1, std::min(workers, count / 256));
    const std::int16_t a16 = static_cast<std::int16_t>(b.a);
    b.sweptFrom = from;
    b.sweptTo = to;
    // The rows each sweep crosses before it reaches the band: below it for the upward sweep,
    // above it for the downward one.
    const Beyond below = BeyondOf(b.r.bottom, b.reach.upStart + 1, b.origin);
    // The band above left its downward run at this band's top: nothing above needs reading.
    const bool carried = b.carriedRow == b.r.top - 1 && b.carriedIn >= to;
    const Beyond above =
        carried ? Beyond {b.r.top, b.r.top, 0, 0} : BeyondOf(b.reach.downStart, b.r.top, b.origin);
    auto rowOf = [&](std::int32_t block) { return b.origin + block * kBlockRows; };
    auto granted = [&](std::int32_t rows) {
        for (std::int32_t i = 0; i < rows; ++i)
            if (StopRequested(abort))
                return i;
        return rows;
    };

    // The blocks the sweeps cross, summarized where they lack these columns.
    std::int32_t newRows = 0;
    for (const Beyond* side : {&below, &above})
        for (std::int32_t j = side->blockFrom; j < side->blockTo; ++j) {
            const std::int32_t s = b.Slot(j);
            if (b.blockIndex[s] != j || b.blockBegin[s] > from || b.blockEnd[s] < from) {
                b.blockIndex[s] = j;
                b.blockBegin[s] = b.blockEnd[s] = from;
            }
            if (b.blockEnd[s] < to)
                newRows += kBlockRows;
        }
    const std::int32_t sideRows = (below.end - below.begin) - kBlockRows * (below.blockTo - below.blockFrom) +
        (above.end - above.begin) - kBlockRows * (above.blockTo - above.blockFrom);
    if (const std::int32_t want = newRows + sideRows; granted(want) < want)
        return kResultCancelled;

    // Each run brought to the band's edge: rows short of a block one by one, whole blocks in a step.
    ParallelFor(count, pieces, [&](std::int32_t begin, std::int32_t end, std::int32_t) {
        const std::int32_t q0 = from + begin, q1 = from + end;
        const Extent part {b.reach.cols.begin + q0, b.reach.cols.begin + q1};
        for (const Beyond* side : {&below, &above})
            for (std::int32_t j = side->blockFrom; j < side->blockTo; ++j) {
                const std::int32_t s = b.Slot(j);
                const std::int32_t q = std::max(b.blockEnd[s], q0);
                if (q >= q1)
                    continue;
                const std::int64_t at = static_cast<std::int64_t>(s) * b.width + q;
                SummarizeBlock(b.pass, mask, b.m, rowOf(j), kBlockRows,
                               Extent {b.reach.cols.begin + q, b.reach.cols.begin + q1}, b.blockFirst + at,
                               b.blockLast + at);
            }
        std::int16_t* up = b.up + q0;
        std::fill(up, up + (q1 - q0), a16);
        if (below.blockFrom == below.blockTo) {
            for (std::int32_t y = below.end - 1; y >= below.begin; --y)
                SweepRow(b.pass, mask, b.m, y, part, a16, up);
        } else {
            for (std::int32_t y = below.end - 1; y >= rowOf(below.blockTo); --y)
                SweepRow(b.pass, mask, b.m, y, part, a16, up);
            for (std::int32_t j = below.blockTo - 1; j >= below.blockFrom; --j)
                CrossBlock(b.blockFirst + static_cast<std::int64_t>(b.Slot(j)) * b.width + q0, q1 - q0,
                           kBlockRows, a16, up);
            for (std::int32_t y = rowOf(below.blockFrom) - 1; y >= below.begin; --y)
                SweepRow(b.pass, mask, b.m, y, part, a16, up);
        }
        std::int16_t* down = b.down + q0;
        if (carried)
            std::copy(b.carryIn + q0, b.carryIn + q1, down);
        else
            std::fill(down, down + (q1 - q0), a16);
        if (above.blockFrom == above.blockTo) {
            for (std::int32_t y = above.begin; y < above.end; ++y)
                SweepRow(b.pass, mask, b.m, y, part, a16, down);
        } else {
            for (std::int32_t y = above.begin; y < rowOf(above.blockFrom); ++y)
                SweepRow(b.pass, mask, b.m, y, part, a16, down);
            for (std::int32_t j = above.blockFrom; j < above.blockTo; ++j)
                CrossBlock(b.blockLast + static_cast<std::int64_t>(b.Slot(j)) * b.width + q0, q1 - q0,
                           kBlockRows, a16, down);
            for (std::int32_t y = rowOf(above.blockTo); y < above.end; ++y)
                SweepRow(b.pass, mask, b.m, y, part, a16, down);
        }
    });
    for (const Beyond* side : {&below, &above})
        for (std::int32_t j = side->blockFrom; j < side->blockTo; ++j)
            b.blockEnd[b.Slot(j)] = std::max(b.blockEnd[b.Slot(j)], to);

    // Then over the band's own rows, in blocks of rows with the abort procedure polled once per row.
    auto sweep = [&](std::int32_t first, std::int32_t stop, bool down) {
        ParallelFor(count, pieces, [&](std::int32_t begin, std::int32_t end, std::int32_t) {
            const Extent part {b.reach.cols.begin + from + begin, b.reach.cols.begin + from + end};
            std::int16_t* run = (down ? b.down : b.up) + from + begin;
            const std::int32_t n = end - begin;
            for (std::int32_t y = first; y != stop; y += down ? 1 : -1) {
                std::int16_t* e = b.Offsets(y) + begin;
                if (!down) {
                    SweepRow(b.pass, mask, b.m, y, part, a16, run);
                    std::memcpy(e, run, static_cast<std::size_t>(n) * 2);
                } else {
                    // The upward run is 0 exactly at the sources, so the mask need not be read
                    // again (it was last touched a band's height of rows ago).
                    std::int16_t* __restrict r = run;
                    std::int16_t* __restrict o = e;
                    for (std::int32_t q = 0; q < n; ++q) {
                        const std::int16_t next = static_cast<std::int16_t>(r[q] + (r[q] < a16));
                        r[q] = o[q] == 0 ? std::int16_t {0} : next;
                        o[q] = std::min(o[q], r[q]);
                    }
                }
                if (down && y == b.carryRow)
                    std::copy(run, run + n, b.carryOut + from + begin);
            }
        });
    };
    constexpr std::int32_t kRowsPerBlock = 64;
    for (std::int32_t y = b.r.bottom - 1; y >= b.r.top;) {
        const std::int32_t want = std::min(kRowsPerBlock, y - b.r.top + 1);
        const std::int32_t rows = granted(want);
        sweep(y, y - rows, false);
        if (rows < want)
            return kResultCancelled;
        y -= rows;
    }
    for (std::int32_t y = b.r.top; y < b.r.bottom;) {
        const std::int32_t want = std::min(kRowsPerBlock, b.r.bottom - y);
        const std::int32_t rows = granted(want);
        sweep(y, y + rows, true);
        if (rows < want)
            return kResultCancelled;
        y += rows;
    }
    if (b.carryRow >= b.r.top && b.carryRow < b.r.bottom && b.carriedOut == from)
        b.carriedOut = to;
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

namespace {

// The row after which a band keeps its downward run for a band starting at nextTop.
std::int32_t CarryRowFor(const BandState& b, std::int32_t nextTop)
{
    if (nextTop == kNoNextBand)
        return std::numeric_limits<std::int32_t>::min();
    return (b.pass == Pass::kInside ? std::max(nextTop, b.m.top) : nextTop) - 1;
}

}  // namespace

std::int16_t DistanceBandNew(DistanceBand** out, bool insidePass, const Rect32* rows,
                             const Rect32* maskExtent, std::int16_t a, std::int32_t nextTop)
{
    *out = nullptr;
    BandState b {};
    b.pass = insidePass ? Pass::kInside : Pass::kOutside;
    b.m = *maskExtent;
    b.r = *rows;
    b.origin = rows->bottom;
    if (insidePass) {
        Rect32 within;
        IntersectRect32(&b.r, &b.m, &within);
        b.r = within;
    }
    b.a = a;
    b.height = std::max(0, b.r.bottom - b.r.top);
    b.capacity = b.height;
    b.reach = ReachOf(b.pass, b.r, b.m, b.a);
    b.width = a > 0 && b.height > 0 ? std::max(0, b.reach.cols.end - b.reach.cols.begin) : 0;
    b.reported = b.r.left;
    // Enough slots for every block one band's reach can hold.
    b.blocks = b.width > 0 ? (b.height + 2 * std::max(0, b.a)) / kBlockRows + 2 : 0;
    const std::int64_t cells = static_cast<std::int64_t>(b.height) * (b.width + 1);
    const std::int64_t blockCells = static_cast<std::int64_t>(b.blocks) * b.width;
    const std::int64_t bytes = 64 + sizeof(DistanceBand) +
        cells * static_cast<std::int64_t>(sizeof(Parabola)) + static_cast<std::int64_t>(b.height) * (4 + 4) +
        static_cast<std::int64_t>(b.blocks) * (4 + 4 + 4) +
        static_cast<std::int64_t>(b.height) * b.width * 2 + 4 * (b.width + 1) * 2 + 2 * blockCells * 2 + 64;
    void* block = nullptr;
    if (std::int16_t code = BufferNew(&block, bytes); code != 0)
        return code;
    // Every row of the band keeps an envelope of its own, each touched at every step: huge pages
    // spare the address translations.
    PrepareWorkBlock(block, bytes);
    std::uint8_t* p = static_cast<std::uint8_t*>(block);
    DistanceBand* band = reinterpret_cast<DistanceBand*>(p);
    p += (sizeof(DistanceBand) + 63) / 64 * 64;
    b.hulls = reinterpret_cast<Parabola*>(p);
    b.sizes = reinterpret_cast<std::int32_t*>(b.hulls + cells);
    b.last = b.sizes + b.height;
    b.blockIndex = b.last + b.height;
    b.blockBegin = b.blockIndex + b.blocks;
    b.blockEnd = b.blockBegin + b.blocks;
    b.offsets = reinterpret_cast<std::int16_t*>(b.blockEnd + b.blocks);
    b.up = b.offsets + static_cast<std::int64_t>(b.height) * b.width;
    b.down = b.up + (b.width + 1);
    b.carryOut = b.down + (b.width + 1);
    b.carryIn = b.carryOut + (b.width + 1);
    b.blockFirst = b.carryIn + (b.width + 1);
    b.blockLast = b.blockFirst + blockCells;
    std::fill(b.sizes, b.sizes + b.height, 0);
    std::fill(b.last, b.last + b.height, 0);
    b.carryRow = CarryRowFor(b, nextTop);
    b.carriedRow = std::numeric_limits<std::int32_t>::min();
    std::fill(b.blockIndex, b.blockIndex + b.blocks, std::numeric_limits<std::int32_t>::min());
    std::fill(b.blockBegin, b.blockBegin + b.blocks, 0);
    std::fill(b.blockEnd, b.blockEnd + b.blocks, 0);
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
        // Held in locals: the callback could change anything reached through a reference.
        const std::int32_t a = b.a, top = b.r.top, colsBegin = b.reach.cols.begin;
        const std::int32_t first = from, stop = need, xFrom = xBegin, xTo = xEnd, capped = cap;
        const DistanceCallback report = callback;
        void* const target = context;
        constexpr std::int32_t kAhead = 4;
        for (std::int32_t i = begin; i < end; ++i) {
            const std::int32_t y = top + i;
            CompactEnvelope hull = b.Row(i);
            if (i + kAhead < end) {
                // Some rows on, the ends of the envelope this call works at were last touched a
                // tile ago: asked for now, they are at hand when that row comes.
                const CompactEnvelope ahead = b.Row(i + kAhead);
                __builtin_prefetch(ahead.hull + std::max(0, ahead.size - 2));
                for (std::int32_t k = 0; k < 16; ++k)
                    __builtin_prefetch(ahead.hull + b.last[i + kAhead] + 8 * k);
            }
            const std::int16_t* e = b.Offsets(y);  // columns from `first` on
            for (std::int32_t q = first; q < stop; ++q) {
                const std::int32_t offset = e[q - first];
                if (offset < a)
                    hull.Add(q,
                             offset * offset);  // a column without a source in the window never beats the cap
            }
            b.sizes[i] = hull.size;
            if (hull.size == 0) {
                for (std::int32_t x = xFrom; x < xTo; ++x)
                    report(target, x + colsBegin, y, capped);
                continue;
            }
            const std::int32_t lastIndex = hull.size - 1;
            std::int32_t j = std::min(b.last[i], lastIndex);
            const Parabola* parabolas = hull.hull;
            // The next breakpoint is worked out once per parabola passed, not once per pixel.
            std::int64_t nextNum = j < lastIndex ? hull.Num(j + 1) : 0;
            std::int64_t nextDen = j < lastIndex ? hull.Den(j + 1) : 0;
            for (std::int32_t x = xFrom; x < xTo; ++x) {
                while (j < lastIndex && static_cast<std::int64_t>(x) * nextDen >= nextNum) {
                    ++j;
                    if (j < lastIndex) {
                        nextNum = hull.Num(j + 1);
                        nextDen = hull.Den(j + 1);
                    }
                }
                const std::int64_t dx = x - parabolas[j].column;
                const std::int64_t dist = dx * dx + parabolas[j].height;
                report(target, x + colsBegin, y, dist < capped ? static_cast<std::int32_t>(dist) : capped);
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

bool DistanceBandRestart(DistanceBand* band, const Rect32* rows, std::int32_t nextTop)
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
    if (height > b.capacity || (height > 0 && b.height > 0 && width != b.width) ||
        (b.width == 0 && width > 0) || reach.cols.begin - r.left != b.reach.cols.begin - b.r.left)
        return false;
    b.r = r;
    b.height = height;
    b.reach = reach;
    b.swept = 0;
    b.reported = r.left;
    std::swap(b.carryIn, b.carryOut);
    b.carriedRow = b.carryRow;
    b.carriedIn = b.carriedOut;
    b.carryRow = CarryRowFor(b, nextTop);
    b.carriedOut = 0;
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
