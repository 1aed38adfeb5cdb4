#include "kernels/blur.h"
#include "kernels/blur_detail.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernels/fft.h"
#include "shell/numeric_utils.h"
#include "shell/pixel_memory.h"
#include "shell/result_codes.h"

namespace {

bool StopRequested(AbortProc abort)
{
    return abort != nullptr && abort() != 0;
}

// Reach and kernel width shared by both paths: n = trunc(w) limited to the plane; a limited
// reach narrows the Gaussian with it.
template <typename Real> std::int32_t FitReach(Real& w, std::int32_t width, std::int32_t height)
{
    const std::int32_t limit = std::min(width, height);
    const double whole = std::trunc(static_cast<double>(w));
    const std::int32_t reach = whole < limit ? static_cast<std::int32_t>(whole) : limit;
    if (whole > reach)
        w = static_cast<Real>(reach);
    return reach;
}

// Sample access for the two sample kinds: bytes enter as their value (or value / 255 in the
// spectral path), floats unchanged.
template <typename Real> inline Real LoadSample(const std::uint8_t* p, bool isFloat)
{
    if (isFloat) {
        float f;
        std::memcpy(&f, p, sizeof f);
        return static_cast<Real>(f);
    }
    return static_cast<Real>(*p);
}

// Direct path write-back: a byte takes trunc(value) without clamping.
template <typename Real> inline void StoreDirect(std::uint8_t* p, bool isFloat, Real v)
{
    if (isFloat) {
        const float f = static_cast<float>(v);
        std::memcpy(p, &f, sizeof f);
    } else {
        *p = static_cast<std::uint8_t>(static_cast<std::int32_t>(v));
    }
}

// ---- Direct path ---------------------------------------------------------------------------
// Outputs are computed several at a time, one per vector lane, each lane summing its own taps
// in the same order as ConvolveLineMirrored: centre, right-hand taps, left-hand taps.

template <typename Real> struct Lanes {
    typedef Real Vec __attribute__((vector_size(64)));
    static constexpr int kCount = 64 / sizeof(Real);
    // Always inlined: a vector passed by value between functions built for different
    // instruction sets would not be passed the same way.
    [[gnu::always_inline]] static Vec Load(const Real* p)
    {
        Vec v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static void Store(Real* p, Vec v) { std::memcpy(p, &v, sizeof v); }
};

// centre[i] for i in [0, count): sum over taps j of k[j] centre[i + j] and k[j] centre[i - j];
// the caller's line extends T - 1 samples on both sides (already mirrored).
template <typename Real>
[[gnu::always_inline]] inline void ConvolvePaddedBody(const Real* centre, std::int32_t count,
                                                      std::int32_t taps, const Real* kernel, Real* out)
{
    using L = Lanes<Real>;
    using Vec = typename L::Vec;
    std::int32_t i = 0;
    // Two outputs vectors at a time: their sums are independent chains the processor overlaps.
    for (; i + 2 * L::kCount <= count; i += 2 * L::kCount) {
        const Real* c = centre + i;
        const Real* d = c + L::kCount;
        Vec acc = kernel[0] * L::Load(c);
        Vec acd = kernel[0] * L::Load(d);
        for (std::int32_t j = 1; j < taps; ++j) {
            acc = acc + kernel[j] * L::Load(c + j);
            acd = acd + kernel[j] * L::Load(d + j);
        }
        for (std::int32_t j = 1; j < taps; ++j) {
            acc = acc + kernel[j] * L::Load(c - j);
            acd = acd + kernel[j] * L::Load(d - j);
        }
        L::Store(out + i, acc);
        L::Store(out + i + L::kCount, acd);
    }
    for (; i + L::kCount <= count; i += L::kCount) {
        const Real* c = centre + i;
        Vec acc = kernel[0] * L::Load(c);
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + kernel[j] * L::Load(c + j);
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + kernel[j] * L::Load(c - j);
        L::Store(out + i, acc);
    }
    for (; i < count; ++i) {
        const Real* c = centre + i;
        Real acc = kernel[0] * c[0];
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + kernel[j] * c[j];
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + kernel[j] * c[-j];
        out[i] = acc;
    }
}

// A strip of Lanes::kCount columns, one row per vector, rows `kCount` reals apart, extended
// T - 1 rows on both sides: out row y for y in [0, rows).
template <typename Real>
[[gnu::always_inline]] inline void ConvolveStripBody(const Real* centre, std::int32_t rows, std::int32_t taps,
                                                     const Real* kernel, Real* out)
{
    using L = Lanes<Real>;
    using Vec = typename L::Vec;
    constexpr std::int32_t stride = L::kCount;
    std::int32_t y = 0;
    for (; y + 2 <= rows; y += 2) {
        const Real* c = centre + static_cast<std::int64_t>(y) * stride;
        const Real* d = c + stride;
        Vec acc = kernel[0] * L::Load(c);
        Vec acd = kernel[0] * L::Load(d);
        for (std::int32_t j = 1; j < taps; ++j) {
            acc = acc + kernel[j] * L::Load(c + j * stride);
            acd = acd + kernel[j] * L::Load(d + j * stride);
        }
        for (std::int32_t j = 1; j < taps; ++j) {
            acc = acc + kernel[j] * L::Load(c - j * stride);
            acd = acd + kernel[j] * L::Load(d - j * stride);
        }
        L::Store(out + static_cast<std::int64_t>(y) * stride, acc);
        L::Store(out + static_cast<std::int64_t>(y + 1) * stride, acd);
    }
    for (; y < rows; ++y) {
        const Real* c = centre + static_cast<std::int64_t>(y) * stride;
        Vec acc = kernel[0] * L::Load(c);
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + kernel[j] * L::Load(c + j * stride);
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + kernel[j] * L::Load(c - j * stride);
        L::Store(out + static_cast<std::int64_t>(y) * stride, acc);
    }
}

// Built for several instruction sets and chosen at load time. Only the width of the vectors
// differs: every lane does the same single operations in the same order, so the results are
// identical whichever runs.
#define ZT_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
ZT_VECTOR_CLONES void ConvolvePadded(const float* centre, std::int32_t count, std::int32_t taps,
                                     const float* kernel, float* out)
{
    ConvolvePaddedBody(centre, count, taps, kernel, out);
}
ZT_VECTOR_CLONES void ConvolvePadded(const double* centre, std::int32_t count, std::int32_t taps,
                                     const double* kernel, double* out)
{
    ConvolvePaddedBody(centre, count, taps, kernel, out);
}
ZT_VECTOR_CLONES void ConvolveStrip(const float* centre, std::int32_t rows, std::int32_t taps,
                                    const float* kernel, float* out)
{
    ConvolveStripBody(centre, rows, taps, kernel, out);
}
ZT_VECTOR_CLONES void ConvolveStrip(const double* centre, std::int32_t rows, std::int32_t taps,
                                    const double* kernel, double* out)
{
    ConvolveStripBody(centre, rows, taps, kernel, out);
}

template <typename Real> Real* CacheAligned(Real* p)
{
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<Real*>((a + 63) / 64 * 64);
}

template <typename Real> std::int16_t DirectPasses(PixelBuffer* plane, Real w, AbortProc abort)
{
    const Rect32 r = plane->rect;
    const std::int32_t width = r.right - r.left;
    const std::int32_t height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return 0;
    const std::int32_t reach = FitReach(w, width, height);
    const bool isFloat = plane->bytesPerChannel == 4;
    const std::int32_t bytes = plane->bytesPerChannel;
    constexpr std::int32_t lanes = Lanes<Real>::kCount;

    void* kernelBlock = nullptr;
    void* rowBlock = nullptr;
    void* stripBlock = nullptr;
    const std::int64_t realSize = sizeof(Real);
    std::int16_t code = BufferNew(&kernelBlock, reach * realSize);
    // 64 spare bytes per block let the lines start on a cache-line boundary.
    if (code == 0)
        code = BufferNew(&rowBlock, (static_cast<std::int64_t>(width) * 2 + 2 * reach) * realSize + 128);
    if (code == 0)
        code = BufferNew(&stripBlock,
                         (2 * static_cast<std::int64_t>(height) + 2 * reach + 1) * lanes * realSize + 64);
    if (code != 0) {
        BufferFree(rowBlock);
        BufferFree(kernelBlock);
        return code;
    }
    Real* kernel = static_cast<Real*>(kernelBlock);
    const std::int32_t taps = MakeGaussKernel(kernel, w, reach);
    const std::int32_t pad = taps - 1;
    std::int16_t result = 0;

    // Rows: the row with its mirrored ends in one padded line, the outputs in a second line.
    Real* line = CacheAligned(static_cast<Real*>(rowBlock));
    Real* centre = line + pad;
    Real* out = CacheAligned(line + width + 2 * reach);
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        if (StopRequested(abort)) {
            result = kResultCancelled;
            break;
        }
        const std::uint8_t* src = PixelAt(plane, r.left, y);
        if (isFloat && sizeof(Real) == sizeof(float)) {
            std::memcpy(centre, src, static_cast<std::size_t>(width) * sizeof(float));
        } else {
            for (std::int32_t i = 0; i < width; ++i)
                centre[i] = LoadSample<Real>(src + i * bytes, isFloat);
        }
        for (std::int32_t m = 0; m < pad; ++m) {
            centre[width + m] = centre[width - 1 - m];
            centre[-1 - m] = centre[m];
        }
        ConvolvePadded(centre, width, taps, kernel, out);
        std::uint8_t* dst = PixelAt(plane, r.left, y);
        if (isFloat && sizeof(Real) == sizeof(float)) {
            std::memcpy(dst, out, static_cast<std::size_t>(width) * sizeof(float));
        } else {
            for (std::int32_t i = 0; i < width; ++i)
                StoreDirect(dst + i * bytes, isFloat, out[i]);
        }
    }

    // Columns, a strip of `lanes` columns at a time.
    Real* strip = CacheAligned(static_cast<Real*>(stripBlock));
    Real* stripCentre = strip + static_cast<std::int64_t>(pad) * lanes;
    Real* stripOut = strip + (static_cast<std::int64_t>(height) + 2 * reach + 1) * lanes;
    for (std::int32_t x0 = r.left; result == 0 && x0 < r.right; x0 += lanes) {
        std::int32_t count = std::min(lanes, r.right - x0);
        for (std::int32_t l = 0; l < count; ++l) {
            if (StopRequested(abort)) {
                result = kResultCancelled;
                count = l;
                break;
            }
        }
        if (count == 0)
            break;
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* src = PixelAt(plane, x0, r.top + y);
            Real* row = stripCentre + static_cast<std::int64_t>(y) * lanes;
            if (isFloat && sizeof(Real) == sizeof(float) && count == lanes) {
                std::memcpy(row, src, lanes * sizeof(float));
                continue;
            }
            for (std::int32_t l = 0; l < count; ++l)
                row[l] = LoadSample<Real>(src + l * bytes, isFloat);
            for (std::int32_t l = count; l < lanes; ++l)
                row[l] = Real(0);
        }
        for (std::int32_t m = 0; m < pad; ++m) {
            std::memcpy(stripCentre + static_cast<std::int64_t>(height + m) * lanes,
                        stripCentre + static_cast<std::int64_t>(height - 1 - m) * lanes,
                        lanes * sizeof(Real));
            std::memcpy(stripCentre + static_cast<std::int64_t>(-1 - m) * lanes,
                        stripCentre + static_cast<std::int64_t>(m) * lanes, lanes * sizeof(Real));
        }
        ConvolveStrip(stripCentre, height, taps, kernel, stripOut);
        for (std::int32_t y = 0; y < height; ++y) {
            const Real* row = stripOut + static_cast<std::int64_t>(y) * lanes;
            std::uint8_t* dst = PixelAt(plane, x0, r.top + y);
            if (isFloat && sizeof(Real) == sizeof(float) && count == lanes) {
                std::memcpy(dst, row, lanes * sizeof(float));
            } else {
                for (std::int32_t l = 0; l < count; ++l)
                    StoreDirect(dst + l * bytes, isFloat, row[l]);
            }
        }
    }

