// A test effect that draws outside the selection: each pixel of the affected area (the
// selection grown by `shift` to the right and downward) becomes the source inverted as far as
// the mask `shift` pixels up and to the left covers it, a drop shadow of the selection.
// The same source builds a twin that declares it stays inside, run in one pass.
#pragma once

#include <cstdint>

#include "effect_hooks.h"

#pragma pack(push, 1)
struct ShiftParams {
    FilterParamsHead head;
    int16_t shift;
};
#pragma pack(pop)

inline constexpr int16_t kDefaultShift = 5;

// What the hooks saw, for tests that drive a module in-process.
struct ShiftEffectLog {
    int beginCalls;
    int renderCalls;
    int endCalls;
    int defaultParamsCalls;
    int16_t lastMaskMode;
    Rect32 lastFilterRect;
    Rect32 lastBounds;
    int16_t renderCode;  // answered by Render when non-zero (instead of drawing)
};
extern ShiftEffectLog gShiftLog;
// Overrides of the effect's policy for in-process tests; -1 keeps the build's own.
extern int16_t gShiftDrawsOutside;

// The pixel the effect writes, for expected images: source byte s under mask value m.
inline uint8_t ShiftPixel(uint8_t s, uint8_t m)
{
    return static_cast<uint8_t>((s * (255 - m) + (255 - s) * m) / 255);
}
