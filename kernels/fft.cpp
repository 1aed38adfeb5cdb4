#include "kernels/fft.h"

#include <cmath>

// The core is a Stockham transform on split real and imaginary lines: every stage reads one pair
// of lines and writes the other in natural order, so no bit reversal is needed and the inner loops
// run over contiguous data. Radix-4 stages, with one radix-2 stage first for odd powers of two.
// Only the forward sign is implemented; the conjugate transform swaps real and imaginary parts
// on the way in and out.

namespace {

constexpr double kPi = 3.14159265358979323846;

int Log2(std::int32_t n) {
  int bits = 0;
  while ((std::int32_t{1} << bits) < n) ++bits;
  return bits;
}

// Radix-2 table: m cosines, then m sines. Radix-4 table: for k = 1, 2, 3 the cosines then the
// sines of k p 2 pi / ns, m entries each.
template <typename Real>
Real* FillStageTables(Real* t, std::int32_t n) {
  std::int32_t ns = n;
  if (Log2(n) % 2 == 1) {
    const std::int32_t m = ns / 2;
    for (std::int32_t p = 0; p < m; ++p) {
      const double angle = 2.0 * kPi * p / ns;
      t[p] = static_cast<Real>(std::cos(angle));
      t[m + p] = static_cast<Real>(std::sin(angle));
    }
    t += 2 * m;
    ns /= 2;
  }
  for (; ns >= 4; ns /= 4) {
    const std::int32_t m = ns / 4;
    for (int k = 1; k <= 3; ++k) {
      for (std::int32_t p = 0; p < m; ++p) {
        const double angle = 2.0 * kPi * k * p / ns;
        t[p] = static_cast<Real>(std::cos(angle));
        t[m + p] = static_cast<Real>(std::sin(angle));
      }
      t += 2 * m;
    }
  }
  return t;
}

template <typename Real>
void Radix2Stage(std::int32_t n, const Real* __restrict xr, const Real* __restrict xi, Real* __restrict yr,
                 Real* __restrict yi, const Real* __restrict tw) {
  // First stage only (s = 1).
  const std::int32_t m = n / 2;
  const Real* wr = tw;
  const Real* wi = tw + m;
  for (std::int32_t p = 0; p < m; ++p) {
    const Real ar = xr[p], ai = xi[p], br = xr[p + m], bi = xi[p + m];
    const Real dr = ar - br, di = ai - bi;
    yr[2 * p] = ar + br;
    yi[2 * p] = ai + bi;
    yr[2 * p + 1] = dr * wr[p] - di * wi[p];
    yi[2 * p + 1] = dr * wi[p] + di * wr[p];
  }
}

template <typename Real>
inline void Butterfly4(Real ar, Real ai, Real br, Real bi, Real cr, Real ci, Real dr, Real di, Real& x0r, Real& x0i,
                       Real& x1r, Real& x1i, Real& x2r, Real& x2i, Real& x3r, Real& x3i) {
  const Real apcr = ar + cr, apci = ai + ci, amcr = ar - cr, amci = ai - ci;
  const Real bpdr = br + dr, bpdi = bi + di, bmdr = br - dr, bmdi = bi - di;
  x0r = apcr + bpdr;
  x0i = apci + bpdi;
  x2r = apcr - bpdr;
  x2i = apci - bpdi;
  x1r = amcr - bmdi;  // (a - c) + i (b - d)
  x1i = amci + bmdr;
  x3r = amcr + bmdi;  // (a - c) - i (b - d)
  x3i = amci - bmdr;
}

// One radix-4 stage of length ns = 4 m over n = ns s points.
template <typename Real>
void Radix4Stage(std::int32_t m, std::int32_t s, const Real* __restrict xr, const Real* __restrict xi,
                 Real* __restrict yr, Real* __restrict yi, const Real* __restrict tw) {
  const Real* w1r = tw;
  const Real* w1i = tw + m;
  const Real* w2r = tw + 2 * m;
  const Real* w2i = tw + 3 * m;
  const Real* w3r = tw + 4 * m;
  const Real* w3i = tw + 5 * m;
  const std::int32_t sm = s * m;
  if (s < 4) {
    for (std::int32_t q = 0; q < s; ++q) {
      for (std::int32_t p = 0; p < m; ++p) {
        const std::int32_t in = q + s * p;
        Real x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
        Butterfly4(xr[in], xi[in], xr[in + sm], xi[in + sm], xr[in + 2 * sm], xi[in + 2 * sm], xr[in + 3 * sm],
                   xi[in + 3 * sm], x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i);
        const std::int32_t out = q + s * 4 * p;
        yr[out] = x0r;
        yi[out] = x0i;
        yr[out + s] = x1r * w1r[p] - x1i * w1i[p];
        yi[out + s] = x1r * w1i[p] + x1i * w1r[p];
        yr[out + 2 * s] = x2r * w2r[p] - x2i * w2i[p];
        yi[out + 2 * s] = x2r * w2i[p] + x2i * w2r[p];
        yr[out + 3 * s] = x3r * w3r[p] - x3i * w3i[p];
        yi[out + 3 * s] = x3r * w3i[p] + x3i * w3r[p];
      }
    }
    return;
  }
  for (std::int32_t p = 0; p < m; ++p) {
    const Real c1 = w1r[p], s1 = w1i[p], c2 = w2r[p], s2 = w2i[p], c3 = w3r[p], s3 = w3i[p];
    const Real* ar = xr + s * p;
    const Real* ai = xi + s * p;
    Real* outr = yr + s * 4 * p;
    Real* outi = yi + s * 4 * p;
    for (std::int32_t q = 0; q < s; ++q) {
      Real x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
      Butterfly4(ar[q], ai[q], ar[q + sm], ai[q + sm], ar[q + 2 * sm], ai[q + 2 * sm], ar[q + 3 * sm],
                 ai[q + 3 * sm], x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i);
      outr[q] = x0r;
      outi[q] = x0i;
      outr[q + s] = x1r * c1 - x1i * s1;
      outi[q + s] = x1r * s1 + x1i * c1;
      outr[q + 2 * s] = x2r * c2 - x2i * s2;
      outi[q + 2 * s] = x2r * s2 + x2i * c2;
      outr[q + 3 * s] = x3r * c3 - x3i * s3;
      outi[q + 3 * s] = x3r * s3 + x3i * c3;
    }
  }
}

// Forward transform of the split line (re, im) = scratch lines 0 and 1; returns the lines that
// hold the result (either pair of the scratch).
template <typename Real>
Real* ForwardCore(const FftPlan<Real>& plan) {
  const std::int32_t n = plan.n;
  Real* x = plan.scratch;          // x: re at x, im at x + n
  Real* y = plan.scratch + 2 * n;  // y likewise
  const Real* tw = plan.tables;
  std::int32_t ns = n;
  std::int32_t s = 1;
  if (Log2(n) % 2 == 1) {
    Radix2Stage(n, x, x + n, y, y + n, tw);
    tw += n;
    ns /= 2;
    s = 2;
    Real* t = x;
    x = y;
    y = t;
  }
  for (; ns >= 4; ns /= 4, s *= 4) {
    const std::int32_t m = ns / 4;
    Radix4Stage(m, s, x, x + n, y, y + n, tw);
    tw += 6 * m;
    Real* t = x;
    x = y;
    y = t;
  }
  return x;
}

template <typename Real>
const Real* SplitTwiddles(const FftPlan<Real>& plan) {
  // Stage tables take at most 3 n reals; the split step's table follows them.
  return plan.tables + 3 * plan.n;
}

}  // namespace

