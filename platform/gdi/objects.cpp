/*
 * Keeps GDI objects and DCs in one table indexed by handle, and turns a DC's state into what
 * drawing code needs: a pixel target with clip rectangles, device coordinates, resolved colours,
 * brush paint and raster operations. The table owns the objects; AddObject hands out a handle,
 * FindObject lends a pointer, and RemoveObject destroys the object. Stock objects are made on
 * first use, and NewDC selects them as its defaults. Each object counts its selections, so later
 * changes to a DC's slots go through SetSlot. For drawing, GetTarget comes first, since MakePaint,
 * ClipTo, InClip and NoteOutput work on the Target it fills.
 */
#include "gdi/objects.h"

#include "gdi/screen_dc.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zt::gdi {

namespace {

// Handles below this are never handed out: small numbers are what stray integers and the
// (HBRUSH)(COLOR_xxx + 1) convention produce.
constexpr unsigned kFirstHandle = 0x0100;
// One slot for each value up to 0xFFFF, so a handle indexes the table directly.
constexpr std::size_t kTableSize = 0x10000;

struct Table {
    std::vector<std::unique_ptr<Object>> slots = std::vector<std::unique_ptr<Object>>(kTableSize);
    // Where the next search for a free slot starts. The live counts below leave out stock objects.
    unsigned next = kFirstHandle;
    int liveObjects = 0;
    int liveDCs = 0;
    int liveScreenDCs = 0;
};

Table& TheTable()
{
    static Table table;
    return table;
}

// Reads the stock flag and kind from the object, so it has to run while the object exists and
// after its stock flag is set.
void Count(const Object& o, int delta)
{
    Table& t = TheTable();
    if (o.stock)
        return;
    if (o.kind == Kind::DC) {
        if (static_cast<const DC&>(o).dcKind == DcKind::Screen)
            t.liveScreenDCs += delta;
        else
            t.liveDCs += delta;
    } else {
        t.liveObjects += delta;
    }
}

}  // namespace

// Searches onwards from the last handle given out, so a freed handle is not reused until the
// search comes round to it again. After 0xFFFF it wraps to 0x0100. When no slot is free the result
// is 0 and the object is destroyed along with the parameter.
HGDIOBJ AddObject(std::unique_ptr<Object> object)
{
    Table& t = TheTable();
    for (std::size_t tries = 0; tries < kTableSize; ++tries) {
        unsigned h = t.next;
        t.next = t.next + 1 >= kTableSize ? kFirstHandle : t.next + 1;
        if (!t.slots[h]) {
            object->handle = static_cast<HGDIOBJ>(h);
            Count(*object, +1);
            t.slots[h] = std::move(object);
            return static_cast<HGDIOBJ>(h);
        }
    }
    return 0;
}

// The pointer is borrowed from the table and is good until RemoveObject is called for the handle.
// Low numbers and empty slots give null.
Object* FindObject(HGDIOBJ handle)
{
    if (handle < kFirstHandle)
        return nullptr;
    return TheTable().slots[handle].get();
}

void RemoveObject(HGDIOBJ handle)
{
    Table& t = TheTable();
    if (handle < kFirstHandle || !t.slots[handle])
        return;
    // Counted before the reset, because Count still has to read the object.
    Count(*t.slots[handle], -1);
    t.slots[handle].reset();
}

int LiveObjectCount()
{
    return TheTable().liveObjects;
}
int LiveDCCount()
{
    return TheTable().liveDCs;
}
int LiveScreenDCCount()
{
    return TheTable().liveScreenDCs;
}

// ---- Stock objects --------------------------------------------------------------------------

