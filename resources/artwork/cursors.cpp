// The two cursors (white with a black outline, as the system's own) and the pick list's icon.
#include "artwork.h"

namespace art {

namespace {

const Rgb kBlack {0, 0, 0}, kWhite {255, 255, 255};

Sdf Grow(Sdf s, double by)
{
    return [s, by](double x, double y) { return s(x, y) - by; };
}

}  // namespace

// A hand pointing up; the tip of the index finger is the hot spot (8, 2).
Image HandCursor()
{
    Image img(32, 32);
    Sdf index = Segment(8.5, 4.6, 8.5, 15, 2.3);
    Sdf middle = Segment(12.9, 11.6, 12.9, 16, 2.2);
    Sdf ring = Segment(17.2, 12.6, 17.2, 16.5, 2.1);
    Sdf little = Segment(21.2, 14.2, 21.2, 18, 1.9);
    Sdf thumb = Segment(3.6, 16.8, 7.0, 21.5, 2.0);
    Sdf palm = RoundBox(6.2, 14.5, 23.1, 28.5, 3.5);
    Sdf hand = Union(Union(Union(index, middle), Union(ring, little)), Union(thumb, palm));
    Fill(img, Grow(hand, 1.0), kBlack);
    Fill(img, hand, kWhite);
    // The creases between the folded fingers.
    Fill(img, Segment(10.9, 12.8, 10.9, 16.2, 0.45), kBlack);
    Fill(img, Segment(15.1, 13.6, 15.1, 16.8, 0.45), kBlack);
    Fill(img, Segment(19.3, 15.2, 19.3, 18.2, 0.45), kBlack);
    return img;
}

// A spark where the light will be (the hot spot, 4, 4) and the lamp that casts it.
Image LightCursor()
{
    Image img(32, 32);
    const double cx = 4.5, cy = 4.5;
    Sdf spark = Union(Polygon({{cx, cy - 4.2},
                               {cx + 1.3, cy - 1.3},
                               {cx + 4.2, cy},
                               {cx + 1.3, cy + 1.3},
                               {cx, cy + 4.2},
                               {cx - 1.3, cy + 1.3},
                               {cx - 4.2, cy},
                               {cx - 1.3, cy - 1.3}}),
                      Circle(cx, cy, 1.6));
    // The lamp: a globe and its screw base, turned toward the spark.
    const double bx = 17.5, by = 17.5, k = std::sqrt(0.5);
    Sdf globe = Circle(bx, by, 6.0);
    auto along = [&](double d, double side) {
        return std::pair {bx + k * d - k * side, by + k * d + k * side};
    };
    Sdf neck = Polygon({along(3.5, -3.4), along(3.5, 3.4), along(8.5, 2.4), along(8.5, -2.4)});
    Sdf cap =
        Segment(along(9.8, 0).first, along(9.8, 0).second, along(11.6, 0).first, along(11.6, 0).second, 1.6);
    Sdf lamp = Union(Union(globe, neck), cap);
    Fill(img, Grow(spark, 1.0), kBlack);
    Fill(img, spark, kWhite);
    Fill(img, Grow(lamp, 1.0), kBlack);
    Fill(img, lamp, kWhite);
    // Threads of the base and the filament.
    for (double d : {5.6, 7.4})
        Fill(img,
             Segment(along(d, -2.9).first, along(d, -2.9).second, along(d, 2.9).first, along(d, 2.9).second,
                     0.45),
             kBlack);
    Fill(img,
         Segment(along(-1.2, -2).first, along(-1.2, -2).second, along(-1.2, 2).first, along(-1.2, 2).second,
                 0.5),
         kBlack);
    // Rays between the lamp and the spark.
    Fill(img, Segment(9.6, 9.6, 11.0, 11.0, 0.5), kBlack);
    Fill(img, Segment(12.4, 6.8, 13.4, 7.8, 0.5), kBlack);
    Fill(img, Segment(6.8, 12.4, 7.8, 13.4, 0.5), kBlack);
    return img;
}

// A small raised button with a down-pointing triangle. The pick list draws the icon's top-left
// 16 by 16 pixels beside its box; the rest of the icon is transparent.
Image ClickerIcon()
{
    Image img(32, 32);
    Fill(img, RoundBox(0, 0, 16, 16, 0), kBlack);
    Fill(img, RoundBox(0, 0, 15, 15, 0), kWhite);
    Fill(img, RoundBox(1, 1, 15, 15, 0), Hex(0x808080));
    Fill(img, RoundBox(1, 1, 14, 14, 0), Hex(0xC0C0C0));
    Fill(img, Polygon({{4, 6}, {12, 6}, {8, 10.5}}), kBlack);
    return img;
}

}  // namespace art
