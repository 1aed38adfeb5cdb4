/*
 * Mixes a filter's output into the original image row by row under a selection mask, copying whole
 * runs of fully selected or unselected pixels and blending the partly selected ones byte by byte.
 */
#include "mask_blend.h"

#include <cstring>

namespace {

// The length of the run of pixels from `x` whose mask byte is `value`, eight at a time
// while whole words match.
int32_t RunOf(const uint8_t* mask, int32_t x, int32_t pixels, uint8_t value)
{
    // Multiplying repeats the mask byte in all eight bytes of the word: 255 gives
    // 0xFFFFFFFFFFFFFFFF, 0 gives 0.
    const uint64_t word = 0x0101010101010101ull * value;
    int32_t end = x;
    while (end + 8 <= pixels) {
        uint64_t w;
        // memcpy because mask + end need not be aligned for a 64-bit read.
        std::memcpy(&w, mask + end, sizeof w);
        if (w != word)
            break;
        end += 8;
    }
    // Finishes the run bytewise, both inside the first word that differs and in the last seven or
    // fewer pixels.
    while (end < pixels && mask[end] == value)
        ++end;
    return end - x;
}

}  // namespace

void MaskBlendRow(uint8_t* dst, const uint8_t* original, const uint8_t* output, const uint8_t* mask,
                  int32_t pixels, int32_t planes)
{
    const size_t step = static_cast<size_t>(planes);
    int32_t x = 0;
    while (x < pixels) {
        const uint8_t m = mask[x];
        if (m == 255 || m == 0) {
            const int32_t run = RunOf(mask, x, pixels, m);
            const size_t at = static_cast<size_t>(x) * step, bytes = static_cast<size_t>(run) * step;
            const uint8_t* from = m == 255 ? output : original;
            if (from + at != dst + at)
                std::memmove(dst + at, from + at, bytes);
            x += run;
            continue;
        }
        const size_t at = static_cast<size_t>(x) * step;
        for (size_t c = 0; c < step; ++c)
            dst[at + c] = MaskBlendByte(original[at + c], output[at + c], m);
        ++x;
    }
}
