/*
 * Moves single pixels between RGB and hue, saturation and brightness, so a caller can shift the
 * three values and convert back. RgbToHsb places the hue by the largest channel, and HsbToRgb
 * picks one of six sectors from it. The first also uses up a random number for a grey pixel; the
 * second is plain arithmetic.
 */
#include "hsbnoise_colour.h"

#include <algorithm>
#include <cmath>

#include "shell/random.h"

void RgbToHsb(double r, double g, double b, double* hue, double* saturation, double* brightness)
{
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double d = max - min;
    *brightness = max;
    const double s = max > 1e-7 ? d / max : 0;
    *saturation = s;
    // Greys must leave here: the divisions by d below would divide by zero.
    if (s == 0 || std::fabs(d) < 1e-7) {
        *hue = RandomUnit<double>();
        return;
    }
    double h;
    if (r == max)
        h = (g - b) / d;
    else if (g == max)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    // h lies between -1 and 5 here. RGB (1, 0, 0.5) gives -0.5, then -0.083, which wraps to 0.917.
    h = h / 6;
    if (h < 0)
        h = h + 1;
    *hue = h;
}

void HsbToRgb(double hue, double saturation, double brightness, double* r, double* g, double* b)
{
    // Left at 1.0, the hue would give i = 6 and f = 0, and the default case would turn red into
    // magenta.
    if (hue == 1.0)
        hue = 0;
    const int i = static_cast<int>(hue * 6);
    const double f = hue * 6 - i;
    const double p = (1 - saturation) * brightness;
    const double q = (1 - saturation * f) * brightness;
    const double t = (1 - (1 - f) * saturation) * brightness;
    switch (i) {
    case 0: *r = brightness, *g = t, *b = p; break;
    case 1: *r = q, *g = brightness, *b = p; break;
    case 2: *r = p, *g = brightness, *b = t; break;
    case 3: *r = p, *g = q, *b = brightness; break;
    case 4: *r = t, *g = p, *b = brightness; break;
    default: *r = brightness, *g = p, *b = q; break;  // 5 (and anything a wild hue gives)
    }
}
