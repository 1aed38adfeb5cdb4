// The maker's emblem, the About box's picture and the Alert and Question cubes. The bitmap
// buttons show their second frame while held down: the same picture caught in a swirl.
#include "artwork.h"
#include "indexed.h"
#include "text.h"

namespace art {

namespace {

const Rgb kGold = Hex(0xE8B838), kGoldDark = Hex(0x6C4808), kNight = Hex(0x0A1430);

// A chiselled golden Z on a deep blue disc in a golden ring, of outer radius r.
void DrawEmblem(Image& img, double cx, double cy, double r)
{
    // The design is laid out for radius 28.5 around (40, 29). MakerLogo draws it at exactly that
    // size, so s is 1; AboutPicture's radius of 50 gives about 1.75.
    const double s = r / 28.5;
    // Painted from back to front, each shape covering the middle of the one before: the dark rim,
    // the lit ring, a dark groove, the blue disc, then the letter's shadow, edge and face.
    Fill(img, Circle(cx, cy, r), kGoldDark);
    Sdf ringFace = Circle(cx, cy, r - 1);
    Fill(img, ringFace,
         Bevelled(
             ringFace, 4 * s, [](double, double) { return kGold; }, 0.7));
    Fill(img, Circle(cx, cy, 22 * s), kNight);
    Fill(img, Circle(cx, cy, 21 * s), [=](double x, double y) {
        double t = Clamp01(std::hypot(x - (cx - 7 * s), y - (cy - 7 * s)) / (30 * s));
        return Mix(Hex(0x4A78D8), Hex(0x183888), t);
    });
    // Maps layout coordinates to the picture, so the letter's corners can be written as they stand
    // in the 28.5 design.
    auto p = [=](double x, double y) { return std::pair {cx + (x - 40) * s, cy + (y - 29) * s}; };
    Sdf z = Union(Union(Polygon({p(27, 15), p(54, 15), p(54, 21), p(27, 21)}),
                        Polygon({p(27, 37), p(54, 37), p(54, 43), p(27, 43)})),
                  Polygon({p(46, 21), p(54, 21), p(35, 37), p(27, 37)}));
    Fill(img, Offset(z, 1.5 * s, 1.5 * s), kNight);
    Fill(img, z, kGoldDark);
    // Adding to the distance shrinks the shape, which leaves a dark edge 0.8 * s wide around the
    // bevelled face.
    Sdf zFace = [z, s](double x, double y) { return z(x, y) + 0.8 * s; };
    Fill(img, zFace,
         Bevelled(
             zFace, 2.6 * s, [](double, double) { return kGold; }, 0.8));
}

// Bilinear sample of premultiplied colour and coverage.
void Sample(const Image& img, double x, double y, Rgb& c, double& a)
{
    // Pixel centres lie at half coordinates. For x = 3.0 this gives 2.5, so pixels 2 and 3 weigh
    // one half each.
    x -= 0.5;
    y -= 0.5;
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    double fx = x - ix, fy = y - iy;
    c = {};
    a = 0;
    for (int dy = 0; dy <= 1; ++dy)
        for (int dx = 0; dx <= 1; ++dx) {
            int px = ix + dx, py = iy + dy;
            // Neighbours outside the picture count as transparent; the weights are not rescaled,
            // so the border fades out.
            if (px < 0 || py < 0 || px >= img.width || py >= img.height)
                continue;
            double w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            c = c + img.colour[img.At(px, py)] * w;
            a += img.alpha[img.At(px, py)] * w;
        }
}

// A cube in oblique view: the front face square, the top and right faces receding to the upper
// right; lit from the upper left, so the top is brightest and the right side darkest.
void DrawCube(Image& img, Rgb colour, const char* symbol, Rgb ink)
{
    // The cube spans x 5 to 76 and y 12 to 83; with the outline one pixel wider it still fits
    // CubeStrip's 80 by 86 image.
    const double x0 = 5, y0 = 31, side = 52, depth = 19;
    const Rgb edge = Hex(0x101010);
    auto quad = [](double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
        return Polygon({{ax, ay}, {bx, by}, {cx, cy}, {dx, dy}});
    };
    Sdf whole = Polygon({{x0, y0},
                         {x0 + depth, y0 - depth},
                         {x0 + side + depth, y0 - depth},
                         {x0 + side + depth, y0 + side - depth},
                         {x0 + side, y0 + side},
                         {x0, y0 + side}});
    Fill(
        img, [whole](double x, double y) { return whole(x, y) - 1.0; }, edge);
    // The three faces are inset from each other, so the dark silhouette painted first shows
    // through as the cube's edges. Between front and right face the gap runs from x 56.3 to 57.7.
    Sdf top = quad(x0 + 1.4, y0 - 0.7, x0 + depth + 0.7, y0 - depth + 0.7, x0 + side + depth - 0.8,
                   y0 - depth + 0.7, x0 + side - 0.5, y0 - 0.7);
    Sdf front = RoundBox(x0 + 0.7, y0 + 0.7, x0 + side - 0.7, y0 + side - 0.7, 0.5);
    Sdf right = quad(x0 + side + 0.7, y0 + 0.5, x0 + side + depth - 0.7, y0 - depth + 1.4,
                     x0 + side + depth - 0.7, y0 + side - depth - 0.5, x0 + side + 0.7, y0 + side - 1.4);
    Fill(img, top, [=](double x, double y) { return Clamp(Mix(colour * 1.25, Rgb {255, 255, 255}, 0.25)); });
    // The factor falls from 0.52 at the top of the side (y = 12) to 0.40 at its foot (y = 83).
    Fill(img, right,
         [=](double x, double y) { return colour * (0.52 - 0.12 * (y - (y0 - depth)) / (side + depth)); });
    Fill(img, front,
         Bevelled(
             front, 3.5,
             [=](double x, double y) {
                 // t runs from 0 at the upper left corner to 1 at the lower right, taking the
                 // factor from 1.02 to 0.80.
                 double t = ((x - x0) + (y - y0)) / (2 * side);
                 return colour * (1.02 - 0.22 * t);
             },
             0.35, 16));
    // The symbol, pressed into the front face.
    TextMask mark = RenderText(FontFace::sansBold, 50, symbol, false);
    double cx = x0 + side / 2, cy = y0 + side / 2;
    int tx = int(std::lround(cx - mark.width / 2.0)), ty = int(std::lround(cy - mark.height / 2.0));
    // The order matters: a dark copy up and left, a light copy down and right, then the ink over
    // both. Only slivers of the first two remain, and with light from the upper left they read as
    // a recess.
    DrawText(img, mark, tx - 1, ty - 1, colour * 0.45);
    DrawText(img, mark, tx + 1, ty + 1, Clamp(colour * 1.4));
    DrawText(img, mark, tx, ty, ink);
}

Image CubeStrip(Rgb colour, const char* symbol, Rgb ink)
{
    Image up(80, 86);
    DrawCube(up, colour, symbol, ink);
    // Swirls around the cube's middle. The lower left corner (5, 83) is about 50 pixels from it,
    // beyond the radius of 46, and stays in place.
    return SideBySide({up, Swirled(up, 40, 47, 46, 0.35)});
}

}  // namespace

// Works backwards: for each of 3 x 3 points in an output pixel it finds the source point that
// lands there, so the result has no holes. Beyond the radius nothing turns, but the sampling still
// softens the picture a little.
Image Swirled(const Image& picture, double cx, double cy, double radius, double turns)
{
    Image out(picture.width, picture.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            Rgb sum {};
            double cover = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    double px = x + (sx + 0.5) / 3 - cx, py = y + (sy + 0.5) / 3 - cy;
                    double r = std::hypot(px, py);
                    // A radius of zero takes the second branch and is never divided by.
                    double k = r < radius ? 1 - r / radius : 0;
                    // Squaring k lets the twist die out smoothly at the radius. With 0.35 turns
                    // the centre rotates by 126 degrees and a point halfway out by a quarter of
                    // that, 31.5.
                    double angle = -turns * 2 * M_PI * k * k;
                    double qx = px * std::cos(angle) - py * std::sin(angle) + cx;
                    double qy = px * std::sin(angle) + py * std::cos(angle) + cy;
                    Rgb c;
                    double a;
                    Sample(picture, qx, qy, c, a);
                    sum = sum + c;
                    cover += a;
                }
            // Colour and coverage are averaged alike, which keeps the output premultiplied as
            // Image requires.
            out.colour[out.At(x, y)] = sum * (1.0 / 9);
            out.alpha[out.At(x, y)] = cover / 9;
        }
    return out;
}

