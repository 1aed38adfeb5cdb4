#include "kernels/fft.h"

#include <cmath>
#include <type_traits>
#include <utility>

// The core is a Stockham transform on split real and imaginary lines: every stage reads one pair
// of lines and writes the other in natural order, so no bit reversal is needed. Radix-4 stages,
// with one radix-2 stage first for odd powers of two. Lengths from 64 on are split as
// n = n1 x n2: n2 transforms of length n1 side by side, a twiddle and transpose step, then n1
// transforms of length n2 side by side. Side by side, every stage's inner loop runs over
// contiguous values (at least 16 from 256 on), which the vector units take whole.
// Only the forward sign is implemented; the conjugate transform swaps real and imaginary parts
// on the way in and out.

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::int32_t kSplitFrom = 64;

int Log2(std::int32_t n)
{
    int bits = 0;
    while ((std::int32_t {1} << bits) < n)
        ++bits;
    return bits;
}

// The two factors of a split length: n1 = 2^floor(log2 n / 2), n2 = n / n1.
std::int32_t OuterFactor(std::int32_t n)
{
    return std::int32_t {1} << (Log2(n) / 2);
}

// Stage tables of one Stockham run of length len: a radix-2 table (m cosines, then m sines) for
// odd powers of two, then per radix-4 stage for k = 1, 2, 3 the cosines and sines of
// 2 pi k p / ns, m entries each. At most 2 len reals.
template <typename Real> Real* FillStageTables(Real* t, std::int32_t len)
{
    std::int32_t ns = len;
    if (Log2(len) % 2 == 1) {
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

template <typename Real, int Bytes = 64> struct Vectors {
    typedef Real Vec __attribute__((vector_size(Bytes)));
    static constexpr std::int32_t kCount = Bytes / sizeof(Real);
    // Always inlined: a vector passed by value between functions built for different
    // instruction sets would not be passed the same way.
    [[gnu::always_inline]] static Vec Load(const Real* p)
    {
        Vec v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static void Store(Real* p, const Vec& v) { __builtin_memcpy(p, &v, sizeof v); }
};

// One radix-2 stage of length 2m over blocks of S contiguous values: the values q in [from, S)
// a vector of Bytes at a time; returns where it stopped.
template <typename Real, int Bytes>
[[gnu::always_inline]] inline std::int32_t
Radix2Run(std::int32_t from, std::int32_t S, std::int64_t sm, Real c, Real s, const Real* __restrict ar,
          const Real* __restrict ai, Real* __restrict outr, Real* __restrict outi)
{
    using V = Vectors<Real, Bytes>;
    using Vec = typename V::Vec;
    std::int32_t q = from;
    for (; q + V::kCount <= S; q += V::kCount) {
        const Vec a_r = V::Load(ar + q), a_i = V::Load(ai + q);
        const Vec b_r = V::Load(ar + q + sm), b_i = V::Load(ai + q + sm);
        const Vec dr = a_r - b_r, di = a_i - b_i;
        V::Store(outr + q, a_r + b_r);
        V::Store(outi + q, a_i + b_i);
        V::Store(outr + q + S, dr * c - di * s);
        V::Store(outi + q + S, dr * s + di * c);
    }
    return q;
}

template <typename Real>
[[gnu::always_inline]] inline void Radix2Body(std::int32_t m, std::int32_t S, const Real* __restrict xr,
                                              const Real* __restrict xi, Real* __restrict yr,
                                              Real* __restrict yi, const Real* __restrict tw)
{
    const std::int64_t sm = static_cast<std::int64_t>(S) * m;
    for (std::int32_t p = 0; p < m; ++p) {
        const Real c = tw[p], s = tw[m + p];
        const Real* ar = xr + static_cast<std::int64_t>(S) * p;
        const Real* ai = xi + static_cast<std::int64_t>(S) * p;
        Real* outr = yr + static_cast<std::int64_t>(S) * 2 * p;
        Real* outi = yi + static_cast<std::int64_t>(S) * 2 * p;
        std::int32_t q = Radix2Run<Real, 64>(0, S, sm, c, s, ar, ai, outr, outi);
        q = Radix2Run<Real, 32>(q, S, sm, c, s, ar, ai, outr, outi);
        q = Radix2Run<Real, 16>(q, S, sm, c, s, ar, ai, outr, outi);
        for (; q < S; ++q) {
            const Real a_r = ar[q], a_i = ai[q], b_r = ar[q + sm], b_i = ai[q + sm];
            const Real dr = a_r - b_r, di = a_i - b_i;
            outr[q] = a_r + b_r;
            outi[q] = a_i + b_i;
            outr[q + S] = dr * c - di * s;
            outi[q + S] = dr * s + di * c;
        }
    }
}

template <typename T>
[[gnu::always_inline]] inline void Butterfly4(const T& ar, const T& ai, const T& br, const T& bi, const T& cr,
                                              const T& ci, const T& dr, const T& di, T& x0r, T& x0i, T& x1r,
                                              T& x1i, T& x2r, T& x2i, T& x3r, T& x3i)
{
    const T apcr = ar + cr, apci = ai + ci, amcr = ar - cr, amci = ai - ci;
    const T bpdr = br + dr, bpdi = bi + di, bmdr = br - dr, bmdi = bi - di;
    x0r = apcr + bpdr;
    x0i = apci + bpdi;
    x2r = apcr - bpdr;
    x2i = apci - bpdi;
    x1r = amcr - bmdi;  // (a - c) + i (b - d)
    x1i = amci + bmdr;
    x3r = amcr + bmdi;  // (a - c) - i (b - d)
    x3i = amci - bmdr;
}

// One radix-4 stage of length 4m over blocks of S contiguous values: the values q in [from, S)
// a vector of Bytes at a time; returns where it stopped.
template <typename Real, int Bytes>
[[gnu::always_inline]] inline std::int32_t
Radix4Run(std::int32_t from, std::int32_t S, std::int64_t sm, const Real (&w)[6], const Real* __restrict ar,
          const Real* __restrict ai, Real* __restrict outr, Real* __restrict outi)
{
    using V = Vectors<Real, Bytes>;
    using Vec = typename V::Vec;
    const Real c1 = w[0], s1 = w[1], c2 = w[2], s2 = w[3], c3 = w[4], s3 = w[5];
    std::int32_t q = from;
    for (; q + V::kCount <= S; q += V::kCount) {
        Vec x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
        Butterfly4<Vec>(V::Load(ar + q), V::Load(ai + q), V::Load(ar + q + sm), V::Load(ai + q + sm),
                        V::Load(ar + q + 2 * sm), V::Load(ai + q + 2 * sm), V::Load(ar + q + 3 * sm),
                        V::Load(ai + q + 3 * sm), x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i);
        V::Store(outr + q, x0r);
        V::Store(outi + q, x0i);
        V::Store(outr + q + S, x1r * c1 - x1i * s1);
        V::Store(outi + q + S, x1r * s1 + x1i * c1);
        V::Store(outr + q + 2 * S, x2r * c2 - x2i * s2);
        V::Store(outi + q + 2 * S, x2r * s2 + x2i * c2);
        V::Store(outr + q + 3 * S, x3r * c3 - x3i * s3);
        V::Store(outi + q + 3 * S, x3r * s3 + x3i * c3);
    }
    return q;
}

template <typename Real>
[[gnu::always_inline]] inline void Radix4Body(std::int32_t m, std::int32_t S, const Real* __restrict xr,
                                              const Real* __restrict xi, Real* __restrict yr,
                                              Real* __restrict yi, const Real* __restrict tw)
{
    const std::int64_t sm = static_cast<std::int64_t>(S) * m;
    for (std::int32_t p = 0; p < m; ++p) {
        const Real w[6] = {tw[p], tw[m + p], tw[2 * m + p], tw[3 * m + p], tw[4 * m + p], tw[5 * m + p]};
        const Real c1 = w[0], s1 = w[1], c2 = w[2], s2 = w[3], c3 = w[4], s3 = w[5];
        const Real* ar = xr + static_cast<std::int64_t>(S) * p;
        const Real* ai = xi + static_cast<std::int64_t>(S) * p;
        Real* outr = yr + static_cast<std::int64_t>(S) * 4 * p;
        Real* outi = yi + static_cast<std::int64_t>(S) * 4 * p;
        std::int32_t q = Radix4Run<Real, 64>(0, S, sm, w, ar, ai, outr, outi);
        q = Radix4Run<Real, 32>(q, S, sm, w, ar, ai, outr, outi);
        q = Radix4Run<Real, 16>(q, S, sm, w, ar, ai, outr, outi);
        for (; q < S; ++q) {
            Real x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
            Butterfly4<Real>(ar[q], ai[q], ar[q + sm], ai[q + sm], ar[q + 2 * sm], ai[q + 2 * sm],
                             ar[q + 3 * sm], ai[q + 3 * sm], x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i);
            outr[q] = x0r;
            outi[q] = x0i;
            outr[q + S] = x1r * c1 - x1i * s1;
            outi[q + S] = x1r * s1 + x1i * c1;
            outr[q + 2 * S] = x2r * c2 - x2i * s2;
            outi[q + 2 * S] = x2r * s2 + x2i * c2;
            outr[q + 3 * S] = x3r * c3 - x3i * s3;
            outi[q + 3 * S] = x3r * s3 + x3i * c3;
        }
    }
}

// Twiddle and transpose between the two halves of a split transform: y (n1 rows of n2) times
// w_n^(j2 k1) into z (n2 rows of n1). The table holds the factors in z's order. Blocks of 8 by
// 8 are turned in registers (both factors are multiples of 8), so every load and store is a
// contiguous row of a block.
template <typename Real> struct Block8 {
    typedef Real Vec __attribute__((vector_size(8 * sizeof(Real))));
    using Index = std::conditional_t<sizeof(Real) == 4, std::int32_t, std::int64_t>;
    typedef Index Mask __attribute__((vector_size(8 * sizeof(Index))));
    [[gnu::always_inline]] static Vec Load(const Real* p)
    {
        Vec v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static void Store(Real* p, const Vec& v) { __builtin_memcpy(p, &v, sizeof v); }
    // After the three exchanges, v[i][j] holds what v[j][i] held.
    [[gnu::always_inline]] static void Transpose(Vec (&v)[8])
    {
        Exchange<1>(v, Mask {0, 8, 2, 10, 4, 12, 6, 14}, Mask {1, 9, 3, 11, 5, 13, 7, 15});
        Exchange<2>(v, Mask {0, 1, 8, 9, 4, 5, 12, 13}, Mask {2, 3, 10, 11, 6, 7, 14, 15});
        Exchange<4>(v, Mask {0, 1, 2, 3, 8, 9, 10, 11}, Mask {4, 5, 6, 7, 12, 13, 14, 15});
    }
    // Lanes of a (indices 0-7) and b (8-15) picked by m: a pure move, so both forms give the same bits.
    [[gnu::always_inline]] static Vec Shuffle(const Vec& a, const Vec& b, const Mask& m)
    {
#if defined(__clang__)
        Vec r;
        for (int k = 0; k < 8; ++k)
            r[k] = m[k] < 8 ? a[m[k]] : b[m[k] - 8];
        return r;
#else
        return __builtin_shuffle(a, b, m);
#endif
    }
    template <int D> [[gnu::always_inline]] static void Exchange(Vec (&v)[8], const Mask& lo, const Mask& hi)
    {
        for (int i = 0; i < 8; ++i) {
            if (i & D)
                continue;
            const Vec a = v[i], b = v[i + D];
            v[i] = Shuffle(a, b, lo);
            v[i + D] = Shuffle(a, b, hi);
        }
    }
};

template <typename Real>
[[gnu::always_inline]] inline void
TwiddleTransposeBody(std::int32_t n1, std::int32_t n2, const Real* __restrict yr, const Real* __restrict yi,
                     Real* __restrict zr, Real* __restrict zi, const Real* __restrict twr,
                     const Real* __restrict twi)
{
    using B = Block8<Real>;
    using Vec = typename B::Vec;
    for (std::int32_t kb = 0; kb < n1; kb += 8) {
        for (std::int32_t jb = 0; jb < n2; jb += 8) {
            Vec re[8], im[8];
            for (int r = 0; r < 8; ++r) {
                const std::int64_t at = static_cast<std::int64_t>(kb + r) * n2 + jb;
                re[r] = B::Load(yr + at);
                im[r] = B::Load(yi + at);
            }
            B::Transpose(re);
            B::Transpose(im);
            for (int c = 0; c < 8; ++c) {
                const std::int64_t at = static_cast<std::int64_t>(jb + c) * n1 + kb;
                const Vec cs = B::Load(twr + at), sn = B::Load(twi + at);
                B::Store(zr + at, re[c] * cs - im[c] * sn);
                B::Store(zi + at, re[c] * sn + im[c] * cs);
            }
        }
    }
}

// Built for several instruction sets and chosen at load time; every lane does the same single
// operations in the same order whichever runs.
#define ZT_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
ZT_VECTOR_CLONES void Radix2Stage(std::int32_t m, std::int32_t S, const float* xr, const float* xi, float* yr,
                                  float* yi, const float* tw)
{
    Radix2Body(m, S, xr, xi, yr, yi, tw);
}
ZT_VECTOR_CLONES void Radix2Stage(std::int32_t m, std::int32_t S, const double* xr, const double* xi,
                                  double* yr, double* yi, const double* tw)
{
    Radix2Body(m, S, xr, xi, yr, yi, tw);
}
ZT_VECTOR_CLONES void Radix4Stage(std::int32_t m, std::int32_t S, const float* xr, const float* xi, float* yr,
                                  float* yi, const float* tw)
{
    Radix4Body(m, S, xr, xi, yr, yi, tw);
}
ZT_VECTOR_CLONES void Radix4Stage(std::int32_t m, std::int32_t S, const double* xr, const double* xi,
                                  double* yr, double* yi, const double* tw)
{
    Radix4Body(m, S, xr, xi, yr, yi, tw);
}
ZT_VECTOR_CLONES void TwiddleTranspose(std::int32_t n1, std::int32_t n2, const float* yr, const float* yi,
                                       float* zr, float* zi, const float* twr, const float* twi)
{
    TwiddleTransposeBody(n1, n2, yr, yi, zr, zi, twr, twi);
}
ZT_VECTOR_CLONES void TwiddleTranspose(std::int32_t n1, std::int32_t n2, const double* yr, const double* yi,
                                       double* zr, double* zi, const double* twr, const double* twi)
{
    TwiddleTransposeBody(n1, n2, yr, yi, zr, zi, twr, twi);
}

// Layout of the tables for n complex points (offsets in reals).
struct TableLayout {
    std::int32_t split;   // cosines and sines of pi k / n for the real transform: 2 n
    std::int32_t middle;  // twiddle-transpose factors: 2 n (split lengths only)
    std::int32_t first;   // stage tables of the first run
    std::int32_t second;  // stage tables of the second run
    std::int32_t total;
};

// Every part starts on a 64-byte boundary (the work block itself is aligned by FftPlanInit), so
// the vector loads never straddle cache lines.
std::int32_t Rounded(std::int32_t reals)
{
    return (reals + 15) / 16 * 16;
}

TableLayout LayoutFor(std::int32_t n)
{
    TableLayout t;
    t.split = 0;
    t.middle = Rounded(2 * n);
    if (n >= kSplitFrom) {
        const std::int32_t n1 = OuterFactor(n);
        t.first = t.middle + Rounded(2 * n);
        t.second = t.first + Rounded(2 * n1);
        t.total = t.second + Rounded(2 * (n / n1));
    } else {
        t.first = t.middle;
        t.second = t.first;
        t.total = t.first + Rounded(2 * n);
    }
    return t;
}

constexpr std::int32_t kAlignmentSlack = 16;  // reals: enough to reach a 64-byte boundary

// A Stockham run of length len over `inner` side-by-side transforms, from the line pair x into
// x or y; returns the pair that holds the result. Each pair: real part at 0, imaginary at n.
template <typename Real>
Real* StockhamRun(std::int32_t n, std::int32_t len, std::int32_t inner, Real* x, Real* y, const Real* tw)
{
    std::int32_t ns = len;
    std::int32_t S = inner;
    if (Log2(len) % 2 == 1) {
        Radix2Stage(ns / 2, S, x, x + n, y, y + n, tw);
        tw += ns;
        ns /= 2;
        S *= 2;
        std::swap(x, y);
    }
    for (; ns >= 4; ns /= 4, S *= 4) {
        const std::int32_t m = ns / 4;
        Radix4Stage(m, S, x, x + n, y, y + n, tw);
        tw += 6 * m;
        std::swap(x, y);
    }
    return x;
}

// Forward transform of the split line (re, im) = scratch lines 0 and 1; returns the lines that
// hold the result (either pair of the scratch).
template <typename Real> Real* ForwardCore(const FftPlan<Real>& plan)
{
    const std::int32_t n = plan.n;
    Real* x = plan.scratch;
    Real* y = plan.scratch + 2 * n;
    const TableLayout layout = LayoutFor(n);
    if (n < kSplitFrom)
        return StockhamRun(n, n, 1, x, y, plan.tables + layout.first);
    const std::int32_t n1 = OuterFactor(n);
    const std::int32_t n2 = n / n1;
    Real* r = StockhamRun(n, n1, n2, x, y, plan.tables + layout.first);
    Real* other = r == x ? y : x;
    const Real* middle = plan.tables + layout.middle;
    TwiddleTranspose(n1, n2, r, r + n, other, other + n, middle, middle + n);
    Real* spare = other == x ? y : x;
    return StockhamRun(n, n2, n1, other, spare, plan.tables + layout.second);
}

template <typename Real> const Real* SplitTwiddles(const FftPlan<Real>& plan)
{
    return plan.tables + LayoutFor(plan.n).split;
}

}  // namespace

std::int32_t FftWorkReals(std::int32_t n)
{
    return kAlignmentSlack + LayoutFor(n).total + 4 * n;
}

template <typename Real> void FftPlanInit(FftPlan<Real>* plan, std::int32_t n, Real* work)
{
    const TableLayout layout = LayoutFor(n);
    while (reinterpret_cast<std::uintptr_t>(work) % 64 != 0)
        ++work;
    plan->n = n;
    plan->tables = work;
    plan->scratch = work + layout.total;
    Real* split = work + layout.split;
    for (std::int32_t k = 0; k < n; ++k) {
        const double angle = kPi * k / n;
        split[k] = static_cast<Real>(std::cos(angle));
        split[n + k] = static_cast<Real>(std::sin(angle));
    }
    if (n < kSplitFrom) {
        FillStageTables(work + layout.first, n);
        return;
    }
    const std::int32_t n1 = OuterFactor(n);
    const std::int32_t n2 = n / n1;
    FillStageTables(work + layout.first, n1);
    FillStageTables(work + layout.second, n2);
    Real* middle = work + layout.middle;
    for (std::int32_t j2 = 0; j2 < n2; ++j2)
        for (std::int32_t k1 = 0; k1 < n1; ++k1) {
            const double angle = 2.0 * kPi * static_cast<double>(j2) * k1 / n;
            middle[j2 * n1 + k1] = static_cast<Real>(std::cos(angle));
            middle[n + j2 * n1 + k1] = static_cast<Real>(std::sin(angle));
        }
}

namespace {

// The passes of the real transform around the core, each a plain loop over the line.
template <typename Real>
[[gnu::always_inline]] inline void DeinterleaveBody(std::int32_t n, const Real* __restrict data,
                                                    Real* __restrict re, Real* __restrict im)
{
    for (std::int32_t j = 0; j < n; ++j) {
        re[j] = data[2 * j];
        im[j] = data[2 * j + 1];
    }
}

template <typename Real>
[[gnu::always_inline]] inline void InterleaveBody(std::int32_t n, const Real* __restrict re,
                                                  const Real* __restrict im, Real* __restrict data)
{
    for (std::int32_t j = 0; j < n; ++j) {
        data[2 * j] = re[j];
        data[2 * j + 1] = im[j];
    }
}

// X[k] = E[k] + w^k O[k] with E, O the transforms of the even and odd samples, k = 1 ... n-1.
template <typename Real>
[[gnu::always_inline]] inline void SplitForwardBody(std::int32_t n, const Real* __restrict zr,
                                                    const Real* __restrict zi, const Real* __restrict wc,
                                                    const Real* __restrict ws, Real* __restrict data)
{
    const Real half = Real(0.5);
    for (std::int32_t k = 1; k < n; ++k) {
        const Real er = half * (zr[k] + zr[n - k]);
        const Real ei = half * (zi[k] - zi[n - k]);
        const Real orr = half * (zi[k] + zi[n - k]);
        const Real oi = half * (zr[n - k] - zr[k]);
        data[2 * k] = er + (wc[k] * orr - ws[k] * oi);
        data[2 * k + 1] = ei + (wc[k] * oi + ws[k] * orr);
    }
}

// Z = E + i O rebuilt from the packed spectrum (taken apart into its real parts xr and
// imaginary parts xi), k = 1 ... n-1, written swapped (the core's real line receives Im Z) for
// the conjugate transform.
template <typename Real>
[[gnu::always_inline]] inline void SplitInverseBody(std::int32_t n, const Real* __restrict xr,
                                                    const Real* __restrict xi, const Real* __restrict wc,
                                                    const Real* __restrict ws, Real* __restrict coreRe,
                                                    Real* __restrict coreIm)
{
    const Real half = Real(0.5);
    for (std::int32_t k = 1; k < n; ++k) {
        const Real ar = xr[k], ai = xi[k];
        const Real br = xr[n - k], bi = xi[n - k];
        const Real er = half * (ar + br);
        const Real ei = half * (ai - bi);
        const Real dr = half * (ar - br);
        const Real di = half * (ai + bi);
        const Real orr = dr * wc[k] + di * ws[k];  // O = D conj(w^k)
        const Real oi = di * wc[k] - dr * ws[k];
        coreIm[k] = er - oi;
        coreRe[k] = ei + orr;
    }
}

#define ZT_REAL_PASSES(Real)                                                                                 \
    ZT_VECTOR_CLONES void Deinterleave(std::int32_t n, const Real* data, Real* re, Real* im)                 \
    {                                                                                                        \
        DeinterleaveBody(n, data, re, im);                                                                   \
    }                                                                                                        \
    ZT_VECTOR_CLONES void Interleave(std::int32_t n, const Real* re, const Real* im, Real* data)             \
    {                                                                                                        \
        InterleaveBody(n, re, im, data);                                                                     \
    }                                                                                                        \
    ZT_VECTOR_CLONES void SplitForward(std::int32_t n, const Real* zr, const Real* zi, const Real* wc,       \
                                       const Real* ws, Real* data)                                           \
    {                                                                                                        \
        SplitForwardBody(n, zr, zi, wc, ws, data);                                                           \
    }                                                                                                        \
    ZT_VECTOR_CLONES void SplitInverse(std::int32_t n, const Real* xr, const Real* xi, const Real* wc,       \
                                       const Real* ws, Real* coreRe, Real* coreIm)                           \
    {                                                                                                        \
        SplitInverseBody(n, xr, xi, wc, ws, coreRe, coreIm);                                                 \
    }
ZT_REAL_PASSES(float)
ZT_REAL_PASSES(double)

}  // namespace

template <typename Real> void ComplexFFT(const FftPlan<Real>& plan, Real* data, int sign)
{
    const std::int32_t n = plan.n;
    Real* re = plan.scratch;
    Real* im = plan.scratch + n;
    if (sign < 0)
        std::swap(re, im);
    Deinterleave(n, data, re, im);
    Real* out = ForwardCore(plan);
    const Real* outr = sign < 0 ? out + n : out;
    const Real* outi = sign < 0 ? out : out + n;
    Interleave(n, outr, outi, data);
}

template <typename Real> void RealFFT(const FftPlan<Real>& plan, Real* data, int sign)
{
    const std::int32_t n = plan.n;
    const Real* wc = SplitTwiddles(plan);
    const Real* ws = wc + n;
    const Real half = Real(0.5);
    if (sign >= 0) {
        Deinterleave(n, data, plan.scratch, plan.scratch + n);
        const Real* z = ForwardCore(plan);
        SplitForward(n, z, z + n, wc, ws, data);
        const Real z0r = z[0], z0i = z[n];
        data[0] = z0r + z0i;
        data[1] = z0r - z0i;
        return;
    }
    // Inverse: the conjugate core transform of Z, real and imaginary lines swapped.
    // The spectrum is taken apart into the second line pair first, so that the rebuilding runs
    // over contiguous values.
    Real* coreRe = plan.scratch;
    Real* coreIm = plan.scratch + n;
    Real* xr = plan.scratch + 2 * n;
    Real* xi = plan.scratch + 3 * n;
    Deinterleave(n, data, xr, xi);
    const Real x0 = xr[0], xn = xi[0];
    coreIm[0] = half * (x0 + xn);
    coreRe[0] = half * (x0 - xn);
    SplitInverse(n, xr, xi, wc, ws, coreRe, coreIm);
    const Real* z = ForwardCore(plan);
    Interleave(n, z + n, z, data);
}

template void FftPlanInit<float>(FftPlan<float>*, std::int32_t, float*);
template void FftPlanInit<double>(FftPlan<double>*, std::int32_t, double*);
template void ComplexFFT<float>(const FftPlan<float>&, float*, int);
template void ComplexFFT<double>(const FftPlan<double>&, double*, int);
template void RealFFT<float>(const FftPlan<float>&, float*, int);
template void RealFFT<double>(const FftPlan<double>&, double*, int);
