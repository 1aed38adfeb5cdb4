// Device contexts: creation, saved states, object selection, attributes and coordinates.
#include "gdi/objects.h"
#include "gdi/screen_dc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>

using namespace zt::gdi;

namespace {

// Failure value of the setters for text and background colour and of GetNearestColor. Its top bit
// lies above the three colour bytes, so it differs from every plain RGB value; the two colour
// getters return 0 instead.
constexpr COLORREF kInvalidColor = 0x80000000u;

DWORD PackPoint(POINT p)
{
    // x goes into the low word and y into the high word, each cut to 16 bits. (-1, 2) gives
    // 0x0002FFFF, from which a caller gets -1 back by reading the low word as signed.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

// Everything, for clip operations that start from "no clip region".
const IntRect kEverything {-32768, -32768, 32768, 32768};

// Adjusts the viewport extent of an isotropic mapping so that one logical unit has the same size
// in both directions.
void FixIsotropic(DcState& s)
{
    // The zero test guards the divisions below, which use the window extents as divisors.
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.x == 0 || s.windowExt.y == 0)
        return;
    // The scales |viewport| / |window| of the two axes are compared by cross-multiplying, which
    // avoids rounding. The products are 64-bit because two large int extents would overflow an
    // int.
    long long sx = std::llabs(static_cast<long long>(s.viewportExt.x)) *
        std::llabs(static_cast<long long>(s.windowExt.y));
    long long sy = std::llabs(static_cast<long long>(s.viewportExt.y)) *
        std::llabs(static_cast<long long>(s.windowExt.x));
    auto sign = [](int v) { return v < 0 ? -1 : 1; };
    // Only the axis with the larger scale is reduced, so the viewport never grows here. With a
    // window of 100 by 100 and a viewport of 200 by -100, sx is 20000 and sy 10000, so x becomes
    // 100 * 100 / 100 = 100 and y stays -100.
    if (sx > sy) {
        long long v = std::llabs(static_cast<long long>(s.viewportExt.y)) *
            std::llabs(static_cast<long long>(s.windowExt.x)) /
            std::llabs(static_cast<long long>(s.windowExt.y));
        // The computed extent is a magnitude; the old sign is put back so that the axis keeps its
        // direction.
        s.viewportExt.x = static_cast<int>(v) * sign(s.viewportExt.x);
    } else if (sy > sx) {
        long long v = std::llabs(static_cast<long long>(s.viewportExt.x)) *
            std::llabs(static_cast<long long>(s.windowExt.y)) /
            std::llabs(static_cast<long long>(s.windowExt.x));
        s.viewportExt.y = static_cast<int>(v) * sign(s.viewportExt.y);
    }
}

DC* AnyDC(HDC h)
{
    return FindDC(h);
}

// The DC's whole clip area in device coordinates (visible area or bitmap bounds, and the clip
// region).
Region EffectiveClip(DC& dc)
{
    Target t;
    // A DC without a target gets an empty region, so nothing counts as visible in it.
    if (!GetTarget(dc, t))
        return Region();
    Region r = Region::FromRects(t.clip);
    // The target's clip rectangles include the DC's origin; subtracting it gives device
    // coordinates, the ones ToDevice and DeviceRect results are tested in.
    r.Offset(-t.originX, -t.originY);
    return r;
}

int ClipKind(DC& dc)
{
    // The clip functions return this kind. It describes the whole effective area, so it can differ
    // from the kind of the region just selected.
    return EffectiveClip(dc).Kind();
}

}  // namespace

// ---- Creation and deletion ------------------------------------------------------------------

