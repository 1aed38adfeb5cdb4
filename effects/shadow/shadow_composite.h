// What Glow, Cutout and Drop shadow share: the planes of a render, the colour tables, the
// selection lookups, scoped pixel memory and the compositing of one pixel.
//
// Arithmetic is in double precision on byte / 255, clamped to [0, 1] and truncated back to a
// byte. A pixel whose alpha is 0 (and whose base is its own source) comes back unchanged:
// trunc((S / 255) * 255) = S for every byte S, so such pixels are copied.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "shell/effect_hooks.h"
#include "shell/numeric_utils.h"
#include "shell/pixel_buffer.h"
#include "shell/pixel_memory.h"

// byte / 255.0 for every byte (the same doubles the division gives).
inline constexpr std::array<double, 256> kByteUnit = [] {
    std::array<double, 256> t {};
    for (int i = 0; i < 256; ++i)
        t[i] = i / 255.0;
    return t;
}();

// ---- Scoped pixel memory -------------------------------------------------------------------
struct BufferDeleter {
    void operator()(PixelBuffer* b) const { DeleteBuffer(b); }
};
using OwnedBuffer = std::unique_ptr<PixelBuffer, BufferDeleter>;
struct BlockDeleter {
    void operator()(void* p) const { BufferFree(p); }
};
using OwnedBlock = std::unique_ptr<void, BlockDeleter>;

// ---- The planes of one render --------------------------------------------------------------
struct RenderPlanes {
    int16_t colours = 0;    // n: the colour planes
    bool hasAlpha = false;  // a transparency plane follows the colours
};
// n from the source's plane count (less the transparency plane), held to what the destination
// can take. 0 when the render has nothing it can write.
RenderPlanes PlanesOf(const RenderArgs* args);

// The rectangle a render writes: outRect within both the source and the destination (the
// shell's areas always hold it; anything else is not written). False when it has no area or the
// buffers are not byte images.
bool WritableArea(const RenderArgs* args, Rect32* area);

// Copies the source's bytes to the destination over area (nothing to lay over them).
void CopySourceArea(const RenderArgs* args, const Rect32& area);

// ---- Colour tables -------------------------------------------------------------------------
// One double per colour plane, byte / 255, in pixel memory (as many planes as the image has).
struct ColourTable {
    OwnedBlock block;
    const double* values = nullptr;
    const uint8_t* bytes = nullptr;  // the colour's own bytes
};
// The host's foreground or background colour (4 bytes of the image mode; planes beyond them 0),
// or a grey level as bytes of the image mode.
enum class ColourSource { kForeground, kBackground, kGrey };
int16_t MakeColourTable(ColourTable* table, const RenderArgs* args, int16_t n, ColourSource source,
                        int16_t greyLevel);

// trunc(opacity * 255 / 100) / 255, in 16-bit integers first.
double QuantisedOpacity(int16_t opacity);

// ---- Selection lookups ---------------------------------------------------------------------
// The buffer that holds the selection for a mask mode: 0 the source's last plane, 2 the mask
// buffer, 1 a constant 255 over the mask buffer's rectangle (made here and owned by *held).
// Null when there is none.
int16_t SelectionBufferFor(const RenderArgs* args, OwnedBuffer* held, const PixelBuffer** selection);

// ---- One pixel -----------------------------------------------------------------------------
// Lays `colour` with alpha a over the pixel's base values (base(c) for colour plane c), from the
// source bytes s into the destination bytes d. With a transparency plane the result is
// normalised by the combined alpha, which the last plane receives.
template <typename Base>
inline void CompositePixel(const double* colour, RenderPlanes planes, double a, Base base, const uint8_t* s,
                           uint8_t* d)
{
    const int n = planes.colours;
    if (!planes.hasAlpha) {
        const double keep = 1.0 - a;
        for (int c = 0; c < n; ++c) {
            double v = colour[c] * a + base(c) * keep;
            v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
            d[c] = static_cast<uint8_t>(static_cast<int32_t>(v * 255.0));
        }
        return;
    }
    const double k = (1.0 - a) * kByteUnit[s[n]];
    const double combined = a + k;
    const double r = SafeReciprocal(combined);
    for (int c = 0; c < n; ++c) {
        double v = (colour[c] * a + base(c) * k) * r;
        v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
        d[c] = static_cast<uint8_t>(static_cast<int32_t>(v * 255.0));
    }
    const double kept = combined < 0.0 ? 0.0 : (combined > 1.0 ? 1.0 : combined);
    d[n] = static_cast<uint8_t>(static_cast<int32_t>(kept * 255.0));
}

