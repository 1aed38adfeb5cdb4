// Lines, shapes, pixels, region painting and the rectangle helpers (FillRect, FrameRect ...).
#include "gdi/objects.h"
#include "gdi/raster.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace zt::gdi {
namespace {

// Fills rectangles (target coordinates) with a brush through a binary raster operation.
void FillRects(const Target& t, const std::vector<IntRect>& rects, const Paint& paint, int rop2)
{
    // A null brush changes no pixel, so no output is reported either.
    if (paint.null)
        return;
    // The box reported below is built from the requested rectangles before clipping, so it can be
    // larger than the area really changed.
    IntRect box;
    for (const IntRect& r : rects) {
        for (const IntRect& c : ClipTo(t, r)) {
            for (int y = c.top; y < c.bottom; ++y) {
                std::uint32_t* row = t.pixels + static_cast<std::size_t>(y) * t.width;
                // A solid colour in copy mode does not depend on the old pixel, so whole runs are
                // written at once. Other cases go pixel by pixel below.
                if (paint.solid && rop2 == R2_COPYPEN) {
                    std::fill(row + c.left, row + c.right, paint.color);
                    continue;
                }
                for (int x = c.left; x < c.right; ++x) {
                    // Transparent brush pixels leave the destination as it was, whatever the
                    // raster operation.
                    if (paint.TransparentAt(x, y))
                        continue;
                    row[x] = ApplyRop2(rop2, paint.At(x, y), row[x]);
                }
            }
        }
        box = box.Empty() ? r
                          : IntRect {std::min(box.left, r.left), std::min(box.top, r.top),
                                     std::max(box.right, r.right), std::max(box.bottom, r.bottom)};
    }
    NoteOutput(t, box);
}

// A device-coordinate region in target coordinates.
std::vector<IntRect> TargetRects(const Target& t, Region r)
{
    // `r` is passed by value, so the shift does not touch the caller's region.
    r.Offset(t.originX, t.originY);
    return r.Rects();
}

// The pen of a DC prepared for one target.
struct PenInk {
    // Starts as true, so an early return from MakeInk gives a pen that draws nothing. Callers test
    // this before they stroke.
    bool null = true;
    int width = 1;
    std::uint32_t color = 0;
    std::uint32_t bk = 0;
    bool opaqueGaps = false;
    int rop2 = R2_COPYPEN;
    std::vector<std::uint8_t> dashes;  // on/off run lengths, starting with "on"; empty: solid
};

PenInk MakeInk(DC& dc, const Target& t)
{
    PenInk ink;
    Pen* pen = FindPen(dc.state.pen);
    if (!pen || pen->log.lopnStyle == PS_NULL)
        return ink;
    ink.null = false;
    // Pens wider than this draw at this width.
    ink.width = std::clamp(std::abs(ScaleX(dc.state, pen->log.lopnWidth.x)), 1, 64);
    ink.color = ResolveColor(dc, pen->log.lopnColor, t.mono);
    ink.bk = ResolveColor(dc, dc.state.bkColor, t.mono);
    ink.opaqueGaps = dc.state.bkMode == OPAQUE;
    ink.rop2 = dc.state.rop2;
    // Dashes apply only when the width is 1 after scaling and clamping; wider pens are solid. Each
    // list has an even number of runs, because Plot tells "on" from "gap" by the parity of the
    // index and this must still hold after wrapping. {9, 6, 3, 6} means 9 on, 6 off, 3 on, 6 off,
    // repeating every 24 pixels.
    if (ink.width == 1) {
        switch (pen->log.lopnStyle) {
        case PS_DASH: ink.dashes = {18, 6}; break;
        case PS_DOT: ink.dashes = {3, 3}; break;
        case PS_DASHDOT: ink.dashes = {9, 6, 3, 6}; break;
        case PS_DASHDOTDOT: ink.dashes = {9, 3, 3, 3, 3, 3}; break;
        default: break;
        }
    }
    return ink;
}

// Collects the pixels of pen strokes, then draws each pixel once.
struct Stroke {
    // Points are in target coordinates and may repeat; DrawStroke removes duplicates. The dash
    // index and remainder live here rather than in the pen, so a pattern runs on through the
    // segments of one stroke.
    std::vector<std::pair<int, int>> on, gaps;
    int dashIndex = 0;
    int dashLeft = 0;
};

void Plot(const PenInk& ink, Stroke& s, int x, int y)
{
    bool on = true;
    if (!ink.dashes.empty()) {
        // Zero is seen only at the first point of a stroke, since the code below refills the
        // counter as soon as a run ends. With {3, 3}, points 0 to 2 are on, 3 to 5 are gaps, and
        // point 6 is on again.
        if (s.dashLeft == 0)
            s.dashLeft = ink.dashes[0];
        on = (s.dashIndex % 2) == 0;
        if (--s.dashLeft == 0) {
            s.dashIndex = (s.dashIndex + 1) % static_cast<int>(ink.dashes.size());
            s.dashLeft = ink.dashes[static_cast<std::size_t>(s.dashIndex)];
        }
    }
    if (ink.width == 1) {
        (on ? s.on : s.gaps).emplace_back(x, y);
        return;
    }
    // Wide pens: a round nib of the pen's width centred on the point.
    int w = ink.width, lo = -(w / 2), hi = lo + w;
    // Distances are measured from the nib's own centre, which falls between pixels for even
    // widths. For w = 4 the offsets run from -2 to 1 and c is 1.5; a corner gives 1.5² + 1.5² =
    // 4.5, above 4.25, so the four corners are left out and 12 pixels remain. For w = 3 a corner
    // gives 2, below 2.5, so the full 3 x 3 square is used.
    double c = (w - 1) / 2.0, r2 = (w / 2.0) * (w / 2.0);
    for (int dy = lo; dy < hi; ++dy)
        for (int dx = lo; dx < hi; ++dx) {
            double fx = dx - lo - c, fy = dy - lo - c;
            if (fx * fx + fy * fy <= r2 + 0.25)
                s.on.emplace_back(x + dx, y + dy);
        }
}

// The pixels of a line from (x0, y0) towards (x1, y1), the last point excluded.
void LinePixels(const PenInk& ink, Stroke& s, int x0, int y0, int x1, int y1)
{
    // An integer walk along the longer axis, one point per step, with the error kept doubled to
    // avoid fractions. From (0,0) to (4,2) it plots (0,0), (1,0), (2,1), (3,1). Equal end points
    // plot nothing.
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    if (dx >= dy) {
        // x-major: y advances when the error passes half a pixel; exact halves round toward the start.
        int err = 0;
        int y = y0;
        for (int i = 0; i < dx; ++i) {
            Plot(ink, s, x0 + i * sx, y);
            err += 2 * dy;
            if (err > dx) {
                y += sy;
                err -= 2 * dx;
            }
        }
    } else {
        // The same walk with the axes swapped, for lines steeper than 45 degrees.
        int err = 0;
        int x = x0;
        for (int i = 0; i < dy; ++i) {
            Plot(ink, s, x, y0 + i * sy);
            err += 2 * dx;
            if (err > dy) {
                x += sx;
                err -= 2 * dy;
            }
        }
    }
}

void DrawStroke(const Target& t, const PenInk& ink, Stroke& s)
{
    auto draw = [&](std::vector<std::pair<int, int>>& pts, std::uint32_t color) {
        // Sorting by row and then column brings equal points together for std::unique. Overlapping
        // nibs and crossing segments repeat pixels, and applying an inverting raster operation
        // twice would undo it.
        std::sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
        IntRect box;
        for (auto [x, y] : pts) {
            // Clipping is done per pixel, and the reported box grows only by pixels that were
            // really drawn.
            if (!InClip(t, x, y))
                continue;
            std::uint32_t& d = t.pixels[static_cast<std::size_t>(y) * t.width + x];
            d = ApplyRop2(ink.rop2, color, d);
            box = box.Empty() ? IntRect {x, y, x + 1, y + 1}
                              : IntRect {std::min(box.left, x), std::min(box.top, y),
                                         std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        }
        NoteOutput(t, box);
    };
    // Gaps are painted only in OPAQUE background mode, and before the pen colour, so that in copy
    // mode the pen wins where a dash crosses a gap.
    if (ink.opaqueGaps)
        draw(s.gaps, ink.bk);
    draw(s.on, ink.color);
}

// The region shrunk by d pixels towards its inside (a pixel stays when the pixels d away in the
// four directions are inside); d = 1 leaves exactly the pixels whose four neighbours are inside.
Region Shrunk(const Region& r, int d)
{
    // Intersects the region with copies of itself moved by d in four directions. For the span [0,
    // 10) and d = 1 the copies [1, 11) and [-1, 9) leave [1, 9), so a 10 x 10 square becomes 8 x
    // 8.
    Region out = r;
    for (auto [dx, dy] : {std::pair {d, 0}, std::pair {-d, 0}, std::pair {0, d}, std::pair {0, -d}}) {
        Region m = r;
        m.Offset(dx, dy);
        out = Region::Combine(out, m, Region::Op::And);
    }
    return out;
}

// Has three outcomes: `dc` null means a bad handle; `dc` set with `ok` false means the DC has no
// target to draw on; `ok` means both are usable. Most drawing functions fail on the first and
// report success without drawing on the second.
struct Context {
    DC* dc = nullptr;
    Target t;
    bool ok = false;
};

Context Open(HDC h)
{
    Context c;
    c.dc = FindDC(h);
    if (c.dc && GetTarget(*c.dc, c.t))
        c.ok = true;
    return c;
}

// Line ends far outside any surface are held to this range, which keeps lines short to walk.
constexpr int kLineLimit = 1 << 16;

POINT TargetPoint(const Context& c, int x, int y)
{
    // The target's origin is added before clamping, so the limit applies to the final target
    // coordinates.
    POINT p = ToDevice(c.dc->state, x, y);
    return POINT {std::clamp(p.x + c.t.originX, -kLineLimit, kLineLimit),
                  std::clamp(p.y + c.t.originY, -kLineLimit, kLineLimit)};
}

// Fills `shape` (device coordinates) with the DC's brush and outlines it with its pen.
void FillAndOutline(Context& c, const Region& fill, const Region& outline)
{
    // The brush covers the whole fill region, edge included, and the pen then goes over it. Both
    // use the DC's raster operation, so with a mixing mode the edge pixels combine with the
    // freshly filled colour.
    Paint paint = MakePaint(*c.dc, c.dc->state.brush, c.t, true);
    FillRects(c.t, TargetRects(c.t, fill), paint, c.dc->state.rop2);
    PenInk ink = MakeInk(*c.dc, c.t);
    if (ink.null)
        return;
    Region o = outline;
    o.Offset(c.t.originX, c.t.originY);
    // Only what lies on the surface (and one pixel around it, so that edges stay edges) counts.
    o = Region::Combine(o, Region(IntRect {-1, -1, c.t.width + 1, c.t.height + 1}), Region::Op::And);
    // The frame: the pen's width inside the shape's edge.
    Region inner = o;
    // Shrinking goes one pixel at a time because Shrunk looks only at the pixels exactly d away;
    // one big step could jump over a narrow gap in the shape. With a pen width of 2, a 10-pixel
    // side leaves 6 inside. If nothing is left inside, the whole shape becomes frame.
    for (int i = 0; i < ink.width; ++i)
        inner = Shrunk(inner, 1);
    Region band = Region::Combine(o, inner, Region::Op::Diff);
    // The band already has the pen's thickness, so its pixels go straight into the stroke without
    // Plot. No nib is applied, and a dashed pen gives an unbroken outline here.
    Stroke s;
    ink.dashes.clear();
    ink.width = 1;
    // The max and min cut off the one-pixel margin kept around the surface above, which has no
    // pixels in the buffer.
    for (const IntRect& rc : band.Rects())
        for (int y = std::max(rc.top, 0); y < std::min(rc.bottom, c.t.height); ++y)
            for (int x = std::max(rc.left, 0); x < std::min(rc.right, c.t.width); ++x)
                s.on.emplace_back(x, y);
    DrawStroke(c.t, ink, s);
}

// `w` and `h` are the full diameters of the corner ellipses; their sign is ignored and they are
// capped at the rectangle's size. A diameter of 0 or 1 gives plain square corners.
Region RoundRegion(const IntRect& r, int w, int h)
{
    w = std::min(std::abs(w), r.right - r.left);
    h = std::min(std::abs(h), r.bottom - r.top);
    if (w <= 1 || h <= 1)
        return Region(r);
    // The shape is a union of a full-width slab, a full-height slab and four corner ellipses. For
    // (0,0,100,50) with w = 20 and h = 10, the slabs are rows 5 to 44 and columns 10 to 89, and
    // the first ellipse fills (0,0,20,10).
    Region out(IntRect {r.left, r.top + h / 2, r.right, r.bottom - h / 2});
    out = Region::Combine(out, Region(IntRect {r.left + w / 2, r.top, r.right - w / 2, r.bottom}),
                          Region::Op::Or);
    for (IntRect e :
         {IntRect {r.left, r.top, r.left + w, r.top + h}, IntRect {r.right - w, r.top, r.right, r.top + h},
          IntRect {r.left, r.bottom - h, r.left + w, r.bottom},
          IntRect {r.right - w, r.bottom - h, r.right, r.bottom}})
        out = Region::Combine(out, Region::FromEllipse(e), Region::Op::Or);
    return out;
}

// A logical-coordinate region mapped to device coordinates.
Region DeviceRegion(const DcState& s, const Region& r)
{
    // In MM_TEXT one unit is one pixel, so a shift is enough: with a window origin of 10 and a
    // viewport origin of 0, x = 15 maps to 5. Other modes map the rectangles one by one, and
    // FromRects rebuilds a region from them.
    if (s.mapMode == MM_TEXT) {
        Region out = r;
        out.Offset(s.viewportOrg.x - s.windowOrg.x, s.viewportOrg.y - s.windowOrg.y);
        return out;
    }
    std::vector<IntRect> rects;
    for (const IntRect& rc : r.Rects())
        rects.push_back(DeviceRect(s, rc.left, rc.top, rc.right, rc.bottom));
    return Region::FromRects(rects);
}

// Gives the device rectangle to draw and returns false when nothing is left of it, which callers
// treat as success.
bool ShapeRect(Context& c, int l, int t, int r, int b, IntRect& out)
{
    out = DeviceRect(c.dc->state, l, t, r, b);
    // Without a pen the filled area is one pixel smaller in each direction.
    Pen* pen = FindPen(c.dc->state.pen);
    if (!pen || pen->log.lopnStyle == PS_NULL) {
        // A device rectangle of 10 x 10 becomes 9 x 9 without a pen, and one that is a single
        // pixel wide becomes empty.
        out.right -= 1;
        out.bottom -= 1;
    }
    return !out.Empty();
}

}  // namespace
}  // namespace zt::gdi

