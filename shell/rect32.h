// Rectangles in absolute image coordinates: signed 32-bit top, left, bottom, right, with
// bottom and right exclusive. Every empty rectangle the shell makes is all zero.
#pragma once

#include <cstdint>

#include "filter_record.h"

struct Rect32 {
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
};

inline int32_t RectWidth(const Rect32* r)
{
    return r->right - r->left;
}
inline int32_t RectHeight(const Rect32* r)
{
    return r->bottom - r->top;
}

void SetRect32(Rect32* r, int32_t top, int32_t left, int32_t bottom, int32_t right);
bool RectEqual(const Rect32* a, const Rect32* b);
// True when both extents are empty (top >= bottom and left >= right).
bool RectIsEmpty(const Rect32* r);
// True when either extent is empty: nothing to render or to measure.
inline bool RectHasNoArea(const Rect32& r)
{
    return !(r.top < r.bottom && r.left < r.right);
}
// True when a is empty or lies within b.
bool RectInside(const Rect32* a, const Rect32* b);
void OffsetRect32(Rect32* r, int32_t dx, int32_t dy);
// Grows by n on every side (n may be negative).
void GrowRect32(Rect32* r, int32_t n);
// out := a ∩ b, all zero when the intersection has no area; out may be a or b.
void IntersectRect32(const Rect32* a, const Rect32* b, Rect32* out);
// out := the bounding box of a and b with no special case for empty operands: an all-zero
// operand pulls the union to the origin. out may be a or b.
void UnionRect32(const Rect32* a, const Rect32* b, Rect32* out);
// Each field truncated to 16 bits, same order.
void ToHostRect(const Rect32* r, HostRect* host);
// Each field sign-extended, same order.
void FromHostRect(const HostRect* host, Rect32* r);
