// Measures the kernels against reference libraries on the same input in the same run, both
// sides on one thread and then both on every core, in alternating rounds (medians), and prints
// one line per comparison, with the target where there is one:
//   <kernel> <size> ours=<ms> ref=<ms> ratio=<ours/ref> [target<=<t> holds|DOES NOT HOLD]
// A reference library that was not found at build time reads "ref=n/a".

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "kernels/blur.h"
#include "kernels/blur_detail.h"
#include "kernels/edge_distance.h"
#include "kernels/fft.h"
#include "kernels/parallel.h"
#include "shell/pixel_buffer.h"
#include "shell/pixel_memory.h"

#if defined(ZT_BENCH_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#if defined(ZT_BENCH_FFTW)
#include <fftw3.h>
#endif

namespace {

// Pixel memory as a host provides it: plain heap blocks, not zero-filled.
int16_t HeapAllocate(int64_t size, BufferID* id)
{
    void* p = std::malloc(static_cast<std::size_t>(size > 0 ? size : 1));
    *id = reinterpret_cast<BufferID>(p);
    return p ? 0 : -108;
}
void* HeapLock(BufferID id, uint8_t)
{
    return reinterpret_cast<void*>(id);
}
void HeapUnlock(BufferID) {}
void HeapFree(BufferID id)
{
    std::free(reinterpret_cast<void*>(id));
}
int32_t HeapSpace()
{
    return 0x7FFFFFFF;
}
BufferProcs heapProcs {kCurrentBufferProcsVersion,
                       kCurrentBufferProcsCount,
                       HeapAllocate,
                       HeapLock,
                       HeapUnlock,
                       HeapFree,
                       HeapSpace};

double Milliseconds(const std::function<void()>& run, int repeats)
{
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(stop - start).count());
    }
    return best;
}

// Ours and the reference in alternating rounds, so that a busy machine weighs on both alike;
// the median round of each counts. A null reference is reported as missing.
struct Timings {
    double ours;
    double ref;
};
double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
Timings Compare(const std::function<void()>& ours, const std::function<void()>& ref, int rounds,
                const std::function<void()>& before = nullptr)
{
    std::vector<double> a, b;
    for (int i = 0; i < rounds; ++i) {
        if (ref)
            b.push_back(Milliseconds(ref, 1));
        if (before)
            before();
        a.push_back(Milliseconds(ours, 1));
    }
    return Timings {MedianOf(a), ref ? MedianOf(b) : -1.0};
}

int failures = 0;

// One line per comparison; with a target, whether the ratio holds it.
void Report(const char* kernel, const char* size, double ours, double ref, double target = 0)
{
    if (ref <= 0) {
        std::printf("%s %s ours=%.4f ref=n/a ratio=n/a\n", kernel, size, ours);
    } else if (target > 0) {
        const bool holds = ours / ref <= target;
        failures += holds ? 0 : 1;
        std::printf("%s %s ours=%.4f ref=%.4f ratio=%.2f target<=%.2f %s\n", kernel, size, ours, ref,
                    ours / ref, target, holds ? "holds" : "DOES NOT HOLD");
    } else {
        std::printf("%s %s ours=%.4f ref=%.4f ratio=%.2f\n", kernel, size, ours, ref, ours / ref);
    }
    std::fflush(stdout);
}

// Threads of both sides: one each, or every core each (OpenCV's -1; its 0 would mean one).
void UseThreads(bool all)
{
    SetParallelWorkerLimit(all ? 0 : 1);
#if defined(ZT_BENCH_OPENCV)
    cv::setNumThreads(all ? -1 : 1);
#endif
}

PixelBuffer* NewPlane(std::int32_t width, std::int32_t height, int bytes)
{
    PixelBuffer* b = nullptr;
    const Rect32 r {0, 0, height, width};
    if (NewBuffer(&b, &r, 1, static_cast<int16_t>(bytes)) != 0) {
        std::fprintf(stderr, "bench-kernels: out of memory\n");
        std::exit(1);
    }
    return b;
}

// ---- Direct blur ---------------------------------------------------------------------------

