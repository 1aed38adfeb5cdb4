#include "kernels/blur.h"
#include "kernels/blur_detail.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernels/fft.h"
#include "kernels/parallel.h"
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

// The column pass over whole rows: out[i] = k[0] below[0][i], then k[j] below[j][i] for the rows
// below (j = 1 ... T - 1), then k[j] above[j][i] for the rows above, each lane one column.
// below[0] is the row itself; the caller has mirrored the rows beyond the plane's edges.
template <typename Real>
[[gnu::always_inline]] inline void ConvolveAcrossRowsBody(const Real* const* below, const Real* const* above,
                                                          std::int32_t count, std::int32_t taps,
                                                          const Real* kernel, Real* out)
{
    using L = Lanes<Real>;
    using Vec = typename L::Vec;
    std::int32_t i = 0;
    for (; i + 2 * L::kCount <= count; i += 2 * L::kCount) {
        Vec acc = kernel[0] * L::Load(below[0] + i);
        Vec acd = kernel[0] * L::Load(below[0] + i + L::kCount);
        for (std::int32_t j = 1; j < taps; ++j) {
            acc = acc + kernel[j] * L::Load(below[j] + i);
            acd = acd + kernel[j] * L::Load(below[j] + i + L::kCount);
        }
        for (std::int32_t j = 1; j < taps; ++j) {
            acc = acc + kernel[j] * L::Load(above[j] + i);
            acd = acd + kernel[j] * L::Load(above[j] + i + L::kCount);
        }
        L::Store(out + i, acc);
        L::Store(out + i + L::kCount, acd);
    }
    for (; i + L::kCount <= count; i += L::kCount) {
        Vec acc = kernel[0] * L::Load(below[0] + i);
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + kernel[j] * L::Load(below[j] + i);
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + kernel[j] * L::Load(above[j] + i);
        L::Store(out + i, acc);
    }
    for (; i < count; ++i) {
        Real acc = kernel[0] * below[0][i];
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + kernel[j] * below[j][i];
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + kernel[j] * above[j][i];
        out[i] = acc;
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
ZT_VECTOR_CLONES void ConvolveAcrossRows(const float* const* below, const float* const* above,
                                         std::int32_t count, std::int32_t taps, const float* kernel,
                                         float* out)
{
    ConvolveAcrossRowsBody(below, above, count, taps, kernel, out);
}
ZT_VECTOR_CLONES void ConvolveAcrossRows(const double* const* below, const double* const* above,
                                         std::int32_t count, std::int32_t taps, const double* kernel,
                                         double* out)
{
    ConvolveAcrossRowsBody(below, above, count, taps, kernel, out);
}

template <typename Real> Real* CacheAligned(Real* p)
{
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<Real*>((a + 63) / 64 * 64);
}

// The direct path runs rows and columns in one sweep down the plane: each row is convolved
// into a ring of the last 2T - 1 convolved rows, and each output row is convolved across the
// ring as soon as the rows below it are there, so the plane is read and written once. Each
// output takes exactly the operations of a row pass followed by a column pass, the row result
// stored as a sample in between (a byte keeps trunc(value)), so the split into bands does not
// show in the result.
template <typename Real> struct DirectBlur {
    PixelBuffer* plane;
    std::int32_t width;
    std::int32_t height;
    std::int32_t taps;
    std::int32_t slots;  // ring entries: 2T - 1
    const Real* kernel;
    bool isFloat;
    std::int32_t bytes;
    std::int32_t bands;
    std::int64_t scratchReals;  // per worker: padded line, ring, output row
    Real* scratch;
    Real* edges;            // per band: its first T - 1 and its last T - 1 convolved rows
    const Real** pointers;  // per worker: the 2T rows one output row reads
    StopSignal* stop;
    std::int32_t stoppedBands = 0;

    std::int32_t BandTop(std::int32_t band) const
    {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(height) * band / bands);
    }
    std::int32_t Pad() const { return taps - 1; }
    std::int64_t LineReals() const
    {
        return (width + 2 * static_cast<std::int64_t>(Pad()) + 15) / 16 * 16 + 16;
    }
    std::int64_t RowReals() const { return (width + 15) / 16 * 16; }
    Real* Line(std::int32_t worker) const { return scratch + worker * scratchReals; }
    Real* Ring(std::int32_t worker, std::int32_t slot) const
    {
        return Line(worker) + LineReals() + slot * RowReals();
    }
    Real* Out(std::int32_t worker) const { return Ring(worker, slots); }
    Real* Edge(std::int32_t band, std::int32_t k) const  // k < T - 1: top rows, else bottom rows
    {
        return edges + (static_cast<std::int64_t>(band) * 2 * Pad() + k) * RowReals();
    }

    // The row pass of row y into `into`, as a sample would hold it.
    void ConvolveRow(std::int32_t y, std::int32_t worker, Real* into) const
    {
        Real* centre = Line(worker) + Pad();
        const std::uint8_t* src = PixelAt(plane, plane->rect.left, plane->rect.top + y);
        const bool direct = isFloat && sizeof(Real) == sizeof(float);
        if (direct) {
            std::memcpy(centre, src, static_cast<std::size_t>(width) * sizeof(float));
        } else {
            for (std::int32_t i = 0; i < width; ++i)
                centre[i] = LoadSample<Real>(src + i * bytes, isFloat);
        }
        for (std::int32_t m = 0; m < Pad(); ++m) {
            centre[width + m] = centre[width - 1 - m];
            centre[-1 - m] = centre[m];
        }
        ConvolvePadded(centre, width, taps, kernel, into);
        if (direct)
            return;
        for (std::int32_t i = 0; i < width; ++i) {
            if (isFloat)
                into[i] = static_cast<Real>(static_cast<float>(into[i]));
            else
                into[i] = static_cast<Real>(static_cast<std::uint8_t>(static_cast<std::int32_t>(into[i])));
        }
    }

    // Phase one: the rows a band's neighbours need from it, before any band writes.
    void ConvolveEdges(std::int32_t band, std::int32_t worker) const
    {
        const std::int32_t top = BandTop(band), bottom = BandTop(band + 1);
        for (std::int32_t k = 0; k < Pad(); ++k) {
            if (band > 0)
                ConvolveRow(top + k, worker, Edge(band, k));
            if (band + 1 < bands)
                ConvolveRow(bottom - Pad() + k, worker, Edge(band, Pad() + k));
        }
    }

    // Phase two: the band's rows, convolved down the ring and written back.
    bool RunBand(std::int32_t band, std::int32_t worker)
    {
        const std::int32_t top = BandTop(band), bottom = BandTop(band + 1);
        auto row = [&](std::int32_t r) -> const Real* {
            if (r < 0)
                r = -1 - r;
            else if (r >= height)
                r = 2 * height - 1 - r;
            if (r < top)
                return Edge(band - 1, Pad() + (r - (top - Pad())));
            if (r >= bottom)
                return Edge(band + 1, r - bottom);
            return Ring(worker, r % slots);
        };
        const Real** below = pointers + static_cast<std::int64_t>(worker) * 2 * taps;
        const Real** above = below + taps;
        std::int32_t ready = top;  // rows of the band convolved so far
        for (std::int32_t y = top; y < bottom; ++y) {
            if (stop->Poll(worker))
                return false;
            for (; ready < bottom && ready <= y + Pad(); ++ready)
                ConvolveRow(ready, worker, Ring(worker, ready % slots));
            for (std::int32_t j = 0; j < taps; ++j) {
                below[j] = row(y + j);
                above[j] = row(y - j);
            }
            Real* out = Out(worker);
            ConvolveAcrossRows(below, above, width, taps, kernel, out);
            std::uint8_t* dst = PixelAt(plane, plane->rect.left, plane->rect.top + y);
            if (isFloat && sizeof(Real) == sizeof(float)) {
                std::memcpy(dst, out, static_cast<std::size_t>(width) * sizeof(float));
            } else {
                for (std::int32_t i = 0; i < width; ++i)
                    StoreDirect(dst + i * bytes, isFloat, out[i]);
            }
        }
        return true;
    }
};

template <typename Real> std::int16_t DirectPasses(PixelBuffer* plane, Real w, AbortProc abort)
{
    const Rect32 r = plane->rect;
    const std::int32_t width = r.right - r.left;
    const std::int32_t height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return 0;
    const std::int32_t reach = FitReach(w, width, height);
    const std::int64_t realSize = sizeof(Real);

    void* kernelBlock = nullptr;
    if (std::int16_t code = BufferNew(&kernelBlock, std::max(reach, 1) * realSize); code != 0)
        return code;
    Real* kernel = static_cast<Real*>(kernelBlock);
    DirectBlur<Real> blur {};
    blur.plane = plane;
    blur.width = width;
    blur.height = height;
    blur.taps = MakeGaussKernel(kernel, w, reach);
    blur.slots = 2 * blur.taps - 1;
    blur.kernel = kernel;
    blur.isFloat = plane->bytesPerChannel == 4;
    blur.bytes = plane->bytesPerChannel;
    if (blur.taps <= 0) {
        BufferFree(kernelBlock);
        return 0;
    }
    // Bands of at least 32 rows and T rows (so that a band's edge rows are its own), and one
    // band for a plane too small to be worth the threads.
    const std::int64_t area = static_cast<std::int64_t>(width) * height;
    const std::int32_t workers = area < (1 << 16) ? 1 : ParallelWorkers();
    blur.bands = std::max(1, std::min(workers, height / std::max(32, blur.taps)));
    const std::int32_t scratchWorkers = std::min(workers, blur.bands);
    blur.scratchReals = blur.LineReals() + (blur.slots + 1) * blur.RowReals();

    void* scratchBlock = nullptr;
    void* edgeBlock = nullptr;
    void* pointerBlock = nullptr;
    // 64 spare bytes let the lines start on a cache-line boundary.
    std::int16_t code = BufferNew(&scratchBlock, scratchWorkers * blur.scratchReals * realSize + 64);
    if (code == 0)
        code = BufferNew(&edgeBlock,
                         blur.bands * 2 * std::int64_t {blur.Pad()} * blur.RowReals() * realSize + 64);
    if (code == 0)
        code = BufferNew(&pointerBlock, scratchWorkers * 2 * std::int64_t {blur.taps} * sizeof(Real*));
    if (code != 0) {
        BufferFree(edgeBlock);
        BufferFree(scratchBlock);
        BufferFree(kernelBlock);
        return code;
    }
    blur.scratch = CacheAligned(static_cast<Real*>(scratchBlock));
    blur.edges = CacheAligned(static_cast<Real*>(edgeBlock));
    blur.pointers = static_cast<const Real**>(pointerBlock);
    StopSignal stop(abort);
    blur.stop = &stop;

    if (blur.bands > 1)
        ParallelFor(blur.bands, blur.bands, [&](std::int32_t begin, std::int32_t end, std::int32_t worker) {
            for (std::int32_t band = begin; band < end; ++band)
                blur.ConvolveEdges(band, worker);
        });
    ParallelFor(blur.bands, blur.bands, [&](std::int32_t begin, std::int32_t end, std::int32_t worker) {
        for (std::int32_t band = begin; band < end; ++band)
            blur.RunBand(band, worker);
    });

    BufferFree(pointerBlock);
    BufferFree(edgeBlock);
    BufferFree(scratchBlock);
    BufferFree(kernelBlock);
    return stop.Stopped() ? kResultCancelled : 0;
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

    // Per worker: a group of lines and the transform's scratch, each on a cache-line boundary.
    // Columns go in groups of kGroup neighbours, so that each row of the plane is read and
    // written a cache line at a time rather than one sample per line.
    constexpr std::int32_t kGroup = 16;
    const std::int32_t group = rows ? 1 : kGroup;
    const std::int32_t workers = static_cast<std::int64_t>(lines) * n < (1 << 16) ? 1 : ParallelWorkers();
    const std::int64_t lineReals = (static_cast<std::int64_t>(n) + 15) / 16 * 16;
    const std::int64_t workReals = group * lineReals + (4 * static_cast<std::int64_t>(half) + 15) / 16 * 16;
    void* kernelBlock = nullptr;
    void* workBlock = nullptr;
    const std::int64_t realSize = sizeof(Real);
    std::int16_t code =
        BufferNew(&kernelBlock, (static_cast<std::int64_t>(n) + FftWorkReals(half)) * realSize);
    if (code != 0)
        return code;
    code = BufferNew(&workBlock, workers * workReals * realSize + 64);
    if (code != 0) {
        BufferFree(kernelBlock);
        return code;
    }
    Real* kernel = static_cast<Real*>(kernelBlock);
    Real* workSpace = CacheAligned(static_cast<Real*>(workBlock));
    FftPlan<Real> plan;
    FftPlanInit(&plan, half, kernel + n);
    const bool exact = !isFloat;
    const Real kernelSum = MakeCutSpectralKernel(kernel, w, reach, n, exact);
    const std::int64_t units = exact ? static_cast<std::int64_t>(kernelSum) : 1;
    const std::int32_t pad = std::max<std::int32_t>(reach - 1, 0);  // the kernel's taps beyond the centre
    RealFFT(plan, kernel, 1);

    // Lines [line, line + count) (count <= group): loaded, each transformed, multiplied by the
    // kernel's spectrum and transformed back, then stored, the same operations for every line.
    auto blurLines = [&](std::int32_t line, std::int32_t count, std::int32_t worker) {
        Real* lineWork = workSpace + worker * workReals;
        FftPlan<Real> own = plan;  // the tables shared, the scratch the worker's own
        own.scratch = lineWork + group * lineReals;
        // Rows: a line's samples lie side by side from rowOf(0). Columns: sample i of line
        // line + k lies at rowOf(i) + k * step.
        const std::int64_t step = bytes;
        auto rowOf = [&](std::int32_t i) -> std::uint8_t* {
            return rows ? PixelAt(plane, r.left + i, r.top + line) : PixelAt(plane, r.left + line, r.top + i);
        };
        const std::int64_t along = bytes;
        auto load = [&](const std::uint8_t* p) -> Real { return LoadSample<Real>(p, isFloat); };
        if (rows) {
            const std::uint8_t* p = rowOf(0);
            for (std::int32_t i = 0; i < length; ++i, p += along)
                lineWork[i] = load(p);
        } else {
            for (std::int32_t i = 0; i < length; ++i) {
                const std::uint8_t* p = rowOf(i);
                for (std::int32_t k = 0; k < count; ++k, p += step)
                    lineWork[k * lineReals + i] = load(p);
            }
        }
        for (std::int32_t k = 0; k < count; ++k) {
            Real* work = lineWork + k * lineReals;
            FillWrappedLine(work, n, length, pad);
            RealFFT(own, work, 1);
            work[0] = work[0] * kernel[0];
            work[1] = work[1] * kernel[1];
            for (std::int32_t j = 1; j < half; ++j) {
                const Real u = work[2 * j], v = work[2 * j + 1];
                const Real kr = kernel[2 * j], ki = kernel[2 * j + 1];
                work[2 * j] = kr * u - ki * v;
                work[2 * j + 1] = ki * u + kr * v;
            }
            RealFFT(own, work, -1);
        }
        auto store = [&](std::uint8_t* p, Real value) {
            const Real v = value * q;
            if (isFloat) {
                const float f = static_cast<float>(v);
                std::memcpy(p, &f, sizeof f);
            } else {
                // The whole sum of kernel units times byte values, over the kernel's total.
                const std::int64_t sum = std::max<std::int64_t>(std::llround(v), 0);
                *p = static_cast<std::uint8_t>(std::min<std::int64_t>(sum / units, 255));
            }
        };
        if (rows) {
            std::uint8_t* p = rowOf(0);
            for (std::int32_t i = 0; i < length; ++i, p += along)
                store(p, lineWork[i]);
        } else {
            for (std::int32_t i = 0; i < length; ++i) {
                std::uint8_t* p = rowOf(i);
                for (std::int32_t k = 0; k < count; ++k, p += step)
                    store(p, lineWork[k * lineReals + i]);
            }
        }
    };

    // The abort procedure is polled here, once per line, before the line is handed out: a
    // stop leaves the lines before it blurred and the rest untouched.
    std::int16_t result = 0;
    const std::int32_t block = workers * 4 * group;
    for (std::int32_t begin = 0; result == 0 && begin < lines; begin += block) {
        std::int32_t end = std::min(lines, begin + block);
        for (std::int32_t line = begin; line < end; ++line) {
            if (StopRequested(abort)) {
                result = kResultCancelled;
                end = line;
                break;
            }
        }
        // A group per piece spreads the groups over whichever workers are free.
        const std::int32_t groups = (end - begin + group - 1) / group;
        ParallelFor(groups, workers == 1 ? 1 : groups,
                    [&](std::int32_t from, std::int32_t to, std::int32_t worker) {
                        for (std::int32_t g = from; g < to; ++g) {
                            const std::int32_t first = begin + g * group;
                            blurLines(first, std::min(group, end - first), worker);
                        }
                    });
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

std::int16_t BlurPlaneColumns(const PixelBuffer* heights, PixelBuffer* rowPass, PixelBuffer* out,
                              std::int32_t c0, std::int32_t c1, float s, AbortProc abort)
{
    const Rect32 r = heights->rect;
    const std::int32_t width = r.right - r.left;
    const std::int32_t height = r.bottom - r.top;
    c0 = std::max(c0, r.left);
    c1 = std::min(c1, r.right);
    if (!(s >= 1.0f) || width <= 0 || height <= 0 || c0 >= c1)
        return 0;
    float w = s + 1.0f;
    const std::int32_t reach = FitReach(w, width, height);
    const std::int32_t count = c1 - c0;
    void* kernelBlock = nullptr;
    void* lineBlock = nullptr;
    void* pointerBlock = nullptr;
    std::int16_t code = BufferNew(&kernelBlock, std::max(reach, 1) * std::int64_t {sizeof(float)});
    if (code == 0)
        code = BufferNew(&lineBlock,
                         (count + 2 * std::int64_t {reach} + 16) * std::int64_t {sizeof(float)} + 64);
    if (code == 0)
        code =
            BufferNew(&pointerBlock, 2 * std::int64_t {std::max(reach, 1)} * std::int64_t {sizeof(float*)});
    if (code != 0) {
        BufferFree(lineBlock);
        BufferFree(kernelBlock);
        return code;
    }
    float* kernel = static_cast<float*>(kernelBlock);
    const std::int32_t taps = MakeGaussKernel(kernel, w, reach);
    const std::int32_t pad = taps - 1;
    auto mirrored = [](std::int32_t i, std::int32_t begin, std::int32_t end) {
        return i < begin ? 2 * begin - 1 - i : i >= end ? 2 * end - 1 - i : i;
    };
    // The row pass of the columns, each row's samples beyond the plane mirrored about its edges.
    float* line = CacheAligned(static_cast<float*>(lineBlock));
    for (std::int32_t y = r.top; y < r.bottom && taps > 0; ++y) {
        const float* src = FloatPixelAt(heights, 0, y);
        if (c0 - pad >= r.left && c1 + pad <= r.right) {
            ConvolvePadded(src + c0, count, taps, kernel,
                           FloatPixelAt(rowPass, c0, y));  // no edge within reach
            continue;
        }
        for (std::int32_t i = -pad; i < count + pad; ++i)
            line[pad + i] = src[mirrored(c0 + i, r.left, r.right)];
        ConvolvePadded(line + pad, count, taps, kernel, FloatPixelAt(rowPass, c0, y));
    }
    // The column pass, the rows beyond the plane mirrored about its top and bottom.
    const float** below = static_cast<const float**>(pointerBlock);
    const float** above = below + taps;
    std::int16_t result = 0;
    for (std::int32_t y = r.top; y < r.bottom && taps > 0; ++y) {
        if (StopRequested(abort)) {
            result = kResultCancelled;
            break;
        }
        for (std::int32_t j = 0; j < taps; ++j) {
            below[j] = FloatPixelAt(rowPass, c0, mirrored(y + j, r.top, r.bottom));
            above[j] = FloatPixelAt(rowPass, c0, mirrored(y - j, r.top, r.bottom));
        }
        ConvolveAcrossRows(below, above, count, taps, kernel, FloatPixelAt(out, c0, y));
    }
    BufferFree(pointerBlock);
    BufferFree(lineBlock);
    BufferFree(kernelBlock);
    return result;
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