std::int32_t FftWorkReals(std::int32_t n) {
  return 5 * n + 4 * n + 8;
}

template <typename Real>
void FftPlanInit(FftPlan<Real>* plan, std::int32_t n, Real* work) {
  plan->n = n;
  plan->tables = work;
  plan->scratch = work + 5 * n + 8;
  FillStageTables(work, n);
  Real* split = work + 3 * n;  // cosines and sines of pi k / n, k = 0 ... n-1
  for (std::int32_t k = 0; k < n; ++k) {
    const double angle = kPi * k / n;
    split[k] = static_cast<Real>(std::cos(angle));
    split[n + k] = static_cast<Real>(std::sin(angle));
  }
}

template <typename Real>
void ComplexFFT(const FftPlan<Real>& plan, Real* data, int sign) {
  const std::int32_t n = plan.n;
  Real* re = plan.scratch;
  Real* im = plan.scratch + n;
  if (sign < 0) {
    Real* t = re;
    re = im;
    im = t;
  }
  for (std::int32_t j = 0; j < n; ++j) {
    re[j] = data[2 * j];
    im[j] = data[2 * j + 1];
  }
  Real* out = ForwardCore(plan);
  const Real* outr = sign < 0 ? out + n : out;
  const Real* outi = sign < 0 ? out : out + n;
  for (std::int32_t j = 0; j < n; ++j) {
    data[2 * j] = outr[j];
    data[2 * j + 1] = outi[j];
  }
}