using namespace zt::gdi;

// ---- Lines -------------------------------------------------------------------------------------

DWORD MoveTo(HDC h, int x, int y)
{
    DC* dc = FindDC(h);
    if (!dc)
        return 0;
    // The position is kept in logical units. The old one is returned with x in the low word and y
    // in the high word, cut to 16 bits each. A bad handle also gives 0, the same value as position
    // (0, 0).
    POINT p = std::exchange(dc->state.position, POINT {x, y});
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

BOOL MoveToEx(HDC h, int x, int y, LPPOINT previous)
{
    DC* dc = FindDC(h);
    if (!dc)
        return FALSE;
    // Unlike MoveTo, this passes back the old position without packing it into words; `previous`
    // may be null.
    POINT p = std::exchange(dc->state.position, POINT {x, y});
    if (previous)
        *previous = p;
    return TRUE;
}

DWORD GetCurrentPosition(HDC h)
{
    DC* dc = FindDC(h);
    if (!dc)
        return 0;
    return static_cast<DWORD>(
        MAKELONG(static_cast<WORD>(dc->state.position.x), static_cast<WORD>(dc->state.position.y)));
}

BOOL LineTo(HDC h, int x, int y)
{
    Context c = Open(h);
    if (!c.dc)
        return FALSE;
    POINT from = c.dc->state.position;
    // The position moves before the target and pen are checked, so it advances even when nothing
    // can be drawn.
    c.dc->state.position = POINT {x, y};
    if (!c.ok)
        return TRUE;
    PenInk ink = MakeInk(*c.dc, c.t);
    if (ink.null)
        return TRUE;
    POINT a = TargetPoint(c, from.x, from.y), b = TargetPoint(c, x, y);
    Stroke s;
    // The end point itself is not plotted; a following LineTo starts there and draws it, so joined
    // lines do not hit that pixel twice.
    LinePixels(ink, s, a.x, a.y, b.x, b.y);
    DrawStroke(c.t, ink, s);
    return TRUE;
}

// Neither reads nor moves the current position, in contrast to LineTo.
BOOL Polyline(HDC h, const POINT* points, int count)
{
    Context c = Open(h);
    if (!c.dc || !points || count < 2)
        return FALSE;
    if (!c.ok)
        return TRUE;
    PenInk ink = MakeInk(*c.dc, c.t);
    if (ink.null)
        return TRUE;
    // All segments share one stroke, so corners and crossings are painted once and the dash
    // pattern continues round each corner. The very last point is left out.
    Stroke s;
    for (int i = 0; i + 1 < count; ++i) {
        POINT a = TargetPoint(c, points[i].x, points[i].y),
              b = TargetPoint(c, points[i + 1].x, points[i + 1].y);
        LinePixels(ink, s, a.x, a.y, b.x, b.y);
    }
    DrawStroke(c.t, ink, s);
    return TRUE;
}

// ---- Shapes ------------------------------------------------------------------------------------

BOOL Rectangle(HDC h, int left, int top, int right, int bottom)
{
    Context c = Open(h);
    if (!c.dc)
        return FALSE;
    if (!c.ok)
        return TRUE;
    IntRect r;
    if (!ShapeRect(c, left, top, right, bottom, r))
        return TRUE;
    // The same region serves as fill and outline, so the frame lies inside the rectangle however
    // wide the pen is.
    Region shape(r);
    FillAndOutline(c, shape, shape);
    return TRUE;
}

BOOL RoundRect(HDC h, int left, int top, int right, int bottom, int width, int height)
{
    Context c = Open(h);
    if (!c.dc)
        return FALSE;
    if (!c.ok)
        return TRUE;
    IntRect r;
    if (!ShapeRect(c, left, top, right, bottom, r))
        return TRUE;
    // The corner sizes arrive in logical units and must be scaled first, because RoundRegion works
    // on the device rectangle.
    Region shape = RoundRegion(r, ScaleX(c.dc->state, width), ScaleY(c.dc->state, height));
    FillAndOutline(c, shape, shape);
    return TRUE;
}

BOOL Ellipse(HDC h, int left, int top, int right, int bottom)
{
    Context c = Open(h);
    if (!c.dc)
        return FALSE;
    if (!c.ok)
        return TRUE;
    IntRect r;
    if (!ShapeRect(c, left, top, right, bottom, r))
        return TRUE;
    // The ellipse is fitted to the rectangle after ShapeRect has trimmed it, so without a pen it
    // is one pixel smaller both ways.
    Region shape = Region::FromEllipse(r);
    FillAndOutline(c, shape, shape);
    return TRUE;
}

BOOL Polygon(HDC h, const POINT* points, int count)
{
    Context c = Open(h);
    if (!c.dc || !points || count < 2)
        return FALSE;
    if (!c.ok)
        return TRUE;
    // Points stay in device coordinates and unclamped here, so that the fill follows the true
    // outline; clamping is applied only for the edge lines below.
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i < count; ++i) {
        POINT p = ToDevice(c.dc->state, points[i].x, points[i].y);
        pts.emplace_back(p.x, p.y);
    }
    Region fill = Region::FromPolygon(pts, c.dc->state.polyFillMode == WINDING);
    Paint paint = MakePaint(*c.dc, c.dc->state.brush, c.t, true);
    FillRects(c.t, TargetRects(c.t, fill), paint, c.dc->state.rop2);
    // The outline is stroked along the edges, so a wide pen is centred on them instead of lying
    // inside the shape, and dashes are kept.
    PenInk ink = MakeInk(*c.dc, c.t);
    if (ink.null)
        return TRUE;
    Stroke s;
    for (int i = 0; i < count; ++i) {
        const auto& a = pts[static_cast<std::size_t>(i)];
        // The modulo closes the figure: with 3 points the edges are 0-1, 1-2 and 2-0. The end
        // point that one edge leaves out is drawn as the start of the next.
        const auto& b = pts[static_cast<std::size_t>((i + 1) % count)];
        auto held = [](int v) { return std::clamp(v, -kLineLimit, kLineLimit); };
        LinePixels(ink, s, held(a.first + c.t.originX), held(a.second + c.t.originY),
                   held(b.first + c.t.originX), held(b.second + c.t.originY));
    }
    DrawStroke(c.t, ink, s);
    return TRUE;
}

