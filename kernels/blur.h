// Gaussian blur of a one-channel pixel plane in place: every row, then every column.
//
// BlurPlane(plane, s, abort): nothing for s < 1; a direct convolution with mirrored edges for
// s up to 25; the same convolution through the Fourier transform above. Samples are bytes or
// single-precision floats. Both paths use one kernel cut at the reach, so each output depends only
// on the samples within the reach: a plane that extends at least the reach beyond an area gives
// that area the same result whatever its extent (byte planes exactly, in the spectral path too).
// Results (shell/result_codes.h): 0 done, 5 the abort procedure (may be null; polled once per row
// and per column) asked to stop, leaving the lines finished so far; -108 no work memory.
// All work memory is released before the call returns.
//
// Real is the precision of the arithmetic: float in the single-precision modules, double in the
// double-precision ones.
#pragma once

#include <cstdint>

#include "shell/abort_proc.h"
#include "shell/pixel_buffer.h"

template <typename Real> std::int16_t BlurPlane(PixelBuffer* plane, Real s, AbortProc abort);

// The two paths, with the kernel width w = s + 1 (reduced to fit the plane as BlurPlane does).
template <typename Real> std::int16_t BlurPlaneDirect(PixelBuffer* plane, Real w, AbortProc abort);
template <typename Real> std::int16_t BlurPlaneSpectral(PixelBuffer* plane, Real w, AbortProc abort);