HDC CreateCompatibleDC(HDC dc)
{
    // The given DC is only checked for validity and none of its attributes are carried over. 0 is
    // allowed and means no reference DC.
    if (dc != 0 && !FindDC(dc))
        return 0;
    return NewDC(DcKind::Memory);
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData)
{
    // The screen is the only device, named in upper or lower case. The other arguments are not
    // used.
    if (!driver || strcasecmp(driver, "DISPLAY") != 0)
        return 0;
    std::vector<RECT> all {
        RECT {0, 0, static_cast<std::int16_t>(Screen().width), static_cast<std::int16_t>(Screen().height)}};
    HDC h = NewDC(DcKind::Screen);
    DC* d = FindDC(h);
    if (!d)
        return 0;
    // The new DC may draw on the entire screen, as no window limits its visible area.
    d->visible = Region(IntRect {0, 0, Screen().width, Screen().height});
    // Counted and deleted as a memory-style DC: DeleteDC frees it.
    return h;
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData)
{
    if (!driver || strcasecmp(driver, "DISPLAY") != 0)
        return 0;
    return NewDC(DcKind::Info);
}

BOOL DeleteDC(HDC h)
{
    DC* dc = FindDC(h);
    // The DCs of windows go back through ReleaseDC / EndPaint.
    if (!dc || dc->ownedByUser)
        return FALSE;
    // The selections have to be released while the DC still exists, since RemoveObject ends the
    // life of what dc points to.
    ReleaseSelections(*dc);
    RemoveObject(h);
    return TRUE;
}

int SaveDC(HDC h)
{
    DC* dc = FindDC(h);
    if (!dc)
        return 0;
    // The stack is capped at 1000 levels. 0 signals failure, which is unambiguous because levels
    // count from 1.
    if (dc->saved.size() >= 1000)
        return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC h, int level)
{
    DC* dc = FindDC(h);
    if (!dc)
        return FALSE;
    int n = static_cast<int>(dc->saved.size());
    // Negative levels count back from the newest. With three saved states, -1 gives 3 and -3 gives
    // 1, while 0 stays 0 and is refused below.
    int target = level < 0 ? n + level + 1 : level;  // the 1-based level to return to
    if (target < 1 || target > n)
        return FALSE;
    // Copy the state before the stack is cut, because the cut removes this entry along with all
    // newer ones. A level can therefore be restored only once.
    DcState restored = dc->saved[static_cast<std::size_t>(target - 1)];
    dc->saved.resize(static_cast<std::size_t>(target - 1));
    // Objects of the saved state that are gone since (or, for a bitmap, now held by another DC)
    // give way to the defaults.
    auto pick = [](HGDIOBJ want, Kind kind, HGDIOBJ fallback) {
        Object* o = FindObject(want);
        // The kind is compared as well as the existence, so a handle that now names another sort
        // of object is not put in the wrong slot.
        return o && o->kind == kind ? want : fallback;
    };
    DcState& s = dc->state;
    HGDIOBJ pen = pick(restored.pen, Kind::Pen, Stock(BLACK_PEN));
    HGDIOBJ brush = pick(restored.brush, Kind::Brush, Stock(WHITE_BRUSH));
    HGDIOBJ font = pick(restored.font, Kind::Font, Stock(SYSTEM_FONT));
    HGDIOBJ palette = pick(restored.palette, Kind::Palette, Stock(DEFAULT_PALETTE));
    HGDIOBJ bitmap = s.bitmap;
    // Only memory DCs change their bitmap; for other kinds the current handle is kept.
    if (dc->dcKind == DcKind::Memory) {
        Bitmap* bm = FindBitmap(restored.bitmap);
        // The saved bitmap is usable if it is stock, free, or already in this DC. If another DC
        // has taken it meanwhile, the stock mono bitmap steps in.
        if (bm && (bm->stock || bm->selectedInto == 0 || bm->selectedInto == h))
            bitmap = restored.bitmap;
        else
            bitmap = StockMonoBitmap();
        // Ownership moves with the bitmap: the old one is freed for other DCs and the new one is
        // claimed. Stock bitmaps are never claimed, so that many DCs can hold them at once.
        if (bitmap != s.bitmap) {
            if (Bitmap* old = FindBitmap(s.bitmap); old && old->selectedInto == h)
                old->selectedInto = 0;
            if (Bitmap* now = FindBitmap(bitmap); now && !now->stock)
                now->selectedInto = h;
        }
    }
    // The plain assignment below would overwrite the five handles without going through SetSlot.
    // The current ones are therefore kept aside and put back, so that each SetSlot call replaces
    // the handle that is really selected, not the one from the saved state.
    HGDIOBJ slots[5] = {s.pen, s.brush, s.font, s.palette, s.bitmap};
    s = restored;
    s.pen = slots[0];
    s.brush = slots[1];
    s.font = slots[2];
    s.palette = slots[3];
    s.bitmap = slots[4];
    SetSlot(s.pen, pen);
    SetSlot(s.brush, brush);
    SetSlot(s.font, font);
    SetSlot(s.palette, palette);
    SetSlot(s.bitmap, bitmap);
    return TRUE;
}