namespace {

HGDIOBJ AddStock(std::unique_ptr<Object> o)
{
    // Set before AddObject, which would otherwise count the object as live.
    o->stock = true;
    return AddObject(std::move(o));
}

HGDIOBJ StockBrush(UINT style, COLORREF c)
{
    auto b = std::make_unique<Brush>();
    b->log = LOGBRUSH {style, c, 0};
    return AddStock(std::move(b));
}

HGDIOBJ StockPen(UINT style, COLORREF c)
{
    auto p = std::make_unique<Pen>();
    p->log = LOGPEN {style, POINT {1, 0}, c};
    return AddStock(std::move(p));
}

HGDIOBJ StockFont(const char* face, int height, int weight, BYTE pitch)
{
    auto f = std::make_unique<FontObject>();
    f->log.lfHeight = height;
    f->log.lfWeight = weight;
    f->log.lfPitchAndFamily = pitch;
    // Cuts a long name to the field and still terminates it.
    std::snprintf(f->log.lfFaceName, LF_FACESIZE, "%s", face);
    return AddStock(std::move(f));
}

struct Stocks {
    // Starts as zeros, so an index that the constructor does not fill makes Stock return 0.
    std::array<HGDIOBJ, SYSTEM_FIXED_FONT + 1> objects {};
    HBITMAP monoBitmap = 0;
    Stocks()
    {
        objects[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
        objects[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
        objects[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
        objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
        objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
        objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
        objects[NULL_PEN] = StockPen(PS_NULL, 0);
        objects[OEM_FIXED_FONT] = StockFont("Courier", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        objects[ANSI_FIXED_FONT] = StockFont("Courier", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        objects[ANSI_VAR_FONT] = StockFont("Helv", 12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        objects[SYSTEM_FONT] = StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        objects[DEVICE_DEFAULT_FONT] = StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        objects[SYSTEM_FIXED_FONT] = StockFont("Courier", 16, FW_BOLD, FIXED_PITCH | FF_MODERN);
        auto pal = std::make_unique<Palette>();
        // The 20 static colours of the system palette.
        static const BYTE colours[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (const auto& c : colours)
            pal->entries.push_back(PALETTEENTRY {c[0], c[1], c[2], 0});
        objects[DEFAULT_PALETTE] = AddStock(std::move(pal));
        // A one-pixel bitmap that gives a memory DC something valid to draw on until another is
        // selected.
        auto bm = std::make_unique<Bitmap>();
        bm->width = 1;
        bm->height = 1;
        bm->mono = true;
        bm->pixels.assign(1, kBlack);
        monoBitmap = AddStock(std::move(bm));
    }
};

// Built on the first call, and its objects take ordinary handles from the table at that moment.
Stocks& TheStocks()
{
    static Stocks stocks;
    return stocks;
}

}  // namespace

HGDIOBJ Stock(int index)
{
    if (index < 0 || index > SYSTEM_FIXED_FONT)
        return 0;
    return TheStocks().objects[static_cast<std::size_t>(index)];
}

HBITMAP StockMonoBitmap()
{
    return TheStocks().monoBitmap;
}

// The pixel limit bites before both sides reach their maximum: 16384 x 4096 is exactly 64 M and
// passes, 16384 x 4097 gives 0. Pixels start black.
HBITMAP NewBitmap(int width, int height, bool mono)
{
    // Width and height up to 16384 and at most 64 M pixels: larger requests are refused.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        static_cast<long long>(width) * height > (64LL << 20))
        return 0;
    auto bm = std::make_unique<Bitmap>();
    bm->width = width;
    bm->height = height;
    bm->mono = mono;
    bm->pixels.assign(static_cast<std::size_t>(width) * height, kBlack);
    return AddObject(std::move(bm));
}

HDC NewDC(DcKind kind)
{
    auto dc = std::make_unique<DC>();
    dc->dcKind = kind;
    dc->state.pen = Stock(BLACK_PEN);
    dc->state.brush = Stock(WHITE_BRUSH);
    dc->state.font = Stock(SYSTEM_FONT);
    dc->state.palette = Stock(DEFAULT_PALETTE);
    // Screen DCs get no bitmap, as GetTarget sends them to the framebuffer.
    if (kind == DcKind::Memory)
        dc->state.bitmap = StockMonoBitmap();
    DcState& s = dc->state;
    // The slots were filled directly, not through SetSlot, so their selections are counted here;
    // ReleaseSelections takes them back. An empty bitmap slot is skipped because FindObject
    // returns null.
    for (HGDIOBJ o : {s.pen, s.brush, s.font, s.palette, s.bitmap})
        if (Object* obj = FindObject(o))
            ++obj->selections;
    HDC h = AddObject(std::move(dc));
    if (Bitmap* bm = FindBitmap(s.bitmap); bm && h && !bm->stock)
        bm->selectedInto = h;
    return h;
}

// Moves one selection from the old object to the new. Either handle may be 0, and selecting the
// same object again leaves its count alone.
void SetSlot(HGDIOBJ& slot, HGDIOBJ object)
{
    if (slot == object)
        return;
    if (Object* old = FindObject(slot))
        --old->selections;
    slot = object;
    if (Object* now = FindObject(object))
        ++now->selections;
}

void ReleaseSelections(DC& dc)
{
    DcState& s = dc.state;
    // Has to come before the loop, which clears the bitmap slot this lookup needs. The back
    // reference is cleared only if it names this DC.
    if (Bitmap* bm = FindBitmap(s.bitmap); bm && bm->selectedInto == dc.handle)
        bm->selectedInto = 0;
    for (HGDIOBJ* slot : {&s.pen, &s.brush, &s.font, &s.palette, &s.bitmap})
        SetSlot(*slot, 0);
}

// ---- Targets --------------------------------------------------------------------------------

bool GetTarget(DC& dc, Target& t)
{
    // Clears what an earlier use left in t, so a false result leaves a default Target.
    t = Target {};
    IntRect bounds;
    if (dc.dcKind == DcKind::Screen) {
        Framebuffer& fb = Screen();
        t.pixels = fb.pixels.data();
        t.width = fb.width;
        t.height = fb.height;
        t.screen = true;
        t.originX = dc.origin.x;
        t.originY = dc.origin.y;
        bounds = IntRect {0, 0, fb.width, fb.height};
        // The visible region is in screen coordinates, so it can be cut to the screen as it is.
        Region area = Region::Combine(dc.visible, Region(bounds), Region::Op::And);
        if (dc.state.clip) {
            // Copied before the move, so the DC's stored clip stays relative to its origin. With
            // the origin at (100, 50), a clip of (0, 0)-(20, 10) becomes (100, 50)-(120, 60).
            Region clip = *dc.state.clip;
            clip.Offset(t.originX, t.originY);
            area = Region::Combine(area, clip, Region::Op::And);
        }
        t.clip = area.Rects();
        // An empty clip still counts as success; ClipTo then returns no rectangles.
        return true;
    }
    if (dc.dcKind != DcKind::Memory)
        return false;
    Bitmap* bm = FindBitmap(dc.state.bitmap);
    if (!bm)
        return false;
    // Points into the bitmap's own storage, so the Target must not outlive the bitmap.
    t.pixels = bm->pixels.data();
    t.width = bm->width;
    t.height = bm->height;
    t.mono = bm->mono;
    bounds = IntRect {0, 0, bm->width, bm->height};
    if (dc.state.clip)
        t.clip = dc.state.clip->RectsIn(bounds);
    else
        t.clip.push_back(bounds);
    return true;
}

// Reports damage for the screen only. The area is cut to the screen but not to the clip, so it may
// cover more than was drawn.
void NoteOutput(const Target& target, const IntRect& area)
{
    if (!target.screen)
        return;
    IntRect r = Intersect(area, IntRect {0, 0, target.width, target.height});
    if (r.Empty())
        return;
    NoteScreenDamage(r.left, r.top, r.right, r.bottom);
}

std::vector<IntRect> ClipTo(const Target& target, const IntRect& area)
{
    std::vector<IntRect> out;
    for (const IntRect& c : target.clip) {
        IntRect r = Intersect(c, area);
        if (!r.Empty())
            out.push_back(r);
    }
    return out;
}

bool InClip(const Target& target, int x, int y)
{
    // Right and bottom edges lie outside: a rectangle from 0 to 10 holds x = 9 but not x = 10.
    for (const IntRect& c : target.clip)
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom)
            return true;
    return false;
}

// ---- Coordinates ------------------------------------------------------------------------------

namespace {

// v * num / den rounded to nearest, halves away from zero.
int ScaleRound(long long v, long long num, long long den)
{
    if (den == 0)
        return 0;
    long long p = v * num;
    // Moves the sign to the numerator, so that the rounding below can go by the sign of p alone.
    if (den < 0) {
        p = -p;
        den = -den;
    }
    // Integer division cuts towards zero, so half the divisor is added away from zero first: 5 / 2
    // becomes 6 / 2 = 3, and -5 / 2 becomes -6 / 2 = -3.
    long long q = (p >= 0 ? p + den / 2 : p - den / 2) / den;
    return static_cast<int>(q);
}

// In MM_TEXT one unit is one pixel and the extents are ignored; only the origins apply.
bool Scaled(const DcState& s)
{
    return s.mapMode != MM_TEXT;
}

}  // namespace

// Takes off the window origin, scales by viewport over window extent, then adds the viewport
// origin. With origins 10 and 5 and extents 2 (window) and 1 (viewport), x = 30 gives 20 / 2 + 5 =
// 15.
POINT ToDevice(const DcState& s, int x, int y)
{
    if (!Scaled(s))
        return POINT {x - s.windowOrg.x + s.viewportOrg.x, y - s.windowOrg.y + s.viewportOrg.y};
    return POINT {ScaleRound(x - s.windowOrg.x, s.viewportExt.x, s.windowExt.x) + s.viewportOrg.x,
                  ScaleRound(y - s.windowOrg.y, s.viewportExt.y, s.windowExt.y) + s.viewportOrg.y};
}

// Swaps the extents and origins of ToDevice. Rounding can keep a point from coming back: with the
// numbers given there, 31 maps to 16, and 16 maps back to 32.
POINT ToLogical(const DcState& s, int x, int y)
{
    if (!Scaled(s))
        return POINT {x - s.viewportOrg.x + s.windowOrg.x, y - s.viewportOrg.y + s.windowOrg.y};
    return POINT {ScaleRound(x - s.viewportOrg.x, s.windowExt.x, s.viewportExt.x) + s.windowOrg.x,
                  ScaleRound(y - s.viewportOrg.y, s.windowExt.y, s.viewportExt.y) + s.windowOrg.y};
}

// For lengths, not positions, so the origins stay out. The result is negative when the two extents
// differ in sign.
int ScaleX(const DcState& s, int v)
{
    return Scaled(s) ? ScaleRound(v, s.viewportExt.x, s.windowExt.x) : v;
}
int ScaleY(const DcState& s, int v)
{
    return Scaled(s) ? ScaleRound(v, s.viewportExt.y, s.windowExt.y) : v;
}

IntRect DeviceRect(const DcState& s, int left, int top, int right, int bottom)
{
    // Opposite extent signs can swap the corners, so the edges are sorted to keep left <= right
    // and top <= bottom.
    POINT a = ToDevice(s, left, top);
    POINT b = ToDevice(s, right, bottom);
    return IntRect {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// ---- Colours --------------------------------------------------------------------------------------

std::uint32_t ResolveColor(DC& dc, COLORREF color, bool mono)
{
    std::uint32_t p;
    // A high byte of 1 marks an index into the DC's palette, held in the low 16 bits; an index
    // past the end gives black. With the default palette 0x01000003 picks entry 3, (128, 128, 0),
    // which is pixel 0x808000.
    if ((color >> 24) == 0x01) {
        Palette* pal = FindPalette(dc.state.palette);
        unsigned i = color & 0xFFFF;
        if (pal && i < pal->entries.size()) {
            const PALETTEENTRY& e = pal->entries[i];
            p = (static_cast<std::uint32_t>(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
        } else {
            p = kBlack;
        }
    } else {
        // Any other high byte is dropped and the low 24 bits are used as a plain colour.
        p = ToPixel(color & 0xFFFFFF);
    }
    return mono ? NearestMono(p) : p;
}

// ---- Paint ----------------------------------------------------------------------------------------

namespace {

const BYTE kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

}  // namespace

// Turns a brush into a solid colour or a tile of pixels already resolved for the target,
// monochrome included. The result depends on the DC's colours, palette, background mode and brush
// origin at the time of the call, so it has to be made anew when they change. A missing or null
// brush sets p.null.
Paint MakePaint(DC& dc, HBRUSH handle, const Target& target, bool forShapes)
{
    Paint p;
    Brush* brush = FindBrush(handle);
    if (!brush || brush->log.lbStyle == BS_NULL) {
        p.null = true;
        return p;
    }
    // Ties the tile to the DC's origin and brush origin, not to the shape being filled.
    p.alignX = target.originX + dc.state.brushOrg.x;
    p.alignY = target.originY + dc.state.brushOrg.y;
    switch (brush->log.lbStyle) {
    case BS_HATCHED: {
        // Keeps the table index valid: -1 becomes 0 and 9 becomes 5.
        int h = std::clamp(brush->log.lbHatch, 0, 5);
        p.solid = false;
        p.width = p.height = 8;
        std::uint32_t fg = ResolveColor(dc, brush->log.lbColor, target.mono);
        std::uint32_t bg = ResolveColor(dc, dc.state.bkColor, target.mono);
        // Gaps between hatch lines are left open only for shapes in TRANSPARENT mode; otherwise
        // they take the background colour and the mask stays unsized.
        bool transparentBack = forShapes && dc.state.bkMode == TRANSPARENT;
        p.pixels.resize(64);
        if (transparentBack)
            p.transparent.resize(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The top bit is the leftmost pixel, so x = 0 shifts by 7.
                bool on = (kHatches[h][y] >> (7 - x)) & 1;
                p.pixels[y * 8 + x] = on ? fg : bg;
                if (transparentBack)
                    p.transparent[y * 8 + x] = on ? 0 : 1;
            }
        return p;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN: {
        if (!brush->pattern || brush->pattern->width <= 0 || brush->pattern->height <= 0) {
            p.null = true;
            return p;
        }
        const Pattern& pat = *brush->pattern;
        p.solid = false;
        p.width = pat.width;
        p.height = pat.height;
        p.pixels.resize(pat.pixels.size());
        // A monochrome pattern takes the DC's colours: 0 bits the text colour, 1 bits the background.
        std::uint32_t fg = ResolveColor(dc, dc.state.textColor, target.mono);
        std::uint32_t bg = ResolveColor(dc, dc.state.bkColor, target.mono);
        for (std::size_t i = 0; i < pat.pixels.size(); ++i) {
            std::uint32_t v = pat.pixels[i];
            if (pat.mono)
                p.pixels[i] = v ? bg : fg;
            else
                p.pixels[i] = target.mono ? NearestMono(v) : v;
        }
        return p;
    }
    default: p.color = ResolveColor(dc, brush->log.lbColor, target.mono); return p;
    }
}

std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t dest)
{
    // Operations run from 1 to 16, so taking off 1 gives a four-bit truth table. R2_COPYPEN, 13,
    // becomes 12, binary 1100: the two pen terms are joined and the result is the pen. R2_XORPEN,
    // 7, becomes 6, which joins the two terms where pen and destination differ.
    unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
    // Bit (P * 2 + D) of the table is the result for pen bit P and destination bit D.
    std::uint32_t r = 0;
    if (table & 1)
        r |= ~pen & ~dest;
    if (table & 2)
        r |= ~pen & dest;
    if (table & 4)
        r |= pen & ~dest;
    if (table & 8)
        r |= pen & dest;
    // The inversions also set the top byte, which is no part of a 24-bit pixel.
    return r & 0xFFFFFF;
}

}  // namespace zt::gdi
