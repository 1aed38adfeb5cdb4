// Exact edge distances within a window: for every pixel of a rectangle, the squared Euclidean
// distance in whole pixels to the nearest source, capped at the window's square.
//
// - DistanceOutsideSelection: sources are the selected pixels of the mask (last channel >= 128).
//   The rectangle may reach past the mask; the mask is read only inside its own rectangle.
// - DistanceInsideSelection: sources are the unselected pixels of the mask and every pixel beyond
//   the mask's rectangle, so the image border acts as the selection's edge. Pixels of the
//   rectangle that lie beyond the mask are therefore sources themselves (distance 0).
//
// The callback sees every pixel of r exactly once, rows from top to bottom, each row from left to
// right, with d2 = min(a * a, squared distance to the nearest source); a window of 0 or less
// reports a * a everywhere. The abort procedure (may be null) is polled once per row of work, on
// the calling thread; the sweeps are split over the cores.
// Results: 0 done, 5 stopped (no further callbacks once the call returns: rows that other threads
// had in hand are finished, so only whole rows are reported), -108 no memory for the work plane
// (before any callback). Nothing stays allocated when the call returns.
#pragma once

#include <climits>
#include <cstdint>

#include "shell/abort_proc.h"
#include "shell/pixel_buffer.h"
#include "shell/rect32.h"

// kRowMajor: the callback runs on the calling thread in the order above. kRowsInParallel: rows
// are reported on several threads at once (each row's pixels left to right by one thread), for
// a callback that only writes the pixel it is given; the distances are the same. On several
// cores this order works through chunks of rows with small work memory, and the calling thread
// polls the abort procedure for the rows it takes itself.
enum class DistanceOrder { kRowMajor, kRowsInParallel };

using DistanceCallback = void (*)(void* context, std::int32_t x, std::int32_t y, std::int32_t d2);

std::int16_t DistanceOutsideSelection(const PixelBuffer* mask, const Rect32* r, std::int16_t a,
                                      DistanceCallback callback, void* context, AbortProc abort,
                                      DistanceOrder order = DistanceOrder::kRowMajor);
std::int16_t DistanceInsideSelection(const PixelBuffer* mask, const Rect32* r, std::int16_t a,
                                     DistanceCallback callback, void* context, AbortProc abort,
                                     DistanceOrder order = DistanceOrder::kRowMajor);

// Distances over a band of rows that a tiled run hands out from left to right: each Advance
// reports the band's pixels up to a column, reusing the column sweeps and the rows' envelopes
// of the calls before it, so that every column is swept and every pixel reported once however
// many tiles share them. For every pixel the distance equals the whole band's pass (inside or
// outside) over a mask of extent `maskExtent`. The inside pass reports the pixels of `rows`
// within maskExtent, the outside pass all of `rows`.
struct DistanceBand;

// nextTop: where the next band's rows are expected to start (the downward sweep's state there
// is kept for it), or kNoNextBand. 0, or -108 with *band null.
inline constexpr std::int32_t kNoNextBand = INT32_MIN;
std::int16_t DistanceBandNew(DistanceBand** band, bool insidePass, const Rect32* rows,
                             const Rect32* maskExtent, std::int16_t a, std::int32_t nextTop = kNoNextBand);
// Reports every pixel of the band left of `right` that is not reported yet, rows on several
// threads at once (DistanceOrder::kRowsInParallel). The mask buffer must hold maskExtent's pixels
// over the band's rows grown by a - 1 and the columns from the last call's right + a - 1 up to
// right + a - 1. 0, or 5 when the abort procedure (polled once per row of each sweep, on the
// calling thread) asked to stop; the band is then good only for DistanceBandDelete.
std::int16_t DistanceBandAdvance(DistanceBand* band, const PixelBuffer* mask, std::int32_t right,
                                 DistanceCallback callback, void* context, AbortProc abort);
// Starts the band over on other rows, at most as many and over the same columns, keeping its
// memory and what it learnt of the mask's rows (so the mask must be the one of the earlier rows):
// a band of rows below the last one reads about its own rows only, however wide the window.
// False (and the band unchanged) when the new rows need more memory or other columns.
bool DistanceBandRestart(DistanceBand* band, const Rect32* rows, std::int32_t nextTop = kNoNextBand);
// The first column not yet reported.
std::int32_t DistanceBandReported(const DistanceBand* band);
void DistanceBandDelete(DistanceBand* band);