Image MakerLogo()
{
    Image img(80, 69);
    DrawEmblem(img, 40, 29, 28.5);
    TextMask name = RenderText(FontFace::sansBold, 11, "Zeltramor", true);
    DrawHaloText(img, name, 40 - name.width / 2, 67 - name.height, Hex(0xFFFFFF), Hex(0x0A1840));
    return img;
}

// The emblem over the maker's name in gold capitals.
Image AboutPicture()
{
    Image up(157, 136);
    DrawEmblem(up, 78.5, 54, 50);
    TextMask name = RenderText(FontFace::serifBold, 22, "ZELTRAMOR", false);
    int x = int(std::lround(78.5 - name.width / 2.0)), y = 134 - name.height;
    // Sixteen dark copies form the outline. The offsets reach one pixel up and left but two down
    // and right, so it also works as a shadow.
    for (int dy = -1; dy <= 2; ++dy)
        for (int dx = -1; dx <= 2; ++dx)
            DrawText(up, name, x + dx, y + dy, kNight);
    DrawText(up, name, x, y, [=](double, double py) {
        return Mix(Hex(0xFFE890), kGold * 0.8, Clamp01((py - y) / name.height));
    });
    // The emblem's rim, 50 pixels out, turns only about 5 degrees, while its centre turns 144.
    return SideBySide({up, Swirled(up, 78.5, 54, 62, 0.4)});
}

Image AlertPicture()
{
    return CubeStrip(Hex(0xF0C020), "!", Hex(0x801008));
}
Image QuestionPicture()
{
    return CubeStrip(Hex(0x6C88E0), "?", Hex(0xFFFFFF));
}

}  // namespace art
