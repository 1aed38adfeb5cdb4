/*
 * Keeps a set of pixels as bands of rows, each with its spans of columns, and builds, combines and
 * queries such sets. Bands run top to bottom and spans left to right without overlap, and right
 * and bottom edges are exclusive. Combine, FromPolygon and FromEllipse produce bands strip by
 * strip and finish with Coalesce, which joins equal neighbours. Lookups search the ordered bands,
 * and comparison relies on equal sets having the same bands.
 */
#include "gdi/region.h"

#include "win/gdi.h"

#include <algorithm>
#include <cmath>

namespace zt::gdi {

IntRect Intersect(const IntRect& a, const IntRect& b)
{
    IntRect r {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    if (r.Empty())
        return IntRect {};
    return r;
}

Region::Region(const IntRect& r)
{
    if (!r.Empty())
        bands_.push_back(Band {r.top, r.bottom, {Span {r.left, r.right}}});
}

Region Region::FromRects(const std::vector<IntRect>& rects)
{
    Region out;
    for (const IntRect& r : rects)
        out = Combine(out, Region(r), Op::Or);
    return out;
}

namespace {

// The spans of a row set built from one row's sorted, possibly touching spans.
std::vector<Span> Normalise(std::vector<Span> spans)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    std::vector<Span> out;
    for (const Span& s : spans) {
        if (s.right <= s.left)
            continue;
        // Touching spans join as well: 2 to 5 and 5 to 9 become 2 to 9. The max keeps the longer
        // end when a span lies inside the one before it.
        if (!out.empty() && s.left <= out.back().right)
            out.back().right = std::max(out.back().right, s.right);
        else
            out.push_back(s);
    }
    return out;
}

// Cuts the row at each edge of either operand; membership cannot change between neighbouring cuts,
// so one test settles each piece. For a = 0 to 10 and b = 5 to 15 the cuts are 0, 5, 10 and 15:
// And keeps 5 to 10, Diff 0 to 5, Xor 0 to 5 and 10 to 15, and Or rejoins its three pieces into 0
// to 15.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Region::Op op)
{
    std::vector<int> xs;
    xs.reserve(2 * (a.size() + b.size()));
    for (const Span& s : a) {
        xs.push_back(s.left);
        xs.push_back(s.right);
    }
    for (const Span& s : b) {
        xs.push_back(s.left);
        xs.push_back(s.right);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> out;
    std::size_t ia = 0, ib = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        int x = xs[i];
        // x only grows, so the indexes never step back. After these loops the current span ends
        // beyond x, and testing its left edge is enough.
        while (ia < a.size() && a[ia].right <= x)
            ++ia;
        while (ib < b.size() && b[ib].right <= x)
            ++ib;
        bool inA = ia < a.size() && a[ia].left <= x;
        bool inB = ib < b.size() && b[ib].left <= x;
        bool in = false;
        switch (op) {
        case Region::Op::And: in = inA && inB; break;
        case Region::Op::Or: in = inA || inB; break;
        case Region::Op::Xor: in = inA != inB; break;
        case Region::Op::Diff: in = inA && !inB; break;
        }
        if (!in)
            continue;
        if (!out.empty() && out.back().right == x)
            out.back().right = xs[i + 1];
        else
            out.push_back(Span {x, xs[i + 1]});
    }
    return out;
}

const std::vector<Span>* SpansAt(const std::vector<Band>& bands, int y)
{
    // Finds the first band whose bottom is beyond y, which needs the bands in order. If that band
    // also starts beyond y, the row lies in a gap.
    auto it =
        std::upper_bound(bands.begin(), bands.end(), y, [](int v, const Band& b) { return v < b.bottom; });
    if (it == bands.end() || it->top > y)
        return nullptr;
    return &it->spans;
}

}  // namespace

// Does with rows what CombineSpans does with columns: neither operand changes inside a strip
// between two cuts, so its first row speaks for the whole strip.
Region Region::Combine(const Region& a, const Region& b, Op op)
{
    std::vector<int> ys;
    for (const Band& band : a.bands_) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const Band& band : b.bands_) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    static const std::vector<Span> none;
    Region out;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const std::vector<Span>* sa = SpansAt(a.bands_, ys[i]);
        const std::vector<Span>* sb = SpansAt(b.bands_, ys[i]);
        std::vector<Span> spans = CombineSpans(sa ? *sa : none, sb ? *sb : none, op);
        if (!spans.empty())
            out.bands_.push_back(Band {ys[i], ys[i + 1], std::move(spans)});
    }
    // Strips are cut at the edges of both operands, so neighbours may hold equal spans and must be
    // joined for operator== to work.
    out.Coalesce();
    return out;
}

