/*
 * Lays the readable bytes of a record over a copy of the defaults, then clamps each field after
 * the head; the head passes through as stored and the caller's block is not changed.
 */
#include "bevel_params.h"

#include <algorithm>
#include <cstring>

namespace {

int16_t Clamp(int16_t value, BevelFieldRange range)
{
    return std::clamp(value, range.low, range.high);
}

}  // namespace

BevelParams ClampedBevelParams(const void* record)
{
    return ClampedBevelParams(record, sizeof(BevelParams));
}

BevelParams ClampedBevelParams(const void* record, size_t available)
{
    BevelParams p = kBevelDefaultRecord;
    if (record == nullptr)
        return p;
    // Whole fields only; the block carries no alignment promise.
    size_t bytes = std::min(available, sizeof p);
    // The head takes 4 bytes and each later field 2, so 9 bytes round down to 8: head, width and
    // shadowDepth are copied, the rest stay default.
    if (bytes < sizeof p)
        bytes = bytes < 4 ? 0 : 4 + (bytes - 4) / 2 * 2;
    std::memcpy(&p, record, bytes);
    p.width = Clamp(p.width, kBevelWidthRange);
    p.shadowDepth = Clamp(p.shadowDepth, kBevelShadowDepthRange);
    p.smoothness = Clamp(p.smoothness, kBevelSmoothnessRange);
    p.dropoff = Clamp(p.dropoff, kBevelDropoffRange);
    p.highlightBrightness = Clamp(p.highlightBrightness, kBevelBrightnessRange);
    p.highlightSharpness = Clamp(p.highlightSharpness, kBevelSharpnessRange);
    p.direction = Clamp(p.direction, kBevelDirectionRange);
    p.angle = Clamp(p.angle, kBevelAngleRange);
    p.darkenDeep = Clamp(p.darkenDeep, kBevelDarkenDeepRange);
    return p;
}