// ---- Pixels -----------------------------------------------------------------------------------------

COLORREF SetPixel(HDC h, int x, int y, COLORREF color)
{
    Context c = Open(h);
    if (!c.ok)
        return 0xFFFFFFFFu;
    POINT p = TargetPoint(c, x, y);
    // A bad handle, a DC without a target and a point outside the clip area all give the same
    // failure value.
    if (!InClip(c.t, p.x, p.y))
        return 0xFFFFFFFFu;
    std::uint32_t v = ResolveColor(*c.dc, color, c.t.mono);
    c.t.pixels[static_cast<std::size_t>(p.y) * c.t.width + p.x] = v;
    NoteOutput(c.t, IntRect {p.x, p.y, p.x + 1, p.y + 1});
    // Returns the colour as stored, which can differ from the one asked for after ResolveColor.
    // The DC's raster operation plays no part.
    return ToColorRef(v);
}

COLORREF GetPixel(HDC h, int x, int y)
{
    Context c = Open(h);
    if (!c.ok)
        return 0xFFFFFFFFu;
    POINT p = TargetPoint(c, x, y);
    // Reading is clipped too: a pixel outside the clip area is reported as a failure even if it
    // exists in the buffer.
    if (!InClip(c.t, p.x, p.y))
        return 0xFFFFFFFFu;
    return ToColorRef(c.t.pixels[static_cast<std::size_t>(p.y) * c.t.width + p.x]);
}