    BufferFree(stripBlock);
    BufferFree(rowBlock);
    BufferFree(kernelBlock);
    return result;
}

// ---- Spectral path -------------------------------------------------------------------------
// The spectral path convolves with the direct path's kernel (cut at the reach, the line mirrored
// at its ends), not with a circular Gaussian over the whole transform: a sample then depends only
// on the samples within the reach, never on how far the plane extends beyond them, so tiles,
// previews and one call over the whole image agree. Byte samples are convolved in integers: the
// kernel in units of 2^-kExactKernelBits, the transform computed in double precision and each sum
// rounded back to the integer it approximates, so not even the rounding depends on the
// transform's length. The sums reach 255 * 2^24 < 2^32; the double transform's error on them is
// of the order 2^32 * 2^-52 * log2(N), about 10^-5 at N = 8192, far below the half that would
// round a sum to its neighbour.

template <typename Real>
std::int16_t SpectralPass(PixelBuffer* plane, Real w, std::int32_t reach, bool rows, AbortProc abort)
{
    const Rect32 r = plane->rect;
    const std::int32_t length = rows ? r.right - r.left : r.bottom - r.top;
    const std::int32_t lines = rows ? r.bottom - r.top : r.right - r.left;
    const bool isFloat = plane->bytesPerChannel == 4;
    const std::int32_t bytes = plane->bytesPerChannel;

    const std::int32_t c = HighestBit(2 * reach + length);
    const std::int32_t n = std::int32_t {1} << (c + 1);
    const std::int32_t half = n / 2;
    const Real q = SafeReciprocal(static_cast<Real>(half));

    void* kernelBlock = nullptr;
    void* workBlock = nullptr;
    const std::int64_t realSize = sizeof(Real);
    std::int16_t code =
        BufferNew(&kernelBlock, (static_cast<std::int64_t>(n) + FftWorkReals(half)) * realSize);
    if (code != 0)
        return code;
    code = BufferNew(&workBlock, static_cast<std::int64_t>(n) * realSize);
    if (code != 0) {
        BufferFree(kernelBlock);
        return code;
    }
    Real* kernel = static_cast<Real*>(kernelBlock);
    Real* work = static_cast<Real*>(workBlock);
    FftPlan<Real> plan;
    FftPlanInit(&plan, half, kernel + n);
    const bool exact = !isFloat;
    const Real kernelSum = MakeCutSpectralKernel(kernel, w, reach, n, exact);
    const std::int64_t units = exact ? static_cast<std::int64_t>(kernelSum) : 1;
    const std::int32_t pad = std::max<std::int32_t>(reach - 1, 0);  // the kernel's taps beyond the centre
    RealFFT(plan, kernel, 1);

    std::int16_t result = 0;
    for (std::int32_t line = 0; line < lines; ++line) {
        if (StopRequested(abort)) {
            result = kResultCancelled;
            break;
        }
        std::uint8_t* first =
            rows ? PixelAt(plane, r.left, r.top + line) : PixelAt(plane, r.left + line, r.top);
        auto sampleAt = [&](std::int32_t i) -> std::uint8_t* {
            return rows ? first + static_cast<std::int64_t>(i) * bytes
                        : PixelAt(plane, r.left + line, r.top + i);
        };
        for (std::int32_t i = 0; i < length; ++i)
            work[i] = LoadSample<Real>(sampleAt(i), isFloat);
        FillWrappedLine(work, n, length, pad);
        RealFFT(plan, work, 1);
        work[0] = work[0] * kernel[0];
        work[1] = work[1] * kernel[1];
        for (std::int32_t k = 1; k < half; ++k) {
            const Real u = work[2 * k], v = work[2 * k + 1];
            const Real kr = kernel[2 * k], ki = kernel[2 * k + 1];
            work[2 * k] = kr * u - ki * v;
            work[2 * k + 1] = ki * u + kr * v;
        }
        RealFFT(plan, work, -1);
        for (std::int32_t i = 0; i < length; ++i) {
            const Real v = work[i] * q;
            std::uint8_t* p = sampleAt(i);
            if (isFloat) {
                const float f = static_cast<float>(v);
                std::memcpy(p, &f, sizeof f);
            } else {
                // The whole sum of kernel units times byte values, over the kernel's total.
                const std::int64_t sum = std::max<std::int64_t>(std::llround(v), 0);
                *p = static_cast<std::uint8_t>(std::min<std::int64_t>(sum / units, 255));
            }
        }
    }
    BufferFree(workBlock);
    BufferFree(kernelBlock);
    return result;
}

