// The shadow buttons' pictures: free-standing glossy shapes with their captions, on a
// transparent ground. Their outlines are solid (no pixel is half magenta), because the buttons
// cut their shadows from the same outline.
#include "artwork.h"
#include "text.h"

namespace art {

namespace {

// A glossy lozenge: a vertical colour ramp, a rounded bevel, a dark rim and a soft reflection
// of the window across its upper half.
void DrawGlossyPill(Image& img, double x0, double y0, double x1, double y1, double radius, Rgb top,
                    Rgb bottom, Rgb rim)
{
    Sdf outer = RoundBox(x0, y0, x1, y1, radius);
    Fill(img, outer, rim);
    Sdf face = RoundBox(x0 + 1, y0 + 1, x1 - 1, y1 - 1, radius - 1);
    auto ramp = [=](double, double y) { return Mix(top, bottom, Smoothstep(y0, y1, y)); };
    Fill(img, face, Bevelled(face, std::min(6.0, (y1 - y0) / 3), ramp, 0.9, 30));
    // The reflection: a paler band over the upper part, fading downward.
    Sdf gloss = Intersect(RoundBox(x0 + 3, y0 + 2, x1 - 3, (y0 + y1) / 2 + 1, radius - 3), face);
    Fill(img, gloss, [=](double, double y) {
        double t = Smoothstep(y0, (y0 + y1) / 2 + 1, y);
        return Mix(Rgb {255, 255, 255}, Mix(top, bottom, 0.3), 0.45 + 0.5 * t);
    });
}

// A caption pressed into the face: dark below right, light above left, then the ink.
void DrawEngraved(Image& img, const TextMask& text, double cx, double cy, Rgb ink, Rgb dark)
{
    int x = int(std::lround(cx - text.width / 2.0)), y = int(std::lround(cy - text.height / 2.0));
    DrawText(img, text, x + 1, y + 1, dark);
    DrawText(img, text, x, y, ink);
}

}  // namespace

Image OkButton()
{
    Image img(54, 32);
    DrawGlossyPill(img, 0, 0, 54, 32, 11, Hex(0x5CC85C), Hex(0x186A20), Hex(0x0C3410));
    DrawEngraved(img, RenderText(FontFace::sansBold, 19, "OK", true), 27, 16, Hex(0xFFFFFF), Hex(0x0C3410));
    return img;
}

Image CancelButton()
{
    Image img(78, 20);
    DrawGlossyPill(img, 0, 0, 78, 20, 9.5, Hex(0xE86050), Hex(0x8C1810), Hex(0x400804));
    DrawEngraved(img, RenderText(FontFace::sansBold, 13, "Cancel", true), 39, 10, Hex(0xFFFFFF),
                 Hex(0x400804));
    return img;
}

Image AboutOkButton()
{
    Image img(70, 44);
    DrawGlossyPill(img, 0, 0, 70, 44, 14, Hex(0x7AA8E8), Hex(0x1C3C84), Hex(0x0A1838));
    DrawEngraved(img, RenderText(FontFace::sansBold, 24, "OK", false), 35, 22, Hex(0xFFFFFF), Hex(0x0A1838));
    return img;
}

// A camera seen from the front, for "take a snapshot of these settings".
Image NewButton()
{
    Image img(32, 44);
    const Rgb leather = Hex(0x303038), chrome = Hex(0xC8CCD4), edge = Hex(0x101014);
    // Viewfinder hump and shutter release.
    Fill(img, RoundBox(10, 4, 22, 12, 2), edge);
    Fill(img, RoundBox(11, 5, 21, 12, 1.5),
         Bevelled(
             RoundBox(11, 5, 21, 12, 1.5), 2, [&](double, double) { return chrome; }, 0.6));
    Fill(img, RoundBox(24, 6, 29, 10, 1), edge);
    Fill(img, RoundBox(25, 7, 28, 10, 0.8), Hex(0xB0B4BC));
    // Body: chrome top plate over black leather.
    Sdf body = RoundBox(1, 10, 31, 32, 3);
    Fill(img, body, edge);
    Sdf plate = RoundBox(2, 11, 30, 31, 2.5);
    Fill(img, plate,
         Bevelled(
             plate, 3, [&](double, double y) { return y < 16 ? chrome : leather; }, 0.5));
    // The lens: a chrome ring, dark glass and the window's reflection.
    Fill(img, Circle(16, 22.5, 8), edge);
    Sdf ring = Circle(16, 22.5, 7.2);
    Fill(img, ring,
         Bevelled(
             ring, 2.5, [&](double, double) { return chrome; }, 0.8));
    Sdf glass = Circle(16, 22.5, 4.6);
    Fill(img, glass, [&](double x, double y) {
        double t = Clamp01(std::hypot(x - 14.5, y - 21) / 5.5);
        return Mix(Hex(0x5A70B8), Hex(0x0A0C20), t);
    });
    Fill(img, Circle(14.2, 20.6, 1.3), Hex(0xF0F4FF));
    // Flash window.
    Fill(img, RoundBox(4, 12, 9, 15, 0.8), Hex(0xF4F0D8));
    DrawHaloText(img, RenderText(FontFace::sansBold, 11, "New", true), 7, 34, Hex(0xFFFFFF), Hex(0x101848));
    return img;
}

// A metal waste bin with its lid lifted a little.
Image DeleteButton()
{
    Image img(32, 44);
    const Rgb metal = Hex(0xA8B0BC), edge = Hex(0x14161C);
    Sdf body = Polygon({{6, 10}, {26, 10}, {23.5, 32}, {8.5, 32}});
    Fill(img, Offset(body, 0, 0), edge);
    Sdf inner = Polygon({{7.2, 11}, {24.8, 11}, {22.6, 31}, {9.4, 31}});
    Fill(img, inner, [&](double x, double y) {
        // A cylinder lit from the left: bright stripe left of centre, dark at the right.
        double u = (x - 7) / 18.0;
        double shade = 0.72 + 0.5 * std::exp(-std::pow((u - 0.3) / 0.22, 2)) - 0.3 * Smoothstep(0.6, 1.0, u);
        return Clamp(metal * shade);
    });
    for (double rx : {11.5, 16.0, 20.5})
        Fill(img, Segment(rx, 14, rx - (rx - 16) * 0.15, 28.5, 0.55), Hex(0x505868));
    // Lid and handle, tilted.
    Sdf lid = Polygon({{4, 8.5}, {27, 5.5}, {27.6, 8.4}, {4.6, 11.4}});
    Fill(img, lid, edge);
    Sdf lidFace = Polygon({{5, 9.1}, {26.4, 6.3}, {26.8, 7.9}, {5.4, 10.7}});
    Fill(img, lidFace, Hex(0xD4DAE2));
    Fill(img, Segment(12.5, 6.6, 14, 4.2, 0.9), edge);
    Fill(img, Segment(14, 4.2, 18.5, 3.6, 0.9), edge);
    Fill(img, Segment(18.5, 3.6, 19.5, 5.6, 0.9), edge);
    DrawHaloText(img, RenderText(FontFace::sansBold, 10, "Delete", true), 1, 34, Hex(0xFFFFFF),
                 Hex(0x481010));
    return img;
}

}  // namespace art
