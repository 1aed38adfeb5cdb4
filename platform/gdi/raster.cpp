// BitBlt, StretchBlt and PatBlt.
#include "gdi/raster.h"

#include <algorithm>
#include <cstring>

namespace zt::gdi {

namespace {

// The result of ternary operation `r` (truth table over pattern, source and destination bits:
// bit P * 4 + S * 2 + D) on 24-bit pixels.
inline std::uint32_t Rop3(unsigned r, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    // Each of the eight bits of r switches on one combination of pattern, source and destination,
    // worked on whole pixels at once. For 0xCC the terms 0x04, 0x08, 0x40 and 0x80 are on, which
    // cover each case where s is 1, so the result is s.
    std::uint32_t out = 0;
    if (r & 0x01)
        out |= ~p & ~s & ~d;
    if (r & 0x02)
        out |= ~p & ~s & d;
    if (r & 0x04)
        out |= ~p & s & ~d;
    if (r & 0x08)
        out |= ~p & s & d;
    if (r & 0x10)
        out |= p & ~s & ~d;
    if (r & 0x20)
        out |= p & ~s & d;
    if (r & 0x40)
        out |= p & s & ~d;
    if (r & 0x80)
        out |= p & s & d;
    // The complements also set the top byte, which must stay zero in a 0x00RRGGBB pixel.
    return out & 0xFFFFFF;
}

template <typename F> inline void RowLoop(std::uint32_t* d, const std::uint32_t* s, int n, F f)
{
    for (int i = 0; i < n; ++i)
        d[i] = f(s[i], d[i]);
}

// Combines a row of converted source pixels into the destination for the common operations that
// do not read the pattern.
bool SourceRow(unsigned r, std::uint32_t* d, const std::uint32_t* s, int n)
{
    // A code not listed returns false with the row untouched, and Transfer then works it out
    // through Rop3. The memcpy needs rows that do not overlap, which is one reason Transfer copies
    // a source that shares the destination's surface.
    switch (r) {
    case 0xCC: std::memcpy(d, s, static_cast<std::size_t>(n) * 4); return true;
    case 0x88: RowLoop(d, s, n, [](std::uint32_t a, std::uint32_t b) { return a & b; }); return true;
    case 0xEE: RowLoop(d, s, n, [](std::uint32_t a, std::uint32_t b) { return a | b; }); return true;
    case 0x66: RowLoop(d, s, n, [](std::uint32_t a, std::uint32_t b) { return a ^ b; }); return true;
    case 0x33: RowLoop(d, s, n, [](std::uint32_t a, std::uint32_t) { return ~a & 0xFFFFFF; }); return true;
    case 0x44:
        RowLoop(d, s, n, [](std::uint32_t a, std::uint32_t b) { return a & ~b & 0xFFFFFF; });
        return true;
    case 0x11:
        RowLoop(d, s, n, [](std::uint32_t a, std::uint32_t b) { return ~(a | b) & 0xFFFFFF; });
        return true;
    case 0xBB:
        RowLoop(d, s, n, [](std::uint32_t a, std::uint32_t b) { return (~a | b) & 0xFFFFFF; });
        return true;
    case 0x22:
        RowLoop(d, s, n, [](std::uint32_t a, std::uint32_t b) { return ~a & b & 0xFFFFFF; });
        return true;
    default: return false;
    }
}

}  // namespace

// Borrows the surface GetTarget finds for the DC without copying its pixels, so the image must not
// outlive that surface. Its bounds are the whole surface, and on failure the outputs keep their
// old values.
bool SourceOf(DC& dc, SourceImage& image, int& originX, int& originY)
{
    Target t;
    if (!GetTarget(dc, t))
        return false;
    image.pixels = t.pixels;
    image.width = t.width;
    image.height = t.height;
    image.stride = t.width;
    image.mono = t.mono;
    image.keyed = true;
    image.keyPixel = ResolveColor(dc, dc.state.bkColor, false);
    originX = t.originX;
    originY = t.originY;
    return true;
}

// Builds tables that map destination columns and rows to source ones, prepares the brush, then
// walks the clip rectangles row by row. Each row takes a whole-row operation or a solid fill where
// one fits, else Rop3 pixel by pixel.
void Transfer(DC& dest, const Target& target, const IntRect& rect, const SourceImage* src, int sx, int sy,
              int sw, int sh, bool flipX, bool flipY, DWORD rop)
{
    unsigned r = (rop >> 16) & 0xFF;
    const int dw = rect.right - rect.left, dh = rect.bottom - rect.top;
    if (dw <= 0 || dh <= 0)
        return;
    bool useSrc = RopUsesSource(rop) && src;
    if (RopUsesSource(rop) && !src)
        return;
    if (useSrc && (sw <= 0 || sh <= 0))
        return;

    // Source column and row of every destination column and row; -1 where outside the source.
    std::vector<int> cols, rows;
    if (useSrc) {
        cols.resize(static_cast<std::size_t>(dw));
        rows.resize(static_cast<std::size_t>(dh));
        for (int i = 0; i < dw; ++i) {
            // With sw 2 and dw 4 the columns are 0, 0, 1, 1, or 1, 1, 0, 0 when flipped; with sw 4
            // and dw 2 they are 0 and 2, so two columns are dropped. The product is formed in 64
            // bits because k * sw can exceed an int.
            int k = flipX ? dw - 1 - i : i;
            int c = sx + static_cast<int>(static_cast<long long>(k) * sw / dw);
            cols[static_cast<std::size_t>(i)] = (c >= 0 && c < src->width) ? c : -1;
        }
        for (int j = 0; j < dh; ++j) {
            int k = flipY ? dh - 1 - j : j;
            int rr = sy + static_cast<int>(static_cast<long long>(k) * sh / dh);
            rows[static_cast<std::size_t>(j)] = (rr >= 0 && rr < src->height) ? rr : -1;
        }
    }

    // The source as the destination needs it (monochrome conversions).
    std::uint32_t monoToColour[2] = {ResolveColor(dest, dest.state.textColor, false),
                                     ResolveColor(dest, dest.state.bkColor, false)};
    // Going to colour, 0 becomes the destination DC's text colour and white its background colour.
    // Going to monochrome, a keyed source gives white just where the pixel equals the key.
    auto convert = [&](std::uint32_t v) -> std::uint32_t {
        if (!useSrc || src->mono == target.mono)
            return v;
        if (src->mono)
            return monoToColour[v ? 1 : 0];
        if (src->keyed)
            return v == src->keyPixel ? kWhite : kBlack;
        return NearestMono(v);
    };
    const bool sameFormat = !useSrc || src->mono == target.mono;

    Paint paint;
    bool usePat = RopUsesPattern(rop);
    if (usePat) {
        paint = MakePaint(dest, dest.state.brush, target, false);
        // A null brush still has to supply an operand, so it counts as solid black, that is p = 0
        // in Rop3.
        if (paint.null) {
            paint.null = false;
            paint.solid = true;
            paint.color = kBlack;
        }
    }

    // A source that is the destination surface itself is read from a copy of the area it covers.
    std::vector<std::uint32_t> copy;
    int rowBase = 0;  // the source row at the start of srcPixels
    const std::uint32_t* srcPixels = useSrc ? src->pixels : nullptr;
    int srcStride = useSrc ? src->stride : 0;
    if (useSrc && src->pixels == target.pixels) {
        // Only the rows the transfer reads are copied; they keep their places in the copy.
        int lo = src->height, hi = -1;
        for (int r0 : rows)
            if (r0 >= 0) {
                lo = std::min(lo, r0);
                hi = std::max(hi, r0);
            }
        // With no readable row the copy stays empty, and the loop below skips each row before
        // using the pointer. Otherwise whole rows are kept, so the stride still holds: with
        // rowBase 10, source row 12 starts at 2 * stride.
        if (hi >= lo) {
            copy.assign(src->pixels + static_cast<std::size_t>(lo) * src->stride,
                        src->pixels + static_cast<std::size_t>(hi + 1) * src->stride);
            rowBase = lo;
        }
        srcPixels = copy.data();
    }

    // Source columns run monotonically, so the columns inside the source form one run.
    int validLo = 0, validHi = dw;
    if (useSrc) {
        // If no column lies inside the source, both bounds end at dw and the loop below finds no
        // width to draw.
        while (validLo < dw && cols[static_cast<std::size_t>(validLo)] < 0)
            ++validLo;
        validHi = validLo;
        while (validHi < dw && cols[static_cast<std::size_t>(validHi)] >= 0)
            ++validHi;
    }
    // Equal widths without a flip give consecutive source columns, so the row can be used in
    // place. Height and flipY do not matter, since each row is looked up on its own.
    const bool direct = useSrc && !flipX && sw == dw && sameFormat;
    std::vector<std::uint32_t> line(static_cast<std::size_t>(dw));
    for (const IntRect& c : ClipTo(target, rect)) {
        // Columns are cut to the readable run here, but y is not cut: rows is indexed by y -
        // rect.top, so the rectangles from ClipTo have to stay within rect vertically.
        const int x0 = std::max(c.left, rect.left + validLo), x1 = std::min(c.right, rect.left + validHi);
        if (x1 <= x0)
            continue;
        const int n = x1 - x0;
        const int i0 = x0 - rect.left;
        for (int y = c.top; y < c.bottom; ++y) {
            std::uint32_t* d = target.pixels + static_cast<std::size_t>(y) * target.width + x0;
            if (useSrc) {
                int sr = rows[static_cast<std::size_t>(y - rect.top)];
                if (sr < 0)
                    continue;
                const std::uint32_t* srow = srcPixels + static_cast<std::size_t>(sr - rowBase) * srcStride;
                const std::uint32_t* s;
                if (direct) {
                    s = srow + cols[static_cast<std::size_t>(i0)];
                } else {
                    for (int k = 0; k < n; ++k)
                        line[static_cast<std::size_t>(k)] =
                            convert(srow[cols[static_cast<std::size_t>(i0 + k)]]);
                    s = line.data();
                }
                if (!usePat && SourceRow(r, d, s, n))
                    continue;
                for (int k = 0; k < n; ++k) {
                    std::uint32_t p = usePat ? paint.At(x0 + k, y) : 0;
                    d[k] = Rop3(r, p, s[k], d[k]);
                }
            } else if (r == 0xF0 && paint.solid) {
                std::fill(d, d + n, paint.color);
            } else {
                // The result does not depend on the source here, so 0 serves for s. With 0x55, p
                // and s at 0 leave just the 0x01 term, which is ~d.
                for (int k = 0; k < n; ++k) {
                    std::uint32_t p = usePat ? paint.At(x0 + k, y) : 0;
                    d[k] = Rop3(r, p, 0, d[k]);
                }
            }
        }
    }
    NoteOutput(target, rect);
}

IntRect Extent(int x, int y, int w, int h)
{
    // A negative extent runs from the given point backward and includes it.
    int l = w >= 0 ? x : x + w + 1, t = h >= 0 ? y : y + h + 1;
    // With x 10 and w -3, l is 8 and the right edge 11, which covers pixels 8, 9 and 10. An extent
    // of 0 gives an empty rectangle.
    return IntRect {l, t, l + std::abs(w), t + std::abs(h)};
}

namespace {

// Turns the logical rectangles into target coordinates for Transfer. TRUE does not mean that a
// pixel changed: an empty or fully clipped rectangle returns it too.
BOOL Blt(HDC destH, int x, int y, int w, int h, HDC srcH, int xs, int ys, int ws, int hs, DWORD rop,
         bool stretch)
{
    DC* dest = FindDC(destH);
    if (!dest)
        return FALSE;
    Target target;
    if (!GetTarget(*dest, target))
        return FALSE;
    const DcState& ds = dest->state;
    POINT d0 = ToDevice(ds, x, y);
    int dw = ScaleX(ds, w), dh = ScaleY(ds, h);
    IntRect rect = Extent(target.originX + d0.x, target.originY + d0.y, dw, dh);
    // Handled before the source handle is looked up, so PatBlt can pass 0 for it.
    if (!RopUsesSource(rop)) {
        Transfer(*dest, target, rect, nullptr, 0, 0, 0, 0, false, false, rop);
        return TRUE;
    }
    DC* src = FindDC(srcH);
    if (!src)
        return FALSE;
    SourceImage image;
    int ox = 0, oy = 0;
    if (!SourceOf(*src, image, ox, oy))
        return FALSE;
    const DcState& ss = src->state;
    POINT s0 = ToDevice(ss, xs, ys);
    // A BitBlt puts the destination's logical size through the source DC's own mapping, so DCs
    // with different scales still stretch: a width of 10 at scales 1 and 2 gives dw 10 and sw 20.
    int sw = ScaleX(ss, stretch ? ws : w), sh = ScaleY(ss, stretch ? hs : h);
    IntRect sr = Extent(ox + s0.x, oy + s0.y, sw, sh);
    int sx = sr.left, sy = sr.top;
    // Two negative extents cancel out, and the image is mirrored when just one is negative. Extent
    // has already moved the corner, so Transfer gets plain sizes.
    bool flipX = (sw < 0) != (dw < 0), flipY = (sh < 0) != (dh < 0);
    Transfer(*dest, target, rect, &image, sx, sy, std::abs(sw), std::abs(sh), flipX, flipY, rop);
    return TRUE;
}

}  // namespace

}  // namespace zt::gdi

using namespace zt::gdi;

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    return Blt(dest, x, y, width, height, src, xSrc, ySrc, 0, 0, rop, false);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop)
{
    return Blt(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop, true);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    // There is no source DC to read from, so operations that need one are refused before anything
    // is drawn.
    if (RopUsesSource(rop))
        return FALSE;
    return Blt(dc, x, y, width, height, 0, 0, 0, 0, 0, rop, false);
}