template <typename Real> std::int16_t SpectralPasses(PixelBuffer* plane, Real w, AbortProc abort)
{
    const Rect32 r = plane->rect;
    const std::int32_t width = r.right - r.left;
    const std::int32_t height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return 0;
    const std::int32_t reach = FitReach(w, width, height);
    if (plane->bytesPerChannel == 1 && sizeof(Real) < sizeof(double)) {
        // Whole sums of byte values need the double transform's precision to come back exact.
        const double wide = static_cast<double>(w);
        if (std::int16_t code = SpectralPass(plane, wide, reach, true, abort); code != 0)
            return code;
        return SpectralPass(plane, wide, reach, false, abort);
    }
    if (std::int16_t code = SpectralPass(plane, w, reach, true, abort); code != 0)
        return code;
    return SpectralPass(plane, w, reach, false, abort);
}

bool BlurrablePlane(const PixelBuffer* plane)
{
    return plane != nullptr && plane->planes == 1 &&
        (plane->bytesPerChannel == 1 || plane->bytesPerChannel == 4);
}

}  // namespace

template <typename Real> std::int32_t MakeGaussKernel(Real* kernel, Real w, std::int32_t count)
{
    const Real cutoff = SafeReciprocal(Real(300));
    const Real step = SafeReciprocal(w) * Real(2.0);
    if (count <= 0)
        return 0;
    kernel[0] = Real(1);
    for (std::int32_t i = 1; i < count; ++i) {
        const Real t = static_cast<Real>(i) * step;
        kernel[i] = std::exp(-(t * t));
    }
    std::int32_t taps = count;
    for (std::int32_t i = 1; i < count; ++i) {
        if (kernel[i] < cutoff) {
            taps = i;
            break;
        }
    }
    Real sum = Real(0);
    for (std::int32_t i = 1; i < taps; ++i)
        sum = sum + kernel[i];
    const Real total = Real(2.0) * sum + kernel[0];
    const Real scale = SafeReciprocal(total);
    for (std::int32_t j = 0; j < taps; ++j)
        kernel[j] = kernel[j] * scale;
    return taps;
}

