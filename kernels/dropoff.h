// Dropoff profiles: how a height or a glow falls from its full size at the selection edge to
// nothing at a given distance, tabulated per whole pixel of distance for the distance passes'
// callbacks. The caller owns a table and releases it with BufferFree.
#pragma once

#include <cstdint>

enum DropoffShape : std::int16_t {
    kDropoffButton = 0,   // 1 - t^2: slow at first, steep at the end
    kDropoffRounded = 1,  // S-curve through one half at the middle
    kDropoffMesa = 2,     // (t - 1)^2: steep at first
    kDropoffFlat = 3,     // 1 - t: straight
};

// *out := count + 1 single-precision heights, entry d for distance d: the shape over the first
// count - min(shrink, count / 2) pixels, times scale, then 0. Returns 0 or -108 (out untouched).
// A count of 0 or less gives the one entry 0.
std::int16_t MakeDropoffTable(float** out, std::int16_t count, std::int16_t shrink, float scale,
                              std::int16_t shape);

// *out := len + 1 bytes from 255 at distance 0 down to 0 at distance len (shapes 0 to 3).
// Returns 0 or -108 (out untouched). A len of 0 or less gives the one entry 0.
std::int16_t MakeDropoffBytes(std::uint8_t** out, std::int16_t len, std::int16_t shape);
