#include "glass_shade.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "shell/grey_levels.h"

namespace {

// The degree-to-radian factor keeps its historical eight digits of pi: light vectors must
// match those computed with it to the last bit.
constexpr double kPi = 3.14159265;

// Every byte value as a fraction, byte / 255.0f, worked out when compiling (to the same
// correctly rounded floats the division gives at run time).
struct ByteFractions {
    float of[256];
};
constexpr ByteFractions MakeByteFractions()
{
    ByteFractions f {};
    for (int v = 0; v < 256; ++v)
        f.of[v] = static_cast<float>(v) / 255.0f;
    return f;
}
constexpr ByteFractions kByteFractions = MakeByteFractions();

// Clamp to [0, 1], scale and truncate; a NaN gives 0, never a wild byte.
uint8_t ToByte(float fraction)
{
    if (!(fraction > 0))
        return 0;
    if (fraction >= 1)
        return 255;
    return static_cast<uint8_t>(fraction * 255.0f);
}

// The highlight's grey level g = h * 255 (h clamped, truncated).
int HighlightLevel(float h)
{
    return ToByte(h);
}

// The grey level g as fractions of the image mode's bytes, for every g: plane p takes entry
// [min(p, 3)]. Planes the mode's grey does not describe (a fourth plane in Lab) take g itself.
struct HighlightGreys {
    float of[256][4];
};
void MakeHighlightGreys(int16_t mode, int n, HighlightGreys* greys)
{
    for (int g = 0; g < 256; ++g) {
        uint8_t bytes[4] = {static_cast<uint8_t>(g), static_cast<uint8_t>(g), static_cast<uint8_t>(g),
                            static_cast<uint8_t>(g)};
        GreyToNative(mode, static_cast<int16_t>(std::min(n, 4)), static_cast<int16_t>(g), bytes);
        for (int p = 0; p < 4; ++p)
            greys->of[g][p] = kByteFractions.of[bytes[p]];
    }
}

// Blends the highlight h by image mode into the fractions of `count` colour planes, the
// first of them plane `first`.
void BlendHighlight(const float* colour, int first, int count, int16_t mode, float h,
                    const HighlightGreys& greys, float* out)
{
    if (mode == kGlassCmykMode) {
        for (int i = 0; i < count; ++i)
            out[i] = colour[i] * (1 - h) + h;
        return;
    }
    const float* grey = greys.of[HighlightLevel(h)];
    if (mode == kGlassLabMode) {
        for (int i = 0; i < count; ++i)
            out[i] = colour[i] * (1 - h) + grey[std::min(first + i, 3)] * h;
        return;
    }
    for (int i = 0; i < count; ++i)
        out[i] = colour[i] + grey[std::min(first + i, 3)];
}

// r, the mirrored light's component toward the viewer, or a value <= 0 when the light faces
// away; exactly the arithmetic of GlassHighlightStrength.
inline float MirroredLight(float nx, float ny, const float light[3])
{
    const float len = std::sqrt(nx * nx + ny * ny + 1.0f);
    const float dot = (light[2] - light[0] * nx - light[1] * ny) / len;
    if (dot < 0)
        return 0;
    return 2 * dot / len - light[2];
}

}  // namespace

GlassShading MakeGlassShading(const GlassParams& params, int n, int16_t mode)
{
    GlassShading s;
    s.n = n;
    s.mode = mode;
    const double a = params.angle * kPi / 180;
    const double d = params.direction * kPi / 180;
    s.light[0] = static_cast<float>(std::cos(a) * std::cos(d));
    s.light[1] = static_cast<float>(-std::cos(a) * std::sin(d));
    s.light[2] = static_cast<float>(std::sin(a));
    s.strength = static_cast<float>(params.highlightBrightness) / 100.0f;
    const int16_t e = static_cast<int16_t>(params.highlightSharpness * 63 / 100);
    s.exponent = static_cast<float>(e + 1);
    s.scale = static_cast<float>(params.width) * 0.3f;
    s.refraction = params.refraction;
    s.opacity = params.opacity;
    return s;
}

float GlassHighlightStrength(float nx, float ny, float exponent, float strength, const float light[3])
{
    const float r = MirroredLight(nx, ny, light);
    if (!(r > 0))
        return 0;
    if (r > 1)
        return strength;
    return strength * static_cast<float>(std::pow(static_cast<double>(r), static_cast<double>(exponent)));
}

