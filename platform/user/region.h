// Lists of disjoint rectangles: the update regions of windows and the visible parts of DCs.
#pragma once

#include <vector>

namespace zt::user {

// A rectangle in int coordinates; right and bottom are exclusive.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    Box Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Box Intersect(const Box& o) const;
    bool Overlaps(const Box& o) const { return !Intersect(o).Empty(); }
};

class Region {
public:
    Region() = default;
    explicit Region(const Box& b) { Add(b); }

    bool Empty() const { return boxes_.empty(); }
    const std::vector<Box>& Boxes() const { return boxes_; }
    Box Bounds() const;
    long Area() const;

    void Clear() { boxes_.clear(); }
    void Add(const Box& b);
    void Add(const Region& r);
    void Subtract(const Box& b);
    void Subtract(const Region& r);
    void Intersect(const Box& b);
    void Intersect(const Region& r);
    void Offset(int dx, int dy);

private:
    std::vector<Box> boxes_;  // disjoint, none empty
};

// The parts of `a` outside `b` (at most four boxes).
void SubtractBox(const Box& a, const Box& b, std::vector<Box>& out);

}  // namespace zt::user
