// Glow: a soft halo of one colour around the selection, on its unselected side, strongest at
// the edge and fading over `width` pixels, by one of three dropoff profiles over the exact edge
// distance or as the blurred selection ("diffuse"). It draws outside the selection, so the
// shell runs it in two passes and does not mask its result.
#pragma once

#include <cstdint>

struct RenderArgs;
struct Rect32;

// affected = filterRect grown by width.
void GlowAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params);
// inRect = the tile; the selection (mask, or under mask mode 0 the source) width further.
void GlowNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params,
                     int16_t maskMode);
int16_t GlowBegin(const void* params);  // 0; nothing persists between renders
void GlowEnd(const void* params);
// Renders outRect into dest: 0, 5 (stopped by the abort procedure: nothing is written) or -108
// (memory, before anything is written).
int16_t GlowRender(const RenderArgs* args);
void GlowMaskPolicy(int16_t* drawsOutside, int16_t* autoMask);  // 1, 0

// The glow's strength at a pixel of the profile modes: (1 - s) * ((v / 255) * (opacity / 100))
// for the selection byte s (as a fraction) and the profile value v. The opacity's factor is
// formed first, so opacity 100 gives exactly v / 255.
double GlowProfileAlpha(uint8_t selection, uint8_t profile, int16_t opacity);
// The profile value at a squared distance d2 from the dropoff table T of width + 1 bytes:
// T interpolated on 1/32 pixel steps of the distance, T[width] from width on.
uint8_t GlowProfileValue(const uint8_t* table, int32_t width, int32_t d2);
