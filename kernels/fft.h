// Power-of-two Fourier transforms for the spectral blur, in place on the caller's line.
//
// Conventions: sign +1 computes X[k] = sum x[j] e^(+2 pi i jk / n), sign -1 the conjugate
// transform; neither normalises. RealFFT takes 2n real samples and leaves the packed spectrum:
// entry 0 the real term at frequency 0, entry 1 the real term at frequency n, entries 2k and 2k+1
// the real and imaginary parts of bin k (k = 1 ... n-1). The inverse (sign -1) of a packed spectrum
// gives n times the samples that were transformed.
//
// The twiddle factors live in a table made once per length, so a line costs no trigonometry.
#pragma once

#include <cstdint>

template <typename Real> struct FftPlan {
    std::int32_t n = 0;       // complex points of the core transform (a power of two, >= 1)
    Real* tables = nullptr;   // twiddle tables, FftTableReals(n) reals
    Real* scratch = nullptr;  // split real/imaginary ping-pong lines, 4 n reals
};

// Reals of work memory FftPlanInit needs for n complex points (tables and scratch together).
std::int32_t FftWorkReals(std::int32_t n);

// Lays the plan over work (FftWorkReals(n) reals, owned by the caller) and fills its tables.
template <typename Real> void FftPlanInit(FftPlan<Real>* plan, std::int32_t n, Real* work);

// n complex values stored as interleaved (real, imaginary) pairs, n = plan.n.
template <typename Real> void ComplexFFT(const FftPlan<Real>& plan, Real* data, int sign);

// 2n real samples, n = plan.n.
template <typename Real> void RealFFT(const FftPlan<Real>& plan, Real* data, int sign);
