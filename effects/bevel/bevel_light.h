// Lighting of a bevel's height plane: one distant light, a diffuse term, black on the
// slopes facing away, a highlight, and per-mode colour arithmetic so that black,
// darkening and the highlight mean the same in greyscale, RGB, CMYK and Lab.
#pragma once

#include <cstdint>

#include "bevel_params.h"
#include "shell/filter_record.h"

// CMYK (kModeCMYKColor) and Lab (kModeLabColor) need colour arithmetic of their own;
// every other mode is handled like greyscale and RGB.

// More colour planes than any mode the modules accept; a source with more has only its
// first planes shaded.
inline constexpr int kBevelMaxPlanes = 16;

struct BevelLighting {
    float light[3];  // unit vector toward the light: x right, y down, z toward the viewer
    float strength;  // highlight strength, 0 to 1
    float exponent;  // highlight exponent, 1 to 64
};

// The lighting constants of a (clamped) record.
BevelLighting MakeBevelLighting(const BevelParams& params);

// Every byte value as a fraction, byte / 255.0f, worked out when compiling (to the same
// correctly rounded floats the division gives at run time).
struct BevelByteFractions {
    float of[256];
};
constexpr BevelByteFractions MakeBevelByteFractions()
{
    BevelByteFractions f {};
    for (int v = 0; v < 256; ++v)
        f.of[v] = static_cast<float>(v) / 255.0f;
    return f;
}
inline constexpr BevelByteFractions kBevelByteFractions = MakeBevelByteFractions();

// The highlight's power r^exponent for r in (0, 1], exactly as float(pow(r, exponent)),
// quicker for the whole exponents the settings give.
float BevelHighlightPower(float r, float exponent);

// Lights one pixel. colour holds n fractions (byte / 255); gx and gy are the slopes;
// black holds the image mode's black as n fractions. out receives n fractions, not yet
// clamped.
void BevelLight(const float* colour, int n, int16_t mode, float gx, float gy, float exponent, float strength,
                const float light[3], const float* black, float* out);

// What a shading loop needs besides the pixels, fixed for one render call.
struct BevelShading {
    int n = 0;         // colour planes shaded, at most kBevelMaxPlanes
    int16_t mode = 0;  // host image mode
    BevelLighting lighting {};
    float black[kBevelMaxPlanes] = {};  // the mode's black, as fractions
    float slopeSign = 1;                // -1 lights the plane as a depth (Inner bevel)
    bool darkenDeep = false;            // Carve: darken the floor
    float height = 1;                   // the bevel height u (Carve's darkening)
    float darkening = 0;                // Carve's darkenDeep / 100
};

// Shades one pixel without slope: the flat blend keeps the source colour, and only Carve's
// darkening of the floor changes it. The same bytes as BevelShadePixel with equal
// neighbours.
void BevelShadeFlatPixel(const BevelShading& shading, const uint8_t* src, float centre, uint8_t* dst);

// Shades one pixel: src and dst hold the pixel's bytes (n colour planes are read and
// written), centre is the plane's sample at the pixel, left/right/up/down its four
// neighbours.
void BevelShadePixel(const BevelShading& shading, const uint8_t* src, float centre, float left, float right,
                     float up, float down, uint8_t* dst);
