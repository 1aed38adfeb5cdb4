// Regions as y-banded lists of disjoint rectangles: each band covers rows [top, bottom) and holds
// sorted, disjoint, non-touching x spans [left, right). Bands are sorted, disjoint, and adjacent
// bands with equal spans are merged, so equal areas have equal representations.
#pragma once

#include <cstdint>
#include <vector>

namespace zt::gdi {

struct Span {
    int left;
    int right;
};

struct Band {
    int top;
    int bottom;
    std::vector<Span> spans;
};

struct IntRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

IntRect Intersect(const IntRect& a, const IntRect& b);

class Region {
public:
    Region() = default;
    explicit Region(const IntRect& r);
    static Region FromRects(const std::vector<IntRect>& rects);
    // Pixel (x, y) is inside when its centre (x + 0.5, y + 0.5) is inside the polygon, by the
    // even-odd rule (ALTERNATE) or the non-zero winding rule (WINDING).
    static Region FromPolygon(const std::vector<std::pair<int, int>>& points, bool winding);
    // Pixel (x, y) is inside when its centre lies inside the ellipse inscribed in r.
    static Region FromEllipse(const IntRect& r);

    enum class Op { And, Or, Xor, Diff };
    static Region Combine(const Region& a, const Region& b, Op op);

    bool Empty() const { return bands_.empty(); }
    bool Contains(int x, int y) const;
    bool IsRect() const { return bands_.size() == 1 && bands_[0].spans.size() == 1; }
    IntRect Box() const;
    void Offset(int dx, int dy);
    std::vector<IntRect> Rects() const;  // top to bottom, left to right
    std::vector<IntRect> RectsIn(const IntRect& clip) const;
    const std::vector<Band>& Bands() const { return bands_; }
    bool operator==(const Region& o) const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;

private:
    void Coalesce();
    std::vector<Band> bands_;
};

}  // namespace zt::gdi
