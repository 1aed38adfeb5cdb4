// Parts of the controls: the dropoff profiles of the film strip, the check box's tick, the
// slider's and the dial's thumbs and the dial's face.
#include "artwork.h"
#include "indexed.h"

namespace art {

namespace {

// The four dropoff shapes, height 1 at t = 0 falling to 0 at t = 1, in the order of the
// dropoff list: button, rounded, mesa, flat.
double Dropoff(int shape, double t)
{
    switch (shape) {
    case 0: return 1 - t * t;
    case 1: return t < 0.5 ? 1 - 2 * t * t : 2 * (t - 1) * (t - 1);
    case 2: return (t - 1) * (t - 1);
    default: return 1 - t;
    }
}

// A glossy ball lit from the upper left, with a dark rim.
void DrawBead(Image& img, double cx, double cy, double r, Rgb colour)
{
    Fill(img, Circle(cx, cy, r), colour * 0.25);
    Fill(img, Circle(cx, cy, r - 1), [=](double x, double y) {
        double nx = (x - cx) / (r - 1), ny = (y - cy) / (r - 1);
        double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        Light l;
        double len = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
        double diffuse = std::max(0.0, (nx * l.x + ny * l.y + nz * l.z) / len);
        double hx = l.x / len, hy = l.y / len, hz = l.z / len + 1;
        double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
        double spec = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 40);
        // A little light bounced back into the lower right keeps the shadow side round.
        double bounce = 0.18 * Clamp01((nx + ny) * 0.7);
        Rgb c = colour * (0.25 + 0.85 * diffuse + bounce);
        return Mix(Clamp(c), Rgb {255, 255, 250}, Clamp01(spec * 0.95));
    });
}

}  // namespace

Image BevelProfiles()
{
    std::vector<Image> frames;
    for (int shape = 0; shape < 4; ++shape) {
        Image f(32, 32);
        const double left = 3, right = 29, base = 27, rise = 21;
        auto top = [&](double x) {
            return base - rise * Dropoff(shape, Clamp01((x - left) / (right - left)));
        };
        Sdf under = [&, top](double x, double y) {
            if (x < left || x > right || y > base)
                return std::max({left - x, x - right, y - base, 0.01});
            return top(x) - y;  // only the sign matters to the fill near the curve
        };
        // The outline, then the body shaded by the slope of its upper surface.
        Fill(
            f, [&](double x, double y) { return under(x, y) - 0.9; }, Hex(0x0C1838));
        Fill(f, under, [&](double x, double y) {
            double slope = (top(x + 0.3) - top(x - 0.3)) / 0.6;  // > 0 where it falls
            double light = 1.05 - 0.35 * Clamp01(slope / 2.5);
            double depth = Clamp01((y - top(x)) / 6);
            Rgb surface = Mix(Hex(0xA8C4F0), Hex(0x3C64B4), depth);
            return Clamp(surface * light);
        });
        frames.push_back(std::move(f));
    }
    return SideBySide(frames);
}

Image CheckBoxFrames()
{
    // The tick's path: a short stroke down to the bottom of the box, then a long one out past
    // its upper right corner, as drawn by a quick hand. It ends before the label, which starts
    // 22 pixels in, so the tick never covers the label's first letter.
    const std::pair<double, double> p0 {5.5, 12.5}, p1 {9.5, 17.5}, p2 {21.0, 2.5};
    const double l1 = std::hypot(p1.first - p0.first, p1.second - p0.second);
    const double l2 = std::hypot(p2.first - p1.first, p2.second - p1.second);
    std::vector<Image> frames;
    for (int stage = 0; stage < 6; ++stage) {
        Image f(30, 22);
        // The box: a two-pixel sunken bevel around a pale face.
        Fill(f, RoundBox(2, 6, 17, 21, 0), Hex(0x808080));
        Fill(f, RoundBox(2, 6, 16, 20, 0), Hex(0xF0F0F0));
        Fill(f, RoundBox(3, 7, 16, 20, 0), Hex(0x000000));
        Fill(f, RoundBox(3, 7, 15, 19, 0), Hex(0xC0C0C0));
        Fill(f, RoundBox(4, 8, 15, 19, 0), Hex(0xFAFAF4));
        if (stage > 0) {
            double length = (l1 + l2) * stage / 5.0;
            std::vector<Sdf> strokes;
            auto stroke = [&](std::pair<double, double> a, std::pair<double, double> b, double len,
                              double full, double r0, double r1) {
                double t = Clamp01(len / full);
                if (t <= 0)
                    return;
                double bx = a.first + (b.first - a.first) * t, by = a.second + (b.second - a.second) * t;
                // The brush thins toward the end of the long stroke.
                strokes.push_back(Segment(a.first, a.second, bx, by, r0 + (r1 - r0) * t));
            };
            stroke(p0, p1, length, l1, 1.7, 1.9);
            stroke(p1, p2, length - l1, l2, 1.9, 1.5);
            Sdf tick = strokes[0];
            for (std::size_t i = 1; i < strokes.size(); ++i)
                tick = Union(tick, strokes[i]);
            Fill(
                f, [tick](double x, double y) { return tick(x, y) - 0.7; }, Hex(0x500000));
            Fill(f, tick,
                 Bevelled(
                     tick, 1.6, [](double, double) { return Hex(0xE01818); }, 0.6, 20));
        }
        frames.push_back(std::move(f));
    }
    return SideBySide(frames);
}

Image SpriteThumb()
{
    Image img(18, 18);
    DrawBead(img, 9, 9, 8.6, Hex(0xD02828));
    return img;
}

Image DialThumb()
{
    Image img(16, 16);
    DrawBead(img, 8, 8, 7.6, Hex(0xE8B030));
    return img;
}

// A metal dial: a bevelled bezel, a pale face and a sunken groove at radius 22 in which the
// thumb runs, with a tick every 30 degrees.
Image DialFace()
{
    Image img(62, 62);
    const double c = 31;
    Fill(img, Circle(c, c, 30.8), Hex(0x181820));
    Sdf bezel = Circle(c, c, 29.8);
    Fill(img, bezel,
         Bevelled(
             bezel, 2.4, [](double, double) { return Hex(0xB8C0CC); }, 0.7));
    Fill(img, Circle(c, c, 27.2), Hex(0x50586A));
    Fill(img, Circle(c, c, 26.5), [=](double x, double y) {
        double t = Clamp01(((x - c) + (y - c)) / 50 + 0.5);
        return Mix(Hex(0xE8ECF2), Hex(0xB4BCCA), t);
    });
    // The groove: darker, lit from the upper left as a hollow (its lower right rim catches light).
    Sdf groove = [=](double x, double y) { return std::abs(std::hypot(x - c, y - c) - 22) - 2.3; };
    Fill(img, groove, [=](double x, double y) {
        double r = std::hypot(x - c, y - c);
        double u = (r - 22) / 2.3;  // -1 inner rim, +1 outer rim
        double side = ((x - c) + (y - c)) / (r * std::sqrt(2.0));
        double light = 0.85 + 0.35 * u * side;
        return Clamp(Hex(0x687084) * light);
    });
    for (int k = 0; k < 12; ++k) {
        double a = k * M_PI / 6;
        double r0 = k % 3 == 0 ? 10.5 : 13.5, r1 = 16.5;
        Fill(img,
             Segment(c + r0 * std::cos(a), c - r0 * std::sin(a), c + r1 * std::cos(a), c - r1 * std::sin(a),
                     0.55),
             Hex(0x606878));
    }
    Fill(img, Circle(c, c, 3.2), Hex(0x404858));
    return img;
}

}  // namespace art
