// The maker's logo as a standard metafile behind a placeable header: solid polygons and
// ellipses only, so that it plays at any size. Gradients are drawn as bands of flat colour, the
// way drawing programs of the time wrote them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "setup_pictures.h"

namespace art {

namespace {

constexpr int kWidth = 1200, kHeight = 900;  // logical units; the window's ratio of 4 to 3

using Point = std::pair<int, int>;
using Contour = std::vector<Point>;

struct Colour {
    int r, g, b;
};
// Blends each channel linearly and rounds: t = 0 gives a, t = 1 gives b. Halfway from kGold to
// kGoldLight, red is 232 + 23 * 0.5 = 243.5, which becomes 244.
Colour MixColour(Colour a, Colour b, double t)
{
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

const Colour kGoldLight {0xFF, 0xE8, 0x90}, kGold {0xE8, 0xB8, 0x38}, kGoldDark {0x6C, 0x48, 0x08},
    kNight {0x0A, 0x14, 0x30}, kBlueLight {0x6A, 0x98, 0xF0}, kBlueDeep {0x14, 0x2C, 0x78};

// Collects drawing records as 16-bit words in body_ and tracks the totals the header needs; Finish
// then puts both headers in front. Call Brush before the shapes it should fill, and Finish once at
// the end, because it adds the closing records to body_ itself.
class MetafileWriter {
public:
    MetafileWriter()
    {
        Record(0x020B, {0, 0});             // SetWindowOrg (y, x)
        Record(0x020C, {kHeight, kWidth});  // SetWindowExt (y, x)
        // With alternate filling a hole stays open whichever way its contour runs, which the
        // polygons of JoinHoles rely on.
        Record(0x0106, {1});                // SetPolyFillMode ALTERNATE
        // The null pen draws no outlines. A visible pen would trace the cuts that JoinHoles makes
        // between a letter and its holes.
        Record(0x02FA, {5, 0, 0, 0, 0});    // CreatePenIndirect: PS_NULL -> slot 0
        Record(0x012D, {0});                // SelectObject
        objects_ = 1;
    }

    void Brush(Colour c)
    {
        if (haveBrush_)
            Record(0x01F0, {1});  // DeleteObject of the previous brush (after selecting the new)
        // The colour is split over two words, red in the low byte: kGold (E8, B8, 38) becomes
        // 0xB8E8 and 0x0038.
        Record(0x02FC, {0, Word(c.r | (c.g << 8)), Word(c.b), 0});  // CreateBrushIndirect -> slot 1
        Record(0x012D, {1});
        haveBrush_ = true;
        objects_ = 2;
    }
    // Metafile records hold the arguments of a call last one first, so the box is stored as
    // bottom, right, top, left.
    void Ellipse(int left, int top, int right, int bottom) { Record(0x0418, {bottom, right, top, left}); }
    // Points are stored in their natural order, x before y, after the count: 10 points make 21
    // parameters and a record of 24 words. The polygon closes itself, so the first point need not
    // be repeated.
    void Polygon(const Contour& points)
    {
        std::vector<int> params {int(points.size())};
        for (auto [x, y] : points) {
            params.push_back(x);
            params.push_back(y);
        }
        Record(0x0324, params);
    }

    // Closes the record list and returns the file's bytes: 22 for the placeable header, 18 for the
    // standard header, then the records, each word low byte first.
    std::vector<std::uint8_t> Finish()
    {
        if (haveBrush_) {
            Record(0x012D, {0});
            Record(0x01F0, {1});
        }
        Record(0x01F0, {0});
        Record(0x0000, {});  // end of file
        std::vector<std::uint8_t> out;
        auto u16 = [&](unsigned v) {
            out.push_back(std::uint8_t(v & 0xFF));
            out.push_back(std::uint8_t(v >> 8));
        };
        // The placeable header: key, handle, bounds, units per inch, reserved, checksum.
        std::vector<unsigned> placeable {0xCDD7, 0x9AC6, 0, 0, 0, kWidth, kHeight, 720, 0, 0};
        // The checksum is the exclusive or of the ten words before it; with these values it comes
        // to 0x52F5. It is taken from the list itself, so it follows a change of bounds or units.
        unsigned sum = 0;
        for (unsigned w : placeable)
            sum ^= w;
        for (unsigned w : placeable)
            u16(w);
        u16(sum);
        // The size is in 16-bit words and counts the standard header and the records, but not the
        // placeable header, which stands outside the metafile proper.
        const std::size_t words = 9 + body_.size();
        u16(1);  // memory metafile
        u16(9);  // header words
        u16(0x0300);
        u16(unsigned(words & 0xFFFF));
        u16(unsigned(words >> 16));
        u16(unsigned(objects_));
        u16(unsigned(maxRecord_ & 0xFFFF));
        u16(unsigned(maxRecord_ >> 16));
        u16(0);
        for (unsigned w : body_)
            u16(w);
        return out;
    }

private:
    static int Word(int v) { return v & 0xFFFF; }
    // A record is its own size in words (two words, low first), the function number and the
    // parameters. The size counts those three leading words, so an ellipse with 4 parameters has
    // size 7. Negative coordinates are stored as their 16-bit two's complement.
    void Record(unsigned function, const std::vector<int>& params)
    {
        const std::size_t size = 3 + params.size();
        body_.push_back(unsigned(size & 0xFFFF));
        body_.push_back(unsigned(size >> 16));
        body_.push_back(function);
        for (int p : params)
            body_.push_back(unsigned(p) & 0xFFFF);
        maxRecord_ = std::max(maxRecord_, size);
    }

    std::vector<unsigned> body_;
    // Size in words of the longest record, which a player may use to size its buffer; in practice
    // a letter's polygon sets it.
    std::size_t maxRecord_ = 0;
    // Size of the handle table announced in the header: 1 for the pen alone, 2 once a brush has
    // used slot 1.
    int objects_ = 0;
    bool haveBrush_ = false;
};

// ---- The emblem ------------------------------------------------------------------------------

// Concentric discs from the edge inward, each a little toward the light: a rounded bevel.
void BandedDisc(MetafileWriter& w, double cx, double cy, double r, double shift, Colour outer, Colour inner,
                int bands)
{
    // t runs from 0 to 1 inclusive, so bands must be at least 2 or the division is by zero. The
    // last disc has 0.45 of the radius and its centre lies shift units left and up; for r = 244
    // and shift = 10 that is a radius of about 110.
    for (int i = 0; i < bands; ++i) {
        const double t = double(i) / (bands - 1);
        const double rr = r * (1 - 0.55 * t);
        const double c = shift * t;
        w.Brush(MixColour(outer, inner, t));
        w.Ellipse(int(std::lround(cx - c - rr)), int(std::lround(cy - c - rr)), int(std::lround(cx - c + rr)),
                  int(std::lround(cy - c + rr)));
    }
}

Contour Translated(const Contour& c, int dx, int dy)
{
    Contour out;
    for (auto [x, y] : c)
        out.push_back({x + dx, y + dy});
    return out;
}

// Paints from back to front, since later shapes simply cover earlier ones; moving a step changes
// what stays visible. All sizes follow from r, apart from small fixed offsets such as the 16 units
// of the shadow.
void DrawEmblem(MetafileWriter& w, int cx, int cy, int r)
{
    // Its shadow on the texture, then the golden ring lit from the upper left.
    w.Brush(kNight);
    w.Ellipse(cx - r + 16, cy - r + 16, cx + r + 16, cy + r + 16);
    w.Brush(kGoldDark);
    w.Ellipse(cx - r, cy - r, cx + r, cy + r);
    BandedDisc(w, cx, cy, r - 6, 10, kGold, kGoldLight, 6);
    // The deep blue disc inside it, a sunken rim and a glow toward the upper left.
    const int inner = r * 22 / 28;
    w.Brush(kNight);
    w.Ellipse(cx - inner - 4, cy - inner - 4, cx + inner + 2, cy + inner + 2);
    BandedDisc(w, cx, cy, inner, inner * 0.45, kBlueDeep, kBlueLight, 14);

    // The chiselled Z: its shadow, its dark edge, its face and a light edge along its tops.
    const double s = r / 28.0;
    // Maps a drawing grid centred on (40, 29), in which the emblem's radius is 28, to logical
    // units. With r = 250 around (600, 360), s is about 8.93 and p(27, 15) lands on (484, 235).
    auto p = [&](double x, double y) {
        return Point {int(std::lround(cx + (x - 40) * s)), int(std::lround(cy + (y - 29) * s))};
    };
    const Contour z {p(27, 15), p(54, 15), p(54, 21), p(37, 37), p(54, 37),
                     p(54, 43), p(27, 43), p(27, 37), p(44, 21), p(27, 21)};
    w.Brush(kNight);
    // The offsets are cut to whole units: for r = 250 the shadow lies 26 units right and down, the
    // dark edge 8.
    w.Polygon(Translated(z, int(3 * s), int(3 * s)));
    w.Brush(kGoldDark);
    w.Polygon(Translated(z, int(s), int(s)));
    w.Brush(kGold);
    w.Polygon(z);
    w.Brush(kGoldLight);
    w.Polygon({p(27, 15), p(54, 15), p(53, 16.3), p(28.3, 16.3), p(28.3, 20), p(27, 21)});
    w.Polygon({p(27, 37), p(37, 37), p(35.4, 38.3), p(28.3, 38.3), p(28.3, 42), p(27, 43)});
}

// ---- The name, from the font's outlines ------------------------------------------------------

struct OutlineSink {
    std::vector<Contour> contours;
    double scale = 1, ox = 0, oy = 0;
    double cx = 0, cy = 0;  // current point, font units
    Point Map(double x, double y) const
    {
        // Font units grow upward and logical units downward, so y is subtracted from the baseline
        // oy.
        return {int(std::lround(ox + x * scale)), int(std::lround(oy - y * scale))};
    }
    // Needs an open contour; FreeType begins each one with MoveTo, which adds it.
    void To(double x, double y)
    {
        contours.back().push_back(Map(x, y));
        cx = x;
        cy = y;
    }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    s->contours.emplace_back();
    s->To(to->x, to->y);
    // Zero tells FreeType to go on; another value would stop the decomposition.
    return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
    static_cast<OutlineSink*>(user)->To(to->x, to->y);
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    // The start point is copied first because To moves the current point at each step, and the
    // curve needs the original start throughout.
    const double x0 = s->cx, y0 = s->cy;
    // Eight chords replace the quadratic curve. At i = 4 the weights are 1/4, 1/2 and 1/4; at i =
    // 8 the point is exactly the curve's end.
    for (int i = 1; i <= 8; ++i) {
        const double t = i / 8.0, u = 1 - t;
        s->To(u * u * x0 + 2 * u * t * control->x + t * t * to->x,
              u * u * y0 + 2 * u * t * control->y + t * t * to->y);
    }
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    const double x0 = s->cx, y0 = s->cy;
    // Ten chords for a cubic curve, again ending exactly on its end point.
    for (int i = 1; i <= 10; ++i) {
        const double t = i / 10.0, u = 1 - t;
        s->To(u * u * u * x0 + 3 * u * u * t * c1->x + 3 * u * t * t * c2->x + t * t * t * to->x,
              u * u * u * y0 + 3 * u * u * t * c1->y + 3 * u * t * t * c2->y + t * t * t * to->y);
    }
    return 0;
}

// Signed area by the shoelace sum, with j trailing i and starting at the last point to close the
// shape. The sign tells the direction, so callers compare absolute values. A 10 by 10 square gives
// 100 or -100.
double Area(const Contour& c)
{
    double a = 0;
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
        a += double(c[j].first) * c[i].second - double(c[i].first) * c[j].second;
    return a / 2;
}

// One polygon per glyph: each hole joined to the outline by a cut of no width, so that a plain
// polygon (filled alternately) shows the hole as the letter has it.
Contour JoinHoles(std::vector<Contour> contours)
{
    // The contour with the largest area is taken as the outer outline and the rest as holes. The
    // list must not be empty, which NameGlyphs checks before the call.
    std::sort(contours.begin(), contours.end(),
              [](const Contour& a, const Contour& b) { return std::abs(Area(a)) > std::abs(Area(b)); });
    Contour joined = contours.front();
    for (std::size_t h = 1; h < contours.size(); ++h) {
        const Contour& hole = contours[h];
        std::size_t bi = 0, bj = 0;
        double best = 1e300;
        // Finds the closest pair of points by squared distance, trying all pairs. Since joined
        // already holds the earlier holes, a cut may also start from one of those.
        for (std::size_t i = 0; i < joined.size(); ++i)
            for (std::size_t j = 0; j < hole.size(); ++j) {
                const double dx = joined[i].first - hole[j].first, dy = joined[i].second - hole[j].second;
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    bi = i;
                    bj = j;
                }
            }
        Contour spliced(joined.begin(), joined.begin() + bi + 1);
        // Goes once round the hole from its nearest point and, thanks to <=, back to it. Together
        // with joined[bi], stored before and after, the cut is walked both ways and encloses
        // nothing: a 4-point outline and a 4-point hole give 10 points.
        for (std::size_t k = 0; k <= hole.size(); ++k)
            spliced.push_back(hole[(bj + k) % hole.size()]);
        spliced.insert(spliced.end(), joined.begin() + bi, joined.end());
        joined = std::move(spliced);
    }
    return joined;
}

// Returns one polygon for each character that has an outline, with the text centred on centreX. It
// walks the text twice, as the total width must be known before the first letter can be placed.
std::vector<Contour> NameGlyphs(const std::string& fontFile, const std::string& text, int capHeight,
                                int centreX, int baseline)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontFile.c_str(), 0, &face))
        throw std::runtime_error("cannot read " + fontFile);
    // Takes capitals to be 0.66 of the em high: with 2048 units per em and a capHeight of 88 the
    // scale is about 0.065.
    const double scale = double(capHeight) / (face->units_per_EM * 0.66);
    const double tracking = face->units_per_EM * 0.06;
    // The advance of the whole name first, to centre it.
    double advance = 0;
    // The cast through unsigned char keeps characters above 127 from becoming huge codes. Unscaled
    // loading gives advances in font units, the same as tracking.
    for (char ch : text) {
        FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(ch)), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        advance += face->glyph->advance.x + tracking;
    }
    // The last letter has no gap after it; keeping that gap would push the name left by half of
    // it.
    advance -= tracking;
    std::vector<Contour> glyphs;
    double pen = 0;
    FT_Outline_Funcs funcs {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    for (char ch : text) {
        FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(ch)), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        OutlineSink sink;
        sink.scale = scale;
        sink.ox = centreX - advance * scale / 2 + pen * scale;
        sink.oy = baseline;
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
        // Fewer than three points enclose no area and would make useless polygons.
        std::erase_if(sink.contours, [](const Contour& c) { return c.size() < 3; });
        if (!sink.contours.empty())
            glyphs.push_back(JoinHoles(sink.contours));
        // The pen moves on even for a character without an outline, so a space still takes its
        // width.
        pen += face->glyph->advance.x + tracking;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return glyphs;
}

}  // namespace

