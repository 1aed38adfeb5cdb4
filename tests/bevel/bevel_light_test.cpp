#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bevel_light.h"

namespace {

BevelParams Params(int16_t direction, int16_t angle, int16_t brightness = 80, int16_t sharpness = 50)
{
    BevelParams p = kBevelDefaultRecord;
    p.direction = direction;
    p.angle = angle;
    p.highlightBrightness = brightness;
    p.highlightSharpness = sharpness;
    return p;
}

TEST(BevelLighting, LightVectorFollowsDirectionAndElevation)
{
    struct Case {
        int16_t direction, angle;
        float x, y, z;
    } cases[] = {
        {135, 45, -0.5f, -0.5f, 0.70710678f},  // default: toward the top left
        {0, 0, 1, 0, 0},                       // along the image, to the right
        {90, 0, 0, -1, 0},                     // toward the top: rows grow downward
        {270, 30, 0, 0.8660254f, 0.5f},        // toward the bottom, raised
        {0, 90, 0, 0, 1},                      // straight in front of the image
    };
    for (const Case& c : cases) {
        const BevelLighting l = MakeBevelLighting(Params(c.direction, c.angle));
        EXPECT_NEAR(l.light[0], c.x, 1e-6) << c.direction << "/" << c.angle;
        EXPECT_NEAR(l.light[1], c.y, 1e-6) << c.direction << "/" << c.angle;
        EXPECT_NEAR(l.light[2], c.z, 1e-6) << c.direction << "/" << c.angle;
    }
}

TEST(BevelLighting, LightVectorUsesTheEightDigitPi)
{
    // cos(90 degrees) with pi taken as 3.14159265 is not 0 but about 1.8e-9.
    const BevelLighting l = MakeBevelLighting(Params(0, 90));
    EXPECT_EQ(l.light[0], static_cast<float>(std::cos(90 * 3.14159265 / 180)));
    EXPECT_NE(l.light[0], 0.0f);
}

TEST(BevelLighting, HighlightStrengthAndExponent)
{
    struct Case {
        int16_t brightness, sharpness;
        float strength, exponent;
    } cases[] = {{80, 50, 0.8f, 32}, {0, 0, 0, 1}, {1, 1, 0.01f, 1}, {100, 100, 1, 64}, {50, 2, 0.5f, 2}};
    for (const Case& c : cases) {
        const BevelLighting l = MakeBevelLighting(Params(135, 45, c.brightness, c.sharpness));
        EXPECT_FLOAT_EQ(l.strength, c.strength) << c.brightness;
        EXPECT_EQ(l.exponent, c.exponent) << c.sharpness;
    }
}

// CMYK black of the host's byte convention (255 = no ink) when it has no colour service.
const float kCmykBlack[4] = {102 / 255.0f, 127 / 255.0f, 127 / 255.0f, 0};
const float kLabBlack[3] = {0, 127 / 255.0f, 127 / 255.0f};
const float kRgbBlack[3] = {0, 0, 0};

TEST(BevelLight, SlopeFacingAwayGetsTheModesBlack)
{
    const BevelLighting l = MakeBevelLighting(Params(0, 10));  // low light from the right
    const float colour[4] = {0.9f, 0.8f, 0.7f, 0.6f};
    struct Case {
        int16_t mode;
        int n;
        const float* black;
    } cases[] = {{3, 3, kRgbBlack}, {1, 1, kRgbBlack}, {4, 4, kCmykBlack}, {9, 3, kLabBlack}};
    for (const Case& c : cases) {
        float out[4] = {-1, -1, -1, -1};
        // A steep slope rising to the right faces left, away from the light.
        BevelLight(colour, c.n, c.mode, 5, 0, l.exponent, l.strength, l.light, c.black, out);
        for (int p = 0; p < c.n; ++p)
            EXPECT_EQ(out[p], c.black[p]) << "mode " << c.mode << " plane " << p;
    }
}

TEST(BevelLight, FrontalLightOnAFlatPixelAddsTheFullHighlight)
{
    const BevelLighting l = MakeBevelLighting(Params(0, 90, 30));
    const float colour[3] = {0.2f, 0.4f, 0.6f};
    float out[3];
    BevelLight(colour, 3, 3, 0, 0, l.exponent, l.strength, l.light, kRgbBlack, out);
    for (int p = 0; p < 3; ++p)
        EXPECT_NEAR(out[p], colour[p] + 0.3f, 1e-6);
}

TEST(BevelLight, FullHighlightPerMode)
{
    // Frontal light, strength 1: dot = 1, r = 1, h = 1.
    const BevelLighting l = MakeBevelLighting(Params(0, 90, 100));
    const float colour[4] = {0.2f, 0.3f, 0.9f, 0.4f};
    float lab[3], cmyk[4], grey[1];
    BevelLight(colour, 3, kModeLabColor, 0, 0, l.exponent, l.strength, l.light, kLabBlack, lab);
    EXPECT_NEAR(lab[0], 1.2f, 1e-6);  // lightness + 1, clipped later
    EXPECT_NEAR(lab[1], 0.5f, 1e-6);  // colour planes pulled to neutral
    EXPECT_NEAR(lab[2], 0.5f, 1e-6);
    BevelLight(colour, 4, kModeCMYKColor, 0, 0, l.exponent, l.strength, l.light, kCmykBlack, cmyk);
    for (int p = 0; p < 4; ++p)
        EXPECT_NEAR(cmyk[p], 1.0f, 1e-6);  // no ink
    BevelLight(colour, 1, 1, 0, 0, l.exponent, l.strength, l.light, kRgbBlack, grey);
    EXPECT_NEAR(grey[0], 1.2f, 1e-6);
}

TEST(BevelLight, DiffusePerModeWithoutHighlight)
{
    // Light from the left at 45 degrees on a pixel sloped so that the mirror term is <= 0.
    const BevelLighting l = MakeBevelLighting(Params(180, 45, 100));
    const float gx = -0.2f;  // faces a little to the left
    const float len = static_cast<float>(std::sqrt(static_cast<double>(gx * gx + 1.0f)));
    const float dot = (l.light[2] - l.light[0] * gx) / len;
    ASSERT_GT(dot, 0);
    ASSERT_LE(2 * dot / len - l.light[2], 1.0f);
    const float colour[4] = {0.5f, 0.6f, 0.7f, 0.8f};
    float rgb[3], cmyk[4], lab[3];
    BevelLight(colour, 3, 3, gx, 0, 64, 0, l.light, kRgbBlack, rgb);
    BevelLight(colour, 4, kModeCMYKColor, gx, 0, 64, 0, l.light, kCmykBlack, cmyk);
    BevelLight(colour, 3, kModeLabColor, gx, 0, 64, 0, l.light, kLabBlack, lab);
    for (int p = 0; p < 3; ++p)
        EXPECT_FLOAT_EQ(rgb[p], colour[p] * dot);
    for (int p = 0; p < 4; ++p)
        EXPECT_FLOAT_EQ(cmyk[p], colour[p] * dot + kCmykBlack[p] * (1 - dot));
    EXPECT_FLOAT_EQ(lab[0], colour[0] * dot);
    EXPECT_EQ(lab[1], colour[1]);
    EXPECT_EQ(lab[2], colour[2]);
}

TEST(BevelLight, HighlightFollowsThePowerOfTheMirrorTerm)
{
    const BevelLighting l = MakeBevelLighting(Params(135, 45, 100, 100));  // exponent 64
    const float colour[1] = {0.5f};
    // Normal halfway between the light and the viewer: the mirror term is 1 and the
    // highlight is at full strength.
    const float g = 0.5f / (1 + l.light[2]);
    float toward[1], flat[1];
    BevelLight(colour, 1, 1, g, g, l.exponent, l.strength, l.light, kRgbBlack, toward);
    BevelLight(colour, 1, 1, 0, 0, l.exponent, l.strength, l.light, kRgbBlack, flat);
    EXPECT_NEAR(toward[0], 0.5f * std::sqrt(0.5f + 0.5f * l.light[2]) + 1.0f, 1e-3);
    // Flat: r = Lz = 0.7071, h = 0.7071^64, barely anything above the diffuse term.
    EXPECT_NEAR(flat[0], 0.5f * l.light[2] + std::pow(static_cast<double>(l.light[2]), 64.0), 1e-6);
}

BevelShading Shading(int16_t mode, int n, const float* black, const BevelParams& params)
{
    BevelShading s;
    s.n = n;
    s.mode = mode;
    s.lighting = MakeBevelLighting(params);
    for (int p = 0; p < n; ++p)
        s.black[p] = black[p];
    return s;
}

TEST(BevelShadePixel, FlatAreaKeepsTheSourceExactlyInEveryMode)
{
    const uint8_t src[4] = {0, 77, 200, 255};
    struct Case {
        int16_t mode;
        int n;
        const float* black;
    } cases[] = {{1, 1, kRgbBlack}, {3, 3, kRgbBlack}, {4, 4, kCmykBlack}, {9, 3, kLabBlack}};
    for (int16_t angle : {0, 45, 90}) {
        for (const Case& c : cases) {
            const BevelShading s = Shading(c.mode, c.n, c.black, Params(135, angle, 100));
            uint8_t dst[4] = {1, 2, 3, 4};
            BevelShadePixel(s, src, 5, 3, 3, 3, 3, dst);
            for (int p = 0; p < c.n; ++p)
                EXPECT_EQ(dst[p], src[p]) << "mode " << c.mode << " angle " << angle;
            for (int p = c.n; p < 4; ++p)
                EXPECT_EQ(dst[p], p + 1) << "planes beyond n are left";
        }
    }
}

TEST(BevelShadePixel, FlatBlendFadesTheLightingInBelowTheThreshold)
{
    const BevelShading s = Shading(3, 3, kRgbBlack, Params(135, 45));
    const uint8_t src[3] = {100, 150, 200};
    const float colour[3] = {100 / 255.0f, 150 / 255.0f, 200 / 255.0f};
    // Slopes with m = gx^2 just below, at and above 0.05 (gx = right - left).
    for (float gx : {0.2236f, 0.22361f, 0.3f, 1.0f}) {
        const float m = gx * gx;
        float lit[3];
        BevelLight(colour, 3, 3, gx, 0, s.lighting.exponent, s.lighting.strength, s.lighting.light, kRgbBlack,
                   lit);
        uint8_t dst[3];
        BevelShadePixel(s, src, 0, 0, gx, 0, 0, dst);
        const float w = m < 0.05f ? m / 0.05f : 1.0f;
        for (int p = 0; p < 3; ++p) {
            const float expected = colour[p] * (1 - w) + lit[p] * w;
            EXPECT_EQ(dst[p], static_cast<uint8_t>(std::fmin(std::fmax(expected, 0.0f), 1.0f) * 255.0f))
                << "gx " << gx;
        }
    }
}

TEST(BevelShadePixel, DepthSignLightsTheOppositeSlope)
{
    BevelShading raised = Shading(1, 1, kRgbBlack, Params(135, 45));
    BevelShading depth = raised;
    depth.slopeSign = -1;
    const uint8_t src[1] = {128};
    uint8_t a[1], b[1], c[1];
    // Height rising toward the lower right faces the light at the upper left.
    BevelShadePixel(raised, src, 0, -0.2f, 0.2f, -0.2f, 0.2f, a);
    BevelShadePixel(raised, src, 0, 0.2f, -0.2f, 0.2f, -0.2f, b);
    BevelShadePixel(depth, src, 0, 0.2f, -0.2f, 0.2f, -0.2f, c);
    EXPECT_GT(a[0], src[0]);  // diffuse near the colour plus a highlight
    EXPECT_LT(b[0], src[0] / 2);
    EXPECT_EQ(c[0], a[0]);
}

TEST(BevelShadePixel, CarveDarkensTheFloorPerMode)
{
    const uint8_t src[4] = {200, 100, 50, 180};
    struct Case {
        int16_t mode;
        int n;
        const float* black;
        int16_t darken;
        float centre;  // plane value at the pixel; the height u is 10
        uint8_t expected[4];
    } cases[] = {
        {3, 3, kRgbBlack, 50, 0, {100, 50, 25}},
        {3, 3, kRgbBlack, 50, 10, {200, 100, 50}},  // at the edge height: untouched
        {3, 3, kRgbBlack, 100, 5, {100, 50, 25}},
        {3, 3, kRgbBlack, 100, 0, {0, 0, 0}},
        {4, 4, kCmykBlack, 100, 0, {102, 127, 127, 0}},
        {9, 3, kLabBlack, 100, 0, {0, 100, 50}},  // lightness only
        {9, 3, kLabBlack, 0, 0, {200, 100, 50}},
    };
    for (const Case& c : cases) {
        BevelParams params = Params(135, 45);
        BevelShading s = Shading(c.mode, c.n, c.black, params);
        s.darkenDeep = true;
        s.height = 10;
        s.darkening = c.darken / 100.0f;
        uint8_t dst[4] = {};
        BevelShadePixel(s, src, c.centre, c.centre, c.centre, c.centre, c.centre, dst);
        for (int p = 0; p < c.n; ++p)
            EXPECT_NEAR(dst[p], c.expected[p], 1)
                << "mode " << c.mode << " darken " << c.darken << " plane " << p;
    }
}

TEST(BevelShadePixel, ClampsAndTruncates)
{
    BevelShading s = Shading(3, 3, kRgbBlack, Params(0, 90, 100, 0));  // exponent 1
    const uint8_t src[3] = {250, 10, 0};
    uint8_t dst[3];
    // A small slope (m >= 0.05) under frontal light: diffuse close to the colour plus a
    // highlight that pushes the bright plane past 1.
    BevelShadePixel(s, src, 0, 0, 0.25f, 0, 0, dst);
    EXPECT_EQ(dst[0], 255);
    EXPECT_GT(dst[1], 10);
}

}  // namespace

