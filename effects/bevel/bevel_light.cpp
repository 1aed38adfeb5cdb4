#include "bevel_light.h"

#include <algorithm>
#include <cmath>

namespace {

// The degree-to-radian factor keeps its historical eight digits of pi: light vectors must
// match those computed with it to the last bit.
constexpr double kPi = 3.14159265;

constexpr float kFlatSlope = 0.05f;  // squared slope under which the source colour fades in

// Clamp to [0, 1], scale and truncate; written so that a NaN gives 0, never a wild byte.
uint8_t ToByte(float fraction)
{
    if (!(fraction > 0))
        return 0;
    if (fraction >= 1)
        return 255;
    return static_cast<uint8_t>(fraction * 255.0f);
}

}  // namespace

float BevelHighlightPower(float r, float exponent)
{
    const double x = r;
    const int n = static_cast<int>(exponent);
    if (x > 0 && x <= 1 && n >= 1 && n <= 64 && static_cast<float>(n) == exponent) {
        // By squaring: within n - 1 double roundings of the true power (every partial power
        // lies between it and 1, so none is subnormal once it is not), and pow within a
        // rounding or two. When everything within a far wider margin rounds to one float,
        // that float is the one pow gives; otherwise pow decides.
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

BevelLighting MakeBevelLighting(const BevelParams& params)
{
    const double a = params.angle * kPi / 180;
    const double d = params.direction * kPi / 180;
    BevelLighting l;
    l.light[0] = static_cast<float>(std::cos(a) * std::cos(d));
    l.light[1] = static_cast<float>(-std::cos(a) * std::sin(d));
    l.light[2] = static_cast<float>(std::sin(a));
    l.strength = static_cast<float>(params.highlightBrightness) / 100.0f;
    const int16_t e = static_cast<int16_t>(params.highlightSharpness * 63 / 100);
    l.exponent = static_cast<float>(e + 1);
    return l;
}

void BevelLight(const float* colour, int n, int16_t mode, float gx, float gy, float exponent, float strength,
                const float light[3], const float* black, float* out)
{
    const float len = static_cast<float>(std::sqrt(static_cast<double>(gx * gx + gy * gy + 1.0f)));
    const float dot = (light[2] - light[0] * gx - light[1] * gy) / len;
    if (dot < 0) {
        for (int p = 0; p < n; ++p)
            out[p] = black[p];
        return;
    }
    if (mode == kModeCMYKColor) {
        for (int p = 0; p < n; ++p)
            out[p] = colour[p] * dot + black[p] * (1 - dot);
    } else if (mode == kModeLabColor) {
        // Only the lightness is shaded.
        for (int p = 0; p < n; ++p)
            out[p] = p == 0 ? colour[0] * dot : colour[p];
    } else {
        for (int p = 0; p < n; ++p)
            out[p] = colour[p] * dot;
    }
    const float r = 2 * dot / len - light[2];
    if (r <= 0)
        return;
    const float h = r > 1 ? strength : strength * BevelHighlightPower(r, exponent);
    if (mode == kModeCMYKColor) {
        // Toward byte 255, which is no ink in the host's CMYK bytes.
        for (int p = 0; p < n; ++p)
            out[p] = out[p] * (1 - h) + h;
    } else if (mode == kModeLabColor) {
        // The highlight whitens the lightness and pulls the colour planes toward neutral.
        for (int p = 0; p < n; ++p)
            out[p] = p == 0 ? out[0] + h : (out[p] - 0.5f) * (1 - h) + 0.5f;
    } else {
        for (int p = 0; p < n; ++p)
            out[p] += h;
    }
}

namespace {

// Carve's darkening of deep areas: D is 1 at the height u (outside the selection and at its
// edge) and 1 - k on the floor.
void DarkenDeep(const BevelShading& s, int n, float centre, float* out)
{
    const float d = 1 - (1 - centre / s.height) * s.darkening;
    if (s.mode == kModeCMYKColor) {
        for (int p = 0; p < n; ++p)
            out[p] = out[p] * d + s.black[p] * (1 - d);
    } else if (s.mode == kModeLabColor) {
        if (n > 0)
            out[0] *= d;
    } else {
        for (int p = 0; p < n; ++p)
            out[p] *= d;
    }
}

}  // namespace

void BevelShadeFlatPixel(const BevelShading& s, const uint8_t* src, float centre, uint8_t* dst)
{
    const int n = std::clamp(s.n, 0, kBevelMaxPlanes);
    if (!s.darkenDeep) {
        // byte / 255 * 255 truncates to the byte again for every byte value.
        for (int p = 0; p < n; ++p)
            dst[p] = src[p];
        return;
    }
    float out[kBevelMaxPlanes];
    for (int p = 0; p < n; ++p)
        out[p] = kBevelByteFractions.of[src[p]];
    DarkenDeep(s, n, centre, out);
    for (int p = 0; p < n; ++p)
        dst[p] = ToByte(out[p]);
}

void BevelShadePixel(const BevelShading& s, const uint8_t* src, float centre, float left, float right,
                     float up, float down, uint8_t* dst)
{
    const int n = std::clamp(s.n, 0, kBevelMaxPlanes);
    const float gx = right - left;
    const float gy = down - up;
    float colour[kBevelMaxPlanes] = {};
    float out[kBevelMaxPlanes];
    for (int p = 0; p < n; ++p)
        colour[p] = kBevelByteFractions.of[src[p]];

    const float m = gx * gx + gy * gy;
    if (m == 0) {
        // The flat blend keeps the source colour exactly here; the lighting is not needed.
        for (int p = 0; p < n; ++p)
            out[p] = colour[p];
    } else {
        BevelLight(colour, n, s.mode, s.slopeSign * gx, s.slopeSign * gy, s.lighting.exponent,
                   s.lighting.strength, s.lighting.light, s.black, out);
        if (m < kFlatSlope) {
            const float w = m / kFlatSlope;
            for (int p = 0; p < n; ++p)
                out[p] = colour[p] * (1 - w) + out[p] * w;
        }
    }

    if (s.darkenDeep)
        DarkenDeep(s, n, centre, out);

    for (int p = 0; p < n; ++p)
        dst[p] = ToByte(out[p]);
}