int GetDeviceCaps(HDC h, int index)
{
    if (!FindDC(h))
        return 0;
    // All kinds of DC, memory DCs included, report the values of the screen.
    const Framebuffer& fb = Screen();
    switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at 96 pixels per inch: 25.4 / 96 is written as 254 / 960 to stay in integers. A
    // width of 1920 gives 508.
    case HORZSIZE: return fb.width * 254 / 960;
    case VERTSIZE: return fb.height * 254 / 960;
    case HORZRES: return fb.width;
    case VERTRES: return fb.height;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case NUMCOLORS: return -1;
    case PDEVICESIZE: return 0;
    case CURVECAPS: return 0x00FF;
    case LINECAPS: return 0x00FE;
    case POLYGONALCAPS: return 0x00FF;
    case TEXTCAPS: return 0;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
            RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the two aspects above: the square root of 36 * 36 + 36 * 36 is about 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return 96;
    case LOGPIXELSY: return 96;
    case CAPS1: return 0;  // no transparent copies by the driver
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

DWORD GetDCOrg(HDC h)
{
    DC* dc = FindDC(h);
    // Memory and information DCs yield 0, which is also what a screen DC at the origin (0, 0)
    // returns.
    if (!dc || dc->dcKind != DcKind::Screen)
        return 0;
    return PackPoint(dc->origin);
}

// ---- Objects ----------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index)
{
    return Stock(index);
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ object)
{
    DC* dc = FindDC(h);
    Object* o = FindObject(object);
    if (!dc || !o)
        return 0;
    DcState& s = dc->state;
    HGDIOBJ previous = 0;
    // The kind of the object decides which slot it goes into. The old handle is returned so that
    // the caller can select it again later, which also frees the new object for DeleteObject.
    switch (o->kind) {
    case Kind::Pen:
        previous = s.pen;
        SetSlot(s.pen, object);
        return previous;
    case Kind::Brush:
        previous = s.brush;
        SetSlot(s.brush, object);
        return previous;
    case Kind::Font:
        previous = s.font;
        SetSlot(s.font, object);
        return previous;
    // A region becomes the clip region, so the result is a region kind and not a previous handle.
    case Kind::Region: return static_cast<HGDIOBJ>(SelectClipRgn(h, object));
    case Kind::Bitmap: {
        if (dc->dcKind != DcKind::Memory)
            return 0;
        Bitmap* bm = static_cast<Bitmap*>(o);
        // A bitmap can be in one DC at a time, except for stock bitmaps. Selecting it again into
        // the same DC is allowed.
        if (!bm->stock && bm->selectedInto != 0 && bm->selectedInto != h)
            return 0;
        previous = s.bitmap;
        // The old bitmap is let go before the new one is claimed. In the other order, reselecting
        // the current bitmap would end with its claim cleared.
        if (Bitmap* old = FindBitmap(previous); old && old->selectedInto == h)
            old->selectedInto = 0;
        if (!bm->stock)
            bm->selectedInto = h;
        SetSlot(s.bitmap, object);
        return previous;
    }
    // Palettes end up here too and are refused; they are selected with SelectPalette.
    default: return 0;
    }
}

BOOL DeleteObject(HGDIOBJ object)
{
    Object* o = FindObject(object);
    if (!o)
        return FALSE;
    // DCs have their own way out through DeleteDC, which also releases their selections.
    if (o->kind == Kind::DC || o->kind == Kind::MetaFile)
        return FALSE;
    if (o->stock)
        return TRUE;  // stock objects are never freed
    // An object still selected somewhere is kept, so the DC does not lose it. The caller must
    // first select something else in its place.
    if (o->selections > 0)
        return FALSE;
    RemoveObject(object);
    return TRUE;
}

int GetObjectType(HGDIOBJ object)
{
    Object* o = FindObject(object);
    if (!o)
        return 0;
    switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    case Kind::MetaFile: return OBJ_METAFILE;
    // Screen and information DCs both report OBJ_DC; only memory DCs are told apart.
    case Kind::DC: return static_cast<DC*>(o)->dcKind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    default: return 0;
    }
}

