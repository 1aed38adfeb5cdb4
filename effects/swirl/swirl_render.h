// The Swirl render: each output pixel is the average of the source met while walking from it
// along the whirlpool field of the noise module, forward and backward (forward only, twice as
// far, in warp mode), plus a grain of streak noise. The selection shortens the walk.
//
// The field and the streaks depend on absolute image coordinates only, and a walk never
// reaches further than its call's source margin, so tiles, previews and one render agree.
#pragma once

#include <cstdint>

struct RenderArgs;
struct Rect32;

// Every source channel is smeared, however many the image has; the transparency channel
// (with hasAlpha) takes no streak. Returns 0, 5 (stopped by the abort procedure, polled once
// per row; rows done stay written) or -108.
int16_t SwirlRender(const RenderArgs* args);

// The tile grown on every side by the walk's reach: smearLength, or twice that with warp.
void SwirlNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params);

// Seeds the generator with the spacing and builds the noise tables (0 or -108); End frees them.
int16_t SwirlBegin(const void* params);
void SwirlEnd(const void* params);
