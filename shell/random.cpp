#include "shell/random.h"

namespace {
constexpr std::int32_t kModulus = 2147483647;
constexpr std::int32_t kMultiplier = 16807;
constexpr std::int32_t kQuotient = 127773;  // kModulus / kMultiplier
constexpr std::int32_t kRemainder = 2836;   // kModulus % kMultiplier
std::int32_t state = 1;
}  // namespace

void SeedRandom(std::int32_t seed)
{
    // A seed congruent to 0 would leave the sequence stuck at one value for good; a congruent
    // positive state gives the same sequence as the seed itself.
    std::int32_t reduced = seed % kModulus;
    if (reduced < 0)
        reduced += kModulus;
    state = reduced == 0 ? 1 : reduced;
}

std::int32_t NextRandom()
{
    const std::int32_t hi = state / kQuotient;
    const std::int32_t lo = state % kQuotient;
    std::int32_t next = kMultiplier * lo - kRemainder * hi;
    if (next <= 0)
        next += kModulus;
    state = next;
    return next;
}

template <> float RandomUnit<float>()
{
    return static_cast<float>(NextRandom()) / 2147483648.0f;
}

template <> double RandomUnit<double>()
{
    return static_cast<double>(NextRandom()) / 2147483647.0;
}
