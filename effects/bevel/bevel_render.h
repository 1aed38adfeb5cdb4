// The bevel engine behind Carve, Inner bevel and Outer bevel: a height plane from the exact
// distance to the selection edge through a dropoff profile, smoothed, then lit per pixel.
// Each module's hooks forward to the functions here.
#pragma once

#include <cstdint>

struct RenderArgs;
struct Rect32;
struct PixelBuffer;

// Render one render rectangle (a preview view or a tile); 0, 5 (stopped by the abort
// procedure) or -108 (memory). The record RenderArgs points to is never changed.
int16_t CarveRender(const RenderArgs* args);       // the selection sinks to a floor
int16_t InnerBevelRender(const RenderArgs* args);  // raised, the bevel climbing inward
int16_t OuterBevelRender(const RenderArgs* args);  // raised, the bevel falling away outside

// Carve and Inner bevel change the filter rectangle only; Outer bevel reaches `width`
// pixels beyond it on every side.
void BevelAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params);
void OuterBevelAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params);

// The source the shading reads is the tile itself; the mask (or, without one, the source)
// must reach width + smoothness + 1 further for the distance window and the blur.
void BevelNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params,
                      int16_t maskMode);

// Between Begin and End the final run's tiles share the heights of their row of tiles (kept
// work, released by End); renders outside a run keep nothing.
int16_t BevelBegin(const void* params);
void BevelEnd(const void* params);

void BevelMaskPolicy(int16_t* drawsOutside, int16_t* autoMask);       // 0, 1
void OuterBevelMaskPolicy(int16_t* drawsOutside, int16_t* autoMask);  // 1, 0

// The smoothed height plane a render rectangle is shaded from (covering the rectangle grown by
// one pixel), made as the render makes it; for measuring the kernels' share of a run. 0 with
// *plane, which the caller deletes when *owned (inside a run it is the kept band's, good until
// the next call), or the render's code with *plane null.
enum class BevelFilter { kCarve, kInner, kOuter };
int16_t BevelHeightPlane(BevelFilter filter, const RenderArgs* args, PixelBuffer** plane, bool* owned);