// ---- Rectangle helpers ---------------------------------------------------------------------------------

int FillRect(HDC h, const RECT* rect, HBRUSH brush)
{
    Context c = Open(h);
    // 0 is kept for bad arguments; a DC without a target or an empty rectangle still returns 1.
    if (!c.dc || !rect || !FindBrush(brush))
        return 0;
    if (!c.ok)
        return 1;
    IntRect r = DeviceRect(c.dc->state, rect->left, rect->top, rect->right, rect->bottom);
    if (r.Empty())
        return 1;
    Paint paint = MakePaint(*c.dc, brush, c.t, false);
    // Copy mode is fixed here, so the DC's own raster operation does not affect the result.
    FillRects(c.t, TargetRects(c.t, Region(r)), paint, R2_COPYPEN);
    return 1;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush)
{
    Context c = Open(h);
    if (!c.dc || !rect || !FindBrush(brush))
        return 0;
    if (!c.ok)
        return 1;
    IntRect r = DeviceRect(c.dc->state, rect->left, rect->top, rect->right, rect->bottom);
    if (r.Empty())
        return 1;
    // The frame is one logical unit thick but at least one pixel, so it does not vanish when units
    // are smaller than pixels. At one pixel, a 10 x 10 rectangle gives 100 - 64 = 36 frame pixels.
    int bw = std::max(1, std::abs(ScaleX(c.dc->state, 1))),
        bh = std::max(1, std::abs(ScaleY(c.dc->state, 1)));
    Region inner(IntRect {r.left + bw, r.top + bh, r.right - bw, r.bottom - bh});
    Region frame = Region::Combine(Region(r), inner, Region::Op::Diff);
    Paint paint = MakePaint(*c.dc, brush, c.t, false);
    FillRects(c.t, TargetRects(c.t, frame), paint, R2_COPYPEN);
    return 1;
}

