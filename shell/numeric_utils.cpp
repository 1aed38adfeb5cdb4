#include "shell/numeric_utils.h"

std::int32_t HighestBit(std::int32_t n)
{
    if (n <= 0)
        return 0;
    std::int32_t bit = 0;
    for (std::uint32_t v = static_cast<std::uint32_t>(n); v > 1; v >>= 1)
        ++bit;
    return bit;
}

std::int32_t IntSqrt(std::int32_t n)
{
    if (n < 0)
        return 0;
    if (n >= (1 << 30))
        return 32768;
    std::int32_t remainder = n;
    std::int32_t root = 0;
    std::int32_t place = 1 << 28;  // highest power of four below 2^30
    while (place > remainder)
        place >>= 2;
    while (place != 0 && remainder != 0) {
        if (remainder >= root + place) {
            remainder -= root + place;
            root = (root >> 1) + place;
        } else {
            root >>= 1;
        }
        place >>= 2;
    }
    // An early stop leaves the root still shifted by the steps not taken.
    while (place != 0) {
        root >>= 1;
        place >>= 2;
    }
    return root;
}
