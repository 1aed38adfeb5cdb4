#include "shadow_render.h"

#include <algorithm>
#include <cstring>

#include "kernels/blur.h"
#include "shadow_composite.h"
#include "shadow_params.h"

namespace {

// The offset and blur both records share.
struct ShadowShape {
    int16_t xOffset;
    int16_t yOffset;
    int16_t blur;
};

Rect32 ShapeRect(const Rect32& area, const ShadowShape& shape)
{
    Rect32 r = area;
    OffsetRect32(&r, -shape.xOffset, -shape.yOffset);
    GrowRect32(&r, shape.blur);
    return r;
}

void NeededRectsFor(const ShadowShape& shape, const Rect32* tile, Rect32* inRect, Rect32* maskRect,
                    int16_t maskMode)
{
    const Rect32 moved = ShapeRect(*tile, shape);
    *inRect = *tile;
    if (maskMode == 0) {
        UnionRect32(&moved, tile, inRect);
    } else {
        UnionRect32(&moved, tile, maskRect);
    }
}

ColourSource ShadowColourSource(ShadowColour colour)
{
    switch (colour) {
    case ShadowColour::kForeground: return ColourSource::kForeground;
    case ShadowColour::kBackground: return ColourSource::kBackground;
    default: return ColourSource::kGrey;
    }
}

// The selection's shape over the area moved back by the offset, blurred: sample
// (x - xOffset, y - yOffset) is the blurred selection moved by the offset, seen at (x, y).
int16_t MakeBlurredShape(const RenderArgs* args, const ShadowShape& shape, const Rect32& area,
                         const PixelBuffer* selection, OwnedBuffer* held)
{
    const Rect32 rect = ShapeRect(area, shape);
    PixelBuffer* plane = nullptr;
    int16_t code = NewAlphaBuffer(&plane, &rect, selection);
    if (code != 0)
        return code;
    held->reset(plane);
    return BlurPlane<double>(plane, static_cast<double>(shape.blur), args->abortProc);
}

// What both renders share before their own pixels: the area, the planes, the selection buffer
// and the blurred shape. False when the render has nothing more to do (or *code failed).
struct ShadowRun {
    Rect32 area;
    RenderPlanes planes;
    OwnedBuffer heldSelection;
    const PixelBuffer* selection = nullptr;
    OwnedBuffer shape;
    ColourTable shadow;
};

bool StartShadowRun(const RenderArgs* args, const ShadowShape& shape, int16_t shadowColour, bool alwaysMask,
                    ShadowRun* run, int16_t* code)
{
    *code = 0;
    if (!WritableArea(args, &run->area))
        return false;
    run->planes = PlanesOf(args);
    if (run->planes.colours == 0)
        return false;
    if (alwaysMask) {
        run->selection = args->mask;
    } else if ((*code = SelectionBufferFor(args, &run->heldSelection, &run->selection)) != 0) {
        return false;
    }
    if (run->selection == nullptr || run->selection->bytesPerChannel != 1) {
        CopySourceArea(args, run->area);  // nothing selected: no shadow
        return false;
    }
    *code = MakeColourTable(&run->shadow, args, run->planes.colours,
                            ShadowColourSource(static_cast<ShadowColour>(shadowColour)), 0);
    if (*code != 0)
        return false;
    *code = MakeBlurredShape(args, shape, run->area, run->selection, &run->shape);
    return *code == 0;
}

// Writes the same `colours` bytes into `count` pixels `step` bytes apart. Pixels that hold
// nothing else are written as one growing block copy.
void FillPixels(uint8_t* d, const uint8_t* bytes, int32_t count, int32_t step, int16_t colours)
{
    if (count <= 0)
        return;
    if (step != colours) {
        for (int32_t i = 0; i < count; ++i, d += step)
            std::memcpy(d, bytes, static_cast<size_t>(colours));
        return;
    }
    const size_t total = static_cast<size_t>(count) * colours;
    std::memcpy(d, bytes, static_cast<size_t>(colours));
    for (size_t done = colours; done < total; done *= 2)
        std::memcpy(d + done, d, std::min(done, total - done));
}

}  // namespace

void CutoutAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params)
{
    *affected = *filterRect;
}

void DropShadowAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params)
{
    const DropShadowParams p = ReadDropShadowParams(params);
    *affected = *filterRect;
    OffsetRect32(affected, p.xOffset, p.yOffset);
    GrowRect32(affected, p.blur);
}

void ShadowNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params,
                       int16_t maskMode)
{
    const CutoutParams p = ReadCutoutParams(params);
    NeededRectsFor({p.xOffset, p.yOffset, p.blur}, tile, inRect, maskRect, maskMode);
}

void DropShadowNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params,
                           int16_t maskMode)
{
    const DropShadowParams p = ReadDropShadowParams(params);
    NeededRectsFor({p.xOffset, p.yOffset, p.blur}, tile, inRect, maskRect, maskMode);
}

int16_t ShadowBegin(const void* params)
{
    return 0;
}
void ShadowEnd(const void* params) {}

void CutoutMaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    *drawsOutside = 0;
    *autoMask = 0;
}

void DropShadowMaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    *drawsOutside = 1;
    *autoMask = 0;
}

int16_t DropShadowRender(const RenderArgs* args)
{
    const DropShadowParams p = ReadDropShadowParams(args->params);
    const ShadowShape shape {p.xOffset, p.yOffset, p.blur};
    ShadowRun run;
    int16_t code = 0;
    if (!StartShadowRun(args, shape, p.shadowColor, true, &run, &code))
        return code;

    // The alpha (1 - m) (q b) of each shadow byte b over an unselected pixel.
    const double q = QuantisedOpacity(p.opacity);
    double strength[256];
    for (int b = 0; b < 256; ++b)
        strength[b] = q * kByteUnit[b];
    LayColourByValue(args, run.area, run.planes, run.shadow.values, strength, run.selection, run.shape.get(),
                     p.xOffset, p.yOffset);
    return 0;
}

int16_t CutoutRender(const RenderArgs* args)
{
    const CutoutParams p = ReadCutoutParams(args->params);
    const ShadowShape shape {p.xOffset, p.yOffset, p.blur};
    ShadowRun run;
    int16_t code = 0;
    if (!StartShadowRun(args, shape, p.shadowColor, false, &run, &code))
        return code;
    const FillColour fillChoice = static_cast<FillColour>(p.fillColor);
    ColourTable fill;
    if (fillChoice != FillColour::kNone) {
        const ColourSource source = fillChoice == FillColour::kForeground ? ColourSource::kForeground
            : fillChoice == FillColour::kBackground                       ? ColourSource::kBackground
                                                                          : ColourSource::kGrey;
        code = MakeColourTable(&fill, args, run.planes.colours, source, 255);
        if (code != 0)
            return code;
    }
    const RenderPlanes planes = run.planes;
    const double* f = fill.values;
    const double q = QuantisedOpacity(p.opacity);
    // With a fill and no transparency plane, a fully selected pixel's bytes for each shadow byte b:
    // alpha (255 - b) / 255 q over the fill (the fill times 1 plus the source times 0 is the fill).
    OwnedBlock heldFilled;
    const uint8_t* filled = nullptr;
    if (f != nullptr && !planes.hasAlpha) {
        void* block = nullptr;
        if ((code = BufferNew(&block, 256 * static_cast<int64_t>(planes.colours))) != 0)
            return code;
        heldFilled.reset(block);
        uint8_t* table = static_cast<uint8_t*>(block);
        for (int b = 0; b < 256; ++b) {
            const double a = 1.0 * (kByteUnit[255 - b] * q);
            CompositePixel(
                run.shadow.values, planes, a, [f](int c) { return f[c]; }, nullptr,
                table + static_cast<int64_t>(b) * planes.colours);
        }
        filled = table;
    }
    const Rect32& area = run.area;
    const int32_t ss = args->source->planes, ds = args->dest->planes;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint8_t* sourceRow = PixelAt(args->source, 0, y);
        uint8_t* destRow = PixelAt(args->dest, 0, y);
        const uint8_t* shadow = PixelAt(run.shape.get(), area.left - p.xOffset, y - p.yOffset);
        const SelectionRow selection = SelectionRowAt(run.selection, y);
        int32_t x = area.left;
        while (x < area.right) {
            const uint8_t selected = selection.At(x);
            const uint8_t b = shadow[x - area.left];
            const uint8_t* s = sourceRow + static_cast<int64_t>(x) * ss;
            uint8_t* d = destRow + static_cast<int64_t>(x) * ds;
            // The alpha s ((255 - b) / 255 q) is 0 where the pixel is unselected or unshadowed:
            // then an unselected pixel, or any without a fill, comes back as it was.
            if ((selected == 0 || (b == 255 && f == nullptr)) && !planes.hasAlpha) {
                const bool noFill = f == nullptr;
                const int32_t count = LeadingPixels(
                    selection, shadow, area.left, x, area.right,
                    [noFill](uint8_t m, uint8_t v) { return (m == 0) | ((v == 255) & noFill); });
                CopyPixels(s, d, count, ss, ds, planes.colours);
                x += count;
                continue;
            }
            if (selected == 255 && filled != nullptr) {
                // Fully selected: the shadow over the fill laid whole, which depends on the shadow
                // byte alone; the deep inside of the hole is one run of a single shadow byte.
                const int32_t count =
                    LeadingPixels(selection, shadow, area.left, x, area.right,
                                  [b](uint8_t m, uint8_t v) { return (m == 255) & (v == b); });
                FillPixels(d, filled + static_cast<int64_t>(b) * planes.colours, count, ds, planes.colours);
                x += count;
                continue;
            }
            const double inside = kByteUnit[selected];
            const double a = inside * (kByteUnit[255 - b] * q);
            if (f == nullptr || selected == 0) {
                CompositeOverSource(run.shadow.values, planes, a, s, d);
            } else {
                const double outside = 1.0 - inside;
                CompositePixel(
                    run.shadow.values, planes, a,
                    [&](int c) { return f[c] * inside + kByteUnit[s[c]] * outside; }, s, d);
            }
            ++x;
        }
    }
    return 0;
}
