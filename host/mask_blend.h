// The host's masking of a plug-in's output: each byte becomes
// (original * (255 - m) + output * m + 127) / 255 for the selection mask's value m.
#pragma once

#include <cstdint>

// One byte of the blend, exact for every original, output and mask value.
inline uint8_t MaskBlendByte(uint32_t original, uint32_t output, uint32_t m)
{
    const uint32_t v = original * (255 - m) + output * m + 127;  // at most 65152
    // v / 255 without a division: exact for every v below 65535.
    return static_cast<uint8_t>((v + 1 + (v >> 8)) >> 8);
}

// Writes `pixels` pixels of `planes` interleaved bytes into dst, blending original and
// output by one mask byte per pixel. Runs where the mask is 255 take the output (nothing
// to do when dst is the output itself) and runs where it is 0 the original; dst may be
// the output but must not overlap the original otherwise.
void MaskBlendRow(uint8_t* dst, const uint8_t* original, const uint8_t* output, const uint8_t* mask,
                  int32_t pixels, int32_t planes);
