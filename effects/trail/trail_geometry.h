// The geometry of a motion trail, shared by the rectangle hooks and the render: the trail's
// direction as sine and cosine, how far rectangles grow along it, and the fixed-point slope of
// the trail lines. The set-up runs in extended precision (a 64-bit significand) from operands
// stored as double and truncates toward zero where it converts to integers; plain double
// rounds some sums up to the next whole number and moves edges by a pixel.
#pragma once

#include <cstdint>

#include "shell/rect32.h"
#include "trail_params.h"

struct TrailDirection {
    double s;  // sin θ, θ = direction × 3.1415927 / 180 rounded to double
    double c;  // cos θ
};
TrailDirection TrailAngle(int16_t direction);

// Directions within 45 degrees of vertical walk rows (45-135 and 225-315 inclusive); the
// others walk columns, so a trail line moves by at most about one pixel per step.
bool TrailWalksRows(int16_t direction);

// trunc(coordinate + length × factor) in extended precision; a factor of exactly 0 leaves the
// coordinate alone.
int32_t TrailGrow(int32_t coordinate, int16_t length, double factor);

// The filter rectangle grown forward along the trail, and a tile grown backward toward the
// pixels whose trails reach it. A slanted trail's needed area also takes kTrailLineMargin
// pixels on both sides across the walk: the trail lines that pass between the tile's pixels
// sample the pixels beside them, and tiles agree with one render only when those are there.
void TrailAffected(Rect32* affected, const Rect32* filterRect, const TrailParams& p);
void TrailNeeded(Rect32* needed, const Rect32* tile, const TrailParams& p);
inline constexpr int32_t kTrailLineMargin = 3;

// The walk of one render: B = +1 or -1 along rows (or columns), and the 16.16 change of a
// trail line's position per step, trunc(-B × ratio × 65536 + 0.5) with ratio c / s by rows and
// s / c by columns. 0 for the axis directions.
struct TrailWalk {
    bool byRows;
    int32_t dir;   // B
    int64_t step;  // 16.16
};
TrailWalk TrailWalkOf(const TrailParams& p);

// The trailing line of a box: the walk line whose contribution leaves the box sum when line
// v is output, floor(length × s + v) by rows and floor(v - length × c) by columns (rounded
// down, so the box holds the same lines whatever row a call starts on).
int32_t TrailTrailingLine(const TrailParams& p, int32_t v);

// Weight lost per walk step in edges-only mode: 0xFFFF / n + 1 for n = trunc(|s| × length)
// (|c| by columns); a trail too short to span one step (n = 0) spends its weight in one step.
int32_t TrailFade(const TrailParams& p);