void GlassHighlight(const float* colour, int n, int16_t mode, float nx, float ny, float exponent,
                    float strength, const float light[3], float* out)
{
    HighlightGreys greys;
    MakeHighlightGreys(mode, n, &greys);
    BlendHighlight(colour, 0, n, mode, GlassHighlightStrength(nx, ny, exponent, strength, light), greys, out);
}

namespace {

// Functions built for AVX-512, AVX2 and the baseline and chosen when the module loads. Every
// lane does the same IEEE operations in the same order, without contraction, so the results
// are the same on every CPU.
#define ZT_GLASS_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
// clang cannot clone templates; there the template gets the baseline build, with the same results.
#if defined(__clang__)
#define ZT_GLASS_TEMPLATE_CLONES
#else
#define ZT_GLASS_TEMPLATE_CLONES ZT_GLASS_VECTOR_CLONES
#endif

// e^a in double precision for a in [-700, 700] (the shading's arguments lie in [-52, 0]):
// a = n ln 2 + r with |r| <= ln 2 / 2, e^r by its Taylor series to r^13 (the first term
// left out is below 2^-57 of the sum), times 2^n. Within two units in the last place of the
// double result, without a branch, so that it vectorises.
inline double ExpOf(double a)
{
    constexpr double kLog2e = 1.4426950408889634;
    // ln 2 split in two: the high part ends in 32 zero bits, so n * kLn2High is exact.
    constexpr double kLn2High = 6.93147180369123816490e-01;
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    constexpr double kRound = 0x1.8p52;  // adding and subtracting it rounds to a whole number
    a = a < -700.0 ? -700.0 : a;
    a = a > 700.0 ? 700.0 : a;
    const double shifted = a * kLog2e + kRound;
    const double n = shifted - kRound;
    const double r = (a - n * kLn2High) - n * kLn2Low;
    double p = 1.0 / 6227020800.0;  // 1 / 13!
    p = p * r + 1.0 / 479001600.0;
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    // 2^n from the whole number n held in the low bits of `shifted`.
    const int64_t whole = std::bit_cast<int64_t>(shifted) - std::bit_cast<int64_t>(kRound);
    const double scale = std::bit_cast<double>((whole + 1023) << 52);
    return p * scale;
}

// What every row of one shading call shares.
struct ShadeJob {
    const GlassShading* shading;
    const PixelBuffer* source;
    PixelBuffer* dest;
    const PixelBuffer* plane;
    int32_t left, right;  // the columns shaded
    // The clamping range of a sample's upper-left pixel and the step to its lower-right
    // neighbour (0 for a source of one column or row: both read the one there is, with all
    // the weight on it).
    int32_t xLow, xHigh, yLow, yHigh, xStep, yStep;
    float nr;  // relative index: 1 at refraction 0, 0.02 at 100
    float c;   // depth per unit of height: 50 / t
    float q;   // absorption per unit of depth / 10
    // In modes where the highlight counts only through its grey level g, mirrored light
    // components r up to this give g = 0 whatever the power comes to: the power is skipped.
    float rWithoutLevel;
    bool levelOnly;
    HighlightGreys greys;
    // The source's rows evenly strided (attached host areas and owned buffers are): pixel
    // (x, y) lies at sourceBase + (y - yLow) * sourceStride + x * planes.
    bool strided = false;
    const uint8_t* sourceBase = nullptr;
    int64_t sourceStride = 0;
    const PixelBuffer* mask = nullptr;  // the selection, or null: every pixel is shaded
};

// The columns [*first, *last) of row y between the row's first and last pixel the mask
// selects at all (value above 0); an empty range when it selects none. Without a mask, all.
void SelectedColumns(const ShadeJob& job, int32_t y, int32_t* first, int32_t* last)
{
    *first = job.left;
    *last = job.right;
    const PixelBuffer* mask = job.mask;
    if (mask == nullptr)
        return;
    const Rect32& m = mask->rect;
    const int32_t from = std::max(job.left, m.left), to = std::min(job.right, m.right);
    if (y < m.top || y >= m.bottom || from >= to) {
        *first = *last = job.left;
        return;
    }
    const int32_t step = mask->planes, channel = mask->planes - 1;
    const uint8_t* row = PixelAt(mask, 0, y) + channel;
    int32_t a = from, b = to;
    while (a < b && row[static_cast<int64_t>(a) * step] == 0)
        ++a;
    while (b > a && row[static_cast<int64_t>(b - 1) * step] == 0)
        --b;
    *first = a;
    *last = b;
}

// The source's colour planes at the columns [first, last) of row y, unchanged.
void KeepSource(const ShadeJob& job, int32_t y, int32_t first, int32_t last)
{
    const int n = job.shading->n;
    const int32_t srcPlanes = job.source->planes, dstPlanes = job.dest->planes;
    if (first >= last)
        return;
    const uint8_t* s = PixelAt(job.source, first, y);
    uint8_t* d = PixelAt(job.dest, first, y);
    if (srcPlanes == n && dstPlanes == n) {
        std::memcpy(d, s, static_cast<size_t>(last - first) * n);
        return;
    }
    for (int32_t x = first; x < last; ++x, s += srcPlanes, d += dstPlanes)
        std::memcpy(d, s, static_cast<size_t>(n));
}

// Pixels worked out a stretch at a time: first everything that needs no source pixel, in
// loops the compiler vectorises, then the samples and colours pixel by pixel.
constexpr int32_t kSpan = 256;

struct SpanSamples {
    int32_t ix[kSpan], iy[kSpan];                          // the sample's upper-left source pixel
    float w00[kSpan], w10[kSpan], w01[kSpan], w11[kSpan];  // its four weights
    float tr[kSpan];                                       // the transmission Tr
    float r[kSpan];  // the mirrored light's component toward the viewer (<= 0: none)
    float h[kSpan];  // the highlight
};

// The geometry of `count` pixels of row y from column x0: slopes, depth, displacement, the
// clamped sample cell and weights, the transmission and the mirrored light.
ZT_GLASS_VECTOR_CLONES void SampleSpan(const ShadeJob& job, const float* up, const float* row,
                                       const float* down, int32_t y, int32_t x0, int32_t count,
                                       SpanSamples* out)
{
    const float nr = job.nr, c = job.c, q = job.q;
    const float lx = job.shading->light[0], ly = job.shading->light[1], lz = job.shading->light[2];
    const float xLow = static_cast<float>(job.xLow), xHigh = static_cast<float>(job.xHigh);
    const float yLow = static_cast<float>(job.yLow), yHigh = static_cast<float>(job.yHigh);
    const int32_t iyLow = job.yLow, iyHigh = job.yHigh, ixLow = job.xLow, ixHigh = job.xHigh;
    const float xWeight = job.xStep != 0 ? 1.0f : 0.0f, yWeight = job.yStep != 0 ? 1.0f : 0.0f;
    const float fy0 = static_cast<float>(y);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = x0 + i;
        const float gx = row[x + 1] - row[x - 1];
        const float gy = down[x] - up[x];
        const float depth = 50 - row[x] * c;
        const float k = (nr - 1) * (50 + depth) / (nr * (gx * gx + gy * gy) + 1);
        const float sx = static_cast<float>(x) + k * gx;
        const float sy = fy0 + k * gy;
        // Truncated toward zero and held to the range; a coordinate at or below the low end
        // (or not a number) takes the low end.
        float cx = sx > xLow ? sx : xLow;
        cx = cx < xHigh ? cx : xHigh;
        float cy = sy > yLow ? sy : yLow;
        cy = cy < yHigh ? cy : yHigh;
        int32_t ix = static_cast<int32_t>(cx), iy = static_cast<int32_t>(cy);
        ix = ix < ixLow ? ixLow : ix > ixHigh ? ixHigh : ix;
        iy = iy < iyLow ? iyLow : iy > iyHigh ? iyHigh : iy;
        const float fx = (sx - static_cast<float>(ix)) * xWeight;
        const float fy = (sy - static_cast<float>(iy)) * yWeight;
        out->ix[i] = ix;
        out->iy[i] = iy;
        out->w00[i] = (1 - fx) * (1 - fy);
        out->w10[i] = fx * (1 - fy);
        out->w01[i] = (1 - fx) * fy;
        out->w11[i] = fx * fy;
        out->tr[i] = static_cast<float>(ExpOf(static_cast<double>(q * (0.1f * depth))));
        const float nx = -gx, ny = -gy;
        const float len = std::sqrt(nx * nx + ny * ny + 1.0f);
        const float dot = (lz - lx * nx - ly * ny) / len;
        const float r = 2 * dot / len - lz;
        out->r[i] = dot < 0 ? 0.0f : r;
    }
}