BOOL IsGDIObject(HGDIOBJ object)
{
    Object* o = FindObject(object);
    return o && o->kind != Kind::DC && o->kind != Kind::MetaFile;
}

BOOL UnrealizeObject(HGDIOBJ object)
{
    Object* o = FindObject(object);
    // Brushes are realised at every use, so there is nothing to reset.
    return o && (o->kind == Kind::Brush || o->kind == Kind::Palette);
}

int GetObject(HGDIOBJ object, int size, void* buffer)
{
    Object* o = FindObject(object);
    if (!o || size < 0)
        return 0;
    auto copy = [&](const void* src, int n) {
        // Without a buffer the full size is returned, which lets the caller allocate first. With
        // one, at most size bytes are written, so a short buffer receives just the start of the
        // structure.
        if (!buffer)
            return n;
        int c = std::min(size, n);
        std::memcpy(buffer, src, static_cast<std::size_t>(c));
        return c;
    };
    switch (o->kind) {
    case Kind::Pen: return copy(&static_cast<Pen*>(o)->log, sizeof(LOGPEN));
    case Kind::Brush: return copy(&static_cast<Brush*>(o)->log, sizeof(LOGBRUSH));
    case Kind::Font: return copy(&static_cast<FontObject*>(o)->log, sizeof(LOGFONT));
    case Kind::Palette: {
        // For a palette the caller gets only the number of entries, as a WORD. The colours
        // themselves come from GetPaletteEntries.
        WORD n = static_cast<WORD>(static_cast<Palette*>(o)->entries.size());
        return copy(&n, sizeof n);
    }
    case Kind::Bitmap: {
        Bitmap* bm = static_cast<Bitmap*>(o);
        BITMAP b {};
        b.bmType = 0;
        b.bmWidth = bm->width;
        b.bmHeight = bm->height;
        b.bmPlanes = 1;
        b.bmBitsPixel = bm->mono ? 1 : 24;
        // Rows are rounded up to whole 16-bit words. A mono row of 17 pixels takes (17 + 15) / 16
        // * 2 = 4 bytes, and a colour row of 3 pixels takes (72 + 15) / 16 * 2 = 10.
        b.bmWidthBytes = (bm->width * b.bmBitsPixel + 15) / 16 * 2;
        b.bmBits = nullptr;
        return copy(&b, sizeof b);
    }
    default: return 0;
    }
}

// ---- Attributes -----------------------------------------------------------------------------------

#define ZT_DC_OR(h, fail)                                                                                    \
    DC* dc = AnyDC(h);                                                                                       \
    if (!dc)                                                                                                 \
    return fail

