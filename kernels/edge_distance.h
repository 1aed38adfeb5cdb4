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
// reports a * a everywhere. The abort procedure (may be null) is polled once per row of work.
// Results: 0 done, 5 stopped (no further callbacks), -108 no memory for the work plane (before
// any callback). Nothing stays allocated when the call returns.
#pragma once

#include <cstdint>

#include "shell/abort_proc.h"
#include "shell/pixel_buffer.h"
#include "shell/rect32.h"

using DistanceCallback = void (*)(void* context, std::int32_t x, std::int32_t y, std::int32_t d2);

std::int16_t DistanceOutsideSelection(const PixelBuffer* mask, const Rect32* r, std::int16_t a,
                                      DistanceCallback callback, void* context, AbortProc abort);
std::int16_t DistanceInsideSelection(const PixelBuffer* mask, const Rect32* r, std::int16_t a,
                                     DistanceCallback callback, void* context, AbortProc abort);
