// Numeric helpers shared by the kernels and the effects: a division guard, a floored modulus,
// the highest set bit and an integer square root. The real-valued helpers come in a single and
// a double precision flavour; each module uses one of them throughout.
#pragma once

#include <cmath>
#include <cstdint>

template <typename Real> struct NumericPrecision;

template <> struct NumericPrecision<float> {
    static constexpr float epsilon = 1e-5f;  // below this magnitude a divisor counts as zero
    static constexpr float nearZeroResult = 100000.0f;
};

template <> struct NumericPrecision<double> {
    static constexpr double epsilon = 1e-7;
    static constexpr double nearZeroResult = 10000000.0;
};

// 1 / x, or +-1/epsilon when x is too close to zero (0 itself gives the negative value).
template <typename Real> inline Real SafeReciprocal(Real x)
{
    constexpr Real eps = NumericPrecision<Real>::epsilon;
    if (x > eps || x < -eps)
        return Real(1) / x;
    return x > Real(0) ? NumericPrecision<Real>::nearZeroResult : -NumericPrecision<Real>::nearZeroResult;
}

template <typename Real> inline Real DivideSafe(Real x, Real d)
{
    return x * SafeReciprocal(d);
}

// Modulus that moves negative dividends into the divisor's range. The sign test looks at the
// dividend, so FloorMod(-360, 360) is 360: callers rely on that for angles.
template <typename Real> inline Real FloorMod(Real a, Real b)
{
    constexpr Real eps = NumericPrecision<Real>::epsilon;
    Real r = (b > eps || b < -eps) ? std::fmod(a, b) : a;
    if ((a < Real(0) && Real(0) < b) || (b < Real(0) && Real(0) < a))
        r = r + b;
    return r;
}

// Index of the highest set bit of n (0 for n <= 0). Sizes power-of-two transforms, so it must be
// right for every positive length.
std::int32_t HighestBit(std::int32_t n);

// Largest r with r * r <= n; 0 for negative n, 32768 from 2^30 upward.
std::int32_t IntSqrt(std::int32_t n);
