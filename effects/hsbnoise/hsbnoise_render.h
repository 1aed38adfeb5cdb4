// The HSB noise render: each pixel's hue, saturation and brightness moved by its own random
// offsets, scaled by the settings.
//
// The random numbers are drawn in render order from the module's one generator, which the
// render never reseeds: the same tiles after the same seed give the same bytes, and every
// preview and the final run continue one sequence.
#pragma once

#include <cstdint>

struct RenderArgs;

// Renders outRect of an RGB image: planes 0, 1 and 2 of each pixel, every pixel addressed with
// its own buffer's plane count; any further plane is copied from the source. Images of fewer
// than three planes are left as they are. Returns 0, or 5 when the abort procedure (polled
// before each row) asked to stop.
int16_t HsbNoiseRender(const RenderArgs* args);

// DefaultParams hook body: a new 10-byte default record (0 or -108), then, whatever the
// allocation gave, the generator seeded from the millisecond tick count.
int16_t HsbNoiseDefaultParams(void** record, int16_t* size);
// The seeding from a tick count: a count the generator cannot run from (0, or one congruent
// to 2147483647 such as 0x7FFFFFFF) starts it as seed 1 does.
void HsbNoiseSeedFromTicks(uint32_t ticks);