COLORREF SetTextColor(HDC h, COLORREF color)
{
    // The macro declares dc in the function's own scope and returns the given value if the handle
    // is unknown, so it has to come before any use of dc and can appear once per function.
    ZT_DC_OR(h, kInvalidColor);
    return std::exchange(dc->state.textColor, color);
}
COLORREF GetTextColor(HDC h)
{
    ZT_DC_OR(h, 0);
    return dc->state.textColor;
}
COLORREF SetBkColor(HDC h, COLORREF color)
{
    ZT_DC_OR(h, kInvalidColor);
    return std::exchange(dc->state.bkColor, color);
}
COLORREF GetBkColor(HDC h)
{
    ZT_DC_OR(h, 0);
    return dc->state.bkColor;
}
int SetBkMode(HDC h, int mode)
{
    ZT_DC_OR(h, 0);
    // The mode is checked before the exchange, so a rejected value leaves the old one in force.
    // The other mode setters follow the same order.
    if (mode != TRANSPARENT && mode != OPAQUE && mode != NEWTRANSPARENT)
        return 0;
    return std::exchange(dc->state.bkMode, mode);
}
int GetBkMode(HDC h)
{
    ZT_DC_OR(h, 0);
    return dc->state.bkMode;
}
int SetROP2(HDC h, int mode)
{
    ZT_DC_OR(h, 0);
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(dc->state.rop2, mode);
}
int GetROP2(HDC h)
{
    ZT_DC_OR(h, 0);
    return dc->state.rop2;
}
int SetPolyFillMode(HDC h, int mode)
{
    ZT_DC_OR(h, 0);
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(dc->state.polyFillMode, mode);
}
int GetPolyFillMode(HDC h)
{
    ZT_DC_OR(h, 0);
    return dc->state.polyFillMode;
}
int SetStretchBltMode(HDC h, int mode)
{
    ZT_DC_OR(h, 0);
    if (mode < BLACKONWHITE || mode > COLORONCOLOR)
        return 0;
    return std::exchange(dc->state.stretchMode, mode);
}
int GetStretchBltMode(HDC h)
{
    ZT_DC_OR(h, 0);
    return dc->state.stretchMode;
}
UINT SetTextAlign(HDC h, UINT align)
{
    ZT_DC_OR(h, 0);
    // Any combination of flags is stored unchecked, unlike the mode setters above.
    return std::exchange(dc->state.textAlign, align);
}
UINT GetTextAlign(HDC h)
{
    ZT_DC_OR(h, 0);
    return dc->state.textAlign;
}
int SetTextCharacterExtra(HDC h, int extra)
{
    // 0x8000 marks failure, since 0 is an ordinary spacing.
    ZT_DC_OR(h, 0x8000);
    return std::exchange(dc->state.charExtra, extra);
}
int GetTextCharacterExtra(HDC h)
{
    ZT_DC_OR(h, 0x8000);
    return dc->state.charExtra;
}
COLORREF GetNearestColor(HDC h, COLORREF color)
{
    ZT_DC_OR(h, kInvalidColor);
    Target t;
    // If the DC has no target, the colour is resolved as for a colour surface.
    bool mono = GetTarget(*dc, t) && t.mono;
    return ToColorRef(ResolveColor(*dc, color, mono));
}
DWORD SetBrushOrg(HDC h, int x, int y)
{
    ZT_DC_OR(h, 0);
    // The state keeps the full coordinates; only the returned old origin is cut to 16 bits per
    // axis.
    return PackPoint(std::exchange(dc->state.brushOrg, POINT {x, y}));
}
DWORD GetBrushOrg(HDC h)
{
    ZT_DC_OR(h, 0);
    return PackPoint(dc->state.brushOrg);
}

// ---- Coordinates ------------------------------------------------------------------------------------