// The cut kernel laid circularly over N entries for the transform: k[0], k[j] = k[N - j] for
// 0 < j < taps, 0 between. With `exact`, entries are whole units of 2^-kExactKernelBits; returns
// the sum of the entries (1 without `exact`, up to rounding).
template <typename Real>
Real MakeCutSpectralKernel(Real* kernel, Real w, std::int32_t reach, std::int32_t n, bool exact)
{
    const std::int32_t taps = MakeGaussKernel(kernel, w, reach);
    const Real unit = std::ldexp(Real(1), kExactKernelBits);
    Real sum = Real(0);
    for (std::int32_t j = 0; j < taps; ++j) {
        if (exact)
            kernel[j] = std::nearbyint(kernel[j] * unit);
        sum = sum + (j == 0 ? kernel[j] : Real(2) * kernel[j]);
    }
    std::fill(kernel + taps, kernel + n, Real(0));
    for (std::int32_t j = 1; j < taps; ++j)
        kernel[n - j] = kernel[j];
    return sum;
}

template <typename Real>
void ConvolveLineMirrored(std::int32_t length, std::int32_t taps, const Real* kernel, const Real* in,
                          Real* out)
{
    for (std::int32_t i = 0; i < length; ++i) {
        Real acc = kernel[0] * in[i];
        std::int32_t back = length - 1;
        for (std::int32_t j = 1; j < taps; ++j) {
            const std::int32_t p = i + j;
            acc = acc + kernel[j] * (p < length ? in[p] : in[back--]);
        }
        std::int32_t fwd = 0;
        for (std::int32_t j = 1; j < taps; ++j) {
            const std::int32_t p = i - j;
            acc = acc + kernel[j] * (p >= 0 ? in[p] : in[fwd++]);
        }
        out[i] = acc;
    }
}