std::vector<std::uint8_t> LogoMetafile(const std::string& serifBoldFont)
{
    MetafileWriter w;
    DrawEmblem(w, kWidth / 2, 360, 250);

    // The name in gold capitals with a deep shadow and a thin golden rule either side.
    const int baseline = 790, cap = 88;
    const std::vector<Contour> name = NameGlyphs(serifBoldFont, "ZELTRAMOR", cap, kWidth / 2, baseline);
    // Each layer is drawn for the whole name before the next begins; letter by letter, a shadow
    // could fall on the face of the letter before it.
    w.Brush(kNight);
    for (const Contour& g : name)
        w.Polygon(Translated(g, 9, 9));
    w.Brush(kGoldDark);
    for (const Contour& g : name)
        w.Polygon(Translated(g, 3, 3));
    w.Brush(kGold);
    for (const Contour& g : name)
        w.Polygon(g);
    // The extent comes from the letters' real points, so the rules stop 40 units short of them
    // whatever the font's widths. The start values are reversed so that the first point replaces
    // both.
    int left = kWidth, right = 0;
    for (const Contour& g : name)
        for (auto [x, y] : g) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // The dark copies lie 3 units lower and go first, so each golden rule, from y 746 to 754,
    // leaves a dark edge down to 757.
    w.Brush(kGoldDark);
    w.Polygon({{40, baseline - cap / 2 + 3},
               {left - 40, baseline - cap / 2 + 3},
               {left - 40, baseline - cap / 2 + 11},
               {40, baseline - cap / 2 + 11}});
    w.Polygon({{right + 40, baseline - cap / 2 + 3},
               {kWidth - 40, baseline - cap / 2 + 3},
               {kWidth - 40, baseline - cap / 2 + 11},
               {right + 40, baseline - cap / 2 + 11}});
    w.Brush(kGold);
    w.Polygon({{40, baseline - cap / 2},
               {left - 40, baseline - cap / 2},
               {left - 40, baseline - cap / 2 + 8},
               {40, baseline - cap / 2 + 8}});
    w.Polygon({{right + 40, baseline - cap / 2},
               {kWidth - 40, baseline - cap / 2},
               {kWidth - 40, baseline - cap / 2 + 8},
               {right + 40, baseline - cap / 2 + 8}});
    return w.Finish();
}

}  // namespace art