int SetMapMode(HDC h, int mode)
{
    ZT_DC_OR(h, 0);
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DcState& s = dc->state;
    // The old mode is still needed below, where it decides whether the isotropic mode keeps the
    // extents.
    int previous = std::exchange(s.mapMode, mode);
    // Fixed scales at 96 pixels per inch, y growing upward.
    auto fixed = [&](int unitsPerInch) {
        // One inch is unitsPerInch logical units and 96 pixels. In MM_LOMETRIC, with 254 units to
        // the inch, 127 units to the right are 48 pixels, and 127 units up are 48 pixels towards
        // the top because of the negative y extent.
        s.windowExt = POINT {unitsPerInch, unitsPerInch};
        s.viewportExt = POINT {96, -96};
    };
    switch (mode) {
    case MM_TEXT: s.windowExt = s.viewportExt = POINT {1, 1}; break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC:
        // Extents set in the anisotropic mode are kept and only evened out. From any other mode,
        // the isotropic one itself included, they start again from tenths of a millimetre.
        if (previous != MM_ANISOTROPIC) {
            s.windowExt = POINT {254, 254};
            s.viewportExt = POINT {96, -96};
        }
        FixIsotropic(s);
        break;
    default: break;  // anisotropic keeps the current extents
    }
    return previous;
}
int GetMapMode(HDC h)
{
    ZT_DC_OR(h, 0);
    return dc->state.mapMode;
}
DWORD SetWindowOrg(HDC h, int x, int y)
{
    ZT_DC_OR(h, 0);
    return PackPoint(std::exchange(dc->state.windowOrg, POINT {x, y}));
}
DWORD GetWindowOrg(HDC h)
{
    ZT_DC_OR(h, 0);
    return PackPoint(dc->state.windowOrg);
}
DWORD SetViewportOrg(HDC h, int x, int y)
{
    ZT_DC_OR(h, 0);
    return PackPoint(std::exchange(dc->state.viewportOrg, POINT {x, y}));
}
DWORD GetViewportOrg(HDC h)
{
    ZT_DC_OR(h, 0);
    return PackPoint(dc->state.viewportOrg);
}
DWORD OffsetWindowOrg(HDC h, int x, int y)
{
    ZT_DC_OR(h, 0);
    POINT p = dc->state.windowOrg;
    // The offset is in logical units here, while OffsetViewportOrg adds device units. Both return
    // the origin from before the move.
    dc->state.windowOrg = POINT {p.x + x, p.y + y};
    return PackPoint(p);
}
DWORD OffsetViewportOrg(HDC h, int x, int y)
{
    ZT_DC_OR(h, 0);
    POINT p = dc->state.viewportOrg;
    dc->state.viewportOrg = POINT {p.x + x, p.y + y};
    return PackPoint(p);
}
DWORD SetWindowExt(HDC h, int x, int y)
{
    ZT_DC_OR(h, 0);
    DcState& s = dc->state;
    POINT previous = s.windowExt;
    // The other modes have fixed extents: the request is ignored, yet the current extent is
    // returned as if after a normal call.
    if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC)
        return PackPoint(previous);
    // A zero extent would leave the axis without a scale and is refused before anything is stored.
    if (x == 0 || y == 0)
        return 0;
    s.windowExt = POINT {x, y};
    // In the isotropic mode this may shrink the viewport extent, and a later call does not enlarge
    // it again. Callers should therefore set the window extent first and the viewport extent after
    // it.
    FixIsotropic(s);
    return PackPoint(previous);
}
DWORD GetWindowExt(HDC h)
{
    ZT_DC_OR(h, 0);
    return PackPoint(dc->state.windowExt);
}
DWORD SetViewportExt(HDC h, int x, int y)
{
    ZT_DC_OR(h, 0);
    DcState& s = dc->state;
    POINT previous = s.viewportExt;
    if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC)
        return PackPoint(previous);
    if (x == 0 || y == 0)
        return 0;
    s.viewportExt = POINT {x, y};
    // The stored extent may be smaller than the one asked for. With an isotropic window of 254 by
    // 254, a request for (200, -100) is stored as (100, -100).
    FixIsotropic(s);
    return PackPoint(previous);
}
DWORD GetViewportExt(HDC h)
{
    ZT_DC_OR(h, 0);
    return PackPoint(dc->state.viewportExt);
}
BOOL LPtoDP(HDC h, LPPOINT points, int count)
{
    ZT_DC_OR(h, FALSE);
    // A null pointer is accepted when there is nothing to convert; a count of 0 or less succeeds
    // without touching memory.
    if (!points && count > 0)
        return FALSE;
    // The points are converted in place, so the caller's logical values are lost.
    for (int i = 0; i < count; ++i)
        points[i] = ToDevice(dc->state, points[i].x, points[i].y);
    return TRUE;
}
BOOL DPtoLP(HDC h, LPPOINT points, int count)
{
    ZT_DC_OR(h, FALSE);
    if (!points && count > 0)
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = ToLogical(dc->state, points[i].x, points[i].y);
    return TRUE;
}

