// The Motion trail render: the selection's colours carried along straight trail lines parallel
// to the trail direction and laid over the image further along them.
//
// Every line is positioned from one origin that all calls of a run share, the top-left corner
// of the affected rectangle, and the lines are kept only where the run's whole source area
// has pixels; so tiles, previews and one render over the whole area give the same bytes, and
// the output moves with the image. A call reads only what TrailNeeded asked for its area.
// One exception: an edges-only line blends every partly selected pixel into the colour it
// carries, so a line running along a feathered rim for longer than the trail remembers more
// than a tile's warm-up sees; there a tile can differ from one render by a few levels.
#pragma once

#include <cstdint>

struct RenderArgs;

// Renders outRect: 0, 5 when the abort procedure asked to stop (polled before each output row
// or column; rows already written stay written), -108 when the line state cannot be allocated.
// Pixels of outRect that no trail reaches hold the source.
int16_t TrailRender(const RenderArgs* args);
