// The drawing surface of the artwork generator: a straight-alpha RGB image in floating point,
// shapes given as signed distance functions, and the lighting every picture shares (one light
// from the upper left, as every control of the dialogs is lit).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator*(Rgb a, double s)
{
    return {a.r * s, a.g * s, a.b * s};
}
inline Rgb Mix(Rgb a, Rgb b, double t)
{
    return a * (1 - t) + b * t;
}
inline Rgb Hex(unsigned v)
{
    return {double((v >> 16) & 255), double((v >> 8) & 255), double(v & 255)};
}

inline double Clamp01(double v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}
inline double Smoothstep(double e0, double e1, double x)
{
    double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Premultiplied colour and coverage per pixel; (0, 0) is the top-left pixel, whose centre is
// at (0.5, 0.5).
struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> colour;    // premultiplied by alpha
    std::vector<double> alpha;  // coverage 0..1

    Image() = default;
    Image(int w, int h) : width(w), height(h), colour(std::size_t(w) * h), alpha(std::size_t(w) * h, 0.0) {}

    std::size_t At(int x, int y) const { return std::size_t(y) * width + x; }
    // The straight colour of a pixel (black where nothing is drawn).
    Rgb Straight(int x, int y) const
    {
        double a = alpha[At(x, y)];
        return a > 1e-9 ? colour[At(x, y)] * (1 / a) : Rgb {};
    }
    // Paints `c` over the pixel with coverage `a` (source-over).
    void Blend(int x, int y, Rgb c, double a)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || a <= 0)
            return;
        a = std::min(a, 1.0);
        std::size_t i = At(x, y);
        colour[i] = colour[i] * (1 - a) + c * a;
        alpha[i] = alpha[i] * (1 - a) + a;
    }
    void FillOpaque(Rgb c)
    {
        std::fill(colour.begin(), colour.end(), c);
        std::fill(alpha.begin(), alpha.end(), 1.0);
    }
};

// A shape: negative inside, positive outside, in pixels (so that 0.5 - d is a pixel's coverage).
using Sdf = std::function<double(double x, double y)>;
// A paint: the colour at a point.
using Paint = std::function<Rgb(double x, double y)>;

inline Sdf Circle(double cx, double cy, double r)
{
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}
inline Sdf Ellipse(double cx, double cy, double rx, double ry)
{
    // Not exact, but within a fraction of a pixel for the small ellipses drawn here.
    return [=](double x, double y) {
        double nx = (x - cx) / rx, ny = (y - cy) / ry;
        double k = std::hypot(nx, ny);
        return (k - 1) * std::min(rx, ry);
    };
}
// A rectangle (x0, y0)-(x1, y1) with corners rounded by r.
inline Sdf RoundBox(double x0, double y0, double x1, double y1, double r)
{
    double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    return [=](double x, double y) {
        double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
    };
}
// A stroke of width 2r from (ax, ay) to (bx, by) with round ends.
inline Sdf Segment(double ax, double ay, double bx, double by, double r)
{
    return [=](double x, double y) {
        double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? Clamp01((px * dx + py * dy) / len2) : 0;
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}
// A closed polygon (exact distance, even-odd inside).
inline Sdf Polygon(std::vector<std::pair<double, double>> p)
{
    return [p](double x, double y) {
        double d = 1e30;
        bool inside = false;
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            double ex = p[j].first - p[i].first, ey = p[j].second - p[i].second;
            double wx = x - p[i].first, wy = y - p[i].second;
            double t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
            d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
            if ((p[i].second > y) != (p[j].second > y) &&
                x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}
inline Sdf Union(Sdf a, Sdf b)
{
    return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}
inline Sdf Subtract(Sdf a, Sdf b)
{
    return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}
inline Sdf Intersect(Sdf a, Sdf b)
{
    return [=](double x, double y) { return std::max(a(x, y), b(x, y)); };
}
inline Sdf Offset(Sdf a, double dx, double dy)
{
    return [=](double x, double y) { return a(x - dx, y - dy); };
}

// Paints `paint` inside `shape` with 4 x 4 samples per pixel: edges are smooth, and the paint
// is averaged over the pixel as the eye would see it.
inline void Fill(Image& img, const Sdf& shape, const Paint& paint)
{
    constexpr int n = 4;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Far from the edge the pixel is all in or all out.
            double dc = shape(x + 0.5, y + 0.5);
            if (dc > 1.0)
                continue;
            Rgb sum {};
            int hits = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    double px = x + (sx + 0.5) / n, py = y + (sy + 0.5) / n;
                    if (dc < -1.0 || shape(px, py) <= 0) {
                        sum = sum + paint(px, py);
                        ++hits;
                    }
                }
            if (hits)
                img.Blend(x, y, sum * (1.0 / hits), double(hits) / (n * n));
        }
}
inline void Fill(Image& img, const Sdf& shape, Rgb c)
{
    Fill(img, shape, [c](double, double) { return c; });
}

// The light of every picture: from the upper left, somewhat above the picture plane.
struct Light {
    double x = -0.55, y = -0.6, z = 0.58;
};

// The brightness of a surface with slope (dx, dy) of height per pixel under the light: 1 for a
// flat surface, more for a slope facing the upper left, less for one facing away.
inline double Lambert(double dhdx, double dhdy)
{
    Light l;
    double nx = -dhdx, ny = -dhdy, nz = 1;
    double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    double dot = (nx * l.x + ny * l.y + nz * l.z) / n;
    return std::max(0.0, dot) / l.z;
}
// The highlight of the same surface: a tight reflection of the light.
inline double Specular(double dhdx, double dhdy, double power)
{
    Light l;
    double nx = -dhdx, ny = -dhdy, nz = 1;
    double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    double hx = l.x, hy = l.y, hz = l.z + 1;
    double hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    double dot = (nx * hx + ny * hy + nz * hz) / (n * hn);
    return std::pow(std::max(0.0, dot), power);
}

// A raised surface over a shape: height rises from the edge over `width` pixels with the given
// profile, and the surface is lit. `base` gives the colour of the flat top at a point.
inline Paint Bevelled(Sdf shape, double width, Paint base, double shine = 0.0, double power = 24,
                      double depth = 1.0)
{
    return [=](double x, double y) {
        auto height = [&](double px, double py) {
            double t = Clamp01(-shape(px, py) / width);
            return depth * width * std::sin(t * M_PI / 2);
        };
        constexpr double e = 0.35;
        double dx = (height(x + e, y) - height(x - e, y)) / (2 * e);
        double dy = (height(x, y + e) - height(x, y - e)) / (2 * e);
        Rgb c = base(x, y) * Lambert(dx, dy);
        double s = shine * Specular(dx, dy, power);
        return Mix(c, Rgb {255, 255, 255}, Clamp01(s));
    };
}

// Clamps a colour to the byte range.
inline Rgb Clamp(Rgb c)
{
    auto k = [](double v) { return v < 0 ? 0.0 : v > 255 ? 255.0 : v; };
    return {k(c.r), k(c.g), k(c.b)};
}

}  // namespace art