void InvertRect(HDC h, const RECT* rect)
{
    Context c = Open(h);
    if (!c.ok || !rect)
        return;
    IntRect r = DeviceRect(c.dc->state, rect->left, rect->top, rect->right, rect->bottom);
    r = IntRect {r.left + c.t.originX, r.top + c.t.originY, r.right + c.t.originX, r.bottom + c.t.originY};
    // DSTINVERT depends on the destination alone, hence the null source and zero source arguments.
    Transfer(*c.dc, c.t, r, nullptr, 0, 0, 0, 0, false, false, DSTINVERT);
}

void DrawFocusRect(HDC h, const RECT* rect)
{
    Context c = Open(h);
    if (!c.ok || !rect)
        return;
    IntRect r = DeviceRect(c.dc->state, rect->left, rect->top, rect->right, rect->bottom);
    if (r.Empty())
        return;
    r = IntRect {r.left + c.t.originX, r.top + c.t.originY, r.right + c.t.originX, r.bottom + c.t.originY};
    // A dotted frame drawn by inversion: every other pixel of the outline, so a second call
    // removes it.
    Region frame = Region::Combine(
        Region(r), Region(IntRect {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}), Region::Op::Diff);
    // Parity is counted from the rectangle's corner, not from the clipped piece, so a repeated
    // call picks the same pixels however the clip divides the frame. With the corner at (5,5), x =
    // 5 and 7 on the top row are flipped and x = 6 is not.
    for (const IntRect& rc : frame.Rects())
        for (const IntRect& cl : ClipTo(c.t, rc))
            for (int y = cl.top; y < cl.bottom; ++y)
                for (int x = cl.left; x < cl.right; ++x)
                    if (((x - r.left) + (y - r.top)) % 2 == 0) {
                        std::uint32_t& d = c.t.pixels[static_cast<std::size_t>(y) * c.t.width + x];
                        // The mask keeps the unused top byte at zero: 0x00FF0000 becomes
                        // 0x0000FFFF, and a second pass restores it.
                        d = ~d & 0xFFFFFF;
                    }
    NoteOutput(c.t, r);
}

