// The hexcone colour model: RGB and hue, saturation and brightness, all in [0, 1], in double
// precision.
#pragma once

// A pixel without hue (grey: no saturation, or max and min within 1e-7) draws its hue from the
// module's random generator, so the random sequence depends on the image.
void RgbToHsb(double r, double g, double b, double* hue, double* saturation, double* brightness);
// A hue of exactly 1.0 is converted as 0 (the red sector).
void HsbToRgb(double hue, double saturation, double brightness, double* r, double* g, double* b);
