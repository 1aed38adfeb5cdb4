/*
 * Does set arithmetic on areas kept as lists of non-overlapping rectangles. Subtraction, and
 * addition through it, cuts boxes apart with SubtractBox, while intersection clips pairs of boxes.
 * Adding appends only the uncovered pieces, so a plain sum of box sizes gives the true area. Boxes
 * are not merged afterwards, so repeated edits can leave an area split into more boxes than it
 * needs.
 */
#include "user/region.h"

#include <algorithm>

namespace zt::user {

Box Box::Intersect(const Box& o) const
{
    Box r {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
           std::min(bottom, o.bottom)};
    // Boxes that lie apart give crossed edges here; they are normalised to the all-zero box.
    if (r.Empty())
        return Box {};
    return r;
}

// Appends to out without clearing it. The strips above and below the overlap take a's full width
// and the side strips only the overlap's height, so no corner is covered twice: {0,0,10,10} minus
// {4,4,6,6} gives {0,0,10,4}, {0,6,10,10}, {0,4,4,6} and {6,4,10,6}, areas 40+40+8+8 = 96.
void SubtractBox(const Box& a, const Box& b, std::vector<Box>& out)
{
    Box i = a.Intersect(b);
    if (i.Empty()) {
        if (!a.Empty())
            out.push_back(a);
        return;
    }
    if (a.top < i.top)
        out.push_back({a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom)
        out.push_back({a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left)
        out.push_back({a.left, i.top, i.left, i.bottom});
    if (i.right < a.right)
        out.push_back({i.right, i.top, a.right, i.bottom});
}

Box Region::Bounds() const
{
    if (boxes_.empty())
        return Box {};
    Box r = boxes_.front();
    for (const Box& b : boxes_) {
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    }
    return r;
}

long Region::Area() const
{
    long a = 0;
    for (const Box& b : boxes_)
        a += static_cast<long>(b.right - b.left) * (b.bottom - b.top);
    return a;
}

void Region::Add(const Box& b)
{
    if (b.Empty())
        return;
    // Keep the boxes disjoint: add only the parts of b that no box covers yet.
    std::vector<Box> pieces {b};
    for (const Box& have : boxes_) {
        std::vector<Box> next;
        for (const Box& p : pieces)
            SubtractBox(p, have, next);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    boxes_.insert(boxes_.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region& r)
{
    for (const Box& b : r.boxes_)
        Add(b);
}

void Region::Subtract(const Box& b)
{
    if (b.Empty())
        return;
    std::vector<Box> next;
    for (const Box& have : boxes_)
        SubtractBox(have, b, next);
    boxes_.swap(next);
}

void Region::Subtract(const Region& r)
{
    for (const Box& b : r.boxes_)
        Subtract(b);
}

void Region::Intersect(const Box& b)
{
    std::vector<Box> next;
    for (const Box& have : boxes_) {
        Box i = have.Intersect(b);
        if (!i.Empty())
            next.push_back(i);
    }
    boxes_.swap(next);
}

// The pairwise overlaps stay disjoint because both lists are; an empty r empties this region.
void Region::Intersect(const Region& r)
{
    std::vector<Box> next;
    for (const Box& have : boxes_)
        for (const Box& o : r.boxes_) {
            Box i = have.Intersect(o);
            if (!i.Empty())
                next.push_back(i);
        }
    boxes_.swap(next);
}

void Region::Offset(int dx, int dy)
{
    for (Box& b : boxes_)
        b = b.Offset(dx, dy);
}

}  // namespace zt::user
