// Creating pens, brushes, bitmaps, regions and palettes.
#include "gdi/dib.h"
#include "gdi/objects.h"
#include "win/kernel.h"

#include <algorithm>
#include <cstring>

using namespace zt::gdi;

// ---- Pens and brushes -------------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color)
{
    // Styles are accepted by range, from PS_SOLID up to PS_INSIDEFRAME, and anything outside it
    // makes no pen.
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return 0;
    auto pen = std::make_unique<Pen>();
    // The width lives in the x member of the POINT and y stays 0. A negative width is raised to 0,
    // so -3 is stored as 0.
    pen->log = LOGPEN {static_cast<UINT>(style), POINT {std::max(width, 0), 0}, color};
    return AddObject(std::move(pen));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    // Style checks and width clamping are left to CreatePen; only the null pointer has to be
    // caught before the fields are read.
    if (!pen)
        return 0;
    return CreatePen(pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto b = std::make_unique<Brush>();
    b->log = LOGBRUSH {BS_SOLID, color, 0};
    return AddObject(std::move(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    // The hatch styles are treated as one continuous range, so a value below HS_HORIZONTAL or
    // above HS_DIAGCROSS gives 0.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return 0;
    auto b = std::make_unique<Brush>();
    b->log = LOGBRUSH {BS_HATCHED, color, hatch};
    return AddObject(std::move(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    Bitmap* bm = FindBitmap(bitmap);
    if (!bm)
        return 0;
    // The brush takes the size, the mono flag and the pixels of the bitmap into its own Pattern
    // and does not record the bitmap's handle.
    auto pattern = std::make_shared<Pattern>();
    pattern->width = bm->width;
    pattern->height = bm->height;
    pattern->mono = bm->mono;
    pattern->pixels = bm->pixels;
    auto b = std::make_unique<Brush>();
    b->log = LOGBRUSH {BS_PATTERN, 0, 0};
    b->pattern = std::move(pattern);
    return AddObject(std::move(b));
}

HBRUSH CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage)
{
    // Colour indexes into a palette are not kept with a brush: only RGB tables are taken.
    if (usage != DIB_RGB_COLORS)
        return 0;
    // The lock must last until the bitmap has been built from the data. It is released before the
    // result is tested, so the failure path does not leave the block locked.
    const void* data = GlobalLock(packedDib);
    if (!data)
        return 0;
    HBITMAP bm = BitmapFromPackedDib(data, GlobalSize(packedDib));
    GlobalUnlock(packedDib);
    if (!bm)
        return 0;
    HBRUSH brush = CreatePatternBrush(bm);
    // This bitmap was only a step towards the pattern. Nothing else knows its handle, so it has to
    // be deleted here whether or not the brush was made.
    DeleteObject(bm);
    // CreatePatternBrush marks the brush BS_PATTERN; the style is changed afterwards so that
    // GetObject reports a DIB pattern. If no brush was made, the lookup finds nothing and 0 is
    // returned.
    if (Brush* b = FindBrush(brush))
        b->log.lbStyle = BS_DIBPATTERN;
    return brush;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return 0;
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(brush->lbHatch, brush->lbColor);
    // For a pattern, lbHatch carries a bitmap handle instead of a hatch style, and lbColor is
    // ignored.
    case BS_PATTERN: return CreatePatternBrush(static_cast<HBITMAP>(brush->lbHatch));
    case BS_NULL: {
        auto b = std::make_unique<Brush>();
        b->log = LOGBRUSH {BS_NULL, 0, 0};
        return AddObject(std::move(b));
    }
    default: return 0;
    }
}

// ---- Regions -------------------------------------------------------------------------------------

namespace {

HRGN AddRegion(Region r)
{
    auto o = std::make_unique<RegionObject>();
    o->region = std::move(r);
    return AddObject(std::move(o));
}

IntRect Normal(int l, int t, int r, int b)
{
    // Corners may come in any order: (10, 5, 2, 8) becomes left 2, top 5, right 10, bottom 8.
    return IntRect {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return AddRegion(Region(Normal(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect)
        return 0;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // A count of 0 is accepted as long as the pointer is not null, and hands an empty point list
    // to FromPolygon.
    if (!points || count < 0 || count > 65535)
        return 0;
    if (fillMode != ALTERNATE && fillMode != WINDING)
        return 0;
    std::vector<std::pair<int, int>> pts;
    pts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        pts.emplace_back(points[i].x, points[i].y);
    // The fill mode was limited to two values above, so false here can only mean ALTERNATE.
    return AddRegion(Region::FromPolygon(pts, fillMode == WINDING));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return AddRegion(Region::FromEllipse(Normal(left, top, right, bottom)));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect)
{
    if (!rect)
        return 0;
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

void SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    // The object behind the handle gets a new shape, so the handle stays valid for its holders. An
    // unknown handle is silently ignored.
    if (RegionObject* r = FindRegion(region))
        r->region = Region(Normal(left, top, right, bottom));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode)
{
    // The destination must be an existing region, since its old contents are replaced and no new
    // object is made. It may also be one of the sources, because the result is computed before it
    // is assigned.
    RegionObject* d = FindRegion(dest);
    RegionObject* a = FindRegion(src1);
    if (!d || !a)
        return ERROR;
    // A copy is handled before src2 is looked up, so src2 may be 0 or stale in this mode.
    if (mode == RGN_COPY) {
        d->region = a->region;
        return d->region.Kind();
    }
    RegionObject* b = FindRegion(src2);
    if (!b)
        return ERROR;
    Region::Op op;
    switch (mode) {
    case RGN_AND: op = Region::Op::And; break;
    case RGN_OR: op = Region::Op::Or; break;
    case RGN_XOR: op = Region::Op::Xor; break;
    case RGN_DIFF: op = Region::Op::Diff; break;
    // An unknown mode leaves before the assignment, and the destination keeps its shape.
    default: return ERROR;
    }
    d->region = Region::Combine(a->region, b->region, op);
    return d->region.Kind();
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    RegionObject* ra = FindRegion(a);
    RegionObject* rb = FindRegion(b);
    if (!ra || !rb)
        return ERROR;
    return ra->region == rb->region ? TRUE : FALSE;
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    RegionObject* r = FindRegion(region);
    if (!r)
        return ERROR;
    r->region.Offset(dx, dy);
    return r->region.Kind();
}

int GetRgnBox(HRGN region, LPRECT box)
{
    RegionObject* r = FindRegion(region);
    if (!r)
        return ERROR;
    IntRect b = r->region.Box();
    // The box is optional; the caller gets the region's kind either way.
    if (box)
        *box = RECT {static_cast<std::int16_t>(b.left), static_cast<std::int16_t>(b.top),
                     static_cast<std::int16_t>(b.right), static_cast<std::int16_t>(b.bottom)};
    return r->region.Kind();
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    RegionObject* r = FindRegion(region);
    return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    RegionObject* r = FindRegion(region);
    if (!r || !rect)
        return FALSE;
    Region area(Normal(rect->left, rect->top, rect->right, rect->bottom));
    // The test is for a real overlap: the rectangle is intersected with the region, and an empty
    // result means they do not meet.
    return Region::Combine(r->region, area, Region::Op::And).Empty() ? FALSE : TRUE;
}

// ---- Palettes --------------------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    // A palette holds 1 to 1024 entries, the same limits that ResizePalette keeps.
    if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
        palette->palNumEntries > 1024)
        return 0;
    auto p = std::make_unique<Palette>();
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return AddObject(std::move(p));
}

HPALETTE SelectPalette(HDC h, HPALETTE palette, BOOL background)
{
    DC* dc = FindDC(h);
    if (!dc || !FindPalette(palette))
        return 0;
    // Read the old handle before SetSlot overwrites it, as it is the return value. The background
    // flag has no effect.
    HPALETTE previous = dc->state.palette;
    SetSlot(dc->state.palette, palette);
    return previous;
}

UINT RealizePalette(HDC h)
{
    // A true-colour screen shows every colour as it is: no entry needs mapping.
    return FindDC(h) ? 0 : static_cast<UINT>(-1);
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries)
{
    Palette* p = FindPalette(palette);
    if (!p)
        return 0;
    // Without a buffer the call is a size query: it returns the total number of entries and
    // ignores start and count.
    if (!entries)
        return static_cast<UINT>(p->entries.size());
    // This check also protects the unsigned subtraction below, which would wrap if start were past
    // the end.
    if (start >= p->entries.size())
        return 0;
    // The count is cut at the end of the palette: with 256 entries, start 250 and count 10, only 6
    // are copied.
    UINT n = static_cast<UINT>(std::min<std::size_t>(count, p->entries.size() - start));
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries)
{
    Palette* p = FindPalette(palette);
    // Stock palettes are shared, so they are refused here and in ResizePalette.
    if (!p || !entries || p->stock || start >= p->entries.size())
        return 0;
    UINT n = static_cast<UINT>(std::min<std::size_t>(count, p->entries.size() - start));
    std::copy_n(entries, n, p->entries.begin() + start);
    return n;
}

void AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries)
{
    SetPaletteEntries(palette, start, count, entries);
}

BOOL ResizePalette(HPALETTE palette, UINT entries)
{
    Palette* p = FindPalette(palette);
    if (!p || p->stock || entries == 0 || entries > 1024)
        return FALSE;
    // Growing appends black entries; shrinking drops those at the end. Entries that remain keep
    // their index.
    p->entries.resize(entries, PALETTEENTRY {0, 0, 0, 0});
    return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color)
{
    Palette* p = FindPalette(palette);
    if (!p || p->entries.empty())
        return static_cast<UINT>(-1);
    UINT best = 0;
    // A negative distance means nothing has been compared yet, so the first entry is always taken.
    long bestDistance = -1;
    for (std::size_t i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        long dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color),
             db = e.peBlue - GetBValue(color);
        // Squared distance in RGB space, at most 3 * 255 * 255 = 195075. For the colour (200, 0,
        // 0), black is 40000 away and (255, 0, 0) is 3025 away, so the red entry wins.
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when several entries are equally near.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

UINT GetSystemPaletteEntries(HDC h, UINT start, UINT count, LPPALETTEENTRY entries)
{
    if (!FindDC(h))
        return 0;
    // The DC only has to be valid; the entries come from the stock default palette, not from the
    // one selected in the DC.
    return GetPaletteEntries(Stock(DEFAULT_PALETTE), start, count, entries);
}
