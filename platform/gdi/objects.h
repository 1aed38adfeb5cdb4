// GDI's objects and device contexts behind their 16-bit handles.
//
// Handles are handed out from one rising counter that wraps past 0xFFFF and skips live handles, so
// a freed handle stays invalid for as long as possible: using it again is refused, not confused
// with a newer object. Stock objects are created once and never freed.
#pragma once

#include "gdi/region.h"
#include "win/gdi.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zt::gdi {

struct Font;

enum class Kind : std::uint8_t { None, Pen, Brush, Font, Bitmap, Region, Palette, MetaFile, DC };

// Pixels are 0x00RRGGBB; monochrome surfaces hold only 0 (black) and 0xFFFFFF (white).
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

inline std::uint32_t ToPixel(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(std::uint32_t p)
{
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}
// The monochrome pixel nearest to a colour: white when the channels' mean is at least 128.
inline std::uint32_t NearestMono(std::uint32_t p)
{
    unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return sum >= 384 ? kWhite : kBlack;
}

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    HGDIOBJ handle = 0;
    bool stock = false;
    int selections = 0;  // how many DCs hold it in their current state
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    LOGPEN log {};
};

// A pattern copied from a bitmap when the brush is made (so the bitmap may be deleted after).
struct Pattern {
    int width = 0;
    int height = 0;
    bool mono = false;
    std::vector<std::uint32_t> pixels;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    LOGBRUSH log {};
    std::shared_ptr<const Pattern> pattern;  // BS_PATTERN, BS_DIBPATTERN, and hatches (8 x 8 mono)
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    int width = 0;
    int height = 0;
    bool mono = false;
    std::vector<std::uint32_t> pixels;
    HDC selectedInto = 0;  // the one DC that holds it, 0 when none
};

struct RegionObject : Object {
    RegionObject() : Object(Kind::Region) {}
    Region region;
};