// float(pow(r, e)) for r in (0, 1], quicker for the whole exponents the settings give: by
// squaring, within e - 1 double roundings of the true power (every partial power lies between
// it and 1, so none is subnormal once it is not), and pow within a rounding or two. When
// everything within a far wider margin rounds to one float, that float is the one pow gives;
// otherwise pow decides.
inline float HighlightPower(float r, float exponent)
{
    const double x = r;
    const int n = static_cast<int>(exponent);
    if (x > 0 && x <= 1 && n >= 1 && n <= 64 && static_cast<float>(n) == exponent) {
        double p = 1, square = x;
        for (int k = n;;) {
            if (k & 1)
                p *= square;
            k >>= 1;
            if (k == 0)
                break;
            square *= square;
        }
        constexpr double kMargin = 0x1p-45;
        if (p >= 0x1p-1000 && static_cast<float>(p * (1 - kMargin)) == static_cast<float>(p * (1 + kMargin)))
            return static_cast<float>(p);
    }
    return static_cast<float>(std::pow(x, static_cast<double>(exponent)));
}

inline float HighlightOf(const ShadeJob& job, float r)
{
    const GlassShading& s = *job.shading;
    if (!(r > 0))
        return 0;
    if (r > 1)
        return s.strength;
    if (job.levelOnly && r <= job.rWithoutLevel)
        return 0;
    return s.strength * HighlightPower(r, s.exponent);
}