// The colour over the source itself (Glow, Drop shadow, Cutout without a fill): alpha 0 copies.
inline void CompositeOverSource(const double* colour, RenderPlanes planes, double a, const uint8_t* s,
                                uint8_t* d)
{
    if (a == 0.0 && !planes.hasAlpha) {
        for (int c = 0; c < planes.colours; ++c)
            d[c] = s[c];
        return;
    }
    CompositePixel(
        colour, planes, a, [s](int c) { return kByteUnit[s[c]]; }, s, d);
}

// Copies `count` pixels' colour planes: what a run of pixels with alpha 0 comes back as. One
// block copy when the pixels hold nothing but their colour planes.
void CopyPixels(const uint8_t* s, uint8_t* d, int32_t count, int32_t sourceStep, int32_t destStep,
                int16_t colours);

// The selection buffer's row y for quick reading: bytes at row[x * step + last] for x in
// [left, right), none at all when the row lies outside the buffer.
struct SelectionRow {
    const uint8_t* row = nullptr;
    int32_t left = 0, right = 0, step = 1, last = 0;

    uint8_t At(int32_t x) const
    {
        return row != nullptr && x >= left && x < right ? row[static_cast<int64_t>(x) * step + last] : 0;
    }
};
SelectionRow SelectionRowAt(const PixelBuffer* buffer, int32_t y);

// The number of leading i in [0, n) for which pred holds, tested 32 at a time while whole groups
// hold: a byte AND over the group, which the compiler turns into vector compares for a predicate
// of plain loads and comparisons.
template <typename Pred> int32_t LeadingRun(int32_t n, Pred pred)
{
    int32_t i = 0;
    for (; i + 32 <= n; i += 32) {
        uint8_t all = 1;
        for (int32_t k = 0; k < 32; ++k)
            all &= static_cast<uint8_t>(pred(i + k));
        if (all == 0)
            break;
    }
    while (i < n && pred(i))
        ++i;
    return i;
}

// The number of leading pixels from column x (up to end) for which pred(m, v) holds, m the
// selection's byte (0 beyond its row) and v the byte of `values`, which holds column `left`
// onward. The row is taken in the stretches before, within and after the selection's row, so
// that the predicate sees plain loads.
template <typename Pred>
int32_t LeadingPixels(const SelectionRow& mask, const uint8_t* values, int32_t left, int32_t x, int32_t end,
                      Pred pred)
{
    const int32_t start = x;
    while (x < end) {
        const bool inMask = mask.row != nullptr && x >= mask.left && x < mask.right;
        int32_t stop = end;
        if (mask.row != nullptr && x < mask.left)
            stop = std::min(end, mask.left);
        else if (inMask)
            stop = std::min(end, mask.right);
        const uint8_t* v = values + (x - left);
        int32_t run;
        if (!inMask) {
            run = LeadingRun(stop - x, [v, pred](int32_t i) { return pred(uint8_t {0}, v[i]); });
        } else if (mask.step == 1) {
            const uint8_t* m = mask.row + x;
            run = LeadingRun(stop - x, [v, m, pred](int32_t i) { return pred(m[i], v[i]); });
        } else {
            run = LeadingRun(stop - x, [&](int32_t i) { return pred(mask.At(x + i), v[i]); });
        }
        x += run;
        if (x < stop)
            break;
    }
    return x - start;
}

// Lays `colour` over the source across `area`: pixel (x, y) with alpha (1 - m / 255) strength[v],
// for the selection's byte m there and the byte v of the one-plane `values` at (x - dx, y - dy),
// which must cover the area so moved. Pixels whose alpha is 0 come back as they were, a run at a
// time (with a transparency plane every pixel is composited).
//
// The same bytes on every CPU: the runs are found by exact byte comparisons, however many of
// them the compiler makes at once, and every composited pixel takes the same double operations
// in the same order (no contraction into fused multiply-adds, no reassociation). A pixel of
// alpha 0 composites to its own bytes, so where a copied run ends cannot change a byte either.
void LayColourByValue(const RenderArgs* args, const Rect32& area, RenderPlanes planes, const double* colour,
                      const double* strength, const PixelBuffer* selection, const PixelBuffer* values,
                      int32_t dx, int32_t dy);
