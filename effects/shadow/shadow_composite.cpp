/*
 * Works out which pixels a render may write, prepares its colour and selection, and blends that
 * one colour over the source by a strength per pixel. WritableArea has to succeed first, because
 * PlanesOf, CopySourceArea and LayColourByValue use the buffers without testing them for null.
 * Colour tables and a constant selection live in pixel memory held by the caller's ColourTable or
 * OwnedBuffer, and the plain pointers handed out beside them last only as long as those owners.
 * LayColourByValue joins the pieces, reading the selection through SelectionRowAt and passing
 * unaffected runs to CopyPixels.
 */
#include "shadow_composite.h"

#include <algorithm>

#include "shell/grey_levels.h"

RenderPlanes PlanesOf(const RenderArgs* args)
{
    RenderPlanes p;
    p.hasAlpha = args->hasAlpha != 0;
    const int alpha = p.hasAlpha ? 1 : 0;
    // Transparency is taken off both counts before they are compared, so two four-plane buffers
    // with transparency give 3 colours, and the fourth byte is handled apart.
    const int n = std::min(args->source->planes - alpha, args->dest->planes - alpha);
    p.colours = static_cast<int16_t>(std::max(n, 0));
    return p;
}

bool WritableArea(const RenderArgs* args, Rect32* area)
{
    // The null tests must stay ahead of the bytesPerChannel tests, which dereference the same
    // pointers. On this return *area is left unset.
    if (args->source == nullptr || args->dest == nullptr || args->outRect == nullptr ||
        args->source->bytesPerChannel != 1 || args->dest->bytesPerChannel != 1)
        return false;
    IntersectRect32(args->outRect, &args->dest->rect, area);
    // Both limits are needed because the render loops address source and destination with the same
    // x and y.
    IntersectRect32(area, &args->source->rect, area);
    return area->top < area->bottom && area->left < area->right;
}

void CopySourceArea(const RenderArgs* args, const Rect32& area)
{
    const RenderPlanes planes = PlanesOf(args);
    const int bytes = planes.colours + (planes.hasAlpha ? 1 : 0);
    // Each buffer steps by its own plane count, so the two may hold different numbers of planes
    // per pixel; destination planes beyond the copied bytes keep their contents.
    const int32_t ss = args->source->planes, ds = args->dest->planes;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint8_t* s = PixelAt(args->source, area.left, y);
        uint8_t* d = PixelAt(args->dest, area.left, y);
        for (int32_t x = area.left; x < area.right; ++x, s += ss, d += ds)
            std::memcpy(d, s, static_cast<size_t>(bytes));
    }
}

int16_t MakeColourTable(ColourTable* table, const RenderArgs* args, int16_t n, ColourSource source,
                        int16_t greyLevel)
{
    // n doubles, then n bytes for the grey's own bytes.
    void* block = nullptr;
    // At least one entry is requested, so n = 0 still gets a real block. The doubles come first to
    // keep them aligned: for n = 3 they fill bytes 0 to 23 and the colour's own bytes follow at 24
    // to 26.
    const int64_t count = std::max<int16_t>(n, 1);
    const int16_t code = BufferNew(&block, count * static_cast<int64_t>(sizeof(double) + 1));
    if (code != 0)
        return code;
    // From here the table owns the block; on the failure return above, the table is unchanged.
    table->block.reset(block);
    double* values = static_cast<double*>(block);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(values + count);
    // Clearing first also settles a null host colour, which leaves every plane at 0.
    std::memset(bytes, 0, static_cast<size_t>(count));
    if (source == ColourSource::kGrey) {
        GreyToNative(args->imageMode, n, greyLevel, bytes);
    } else {
        // The host describes its colours in four bytes; further planes take 0.
        const uint8_t* host = source == ColourSource::kForeground ? args->foreColour : args->backColour;
        if (host != nullptr)
            std::memcpy(bytes, host, static_cast<size_t>(std::min<int16_t>(n, 4)));
    }
    for (int16_t c = 0; c < n; ++c)
        values[c] = kByteUnit[bytes[c]];
    table->values = values;
    table->bytes = bytes;
    return 0;
}

double QuantisedOpacity(int16_t opacity)
{
    // The largest product, 100 * 255 = 25500, fits in 16 bits. The division drops the fraction:
    // opacity 50 gives 12750 / 100 = 127, hence 127 / 255 and not exactly one half.
    const int16_t product = static_cast<int16_t>(opacity * 255);  // opacity is held to 1-100
    return static_cast<double>(product / 100) / 255.0;
}