// The blur amounts the filters use: the bevels' smoothness 1, 3 and 10, Glass's 5, the shadows'
// 5 and 20 on the direct path; 30, 50 and 100 on the spectral path. Against OpenCV's
// GaussianBlur with the same Gaussian and as many taps: exp(-(2i / w)^2) = exp(-i^2 / (2
// sigma^2)) with w = amount + 1; BORDER_REFLECT doubles the edge sample as ours does.
void BenchBlur(float amount, bool allThreads)
{
    const std::int32_t n = 4096;
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<float> input(static_cast<std::size_t>(n) * n);
    for (float& v : input)
        v = u(rng);
    PixelBuffer* plane = NewPlane(n, n, 4);
    auto load = [&] {
        for (std::int32_t y = 0; y < n; ++y)
            std::memcpy(FloatPixelAt(plane, 0, y), &input[std::size_t(y) * n], n * 4);
    };
    // The blur works in place; the input goes back before each round, outside the timing.
    std::function<void()> ours = [&] { BlurPlane<float>(plane, amount, nullptr); };
    std::function<void()> ref;
    const float w = amount + 1.0f;
    std::vector<float> kernel(static_cast<std::size_t>(w) + 1);
    const std::int32_t taps = MakeGaussKernel(kernel.data(), w, static_cast<std::int32_t>(w));
    const bool spectral = amount > 25.0f;
    // The spectral path has no cut-off: OpenCV gets the reach of three sigma.
    const double sigma = w / (2.0 * std::sqrt(2.0));
    const int size = spectral ? 2 * static_cast<int>(std::ceil(3 * sigma)) + 1 : 2 * taps - 1;
#if defined(ZT_BENCH_OPENCV)
    cv::Mat src(n, n, CV_32F, input.data());
    cv::Mat dst(n, n, CV_32F);
    ref = [&] { cv::GaussianBlur(src, dst, cv::Size(size, size), sigma, sigma, cv::BORDER_REFLECT); };
#endif
    UseThreads(allThreads);
    const Timings t = Compare(ours, ref, 7, load);
    char name[64], dims[64];
    std::snprintf(name, sizeof name, "blur-%s-float-%s", spectral ? "fft" : "direct",
                  allThreads ? "all-threads" : "one-thread");
    std::snprintf(dims, sizeof dims, "4096x4096 s=%g taps=%d", amount, size);
    Report(name, dims, t.ours, t.ref, 1.0);
    UseThreads(false);
    DeleteBuffer(plane);
}

void BenchBlurs()
{
    for (bool all : {false, true})
        for (float amount : {1.0f, 3.0f, 5.0f, 10.0f, 20.0f, 30.0f, 50.0f, 100.0f})
            BenchBlur(amount, all);
}

// ---- Transforms ----------------------------------------------------------------------------
// One forward and one inverse transform of a line of `length` reals, scaled back, repeated.

template <typename Real> struct OurLine {
    explicit OurLine(std::int32_t length)
        : work(static_cast<std::size_t>(FftWorkReals(length / 2))), data(length)
    {
        FftPlanInit(&plan, length / 2, work.data());
        for (std::int32_t i = 0; i < length; ++i)
            data[i] = static_cast<Real>(std::sin(i * 0.37) + 0.5);
    }
    void Run(int iterations)
    {
        const Real scale = Real(2) / static_cast<Real>(data.size());
        for (int it = 0; it < iterations; ++it) {
            RealFFT(plan, data.data(), 1);
            RealFFT(plan, data.data(), -1);
            for (Real& v : data)
                v *= scale;
        }
    }
    std::vector<Real> work;
    std::vector<Real> data;
    FftPlan<Real> plan;
};

#if defined(ZT_BENCH_FFTW)
struct FftwFloatLine {
    explicit FftwFloatLine(std::int32_t n) : length(n)
    {
        in = fftwf_alloc_real(n);
        spectrum = fftwf_alloc_complex(n / 2 + 1);
        forward = fftwf_plan_dft_r2c_1d(n, in, spectrum, FFTW_MEASURE);
        inverse = fftwf_plan_dft_c2r_1d(n, spectrum, in, FFTW_MEASURE);
        for (std::int32_t i = 0; i < n; ++i)
            in[i] = static_cast<float>(std::sin(i * 0.37) + 0.5);
    }
    ~FftwFloatLine()
    {
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
        fftwf_free(in);
        fftwf_free(spectrum);
    }
    void Run(int iterations)
    {
        const float scale = 1.0f / static_cast<float>(length);
        for (int it = 0; it < iterations; ++it) {
            fftwf_execute(forward);
            fftwf_execute(inverse);
            for (std::int32_t i = 0; i < length; ++i)
                in[i] *= scale;
        }
    }
    std::int32_t length;
    float* in;
    fftwf_complex* spectrum;
    fftwf_plan forward, inverse;
};

struct FftwDoubleLine {
    explicit FftwDoubleLine(std::int32_t n) : length(n)
    {
        in = fftw_alloc_real(n);
        spectrum = fftw_alloc_complex(n / 2 + 1);
        forward = fftw_plan_dft_r2c_1d(n, in, spectrum, FFTW_MEASURE);
        inverse = fftw_plan_dft_c2r_1d(n, spectrum, in, FFTW_MEASURE);
        for (std::int32_t i = 0; i < n; ++i)
            in[i] = std::sin(i * 0.37) + 0.5;
    }
    ~FftwDoubleLine()
    {
        fftw_destroy_plan(forward);
        fftw_destroy_plan(inverse);
        fftw_free(in);
        fftw_free(spectrum);
    }
    void Run(int iterations)
    {
        const double scale = 1.0 / length;
        for (int it = 0; it < iterations; ++it) {
            fftw_execute(forward);
            fftw_execute(inverse);
            for (std::int32_t i = 0; i < length; ++i)
                in[i] *= scale;
        }
    }
    std::int32_t length;
    double* in;
    fftw_complex* spectrum;
    fftw_plan forward, inverse;
};
#endif

