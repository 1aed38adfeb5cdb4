// The identity effect: copies its source into its tile. Drives the host and the shell
// without any work of its own, so the benchmark measures their cost alone.
#include <cstring>

#include "effect_hooks.h"
#include "pixel_memory.h"

void AffectedRect(Rect32* affected, const Rect32* filterRect, void*)
{
    *affected = *filterRect;
}

void NeededRects(const Rect32* tile, Rect32* input, Rect32* mask, void*, int16_t maskMode)
{
    *input = *tile;
    if (maskMode != 0)
        *mask = *tile;
}

int16_t Begin(void*)
{
    return 0;
}
void End(void*) {}

int16_t Render(RenderArgs* args)
{
    const Rect32& o = *args->outRect;
    const size_t n = static_cast<size_t>(RectWidth(&o)) * args->dest->planes;
    // Tile rows are short and a row apart in memory, too far for the hardware to see the
    // stream: fetch a few rows ahead.
    constexpr int32_t kAhead = 4;
    for (int32_t y = o.top; y < o.bottom; ++y) {
        if (y + kAhead < o.bottom) {
            const uint8_t* s = PixelAt(args->source, o.left, y + kAhead);
            uint8_t* d = PixelAt(args->dest, o.left, y + kAhead);
            for (size_t i = 0; i < n; i += 64) {
                __builtin_prefetch(s + i, 0);
                __builtin_prefetch(d + i, 1);
            }
        }
        std::memcpy(PixelAt(args->dest, o.left, y), PixelAt(args->source, o.left, y), n);
    }
    return 0;
}

void MaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    *drawsOutside = 0;
    *autoMask = 0;
}

int16_t DefaultParams(void** record, int16_t* size)
{
    *size = 4;
    return BufferNew(record, 4);
}
