// Integer trigonometry of the direction dial: whole degrees, unit values scaled by 10000, every
// division truncating toward zero, over a 91-entry cosine table (entry i = cos(i degrees) x
// 10000 rounded, but entries 8 and 16, which hold 9902 and 9612 as the dial always had them).
// Angles count counter-clockwise from pointing right; y points up.
#pragma once

#include <cstdint>

namespace circle_trig {

constexpr int kUnit = 10000;
extern const std::int16_t kCosineTable[91];

// a modulo 360 into 0 to 359 (-90 gives 270, -360 gives 0).
int NormalizeAngle(int a);
int ICos(int a);
int ISin(int a);
// Degrees 0 to 180 whose cosine is v / 10000; |v| above 10000 answers 0 (or 180).
int IAcos(int v);
// Divides both by max(|x|, |y|) / limit (by 2 when that is below 3) when the larger exceeds the limit.
void ScaleDownVector(int& x, int& y, int limit);
// The length of (x, y) times 100, rounded to the nearer whole number; |x| and |y| at most 300.
int Distance100(int x, int y);
struct Polar {
    int radius;
    int angle;
};
// A vector (any size: it is scaled down to at most 200 first) as radius and angle 0 to 359; the
// zero vector gives 0 and 0.
Polar VectorToPolar(int x, int y);
struct Vector {
    int x, y;
};
Vector PolarToXY(int angle, int radius);

}  // namespace circle_trig
