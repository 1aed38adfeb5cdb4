#include "glass_shade.h"

#include <algorithm>
#include <cmath>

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
    const float len = std::sqrt(nx * nx + ny * ny + 1.0f);
    const float dot = (light[2] - light[0] * nx - light[1] * ny) / len;
    if (dot < 0)
        return 0;
    const float r = 2 * dot / len - light[2];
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

// A sample coordinate truncated toward zero and held to [low, high] (high >= low).
int32_t ClampedCell(float v, int32_t low, int32_t high)
{
    // Compared as floats first, so that no coordinate however far out overflows the cast.
    if (!(v > static_cast<float>(low)))
        return low;
    if (v >= static_cast<float>(high))
        return high;
    return std::clamp(static_cast<int32_t>(v), low, high);
}

}  // namespace

void GlassShadePixels(const GlassShading& shading, const PixelBuffer* source, PixelBuffer* dest,
                      const PixelBuffer* plane, const Rect32& rect)
{
    const int n = shading.n;
    if (n <= 0)
        return;
    const Rect32& src = source->rect;
    if (src.right <= src.left || src.bottom <= src.top)
        return;
    // The clamping range of the sample's upper-left pixel, and the column and row of its
    // lower-right neighbour. A source of one column has no neighbour: both read the one column
    // with all the weight on it (likewise for one row).
    const bool oneColumn = src.right - src.left < 2;
    const bool oneRow = src.bottom - src.top < 2;
    const int32_t xHigh = oneColumn ? src.left : src.right - 2;
    const int32_t yHigh = oneRow ? src.top : src.bottom - 2;
    const int32_t xStep = oneColumn ? 0 : 1;
    const int32_t yStep = oneRow ? 0 : 1;

    const float nr = (100 - 0.98f * shading.refraction) * 0.01f;
    const float t = shading.scale;
    const float c = 50 / t;
    const float q = -2.0f * shading.opacity / 100;
    const int32_t srcPlanes = source->planes;
    const int32_t dstPlanes = dest->planes;
    HighlightGreys greys;
    MakeHighlightGreys(shading.mode, n, &greys);
    constexpr int kChunk = 16;  // colour planes worked at a time
    float colour[kChunk], lit[kChunk];

    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        const float* up = FloatPixelAt(plane, 0, y - 1);
        const float* row = FloatPixelAt(plane, 0, y);
        const float* down = FloatPixelAt(plane, 0, y + 1);
        uint8_t* d = PixelAt(dest, rect.left, y);
        for (int32_t x = rect.left; x < rect.right; ++x, d += dstPlanes) {
            const float gx = row[x + 1] - row[x - 1];
            const float gy = down[x] - up[x];
            const float depth = 50 - row[x] * c;
            const float k = (nr - 1) * (50 + depth) / (nr * (gx * gx + gy * gy) + 1);
            const float sx = static_cast<float>(x) + k * gx;
            const float sy = static_cast<float>(y) + k * gy;
            const int32_t ix = ClampedCell(sx, src.left, xHigh);
            const int32_t iy = ClampedCell(sy, src.top, yHigh);
            const float fx = oneColumn ? 0.0f : sx - static_cast<float>(ix);
            const float fy = oneRow ? 0.0f : sy - static_cast<float>(iy);
            const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
            const uint8_t* s00 = PixelAt(source, ix, iy);
            const uint8_t* s10 = s00 + xStep * srcPlanes;
            const uint8_t* s01 = PixelAt(source, ix, iy + yStep);
            const uint8_t* s11 = s01 + xStep * srcPlanes;
            const float tr = static_cast<float>(std::exp(static_cast<double>(q * (0.1f * depth))));
            const float h =
                GlassHighlightStrength(-gx, -gy, shading.exponent, shading.strength, shading.light);
            for (int p0 = 0; p0 < n; p0 += kChunk) {
                const int m = std::min(kChunk, n - p0);
                for (int i = 0; i < m; ++i) {
                    const int p = p0 + i;
                    const float v = kByteFractions.of[s00[p]] * w00 + kByteFractions.of[s10[p]] * w10 +
                        kByteFractions.of[s01[p]] * w01 + kByteFractions.of[s11[p]] * w11;
                    colour[i] = v * (shading.tint[p] * (1 - tr) + tr);
                }
                BlendHighlight(colour, p0, m, shading.mode, h, greys, lit);
                for (int i = 0; i < m; ++i)
                    d[p0 + i] = ToByte(lit[i]);
            }
        }
    }
}