// ---- Clipping ----------------------------------------------------------------------------------------

int SelectClipRgn(HDC h, HRGN region)
{
    ZT_DC_OR(h, ERROR);
    // 0 removes the clip region; the visible area or the bitmap bounds still limit drawing.
    if (region == 0) {
        dc->state.clip.reset();
        return ClipKind(*dc);
    }
    RegionObject* r = FindRegion(region);
    if (!r)
        return ERROR;
    // The region is taken in device coordinates with no mapping applied, unlike the rectangles of
    // the functions below. The DC holds no handle to it, so the region object is not marked as
    // selected.
    dc->state.clip = r->region;
    return ClipKind(*dc);
}

int IntersectClipRect(HDC h, int left, int top, int right, int bottom)
{
    ZT_DC_OR(h, ERROR);
    Region rect(DeviceRect(dc->state, left, top, right, bottom));
    // Having no clip region means no limit, so the rectangle alone becomes the clip.
    dc->state.clip = dc->state.clip ? Region::Combine(*dc->state.clip, rect, Region::Op::And) : rect;
    return ClipKind(*dc);
}

int ExcludeClipRect(HDC h, int left, int top, int right, int bottom)
{
    ZT_DC_OR(h, ERROR);
    Region rect(DeviceRect(dc->state, left, top, right, bottom));
    // A difference needs something to subtract from, so a missing clip region is replaced by the
    // widest area.
    Region base = dc->state.clip ? *dc->state.clip : Region(kEverything);
    dc->state.clip = Region::Combine(base, rect, Region::Op::Diff);
    return ClipKind(*dc);
}

int OffsetClipRgn(HDC h, int dx, int dy)
{
    ZT_DC_OR(h, ERROR);
    // Distances are scaled without adding the origins, which would apply to points. Without a clip
    // region nothing moves, but the kind is still reported.
    if (dc->state.clip)
        dc->state.clip->Offset(ScaleX(dc->state, dx), ScaleY(dc->state, dy));
    return ClipKind(*dc);
}

int GetClipBox(HDC h, LPRECT box)
{
    ZT_DC_OR(h, ERROR);
    Region clip = EffectiveClip(*dc);
    IntRect b = clip.Box();
    if (box) {
        // Convert both corners, then sort them: in modes where y grows upward, the upper edge on
        // the device has the larger logical y.
        POINT a = ToLogical(dc->state, b.left, b.top);
        POINT c = ToLogical(dc->state, b.right, b.bottom);
        *box = RECT {
            static_cast<std::int16_t>(std::min(a.x, c.x)), static_cast<std::int16_t>(std::min(a.y, c.y)),
            static_cast<std::int16_t>(std::max(a.x, c.x)), static_cast<std::int16_t>(std::max(a.y, c.y))};
    }
    return clip.Kind();
}

BOOL PtVisible(HDC h, int x, int y)
{
    ZT_DC_OR(h, FALSE);
    // The clip area is in device coordinates, so the logical point has to be mapped before the
    // test.
    POINT p = ToDevice(dc->state, x, y);
    return EffectiveClip(*dc).Contains(p.x, p.y);
}

BOOL RectVisible(HDC h, const RECT* rect)
{
    ZT_DC_OR(h, FALSE);
    if (!rect)
        return FALSE;
    IntRect r = DeviceRect(dc->state, rect->left, rect->top, rect->right, rect->bottom);
    // One shared pixel is enough: the rectangle counts as visible unless its intersection with the
    // clip area is empty.
    return Region::Combine(EffectiveClip(*dc), Region(r), Region::Op::And).Empty() ? FALSE : TRUE;
}
