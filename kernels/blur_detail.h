// The building blocks of the blur's two paths (kernels/blur.h), open to the tests that check
// each against a plain reference. Not part of the blur's contract.
#pragma once

#include <cstdint>

// One-sided normalised kernel of the direct path: k[0] = 1, k[i] = exp(-(2i/w)^2) for
// i < count, cut where it falls below 1/300, scaled so the 2T - 1 taps sum to 1. Returns T.
template <typename Real> std::int32_t MakeGaussKernel(Real* kernel, Real w, std::int32_t count);

// out[i] = k[0] in[i] + right-hand taps + left-hand taps, each side in ascending order, the
// line mirrored about its outer edges (position L reads L - 1, position -1 reads 0). T <= L.
template <typename Real>
void ConvolveLineMirrored(std::int32_t length, std::int32_t taps, const Real* kernel, const Real* in,
                          Real* out);

// Units of the spectral path's integer kernel for byte planes.
inline constexpr int kExactKernelBits = 24;

// The spectral path's kernel: MakeGaussKernel's taps (count = reach) laid circularly over n
// entries, k[n - j] = k[j], 0 between; with `exact` each tap rounded to whole units of
// 2^-kExactKernelBits (byte planes are convolved in integers). Returns the entries' sum.
template <typename Real>
Real MakeCutSpectralKernel(Real* kernel, Real w, std::int32_t reach, std::int32_t n, bool exact);

// Fills the spectral path's work line of N entries from a line of L samples with reach n:
// the samples, the end mirrored, the start mirrored around the array's end, the first sample
// in between.
template <typename Real>
void FillWrappedLine(Real* work, std::int32_t n, std::int32_t length, std::int32_t reach);
