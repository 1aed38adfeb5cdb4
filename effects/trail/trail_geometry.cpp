/*
 * Turns a trail's direction and length into rectangles, a walk and a fade. TrailAngle supplies the
 * sine and cosine for all of these, and TrailWalksRows picks the axis to walk, which also decides
 * which of the two is the divisor. TrailWalkOf, TrailTrailingLine and TrailFade must agree on that
 * axis, so they share the one test.
 */
#include "trail_geometry.h"

#include <cmath>

namespace {

using Extended = long double;
static_assert(sizeof(Extended) > sizeof(double), "the trail's set-up needs extended precision");

constexpr double kPi = 3.1415927;  // the trail's own constant, not π

int32_t Trunc(Extended v)
{
    return static_cast<int32_t>(v);
}

}  // namespace

TrailDirection TrailAngle(int16_t direction)
{
    const double theta = static_cast<double>(static_cast<Extended>(direction) * kPi / 180);
    return TrailDirection {std::sin(theta), std::cos(theta)};
}

bool TrailWalksRows(int16_t direction)
{
    return (direction >= 45 && direction <= 135) || (direction >= 225 && direction <= 315);
}

int32_t TrailGrow(int32_t coordinate, int16_t length, double factor)
{
    if (factor == 0)
        return coordinate;
    // The trail's constant lies slightly above π, so at direction 270 the downward factor is about
    // 1 - 2.4e-15. Coordinate 100 with length 20 then gives 119, not 120.
    return Trunc(static_cast<Extended>(coordinate) + static_cast<Extended>(length) * factor);
}

void TrailAffected(Rect32* affected, const Rect32* filterRect, const TrailParams& p)
{
    const TrailDirection d = TrailAngle(p.direction);
    Rect32 r = *filterRect;
    if (d.c > 0)
        r.right = TrailGrow(r.right, p.length, d.c);
    else if (d.c < 0)
        r.left = TrailGrow(r.left, p.length, d.c);
    // Rows count downward while a positive sine points up, hence the negated sine for the vertical
    // edges.
    if (-d.s > 0)
        r.bottom = TrailGrow(r.bottom, p.length, -d.s);
    else if (-d.s < 0)
        r.top = TrailGrow(r.top, p.length, -d.s);
    *affected = r;
}

void TrailNeeded(Rect32* needed, const Rect32* tile, const TrailParams& p)
{
    const TrailDirection d = TrailAngle(p.direction);
    Rect32 r = *tile;
    if (-d.c > 0)
        r.right = TrailGrow(r.right, p.length, -d.c);
    else if (-d.c < 0)
        r.left = TrailGrow(r.left, p.length, -d.c);
    if (d.s > 0)
        r.bottom = TrailGrow(r.bottom, p.length, d.s);
    else if (d.s < 0)
        r.top = TrailGrow(r.top, p.length, d.s);
    const TrailWalk walk = TrailWalkOf(p);
    if (walk.step != 0) {
        if (walk.byRows) {
            r.left -= kTrailLineMargin;
            r.right += kTrailLineMargin;
        } else {
            r.top -= kTrailLineMargin;
            r.bottom += kTrailLineMargin;
        }
    }
    *needed = r;
}

TrailWalk TrailWalkOf(const TrailParams& p)
{
    const TrailDirection d = TrailAngle(p.direction);
    TrailWalk walk {};
    walk.byRows = TrailWalksRows(p.direction);
    Extended ratio;
    // On this branch the sine is at least about 0.7 in size, and on the other the cosine is, so
    // neither division meets 0.
    if (walk.byRows) {
        walk.dir = d.s <= 0 ? 1 : -1;
        ratio = static_cast<Extended>(-walk.dir) * d.c / d.s;
    } else {
        walk.dir = d.c >= 0 ? 1 : -1;
        ratio = static_cast<Extended>(-walk.dir) * d.s / d.c;
    }
    // Direction 60 walks upward (dir -1) with ratio 0.57735, so the step is 37837, about 0.58 of a
    // column per row.
    walk.step = static_cast<int64_t>(ratio * 65536.0f + 0.5f);
    return walk;
}

int32_t TrailTrailingLine(const TrailParams& p, int32_t v)
{
    const TrailDirection d = TrailAngle(p.direction);
    Extended line;
    if (TrailWalksRows(p.direction))
        line = static_cast<Extended>(p.length) * d.s + v;
    else
        line = v - static_cast<Extended>(p.length) * d.c;
    return static_cast<int32_t>(std::floor(line));
}

int32_t TrailFade(const TrailParams& p)
{
    const TrailDirection d = TrailAngle(p.direction);
    const double f = TrailWalksRows(p.direction) ? std::fabs(d.s) : std::fabs(d.c);
    const int32_t n = Trunc(static_cast<Extended>(f) * p.length);
    // Adding 1 makes n steps enough to spend the full weight: n = 19 gives 3449 + 1 = 3450, and 19
    // * 3450 = 65550.
    return n == 0 ? 65536 : 0xFFFF / n + 1;
}