void Region::Coalesce()
{
    std::vector<Band> out;
    for (Band& b : bands_) {
        if (b.spans.empty() || b.bottom <= b.top)
            continue;
        // Sizes are compared first because std::equal reads as many spans from the last band as b
        // has. Bands with a gap between them stay apart.
        if (!out.empty() && out.back().bottom == b.top && out.back().spans.size() == b.spans.size() &&
            std::equal(b.spans.begin(), b.spans.end(), out.back().spans.begin(),
                       [](const Span& p, const Span& q) { return p.left == q.left && p.right == q.right; }))
            out.back().bottom = b.bottom;
        else
            out.push_back(std::move(b));
    }
    bands_ = std::move(out);
}

namespace {

// Coordinates beyond this are held to it: far larger than any surface, small enough that the
// row loops below stay short and nothing overflows.
constexpr int kCoordLimit = 1 << 16;
int Held(int v)
{
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

}  // namespace

// Scans the polygon one pixel row at a time and fills between the edge crossings found at the
// row's middle. The last point is joined to the first, and fewer than three points give an empty
// region.
Region Region::FromPolygon(const std::vector<std::pair<int, int>>& input, bool winding)
{
    Region out;
    if (input.size() < 3)
        return out;
    std::vector<std::pair<int, int>> points;
    points.reserve(input.size());
    for (const auto& p : input)
        points.emplace_back(Held(p.first), Held(p.second));
    int minY = points[0].second, maxY = points[0].second;
    for (const auto& p : points) {
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> xs;
    for (int y = minY; y < maxY; ++y) {
        // Vertices have whole coordinates, so a line at y + 0.5 never passes through one, and each
        // edge is plainly crossed or not.
        double yc = y + 0.5;
        xs.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            auto [x1, y1] = points[i];
            auto [x2, y2] = points[(i + 1) % points.size()];
            if (y1 == y2)
                continue;
            int dir = y2 > y1 ? 1 : -1;
            double lo = std::min(y1, y2), hi = std::max(y1, y2);
            if (yc < lo || yc >= hi)
                continue;
            // For an edge from (0, 0) to (10, 4), row 1 gives 1.5 * 10 / 4 = 3.75. Horizontal
            // edges were skipped above, so the divisor is not 0.
            double x = x1 + (yc - y1) * static_cast<double>(x2 - x1) / static_cast<double>(y2 - y1);
            xs.push_back(Crossing {x, dir});
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        std::vector<Span> spans;
        // Pixel x is inside an interval [xa, xb) of the row when xa <= x + 0.5 < xb.
        auto addSpan = [&](double xa, double xb) {
            // An edge at 3.75 gives ceil(3.25) = 4, as the centre of pixel 3 lies left of it. Both
            // ends round alike, so intervals that share an edge neither overlap nor leave a gap.
            int l = static_cast<int>(std::ceil(xa - 0.5));
            int r = static_cast<int>(std::ceil(xb - 0.5));
            if (r > l)
                spans.push_back(Span {l, r});
        };
        if (!winding) {
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
                addSpan(xs[i].x, xs[i + 1].x);
        } else {
            // w sums the directions of the edges passed so far, and a stretch is inside while it
            // is not 0. Where two loops running the same way overlap, w can go 1, 2, 1, and
            // Normalise joins the touching spans.
            int w = 0;
            for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                w += xs[i].dir;
                if (w != 0)
                    addSpan(xs[i].x, xs[i + 1].x);
            }
        }
        spans = Normalise(std::move(spans));
        if (!spans.empty())
            out.bands_.push_back(Band {y, y + 1, std::move(spans)});
    }
    out.Coalesce();
    return out;
}

Region Region::FromEllipse(const IntRect& box)
{
    Region out;
    if (box.Empty())
        return out;
    const IntRect r {Held(box.left), Held(box.top), Held(box.right), Held(box.bottom)};
    // Holding the corners can collapse a box: 70000 to 80000 becomes 65536 to 65536. A height of 0
    // would make b, a divisor below, 0.
    if (r.Empty())
        return out;
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
    for (int y = r.top; y < r.bottom; ++y) {
        double dy = (y + 0.5 - cy) / b;
        double t = 1.0 - dy * dy;
        if (t < 0)
            continue;
        // Half the chord at the row's middle. In a 4 by 4 box at 0, row 0 has dy -0.75 and half
        // about 1.32, which gives pixels 1 and 2; row 1 has half about 1.94 and fills all four.
        double half = a * std::sqrt(t);
        int l = static_cast<int>(std::ceil(cx - half - 0.5));
        int rr = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
        l = std::max(l, r.left);
        rr = std::min(rr, r.right);
        if (rr > l)
            out.bands_.push_back(Band {y, y + 1, {Span {l, rr}}});
    }
    out.Coalesce();
    return out;
}

bool Region::Contains(int x, int y) const
{
    const std::vector<Span>* spans = SpansAt(bands_, y);
    if (!spans)
        return false;
    auto it =
        std::upper_bound(spans->begin(), spans->end(), x, [](int v, const Span& s) { return v < s.right; });
    return it != spans->end() && it->left <= x;
}

IntRect Region::Box() const
{
    if (bands_.empty())
        return IntRect {};
    IntRect box {bands_.front().spans.front().left, bands_.front().top, bands_.front().spans.back().right,
                 bands_.back().bottom};
    // The first and last bands settle top and bottom, but the outermost columns may lie in any
    // band.
    for (const Band& b : bands_) {
        box.left = std::min(box.left, b.spans.front().left);
        box.right = std::max(box.right, b.spans.back().right);
    }
    return box;
}

// One shift for all the edges keeps order and gaps. The results are not held to kCoordLimit, so
// the sums must fit an int.
void Region::Offset(int dx, int dy)
{
    for (Band& b : bands_) {
        b.top += dy;
        b.bottom += dy;
        for (Span& s : b.spans) {
            s.left += dx;
            s.right += dx;
        }
    }
}

std::vector<IntRect> Region::Rects() const
{
    std::vector<IntRect> out;
    for (const Band& b : bands_)
        for (const Span& s : b.spans)
            out.push_back(IntRect {s.left, b.top, s.right, b.bottom});
    return out;
}

std::vector<IntRect> Region::RectsIn(const IntRect& clip) const
{
    std::vector<IntRect> out;
    for (const Band& b : bands_) {
        if (b.bottom <= clip.top)
            continue;
        // Bands are in order, so none after this one can meet clip.
        if (b.top >= clip.bottom)
            break;
        for (const Span& s : b.spans) {
            IntRect r = Intersect(IntRect {s.left, b.top, s.right, b.bottom}, clip);
            if (!r.Empty())
                out.push_back(r);
        }
    }
    return out;
}

// Comparing band by band works because equal neighbours have been joined: a block of 10 rows is
// one band, not two of 5.
bool Region::operator==(const Region& o) const
{
    if (bands_.size() != o.bands_.size())
        return false;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        const Band& a = bands_[i];
        const Band& b = o.bands_[i];
        if (a.top != b.top || a.bottom != b.bottom || a.spans.size() != b.spans.size())
            return false;
        for (std::size_t j = 0; j < a.spans.size(); ++j)
            if (a.spans[j].left != b.spans[j].left || a.spans[j].right != b.spans[j].right)
                return false;
    }
    return true;
}

int Region::Kind() const
{
    if (bands_.empty())
        return NULLREGION;
    return IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace zt::gdi
