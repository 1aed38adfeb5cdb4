/*
 * Tabulates falloff curves over whole-pixel distances, once as scaled floats and once as bytes.
 * Both builders treat a negative length as 0, allocate one entry more than the length so that both
 * ends have a slot, and store the pointer in the caller's variable only after the allocation has
 * succeeded. They share no state, and ownership of the block passes to the caller.
 */
#include "kernels/dropoff.h"

#include <algorithm>

#include "shell/pixel_memory.h"

std::int16_t MakeDropoffTable(float** out, std::int16_t count, std::int16_t shrink, float scale,
                              std::int16_t shape)
{
    const std::int32_t last = std::max<std::int32_t>(count, 0);
    void* block = nullptr;
    if (std::int16_t code = BufferNew(&block, (last + 1) * static_cast<std::int64_t>(sizeof(float)));
        code != 0)
        return code;
    float* table = static_cast<float*>(block);
    // A negative shrink would stretch the profile past the table's end.
    const std::int32_t s = std::clamp<std::int32_t>(shrink, 0, last / 2);
    // With count 10 and shrink 8, s is capped at 5: the curve spans entries 0 to 5, and entries 6
    // to 10 are zeroed below.
    const std::int32_t length = last - s;
    for (std::int32_t k = 0; k <= length; ++k) {
        // A profile of length 0 is its own end.
        const float t = length > 0 ? static_cast<float>(k) / static_cast<float>(length) : 1.0f;
        switch (shape) {
        case kDropoffButton: table[k] = 1.0f - t * t; break;
        case kDropoffRounded:
            table[k] = k < length / 2 ? 1.0f - 2.0f * t * t : 2.0f * ((t - 1.0f) * (t - 1.0f));
            break;
        case kDropoffMesa: table[k] = (t - 1.0f) * (t - 1.0f); break;
        case kDropoffFlat: table[k] = 1.0f - t; break;
        default: break;  // an unknown shape keeps what the block held
        }
        table[k] *= scale;
    }
    for (std::int32_t k = length + 1; k <= last; ++k)
        table[k] = 0.0f;
    *out = table;
    return 0;
}

namespace {
// Limits before converting, because a double outside the byte's range has no defined conversion;
// the fraction is dropped, not rounded.
std::uint8_t ClampToByte(double v)
{
    if (v < 0.0)
        v = 0.0;
    if (v > 255.0)
        v = 255.0;
    return static_cast<std::uint8_t>(v);
}
}  // namespace

std::int16_t MakeDropoffBytes(std::uint8_t** out, std::int16_t len, std::int16_t shape)
{
    void* block = nullptr;
    const std::int32_t n = std::max<std::int32_t>(len, 0);
    if (std::int16_t code = BufferNew(&block, n + 1); code != 0)
        return code;
    std::uint8_t* table = static_cast<std::uint8_t*>(block);
    // Handled apart because the steps below divide by n.
    if (n == 0) {
        if (shape >= kDropoffButton && shape <= kDropoffFlat)
            table[0] = 0;
        *out = table;
        return 0;
    }
    // n is at most 32767, so n * n still fits 32 bits.
    const double c = 255.0 / static_cast<double>(n * n);
    for (std::int32_t i = 0; i <= n; ++i) {
        const std::int32_t rest = n - i;
        switch (shape) {
        case kDropoffButton: table[i] = ClampToByte(255.0 - i * c * i); break;
        case kDropoffRounded:
            // For n = 1, entry 0 takes the second branch: 2 * 255 * 1 * 1 = 510, which the clamp
            // brings to 255.
            table[i] = i < n / 2 ? ClampToByte(255.0 - 2.0 * c * i * i) : ClampToByte(2.0 * c * rest * rest);
            break;
        case kDropoffMesa: table[i] = ClampToByte(rest * c * rest); break;
        // Integer division makes len 4 give 255, 192, 128, 64, 0.
        case kDropoffFlat: table[i] = static_cast<std::uint8_t>(255 - (255 * i) / n); break;
        default: break;
        }
    }
    *out = table;
    return 0;
}