// Clamp to [0, 1], scale and truncate, without a branch; the same bytes as ToByte.
inline uint8_t ToByteInLanes(float fraction)
{
    float v = fraction > 0 ? fraction : 0.0f;
    v = v < 1 ? v : 1.0f;
    return static_cast<uint8_t>(static_cast<int32_t>(v * 255.0f));
}

// How the highlight meets the colour: added as a grey level (greyscale, RGB and the other
// modes), toward no ink (CMYK), toward a grey with neutral a and b (Lab).
enum class HighlightBlend { kAdd, kCmyk, kLab };

// The colours of `count` pixels of a row whose samples are worked out, for N colour planes
// that are the pixels' only planes, in a source of evenly strided rows: the same arithmetic
// as the pixel-by-pixel loop below, in lanes.
// The four source pixels of each sample, plane by plane, fetched pixel by pixel so that the
// arithmetic on them can run in lanes.
template <int N> struct SpanCorners {
    uint8_t of[4][N][kSpan];  // upper-left, upper-right, lower-left, lower-right
};

template <int N>
void FetchCorners(const ShadeJob& job, const SpanSamples& span, int32_t count, SpanCorners<N>* c)
{
    const uint8_t* const base = job.sourceBase;
    const int64_t stride = job.sourceStride;
    const int64_t right = job.xStep * N, below = job.yStep * stride;
    const int32_t yLow = job.yLow;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* s00 =
            base + static_cast<int64_t>(span.iy[i] - yLow) * stride + static_cast<int64_t>(span.ix[i]) * N;
        const uint8_t* s01 = s00 + below;
        for (int p = 0; p < N; ++p) {
            c->of[0][p][i] = s00[p];
            c->of[1][p][i] = s00[right + p];
            c->of[2][p][i] = s01[p];
            c->of[3][p][i] = s01[right + p];
        }
    }
}

