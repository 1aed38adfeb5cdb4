// The Glass effect: the selection becomes a pane of glass, thin at the selection edge and
// thickening inward along a dropoff profile, rippled by flaws in its flat interior, which
// refracts and tints what lies behind it and catches a specular highlight. The module's
// hooks forward to the functions here.
#pragma once

#include <cstdint>

#include "glass_params.h"

struct RenderArgs;
struct Rect32;

// Glass changes the filter rectangle only.
void GlassAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params);

// The source a tile needs reaches as far as the refraction can displace a sample (see
// GlassSourceReach); the mask, or without one the source too, reaches width + 6 further for
// the distance window and the blur.
void GlassNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params,
                      int16_t maskMode);

// The farthest, in pixels, that the settings can move a sample from its pixel, plus the
// sample's second column and row: the source margin every render must have so that a sample
// is clamped only at the image's own border, which keeps tiles and previews seamless. Never
// less than refraction + 50.
int32_t GlassSourceReach(const GlassParams& params);

// Seeds the random generator with the flaw spacing and builds the flaws' noise tables:
// 0, or -108 (memory). End frees them.
int16_t GlassBegin(const void* params);
void GlassEnd(const void* params);

// Renders one render rectangle (a preview view or a tile): 0, 5 (stopped by the abort
// procedure) or -108 (memory). The record RenderArgs points to is never changed; a
// transparency plane of the destination is left as the host supplied it.
int16_t GlassRender(const RenderArgs* args);

void GlassMaskPolicy(int16_t* drawsOutside, int16_t* autoMask);  // 0, 1
