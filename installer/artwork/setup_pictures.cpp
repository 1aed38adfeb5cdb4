/*
 * Paints the bullet and the icon by filling shapes over one another, so the order of the fills
 * decides what stays visible. The ball's colour is computed for each pixel from a lit sphere; the
 * icon is built from flat layers and one bevel.
 */
#include "setup_pictures.h"

#include <cmath>

namespace art {

namespace {

const Rgb kGold = Hex(0xE8B838), kGoldDark = Hex(0x6C4808), kNight = Hex(0x0A1430);

// A glossy golden ball lit from the upper left; pressed, it sinks and darkens.
void DrawBulletBall(Image& img, double cx, double cy, double r, bool pressed)
{
    Fill(img, Circle(cx + 1.5, cy + 1.5, r), kNight * 0.6);
    Fill(img, Circle(cx, cy, r), kGoldDark);
    const double inner = r - 1;
    const double lift = pressed ? 0.7 : 1.0;
    Fill(img, Circle(cx, cy, inner), [=](double x, double y) {
        double nx = (x - cx) / inner, ny = (y - cy) / inner;
        // Height of the unit sphere over this pixel; the floor of 0 protects the square root at
        // the rim, where rounding or edge pixels give a sum above 1.
        double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        Light l;
        double len = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
        double diffuse = std::max(0.0, (nx * l.x + ny * l.y + nz * l.z) / len);
        // Half-way vector between the light and a viewer straight ahead at (0, 0, 1); the power of
        // 36 narrows its highlight to a small spot.
        double hx = l.x / len, hy = l.y / len, hz = l.z / len + 1;
        double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
        double spec = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 36);
        // Facing the light this reaches 0.3 + 0.8 = 1.1, so the colour is clamped before the
        // highlight is mixed in.
        Rgb c = kGold * ((0.3 + 0.8 * diffuse) * lift);
        return Mix(Clamp(c), Rgb {255, 250, 220}, Clamp01(spec * (pressed ? 0.5 : 0.95)));
    });
}

}  // namespace

Image BulletFrames()
{
    Image up(24, 24), down(24, 24);
    DrawBulletBall(up, 11, 11, 8.5, false);
    // The pressed ball sits one pixel further right and down.
    DrawBulletBall(down, 12, 12, 8.5, true);
    return SideBySide({up, down});
}

Image SetupIcon()
{
    Image img(32, 32);
    // The disk: a dark blue square with a clipped corner, its metal shutter and its label.
    Sdf body = Polygon({{2, 2}, {27, 2}, {30, 5}, {30, 30}, {2, 30}});
    Fill(img, body, Hex(0x000000));
    // Set about one pixel inside the body, so black remains as an outline.
    Sdf face = Polygon({{3, 3}, {26.5, 3}, {29, 5.5}, {29, 29}, {3, 29}});
    Fill(img, face,
         Bevelled(
             face, 1.5, [](double, double) { return Hex(0x1C3C9C); }, 0.3));
    Fill(img, RoundBox(9, 3, 23, 12, 0), Hex(0x808080));
    Fill(img, RoundBox(10, 3, 22, 11, 0), Hex(0xC0C0C0));
    Fill(img, RoundBox(17, 4, 20, 10, 0), Hex(0x000080));
    Fill(img, RoundBox(6, 15, 26, 29, 0), Hex(0xFFFFFF));
    // The emblem on the label: a golden Z.
    Sdf z = Union(Union(Polygon({{11, 17}, {21, 17}, {21, 19.5}, {11, 19.5}}),
                        Polygon({{11, 24.5}, {21, 24.5}, {21, 27}, {11, 27}})),
                  Polygon({{18, 19.5}, {21, 19.5}, {14, 24.5}, {11, 24.5}}));
    Fill(img, Offset(z, 1, 1), Hex(0x808080));
    Fill(img, z, Hex(0x808000));
    // Yellow covers the part the Z shares with its shifted copy; the rest keeps the darker colour
    // as an edge.
    Fill(img, Intersect(z, Offset(z, -0.8, -0.8)), Hex(0xFFFF00));
    return img;
}

}  // namespace art
