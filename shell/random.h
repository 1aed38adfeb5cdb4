// The module's pseudo-random generator: the minimal-standard multiplicative sequence
// state := 16807 * state mod 2147483647. One state per module, 1 when the module loads.
#pragma once

#include <cstdint>

void SeedRandom(std::int32_t seed);
std::int32_t NextRandom();

// The next state scaled into (0, 1): divided by 2^31 in single precision (so the largest states
// round to exactly 1), by 2147483647 in double precision.
template <typename Real> Real RandomUnit();
template <> float RandomUnit<float>();
template <> double RandomUnit<double>();

template <typename Real> Real RandomRange(Real a, Real b)
{
    return a + RandomUnit<Real>() * (b - a);
}