void BenchTransforms()
{
    // The spectral blur's line lengths: powers of two from a small tile up to 8192.
    for (std::int32_t length = 256; length <= 8192; length *= 2) {
        const int iterations = std::max(20, static_cast<int>(4000000 / length));
        char size[32];
        std::snprintf(size, sizeof size, "%d", static_cast<int>(length));
        OurLine<float> oursFloat(length);
        OurLine<double> oursDouble(length);
        std::function<void()> refFloat, refDouble;
#if defined(ZT_BENCH_FFTW)
        FftwFloatLine fftwFloat(length);
        FftwDoubleLine fftwDouble(length);
        refFloat = [&] { fftwFloat.Run(iterations); };
        refDouble = [&] { fftwDouble.Run(iterations); };
#endif
        const Timings f = Compare([&] { oursFloat.Run(iterations); }, refFloat, 7);
        Report("fft-float", size, f.ours / iterations, f.ref / iterations);
        const Timings d = Compare([&] { oursDouble.Run(iterations); }, refDouble, 7);
        Report("fft-double", size, d.ours / iterations, d.ref / iterations);
    }
}

// ---- Distance passes -----------------------------------------------------------------------

struct DistanceSink {
    std::int32_t width;
    std::int32_t* out;
};
void StoreDistance(void* context, std::int32_t x, std::int32_t y, std::int32_t d2)
{
    auto* sink = static_cast<DistanceSink*>(context);
    sink->out[static_cast<std::int64_t>(y) * sink->width + x] = d2;
}

void BenchDistances()
{
    const std::int32_t n = 4096;
    const std::int16_t window = 999;
    // A selection of overlapping discs of many sizes.
    PixelBuffer* mask = NewPlane(n, n, 1);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n) * n, 0);
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> centre(0, n - 1), radius(20, 420);
    for (int d = 0; d < 40; ++d) {
        const int cx = centre(rng), cy = centre(rng), r = radius(rng);
        for (int y = std::max(0, cy - r); y <= std::min(n - 1, cy + r); ++y)
            for (int x = std::max(0, cx - r); x <= std::min(n - 1, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    bytes[std::size_t(y) * n + x] = 255;
    }
    for (std::int32_t y = 0; y < n; ++y)
        std::memcpy(PixelAt(mask, 0, y), &bytes[std::size_t(y) * n], n);
    std::vector<std::int32_t> out(static_cast<std::size_t>(n) * n);
    DistanceSink sink {n, out.data()};
    const Rect32 r {0, 0, n, n};
    std::function<void()> refOutside, refInside;
#if defined(ZT_BENCH_OPENCV)
    // distanceTransform measures to the nearest zero pixel.
    cv::Mat sel(n, n, CV_8U, bytes.data());
    cv::Mat toSelected = 255 - sel;
    cv::Mat toUnselected = sel.clone();
    cv::Mat dst(n, n, CV_32F);
    refOutside = [&] { cv::distanceTransform(toSelected, dst, cv::DIST_L2, cv::DIST_MASK_PRECISE); };
    refInside = [&] { cv::distanceTransform(toUnselected, dst, cv::DIST_L2, cv::DIST_MASK_PRECISE); };
#endif
    for (bool all : {false, true}) {
        UseThreads(all);
        const DistanceOrder order = all ? DistanceOrder::kRowsInParallel : DistanceOrder::kRowMajor;
        const Timings outside =
            Compare([&] { DistanceOutsideSelection(mask, &r, window, StoreDistance, &sink, nullptr, order); },
                    refOutside, 5);
        Report(all ? "distance-outside-all-threads" : "distance-outside-one-thread", "4096x4096",
               outside.ours, outside.ref, 1.0);
        const Timings inside =
            Compare([&] { DistanceInsideSelection(mask, &r, window, StoreDistance, &sink, nullptr, order); },
                    refInside, 5);
        Report(all ? "distance-inside-all-threads" : "distance-inside-one-thread", "4096x4096", inside.ours,
               inside.ref, 1.0);
    }
    UseThreads(false);
    DeleteBuffer(mask);
}

}  // namespace

// Without arguments every comparison runs; "blur", "fft" or "distance" pick some.
int main(int argc, char** argv)
{
    InstallBufferProcs(&heapProcs);
    UseThreads(false);
    auto wanted = [&](const char* name) {
        if (argc < 2)
            return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0)
                return true;
        return false;
    };
    if (wanted("blur"))
        BenchBlurs();
    if (wanted("fft"))
        BenchTransforms();
    if (wanted("distance"))
        BenchDistances();
    std::printf("bench-kernels: %s\n", failures == 0 ? "every target holds" : "SOME TARGETS DO NOT HOLD");
    return 0;
}
