/*
 * Plain arithmetic on half-open rectangles, working through the caller's pointers without shared
 * state or null checks.
 */
#include "rect32.h"

#include <algorithm>

void SetRect32(Rect32* r, int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    *r = Rect32 {top, left, bottom, right};
}

bool RectEqual(const Rect32* a, const Rect32* b)
{
    return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}

// A rectangle 10 wide and 0 high is not empty by this test; RectHasNoArea catches it.
bool RectIsEmpty(const Rect32* r)
{
    return r->top >= r->bottom && r->left >= r->right;
}

bool RectInside(const Rect32* a, const Rect32* b)
{
    return RectIsEmpty(a) ||
        (a->top >= b->top && a->left >= b->left && a->bottom <= b->bottom && a->right <= b->right);
}

void OffsetRect32(Rect32* r, int32_t dx, int32_t dy)
{
    r->top += dy;
    r->bottom += dy;
    r->left += dx;
    r->right += dx;
}

void GrowRect32(Rect32* r, int32_t n)
{
    // Nothing is clamped: n = -3 turns left 0, right 4 into left 3, right 1.
    r->top -= n;
    r->left -= n;
    r->bottom += n;
    r->right += n;
}

void IntersectRect32(const Rect32* a, const Rect32* b, Rect32* out)
{
    // Built in a local because out may alias an operand. Rows 0 to 10 and 20 to 30 give top 20,
    // bottom 10, hence all zero.
    Rect32 r {std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
              std::min(a->right, b->right)};
    if (!(r.top < r.bottom && r.left < r.right))
        r = Rect32 {0, 0, 0, 0};
    *out = r;
}

void UnionRect32(const Rect32* a, const Rect32* b, Rect32* out)
{
    *out = Rect32 {std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
                   std::max(a->right, b->right)};
}

void ToHostRect(const Rect32* r, HostRect* host)
{
    // Only -32768 to 32767 survives the way back through FromHostRect; 40000 returns as -25536.
    host->top = static_cast<int16_t>(r->top);
    host->left = static_cast<int16_t>(r->left);
    host->bottom = static_cast<int16_t>(r->bottom);
    host->right = static_cast<int16_t>(r->right);
}

void FromHostRect(const HostRect* host, Rect32* r)
{
    *r = Rect32 {host->top, host->left, host->bottom, host->right};
}
