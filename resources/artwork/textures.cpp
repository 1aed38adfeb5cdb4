// The two dialog textures. Both are made from noise that repeats every 128 pixels, and their
// lighting is taken from differences of that noise with wrap-around, so a tile's right edge
// continues into its left edge and its bottom into its top. Their colours stay in the middle
// of the range: the dialogs brighten them by half for the lit frame and darken them by 60 for
// the shaded frame and the buttons' shadows.
#include "artwork.h"
#include "noise.h"

namespace art {

namespace {

constexpr int kSize = 128;

template <class Height>
void Emboss(Image& img, Height height, double strength, const std::function<Rgb(double x, double y)>& colour)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            auto h = [&](int px, int py) {
                return height(double((px + kSize) % kSize), double((py + kSize) % kSize));
            };
            double dx = (h(x + 1, y) - h(x - 1, y)) * strength / 2;
            double dy = (h(x, y + 1) - h(x, y - 1)) * strength / 2;
            double light = 0.7 + 0.3 * Lambert(dx, dy);
            img.colour[img.At(x, y)] = Clamp(colour(x, y) * light);
            img.alpha[img.At(x, y)] = 1;
        }
}

}  // namespace

// A hammered blue, like beaten metal under a soft light: broad dents and a fine grain.
Image BlueTexture()
{
    Image img(kSize, kSize);
    PeriodicFractal dents(kSize, 4, 4, 0.5, 11);
    PeriodicFractal grain(kSize, 32, 2, 0.5, 12);
    PeriodicFractal tint(kSize, 2, 3, 0.6, 13);
    auto height = [&](double x, double y) { return dents.At(x, y) * 9.0 + grain.At(x, y) * 1.4; };
    Emboss(img, height, 1.0, [&](double x, double y) {
        double t = Clamp01(0.5 + 0.9 * tint.At(x, y));
        return Mix(Hex(0x3E5C94), Hex(0x5878B0), t);
    });
    return img;
}

// Soft bands of violet and slate wound into whirlpools. The bands run a whole number of times
// across the tile, and each whirlpool turns the points within its radius (less than half the
// tile) about its centre, measured the short way round the tile: so the pattern wraps.
Image SwirlTexture()
{
    struct Whirl {
        double x, y, radius, turn;
    };
    const Whirl whirls[] = {
        {34, 38, 46, 4.8}, {98, 30, 40, -4.2}, {70, 96, 50, 4.4}, {12, 104, 30, -3.2}, {110, 84, 26, 2.8},
    };
    PeriodicFractal wobble(kSize, 4, 3, 0.5, 23);
    PeriodicFractal grain(kSize, 32, 1, 0.5, 24);
    auto wrap = [](double d) { return d - kSize * std::floor(d / kSize + 0.5); };
    auto bands = [&](double x, double y) {
        double px = x, py = y;
        for (const Whirl& w : whirls) {
            double dx = wrap(px - w.x), dy = wrap(py - w.y);
            double r = std::hypot(dx, dy);
            if (r >= w.radius)
                continue;
            double k = 1 - r / w.radius;
            double a = w.turn * k * k;
            px = w.x + dx * std::cos(a) - dy * std::sin(a);
            py = w.y + dx * std::sin(a) + dy * std::cos(a);
        }
        double phase = 2 * M_PI * (4 * px + 3 * py) / kSize + 1.6 * wobble.At(x, y);
        return 0.5 + 0.5 * std::sin(phase);
    };
    auto height = [&](double x, double y) { return bands(x, y) * 3.0 + grain.At(x, y) * 0.5; };
    Image img(kSize, kSize);
    Emboss(img, height, 1.0, [&](double x, double y) {
        double v = bands(x, y);
        return Mix(Hex(0x5C5A8E), Hex(0x8684B2), Smoothstep(0.1, 0.9, v));
    });
    return img;
}

}  // namespace art