struct Palette : Object {
    Palette() : Object(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct FontObject : Object {
    FontObject() : Object(Kind::Font) {}
    LOGFONT log {};
    std::shared_ptr<Font> font;  // the realised face at its pixel size
};

struct MetaFile : Object {
    MetaFile() : Object(Kind::MetaFile) {}
    HGLOBAL memory = 0;
};

enum class DcKind : std::uint8_t { Screen, Memory, Info };

struct DcState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;  // memory DCs
    HPALETTE palette = 0;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int charExtra = 0;
    int mapMode = MM_TEXT;
    POINT windowOrg {0, 0};
    POINT windowExt {1, 1};
    POINT viewportOrg {0, 0};
    POINT viewportExt {1, 1};
    POINT brushOrg {0, 0};
    POINT position {0, 0};
    std::optional<Region> clip;  // device coordinates
};

struct DC : Object {
    DC() : Object(Kind::DC) {}
    DcKind dcKind = DcKind::Memory;
    DcState state;
    std::vector<DcState> saved;
    // Screen DCs: the screen point of device (0, 0) and the visible screen area.
    POINT origin {0, 0};
    Region visible;
    bool ownedByUser = false;  // made by CreateScreenDC: freed by DeleteScreenDC, not DeleteDC
};

// ---- The handle table -----------------------------------------------------------------------
HGDIOBJ AddObject(std::unique_ptr<Object> object);  // 0 when every handle is in use
Object* FindObject(HGDIOBJ handle);                 // nullptr for no live object
void RemoveObject(HGDIOBJ handle);                  // destroys it

template <typename T> T* Find(HGDIOBJ handle, Kind kind)
{
    Object* o = FindObject(handle);
    return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline Pen* FindPen(HGDIOBJ h)
{
    return Find<Pen>(h, Kind::Pen);
}
inline Brush* FindBrush(HGDIOBJ h)
{
    return Find<Brush>(h, Kind::Brush);
}
inline Bitmap* FindBitmap(HGDIOBJ h)
{
    return Find<Bitmap>(h, Kind::Bitmap);
}
inline RegionObject* FindRegion(HGDIOBJ h)
{
    return Find<RegionObject>(h, Kind::Region);
}
inline Palette* FindPalette(HGDIOBJ h)
{
    return Find<Palette>(h, Kind::Palette);
}
inline FontObject* FindFont(HGDIOBJ h)
{
    return Find<FontObject>(h, Kind::Font);
}
inline MetaFile* FindMetaFile(HGDIOBJ h)
{
    return Find<MetaFile>(h, Kind::MetaFile);
}
inline DC* FindDC(HDC h)
{
    return Find<DC>(h, Kind::DC);
}

// Stock objects, made on first use.
HGDIOBJ Stock(int index);
HBITMAP StockMonoBitmap();  // the 1 by 1 monochrome bitmap of a fresh memory DC

HBITMAP NewBitmap(int width, int height, bool mono);  // zero (black) pixels; 0 when too large
HDC NewDC(DcKind kind);                               // with the default objects selected
// Puts `object` into a selection slot of a DC's current state, keeping the selection counts.
void SetSlot(HGDIOBJ& slot, HGDIOBJ object);
// Lets go of every object a DC holds (before the DC is destroyed).
void ReleaseSelections(DC& dc);

// Realised font of a DC (its selected font, or the system font).
std::shared_ptr<Font> DcFont(DC& dc);

// ---- Drawing targets ----------------------------------------------------------------------------
// What a DC draws on: the screen or its memory bitmap, in target pixel coordinates, with the clip
// (visible area, clip region and the target's bounds) as disjoint rectangles.
struct Target {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool mono = false;
    bool screen = false;
    int originX = 0;  // target position of device (0, 0)
    int originY = 0;
    std::vector<IntRect> clip;
};
// False for a DC that draws nowhere (an information DC, a deleted bitmap).
bool GetTarget(DC& dc, Target& target);
// Reports a finished output to the screen's damage tracking when the target is the screen.
void NoteOutput(const Target& target, const IntRect& area);

// The clip rectangles that meet `area` (target coordinates).
std::vector<IntRect> ClipTo(const Target& target, const IntRect& area);
bool InClip(const Target& target, int x, int y);

// ---- Coordinates --------------------------------------------------------------------------------
POINT ToDevice(const DcState& s, int x, int y);
POINT ToLogical(const DcState& s, int x, int y);
// Scales a logical extent to device units (sign kept).
int ScaleX(const DcState& s, int v);
int ScaleY(const DcState& s, int v);
// A logical rectangle as a normalised device rectangle.
IntRect DeviceRect(const DcState& s, int left, int top, int right, int bottom);

// A colour as a pixel of the target: palette indexes go through the DC's palette; monochrome
// targets take the nearest of black and white.
std::uint32_t ResolveColor(DC& dc, COLORREF color, bool mono);

// ---- Patterns ----------------------------------------------------------------------------------
// A brush prepared for one target: a solid pixel, or a pattern of pixels aligned on the target.
struct Paint {
    bool null = false;
    bool solid = true;
    std::uint32_t color = 0;
    int width = 0;
    int height = 0;
    int alignX = 0;  // the target position of pattern pixel (0, 0)
    int alignY = 0;
    std::vector<std::uint32_t> pixels;
    // Hatch brushes drawn in TRANSPARENT mode leave the hatch's background alone.
    std::vector<std::uint8_t> transparent;
    std::uint32_t At(int x, int y) const
    {
        if (solid)
            return color;
        int px = (x - alignX) % width, py = (y - alignY) % height;
        if (px < 0)
            px += width;
        if (py < 0)
            py += height;
        return pixels[static_cast<std::size_t>(py) * width + px];
    }
    bool TransparentAt(int x, int y) const
    {
        if (solid || transparent.empty())
            return false;
        int px = (x - alignX) % width, py = (y - alignY) % height;
        if (px < 0)
            px += width;
        if (py < 0)
            py += height;
        return transparent[static_cast<std::size_t>(py) * width + px] != 0;
    }
};
Paint MakePaint(DC& dc, HBRUSH brush, const Target& target, bool forShapes);

// Binary raster operation of a pen on one pixel.
std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t dest);

// Counts for tests.
int LiveObjectCount();
int LiveDCCount();
int LiveScreenDCCount();

}  // namespace zt::gdi
