/*
 * Converts between vectors and whole-degree angles in integer arithmetic, reading cosines from one
 * quarter-circle table. ICos folds an angle into 0 to 90 and ISin shifts its angle to reuse it,
 * which serves PolarToXY. VectorToPolar goes the other way: it shrinks the vector, measures it and
 * searches the same table through IAcos.
 */
#include "ui/controls/circle_trig.h"

#include <algorithm>
#include <cstdlib>

namespace circle_trig {

const std::int16_t kCosineTable[91] = {
    10000, 9998, 9994, 9986, 9976, 9962, 9945, 9925, 9902, 9877, 9848, 9816, 9781, 9744, 9703, 9659,
    9612,  9563, 9511, 9455, 9397, 9336, 9272, 9205, 9135, 9063, 8988, 8910, 8829, 8746, 8660, 8572,
    8480,  8387, 8290, 8192, 8090, 7986, 7880, 7771, 7660, 7547, 7431, 7314, 7193, 7071, 6947, 6820,
    6691,  6561, 6428, 6293, 6157, 6018, 5878, 5736, 5592, 5446, 5299, 5150, 5000, 4848, 4695, 4540,
    4384,  4226, 4067, 3907, 3746, 3584, 3420, 3256, 3090, 2924, 2756, 2588, 2419, 2250, 2079, 1908,
    1736,  1564, 1392, 1219, 1045, 872,  698,  523,  349,  175,  0,
};

int NormalizeAngle(int a)
{
    const int r = a % 360;
    return r < 0 ? r + 360 : r;
}

int ICos(int a)
{
    // The cosine is even, so the sign can go; past 90 the table is mirrored, and 200 reads entry
    // 20 and gives -9397.
    const int b = std::abs(a) % 360;
    if (b <= 90)
        return kCosineTable[b];
    if (b <= 180)
        return -kCosineTable[180 - b];
    if (b <= 270)
        return -kCosineTable[b - 180];
    return kCosineTable[360 - b];
}

int ISin(int a)
{
    return ICos(a - 90);
}

int IAcos(int v)
{
    const int m = std::abs(v);
    int i = 0;
    while (i < 90 && kCosineTable[i] > m)
        ++i;
    // The scan stopped at the first entry not above m, but the one before may be nearer: 6000
    // stops at 54 (5878) and steps back to 53 (6018).
    if (i > 0 && std::abs(kCosineTable[i - 1] - m) < std::abs(kCosineTable[i] - m))
        --i;
    return v >= 0 ? i : 180 - i;
}

void ScaleDownVector(int& x, int& y, int limit)
{
    const int m = std::max(std::abs(x), std::abs(y));
    if (m <= limit)
        return;
    int g = m / limit;
    // A quotient of 1 would leave the vector unchanged; with limit 200, 599 is halved to 299,
    // inside Distance100's range.
    if (g < 3)
        g = 2;
    x /= g;
    y /= g;
}

int Distance100(int x, int y)
{
    // Squares in 64 bits: (p + q)^2 reaches past 2^31 for the largest vectors.
    const std::int64_t p = std::abs(x) * 100, q = std::abs(y) * 100, t = p * p + q * q;
    std::int64_t d = std::max(p, q);
    while (d <= p + q && d * d < t)
        ++d;
    if (d > std::max(p, q) && t - (d - 1) * (d - 1) < d * d - t)
        --d;
    return static_cast<int>(d);
}

Polar VectorToPolar(int x, int y)
{
    ScaleDownVector(x, y, 200);
    const int d = Distance100(x, y);
    if (d == 0)
        return {0, 0};
    // d is 100 times the length, so this is the cosine times 10000: (3, 4) has d 500 and gives
    // 6000, or 53 degrees.
    int angle = IAcos(x * 1000000 / d);
    if (y < 0 && angle != 0)
        angle = 360 - angle;
    return {d / 100, angle};
}

Vector PolarToXY(int angle, int radius)
{
    return {radius * ICos(angle) / kUnit, radius * ISin(angle) / kUnit};
}

}  // namespace circle_trig