// The colours of `count` pixels of a row whose samples and corners are worked out, for N
// colour planes that are the pixels' only planes: the same arithmetic as the pixel-by-pixel
// loop below, in lanes, written to d (N bytes a pixel).
template <int N, HighlightBlend B>
ZT_GLASS_TEMPLATE_CLONES void ColourSpan(const ShadeJob& job, const SpanSamples& span,
                                         const SpanCorners<N>& c, int32_t count, uint8_t* d)
{
    const float* const tint = job.shading->tint;
    float tintOf[N], grey[N];
    for (int p = 0; p < N; ++p)
        tintOf[p] = tint[p];
    // Lab's a and b pull toward the grey table's neutral values, the same for every level.
    for (int p = 1; p < N; ++p)
        grey[p] = job.greys.of[0][p];
    for (int32_t i = 0; i < count; ++i) {
        const float tr = span.tr[i];
        const float h = span.h[i];
        const float w00 = span.w00[i], w10 = span.w10[i], w01 = span.w01[i], w11 = span.w11[i];
        const float level = static_cast<float>(ToByteInLanes(h)) / 255.0f;
        for (int p = 0; p < N; ++p) {
            const float v = static_cast<float>(c.of[0][p][i]) / 255.0f * w00 +
                static_cast<float>(c.of[1][p][i]) / 255.0f * w10 +
                static_cast<float>(c.of[2][p][i]) / 255.0f * w01 +
                static_cast<float>(c.of[3][p][i]) / 255.0f * w11;
            const float colour = v * (tintOf[p] * (1 - tr) + tr);
            float lit;
            if constexpr (B == HighlightBlend::kCmyk) {
                lit = colour * (1 - h) + h;
            } else if constexpr (B == HighlightBlend::kLab) {
                lit = colour * (1 - h) + (p == 0 ? level : grey[p]) * h;
            } else {
                lit = colour + level;
            }
            d[static_cast<int64_t>(i) * N + p] = ToByteInLanes(lit);
        }
    }
}

template <int N> void ColourSpanOf(const ShadeJob& job, const SpanSamples& span, int32_t count, uint8_t* d)
{
    SpanCorners<N> corners;
    FetchCorners<N>(job, span, count, &corners);
    if (job.shading->mode == kGlassCmykMode)
        ColourSpan<N, HighlightBlend::kCmyk>(job, span, corners, count, d);
    else if (job.shading->mode == kGlassLabMode && N == 3)
        ColourSpan<N, HighlightBlend::kLab>(job, span, corners, count, d);
    else
        ColourSpan<N, HighlightBlend::kAdd>(job, span, corners, count, d);
}

// Rows [first, last). N is the colour plane count when it is known at compile time and the
// pixels are exactly the colour planes (the common layouts), 0 for any other.
template <int N> void ShadeRows(const ShadeJob& job, int32_t first, int32_t last)
{
    const GlassShading& shading = *job.shading;
    const int n = N != 0 ? N : shading.n;
    const int32_t srcPlanes = N != 0 ? N : job.source->planes;
    const int32_t dstPlanes = N != 0 ? N : job.dest->planes;
    const float* const tint = shading.tint;
    const int16_t mode = shading.mode;
    constexpr int kChunk = N != 0 ? N : 16;  // colour planes worked at a time
    float colour[kChunk], lit[kChunk];
    SpanSamples span;
    // The rows of a tile lie far apart in the image: the source and destination pixels two
    // rows on are fetched while this one is shaded (most samples lie near their pixel).
    const int64_t rowSpan = static_cast<int64_t>(job.right - job.left) * std::max(srcPlanes, dstPlanes);
    for (int32_t y = first; y < last; ++y) {
        if (y + 2 <= job.yHigh && y + 2 >= job.yLow && y + 2 < last) {
            const uint8_t* nextSource = PixelAt(job.source, std::clamp(job.left, job.xLow, job.xHigh), y + 2);
            const uint8_t* nextDest = PixelAt(job.dest, job.left, y + 2);
            for (int64_t b = 0; b < rowSpan; b += 64) {
                __builtin_prefetch(nextSource + b);
                __builtin_prefetch(nextDest + b, 1);
            }
        }
        const float* up = FloatPixelAt(job.plane, 0, y - 1);
        const float* row = FloatPixelAt(job.plane, 0, y);
        const float* down = FloatPixelAt(job.plane, 0, y + 1);
        // Pixels the selection leaves out entirely keep the source, as the host's masking of
        // the result makes them anyway.
        int32_t first, last;
        SelectedColumns(job, y, &first, &last);
        KeepSource(job, y, job.left, first);
        KeepSource(job, y, std::max(first, last), job.right);
        for (int32_t x0 = first; x0 < last; x0 += kSpan) {
            const int32_t count = std::min(kSpan, last - x0);
            SampleSpan(job, up, row, down, y, x0, count, &span);
            uint8_t* d = PixelAt(job.dest, x0, y);
            if constexpr (N != 0) {
                // Lab's rule is for its three planes; any other count takes the loop below.
                if (job.strided && (mode != kGlassLabMode || N == 3)) {
                    for (int32_t i = 0; i < count; ++i)
                        span.h[i] = HighlightOf(job, span.r[i]);
                    ColourSpanOf<N>(job, span, count, d);
                    continue;
                }
            }
            for (int32_t i = 0; i < count; ++i, d += dstPlanes) {
                const uint8_t* s00 = PixelAt(job.source, span.ix[i], span.iy[i]);
                const uint8_t* s10 = s00 + job.xStep * srcPlanes;
                const uint8_t* s01 = PixelAt(job.source, span.ix[i], span.iy[i] + job.yStep);
                const uint8_t* s11 = s01 + job.xStep * srcPlanes;
                const float w00 = span.w00[i], w10 = span.w10[i], w01 = span.w01[i], w11 = span.w11[i];
                const float tr = span.tr[i];
                const float h = HighlightOf(job, span.r[i]);
                for (int p0 = 0; p0 < n; p0 += kChunk) {
                    const int m = N != 0 ? N : std::min(kChunk, n - p0);
                    for (int j = 0; j < m; ++j) {
                        const int p = p0 + j;
                        const float v = kByteFractions.of[s00[p]] * w00 + kByteFractions.of[s10[p]] * w10 +
                            kByteFractions.of[s01[p]] * w01 + kByteFractions.of[s11[p]] * w11;
                        colour[j] = v * (tint[p] * (1 - tr) + tr);
                    }
                    BlendHighlight(colour, p0, m, mode, h, job.greys, lit);
                    for (int j = 0; j < m; ++j)
                        d[p0 + j] = ToByte(lit[j]);
                }
            }
        }
    }
}