// The quick power must give pow's float for every exponent the settings make, over mirror
// terms spread across (0, 1] and crowded near its ends, and for other exponents too.
TEST(BevelHighlightPower, GivesPowsFloat)
{
    std::vector<float> terms = {1.0f, 0.5f, 1e-30f, 1e-6f, std::nextafter(1.0f, 0.0f), 0.99999f, 0.9f};
    uint32_t seed = 2024;
    for (int i = 0; i < 40000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float t = static_cast<float>(seed >> 8) / 16777216.0f;  // [0, 1)
        terms.push_back(t > 0 ? t : 0.25f);
        terms.push_back(1.0f - t * t * 1e-3f);
        terms.push_back(t * t * t);
    }
    std::vector<float> exponents;
    for (int e = 1; e <= 64; ++e)
        exponents.push_back(static_cast<float>(e));
    for (float e : {0.5f, 2.25f, 65.0f, 100.0f})
        exponents.push_back(e);
    int wrong = 0;
    for (float e : exponents)
        for (float r : terms) {
            const float expected =
                static_cast<float>(std::pow(static_cast<double>(r), static_cast<double>(e)));
            const float got = BevelHighlightPower(r, e);
            if (std::memcmp(&got, &expected, sizeof got) != 0 && ++wrong <= 5)
                ADD_FAILURE() << "r=" << r << " e=" << e << ": " << got << " != " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

// The fractions worked out when compiling are the run time's divisions, bit for bit.
TEST(BevelByteFractions, AreTheRunTimeDivisions)
{
    volatile float divisor = 255.0f;
    for (int v = 0; v < 256; ++v) {
        volatile float byte = static_cast<float>(v);
        const float expected = byte / divisor;
        EXPECT_EQ(std::memcmp(&kBevelByteFractions.of[v], &expected, sizeof expected), 0) << v;
    }
}