int16_t SelectionBufferFor(const RenderArgs* args, OwnedBuffer* held, const PixelBuffer** selection)
{
    *selection = nullptr;
    switch (args->maskMode) {
    case 0: *selection = args->source; return 0;
    case 1: {
        // Success with *selection still null: a return of 0 does not promise a selection, so
        // callers must test the pointer before using it.
        if (args->mask == nullptr)
            return 0;
        PixelBuffer* constant = nullptr;
        const int16_t code = NewConstantBuffer(&constant, &args->mask->rect, 255);
        if (code != 0)
            return code;
        // *selection only borrows this buffer, so *held must outlive each use of it.
        held->reset(constant);
        *selection = constant;
        return 0;
    }
    default: *selection = args->mask; return 0;
    }
}

void CopyPixels(const uint8_t* s, uint8_t* d, int32_t count, int32_t sourceStep, int32_t destStep,
                int16_t colours)
{
    if (count <= 0 || s == d)
        return;  // nothing to copy, or a host that renders in place
    // With no other bytes between pixels the run is one block, and memmove allows the two ranges
    // to overlap.
    if (sourceStep == colours && destStep == colours) {
        std::memmove(d, s, static_cast<size_t>(count) * colours);
        return;
    }
    for (int32_t i = 0; i < count; ++i, s += sourceStep, d += destStep)
        for (int16_t c = 0; c < colours; ++c)
            d[c] = s[c];
}

SelectionRow SelectionRowAt(const PixelBuffer* buffer, int32_t y)
{
    SelectionRow r;
    const Rect32& rect = buffer->rect;
    // A row outside the buffer returns with a null row pointer, which makes At give 0, so its
    // pixels count as unselected.
    if (y < rect.top || y >= rect.bottom)
        return r;
    r.row = buffer->rows[y];
    r.left = rect.left;
    r.right = rect.right;
    r.step = buffer->planes;
    // The selection is the last byte of a pixel: the source's last plane in mask mode 0, or the
    // only byte of a one-plane mask.
    r.last = buffer->planes - 1;
    return r;
}

void LayColourByValue(const RenderArgs* args, const Rect32& area, RenderPlanes planes, const double* colour,
                      const double* strength, const PixelBuffer* selection, const PixelBuffer* values,
                      int32_t dx, int32_t dy)
{
    const int32_t ss = args->source->planes, ds = args->dest->planes;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        // Rows are addressed from column 0 so that x * step indexes them directly, whereas v below
        // starts at the area's left edge and is indexed by x - area.left.
        const uint8_t* sourceRow = PixelAt(args->source, 0, y);
        uint8_t* destRow = PixelAt(args->dest, 0, y);
        // Moving the values right by dx means reading them dx further left: with dx = 5, column 20
        // takes the value of column 15.
        const uint8_t* v = PixelAt(values, area.left - dx, y - dy);
        const SelectionRow mask = SelectionRowAt(selection, y);
        int32_t x = area.left;
        while (x < area.right) {
            int32_t end = area.right;  // with a transparency plane every pixel is composited
            if (!planes.hasAlpha) {
                // Alpha (1 - m) t(v) is 0 where the pixel is selected or has no value: a run of
                // such pixels is copied, and the run of the others after it composited.
                const int32_t next = x +
                    LeadingPixels(mask, v, area.left, x, area.right,
                                  [](uint8_t m, uint8_t b) { return (m == 255) | (b == 0); });
                // The count is 0 when the first pixel already needs compositing, and CopyPixels
                // then does nothing.
                CopyPixels(sourceRow + static_cast<int64_t>(x) * ss, destRow + static_cast<int64_t>(x) * ds,
                           next - x, ss, ds, planes.colours);
                x = next;
                // This test must stay the exact opposite of the one above. The pixel that ended
                // the copied run then passes here, so each turn of the outer loop advances until
                // the area's right edge.
                end = x + LeadingPixels(mask, v, area.left, x, area.right, [](uint8_t m, uint8_t b) {
                          return (m != 255) & (b != 0);
                      });
            }
            for (; x < end; ++x) {
                // A selection byte of 51 (0.2) and a strength of 0.5 give about 0.8 * 0.5 = 0.4.
                // The copied runs skip value 0 without looking it up, so strength[0] has to be 0
                // for images with and without transparency to agree.
                const double a = (1.0 - kByteUnit[mask.At(x)]) * strength[v[x - area.left]];
                CompositeOverSource(colour, planes, a, sourceRow + static_cast<int64_t>(x) * ss,
                                    destRow + static_cast<int64_t>(x) * ds);
            }
        }
    }
}
