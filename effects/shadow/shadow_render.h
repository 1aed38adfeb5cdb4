// Cutout and Drop shadow: the selection's mask blurred by `blur`, moved by (xOffset, yOffset)
// and laid as a shadow over the image. Drop shadow shows it outside the selection (drawing
// outside, so the shell runs it in two passes); Cutout shows the inverse inside the selection,
// a hole the surround casts its shadow into, optionally filled with a colour first, and masks
// its result itself.
#pragma once

#include <cstdint>

struct RenderArgs;
struct Rect32;

// Cutout changes the filter rectangle; Drop shadow the filter rectangle moved by the offset and
// grown by the blur (without the unmoved rectangle).
void CutoutAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params);
void DropShadowAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params);
// inRect = the tile; the selection over the tile and the tile moved back by the offset and grown
// by the blur. Both records start with xOffset, yOffset and blur, so either reads here.
void ShadowNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params,
                       int16_t maskMode);
void DropShadowNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params,
                           int16_t maskMode);

int16_t ShadowBegin(const void* params);  // 0; nothing persists between renders
void ShadowEnd(const void* params);

// Render outRect into dest: 0, 5 (stopped during the blur, the destination untouched) or -108.
int16_t CutoutRender(const RenderArgs* args);
int16_t DropShadowRender(const RenderArgs* args);

void CutoutMaskPolicy(int16_t* drawsOutside, int16_t* autoMask);      // 0, 0
void DropShadowMaskPolicy(int16_t* drawsOutside, int16_t* autoMask);  // 1, 0