// ---- Region painting ------------------------------------------------------------------------------------

BOOL FillRgn(HDC h, HRGN region, HBRUSH brush)
{
    Context c = Open(h);
    RegionObject* r = FindRegion(region);
    if (!c.dc || !r || !FindBrush(brush))
        return FALSE;
    if (!c.ok)
        return TRUE;
    Paint paint = MakePaint(*c.dc, brush, c.t, false);
    // The region goes from logical to device coordinates, and then to target coordinates, before
    // it is filled.
    FillRects(c.t, TargetRects(c.t, DeviceRegion(c.dc->state, r->region)), paint, R2_COPYPEN);
    return TRUE;
}

BOOL PaintRgn(HDC h, HRGN region)
{
    DC* dc = FindDC(h);
    // Goes through FillRgn, so the DC's brush is applied in copy mode, not with the DC's raster
    // operation.
    return dc ? FillRgn(h, region, dc->state.brush) : FALSE;
}

BOOL FrameRgn(HDC h, HRGN region, HBRUSH brush, int width, int height)
{
    Context c = Open(h);
    RegionObject* r = FindRegion(region);
    if (!c.dc || !r || !FindBrush(brush) || width < 0 || height < 0)
        return FALSE;
    if (!c.ok)
        return TRUE;
    Region shape = DeviceRegion(c.dc->state, r->region);
    // The cap of 256 limits the number of region operations, since the loops below do two for each
    // pixel of width and height.
    int w = std::min(std::abs(ScaleX(c.dc->state, width)), 256),
        hh = std::min(std::abs(ScaleY(c.dc->state, height)), 256);
    // The frame: the region less the region shrunk by the frame's width and height.
    Region inner = shape;
    // Tests every distance from 1 to w against the original shape, so narrow gaps count as edges
    // too. For a 10 x 10 square with w = 2 and hh = 1, the inside is 6 x 8 and the frame has 52
    // pixels. A width of 0 skips this loop and leaves only the top and bottom edges framed.
    for (int d = 1; d <= w; ++d)
        for (int sgn : {1, -1}) {
            Region m = shape;
            m.Offset(d * sgn, 0);
            inner = Region::Combine(inner, m, Region::Op::And);
        }
    for (int d = 1; d <= hh; ++d)
        for (int sgn : {1, -1}) {
            Region m = shape;
            m.Offset(0, d * sgn);
            inner = Region::Combine(inner, m, Region::Op::And);
        }
    Paint paint = MakePaint(*c.dc, brush, c.t, false);
    FillRects(c.t, TargetRects(c.t, Region::Combine(shape, inner, Region::Op::Diff)), paint, R2_COPYPEN);
    return TRUE;
}

BOOL InvertRgn(HDC h, HRGN region)
{
    Context c = Open(h);
    RegionObject* r = FindRegion(region);
    if (!c.dc || !r)
        return FALSE;
    if (!c.ok)
        return TRUE;
    // The rectangles of a region are disjoint, so no pixel is inverted twice and a second call
    // with the same region and clip restores the picture.
    for (const IntRect& rc : TargetRects(c.t, DeviceRegion(c.dc->state, r->region)))
        Transfer(*c.dc, c.t, rc, nullptr, 0, 0, 0, 0, false, false, DSTINVERT);
    return TRUE;
}
