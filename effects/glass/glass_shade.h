// Refraction, absorption and the specular highlight of the Glass render: each pixel of a
// render rectangle sampled from the source displaced against the slope of the blurred
// height plane, darkened toward the tint with the glass's depth, then lit.
#pragma once

#include <cstdint>

#include "glass_params.h"
#include "shell/pixel_buffer.h"

// Host image modes with colour arithmetic of their own; every other mode is handled like
// greyscale and RGB.
inline constexpr int16_t kGlassCmykMode = 4;
inline constexpr int16_t kGlassLabMode = 9;

// What the shading needs besides the pixels, fixed for one render call.
struct GlassShading {
    int n = 0;                    // colour planes read and written
    int16_t mode = 0;             // host image mode
    float light[3] = {0, 0, 1};   // unit vector toward the light: x right, y down, z up
    float strength = 0;           // highlight strength s, 0 to 1
    float exponent = 1;           // highlight exponent e, 1 to 64
    float scale = 1;              // the glass scale t: the height at the edge
    float refraction = 0;         // the record's refraction, 0 to 100
    float opacity = 0;            // the record's opacity, 0 to 100
    const float* tint = nullptr;  // n factors, one per colour plane, 0 to 1
};

// The light, the highlight's strength and exponent, the scale t and the counts of a clamped
// record; the tint is left for the caller.
GlassShading MakeGlassShading(const GlassParams& params, int n, int16_t mode);

// The specular highlight h of a pixel whose surface slope terms are (nx, ny): 0 when the
// light faces away or its mirror image points into the image, s when the mirrored light's
// viewer-facing component r exceeds 1, else s * r^e (the power in double precision).
float GlassHighlightStrength(float nx, float ny, float exponent, float strength, const float light[3]);

// Adds the highlight to the n colour fractions of one pixel: CMYK blends toward no ink,
// Lab toward the grey level g = h * 255 with neutral a and b, every other mode adds g / 255
// (out is not yet clamped).
void GlassHighlight(const float* colour, int n, int16_t mode, float nx, float ny, float exponent,
                    float strength, const float light[3], float* out);

// e^a in double precision for a in [-700, 700], within two units in the last place: the
// shading's transmission, in a form that runs in vector lanes.
double GlassExp(double a);

// Refraction, absorption and highlight for every pixel of rect (rows top to bottom, each left
// to right), which must lie in the destination's rectangle; the plane must cover rect grown by
// one pixel. Samples are clamped into the source's rectangle (a source of one column or one
// row is read as constant across it). Only the n colour planes of the destination are written.
// The pixels of a row before its first and after its last pixel that the mask selects at all
// (value above 0; beyond the mask's rectangle nothing is selected) keep the source's bytes,
// which the host's masking of the result gives them anyway; a null mask shades every pixel.
void GlassShadePixels(const GlassShading& shading, const PixelBuffer* source, PixelBuffer* dest,
                      const PixelBuffer* plane, const PixelBuffer* mask, const Rect32& rect);