template <typename Real>
void FillWrappedLine(Real* work, std::int32_t n, std::int32_t length, std::int32_t reach)
{
    for (std::int32_t t = 0; t < reach; ++t)
        work[length + t] = work[length - 1 - t];
    for (std::int32_t t = 0; t < reach; ++t)
        work[n - 1 - t] = work[t];
    for (std::int32_t i = length + reach; i < n - reach; ++i)
        work[i] = work[0];
}

template <typename Real> std::int16_t BlurPlaneDirect(PixelBuffer* plane, Real w, AbortProc abort)
{
    if (!BlurrablePlane(plane))
        return 0;
    return DirectPasses(plane, w, abort);
}

template <typename Real> std::int16_t BlurPlaneSpectral(PixelBuffer* plane, Real w, AbortProc abort)
{
    if (!BlurrablePlane(plane))
        return 0;
    return SpectralPasses(plane, w, abort);
}

template <typename Real> std::int16_t BlurPlane(PixelBuffer* plane, Real s, AbortProc abort)
{
    if (!(s >= Real(1)))
        return 0;
    const Real w = s + Real(1);
    if (s > Real(25.0))
        return BlurPlaneSpectral(plane, w, abort);
    return BlurPlaneDirect(plane, w, abort);
}

#define ZT_BLUR_INSTANTIATE(Real)                                                                            \
    template std::int16_t BlurPlane<Real>(PixelBuffer*, Real, AbortProc);                                    \
    template std::int16_t BlurPlaneDirect<Real>(PixelBuffer*, Real, AbortProc);                              \
    template std::int16_t BlurPlaneSpectral<Real>(PixelBuffer*, Real, AbortProc);                            \
    template std::int32_t MakeGaussKernel<Real>(Real*, Real, std::int32_t);                                  \
    template void ConvolveLineMirrored<Real>(std::int32_t, std::int32_t, const Real*, const Real*, Real*);   \
    template Real MakeCutSpectralKernel<Real>(Real*, Real, std::int32_t, std::int32_t, bool);                \
    template void FillWrappedLine<Real>(Real*, std::int32_t, std::int32_t, std::int32_t);
ZT_BLUR_INSTANTIATE(float)
ZT_BLUR_INSTANTIATE(double)
