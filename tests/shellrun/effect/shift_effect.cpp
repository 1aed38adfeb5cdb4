/*
 * Supplies the hooks of a test effect, each of which takes its shift from the parameter block or
 * from a default when there is none. The rectangle hooks and the pixel loop share one geometry:
 * the affected area grows to the right and downward, and the mask is read the same distance up and
 * to the left. The hooks also record their calls in a global log, through which a test can make
 * rendering answer a chosen code.
 */
#include "shift_effect.h"

#include "pixel_memory.h"

#ifndef ZT_SHIFT_DRAWS_OUTSIDE
#define ZT_SHIFT_DRAWS_OUTSIDE 1
#endif

ShiftEffectLog gShiftLog;
int16_t gShiftDrawsOutside = -1;

namespace {

int16_t ShiftOf(const void* params)
{
    return params != nullptr ? static_cast<const ShiftParams*>(params)->shift : kDefaultShift;
}

// Coverage outside the mask's half-open rectangle, or without pixel rows, counts as 0, so the
// source stays unchanged there. The mask pointer itself must not be null.
uint8_t MaskAt(const PixelBuffer* mask, int32_t x, int32_t y)
{
    const Rect32& r = mask->rect;
    if (mask->rows == nullptr || x < r.left || x >= r.right || y < r.top || y >= r.bottom) {
        return 0;
    }
    return *PixelAt(mask, x, y);
}

}  // namespace

void AffectedRect(Rect32* affected, const Rect32* filterRect, void* params)
{
    int16_t shift = ShiftOf(params);
    *affected = *filterRect;
    affected->bottom += shift;
    affected->right += shift;
}

void NeededRects(const Rect32* tile, Rect32* input, Rect32* mask, void* params, int16_t maskMode)
{
    int16_t shift = ShiftOf(params);
    *input = *tile;
    if (maskMode != 0) {
        *mask = *tile;
        // This must agree with the x - shift, y - shift lookup in Render: with shift 5, a tile
        // starting at 10 needs mask from 5.
        OffsetRect32(mask, -shift, -shift);
    }
}

int16_t Begin(void*)
{
    ++gShiftLog.beginCalls;
    return 0;
}

int16_t Render(RenderArgs* args)
{
    ++gShiftLog.renderCalls;
    gShiftLog.lastMaskMode = args->maskMode;
    gShiftLog.lastFilterRect = *args->filterRect;
    gShiftLog.lastBounds = *args->bounds;
    // The log is filled first, so a forced code still leaves the call and its rectangles on
    // record.
    if (gShiftLog.renderCode != 0) {
        return gShiftLog.renderCode;
    }
    int16_t shift = ShiftOf(args->params);
    const Rect32& out = *args->outRect;
    int16_t planes = args->dest->planes;
    for (int32_t y = out.top; y < out.bottom; ++y) {
        // Asked once per row; rows finished before an abort stay written.
        if (args->abortProc != nullptr && args->abortProc() != 0) {
            return 5;
        }
        uint8_t* d = PixelAt(args->dest, out.left, y);
        for (int32_t x = out.left; x < out.right; ++x) {
            uint8_t m = MaskAt(args->mask, x - shift, y - shift);
            // The source may not cover the whole tile (a floating selection): black there.
            const Rect32& sr = args->source->rect;
            bool covered =
                args->source->rows != nullptr && x >= sr.left && x < sr.right && y >= sr.top && y < sr.bottom;
            const uint8_t* s = covered ? PixelAt(args->source, x, y) : nullptr;
            for (int16_t c = 0; c < planes; ++c) {
                *d++ = ShiftPixel(s != nullptr ? s[c] : 0, m);
            }
        }
    }
    return 0;
}

void End(void*)
{
    ++gShiftLog.endCalls;
}

void MaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    *drawsOutside = gShiftDrawsOutside >= 0 ? gShiftDrawsOutside : ZT_SHIFT_DRAWS_OUTSIDE;
    *autoMask = 0;
}

int16_t DefaultParams(void** record, int16_t* size)
{
    ++gShiftLog.defaultParamsCalls;
    void* block = nullptr;
    // On failure the caller's record and size are left untouched.
    int16_t code = BufferNew(&block, sizeof(ShiftParams));
    if (code != 0) {
        return code;
    }
    auto* params = static_cast<ShiftParams*>(block);
    params->head.head = 0;
    params->shift = kDefaultShift;
    *record = params;
    *size = sizeof(ShiftParams);
    return 0;
}
