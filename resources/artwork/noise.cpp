/*
 * Sums gradient noise over a lattice that wraps at the period. PeriodicNoise fixes one random unit
 * gradient per lattice point when built, and At blends the four around a point; PeriodicFractal
 * adds several such lattices with normalised weights.
 */
#include "noise.h"

#include <cmath>

namespace art {

// gy_ takes its size from gx_, so gx_ must stay declared first.
PeriodicNoise::PeriodicNoise(int period, int cells, std::uint32_t seed)
    : cells_(cells), scale_(double(cells) / period), gx_(std::size_t(cells) * cells), gy_(gx_.size())
{
    Random rng(seed);
    for (std::size_t i = 0; i < gx_.size(); ++i) {
        double a = rng.Unit() * 2 * M_PI;
        gx_[i] = std::cos(a);
        gy_[i] = std::sin(a);
    }
}

double PeriodicNoise::At(double x, double y) const
{
    double fx = x * scale_, fy = y * scale_;
    double ix = std::floor(fx), iy = std::floor(fy);
    double tx = fx - ix, ty = fy - iy;
    auto wrap = [this](double v) {
        int i = int(v) % cells_;
        return i < 0 ? i + cells_ : i;
    };
    // With 8 cells, column 7 has column 0 as its right neighbour, and -1 wraps to 7; this closes
    // the seam.
    int x0 = wrap(ix), y0 = wrap(iy), x1 = (x0 + 1) % cells_, y1 = (y0 + 1) % cells_;
    auto dot = [&](int cx, int cy, double dx, double dy) {
        std::size_t i = std::size_t(cy) * cells_ + cx;
        return gx_[i] * dx + gy_[i] * dy;
    };
    // Slope and curvature vanish at 0 and 1, so cells join without creases.
    auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    double u = fade(tx), v = fade(ty);
    double a = dot(x0, y0, tx, ty), b = dot(x1, y0, tx - 1, ty);
    double c = dot(x0, y1, tx, ty - 1), d = dot(x1, y1, tx - 1, ty - 1);
    double top = a + (b - a) * u, bottom = c + (d - c) * u;
    // Unit gradients peak near 0.707, which this brings to about 1.
    return (top + (bottom - top) * v) * 1.41;
}

PeriodicFractal::PeriodicFractal(int period, int firstCells, int octaves, double gain, std::uint32_t seed)
{
    double w = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        octaves_.emplace_back(period, firstCells << o, seed * 2654435761u + std::uint32_t(o) * 40503u + 1);
        weights_.push_back(w);
        total += w;
        w *= gain;
    }
    // Gain 0.5 over three octaves gives 0.57, 0.29 and 0.14.
    for (double& x : weights_)
        x /= total;
}

double PeriodicFractal::At(double x, double y) const
{
    double sum = 0;
    for (std::size_t i = 0; i < octaves_.size(); ++i)
        sum += weights_[i] * octaves_[i].At(x, y);
    return sum;
}

}  // namespace art