template <typename Real>
void RealFFT(const FftPlan<Real>& plan, Real* __restrict data, int sign) {
  const std::int32_t n = plan.n;
  const Real* wc = SplitTwiddles(plan);
  const Real* ws = wc + n;
  const Real half = Real(0.5);
  if (sign >= 0) {
    Real* __restrict re = plan.scratch;
    Real* __restrict im = plan.scratch + n;
    for (std::int32_t j = 0; j < n; ++j) {
      re[j] = data[2 * j];
      im[j] = data[2 * j + 1];
    }
    const Real* __restrict z = ForwardCore(plan);
    const Real* __restrict zr = z;
    const Real* __restrict zi = z + n;
    // X[k] = E[k] + w^k O[k] with E, O the transforms of the even and odd samples.
    for (std::int32_t k = 1; k < n; ++k) {
      const Real er = half * (zr[k] + zr[n - k]);
      const Real ei = half * (zi[k] - zi[n - k]);
      const Real orr = half * (zi[k] + zi[n - k]);
      const Real oi = half * (zr[n - k] - zr[k]);
      data[2 * k] = er + (wc[k] * orr - ws[k] * oi);
      data[2 * k + 1] = ei + (wc[k] * oi + ws[k] * orr);
    }
    const Real z0r = zr[0], z0i = zi[0];
    data[0] = z0r + z0i;
    data[1] = z0r - z0i;
    return;
  }
  // Inverse: rebuild Z = E + i O from the packed spectrum, then the conjugate core transform
  // (real and imaginary lines swapped).
  Real* __restrict re = plan.scratch + n;  // swapped: the core's real line receives Im Z
  Real* __restrict im = plan.scratch;
  {
    const Real x0 = data[0], xn = data[1];
    re[0] = half * (x0 + xn);
    im[0] = half * (x0 - xn);
  }
  for (std::int32_t k = 1; k < n; ++k) {
    const Real ar = data[2 * k], ai = data[2 * k + 1];
    const Real br = data[2 * (n - k)], bi = data[2 * (n - k) + 1];
    const Real er = half * (ar + br);
    const Real ei = half * (ai - bi);
    const Real dr = half * (ar - br);
    const Real di = half * (ai + bi);
    // O = D conj(w^k)
    const Real orr = dr * wc[k] + di * ws[k];
    const Real oi = di * wc[k] - dr * ws[k];
    re[k] = er - oi;
    im[k] = ei + orr;
  }
  const Real* z = ForwardCore(plan);
  const Real* outr = z + n;
  const Real* outi = z;
  for (std::int32_t j = 0; j < n; ++j) {
    data[2 * j] = outr[j];
    data[2 * j + 1] = outi[j];
  }
}

template void FftPlanInit<float>(FftPlan<float>*, std::int32_t, float*);
template void FftPlanInit<double>(FftPlan<double>*, std::int32_t, double*);
template void ComplexFFT<float>(const FftPlan<float>&, float*, int);
template void ComplexFFT<double>(const FftPlan<double>&, double*, int);
template void RealFFT<float>(const FftPlan<float>&, float*, int);
template void RealFFT<double>(const FftPlan<double>&, double*, int);
