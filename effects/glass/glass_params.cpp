/*
 * Turns a raw block of any length into a complete record: it starts from the defaults, overlays
 * the whole fields the block holds, then forces each field after the head into its range.
 */
#include "glass_params.h"

#include <algorithm>
#include <cstring>

namespace {

int16_t Clamp(int16_t value, GlassFieldRange range)
{
    return std::clamp(value, range.low, range.high);
}

}  // namespace

GlassParams ClampedGlassParams(const void* record)
{
    // Checks no length, so a non-null record must have all 26 bytes readable.
    return ClampedGlassParams(record, sizeof(GlassParams));
}

GlassParams ClampedGlassParams(const void* record, size_t available)
{
    GlassParams p = kGlassDefaultRecord;
    if (record == nullptr)
        return p;
    // Whole fields only; the block carries no alignment promise.
    size_t bytes = std::min(available, sizeof p);
    // With 9 bytes available this gives 4 + 5 / 2 * 2 = 8: head, dropoff and width are copied, and
    // flawSpacing onwards keep their defaults.
    if (bytes < sizeof p)
        bytes = bytes < 4 ? 0 : 4 + (bytes - 4) / 2 * 2;
    std::memcpy(&p, record, bytes);
    p.dropoff = Clamp(p.dropoff, kGlassPresetDropoff.range);
    p.width = Clamp(p.width, kGlassPresetWidth.range);
    p.flawSpacing = Clamp(p.flawSpacing, kGlassPresetFlawSpacing.range);
    p.flawThickness = Clamp(p.flawThickness, kGlassPresetFlawThickness.range);
    p.opacity = Clamp(p.opacity, kGlassPresetOpacity.range);
    p.refraction = Clamp(p.refraction, kGlassPresetRefraction.range);
    p.highlightBrightness = Clamp(p.highlightBrightness, kGlassBrightnessRange);
    p.highlightSharpness = Clamp(p.highlightSharpness, kGlassSharpnessRange);
    p.direction = Clamp(p.direction, kGlassPresetDirection.range);
    p.angle = Clamp(p.angle, kGlassPresetAngle.range);
    p.color = Clamp(p.color, kGlassPresetColor.range);
    return p;
}