// The largest r whose power s * r^e certainly stays below one grey level (0 when none does;
// infinite when the strength is 0).
float LevelFreeMirror(float strength, float exponent)
{
    if (!(strength > 0))
        return std::numeric_limits<float>::infinity();
    // A hundredth below the level, and r a millionth lower, leave room for every rounding of
    // the power, the product and the scaling by 255.
    const double power = 0.99 / (255.0 * strength);
    if (power >= 1)
        return 1;
    return static_cast<float>(std::pow(power, 1.0 / exponent) * (1 - 1e-6));
}

}  // namespace

double GlassExp(double a)
{
    return ExpOf(a);
}

void GlassShadePixels(const GlassShading& shading, const PixelBuffer* source, PixelBuffer* dest,
                      const PixelBuffer* plane, const PixelBuffer* mask, const Rect32& rect)
{
    const int n = shading.n;
    if (n <= 0 || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    const Rect32& src = source->rect;
    if (src.right <= src.left || src.bottom <= src.top)
        return;
    ShadeJob job;
    job.shading = &shading;
    job.source = source;
    job.dest = dest;
    job.plane = plane;
    job.left = rect.left;
    job.right = rect.right;
    job.mask = mask;
    const bool oneColumn = src.right - src.left < 2;
    const bool oneRow = src.bottom - src.top < 2;
    job.xLow = src.left;
    job.yLow = src.top;
    job.xHigh = oneColumn ? src.left : src.right - 2;
    job.yHigh = oneRow ? src.top : src.bottom - 2;
    job.xStep = oneColumn ? 0 : 1;
    job.yStep = oneRow ? 0 : 1;
    job.nr = (100 - 0.98f * shading.refraction) * 0.01f;
    job.c = 50 / shading.scale;
    job.q = -2.0f * shading.opacity / 100;
    job.levelOnly = shading.mode != kGlassCmykMode && shading.mode != kGlassLabMode;
    job.rWithoutLevel = LevelFreeMirror(shading.strength, shading.exponent);
    MakeHighlightGreys(shading.mode, n, &job.greys);
    job.sourceBase = source->rows[src.top];
    job.sourceStride = src.bottom - src.top > 1 ? source->rows[src.top + 1] - source->rows[src.top] : 0;
    job.strided = true;
    for (int32_t y = src.top + 1; y < src.bottom && job.strided; ++y)
        job.strided = source->rows[y] - source->rows[y - 1] == job.sourceStride;

    void (*shade)(const ShadeJob&, int32_t, int32_t) = &ShadeRows<0>;
    if (source->planes == n && dest->planes == n) {
        if (n == 1)
            shade = &ShadeRows<1>;
        if (n == 3)
            shade = &ShadeRows<3>;
        if (n == 4)
            shade = &ShadeRows<4>;
    }
    shade(job, rect.top, rect.bottom);
}
