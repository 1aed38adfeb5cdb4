#include "bevel_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bevel_light.h"
#include "bevel_params.h"
#include "bevel_shade.h"
#include "kernels/blur.h"
#include "kernels/dropoff.h"
#include "kernels/edge_distance.h"
#include "kernels/height_plane.h"
#include "kernels/parallel.h"
#include "shell/effect_hooks.h"
#include "shell/pixel_buffer.h"
#include "shell/pixel_memory.h"
#include "shell/scoped_memory.h"

namespace {

enum class BevelKind {
    kCarve,  // the selection sinks: its plane falls from u at the edge to a floor of 0
    kInner,  // the same plane read as a depth: the selection stands raised
    kOuter,  // the plane falls from u at the edge to 0 outside: the selection stands raised
};

int16_t ProfileShape(BevelKind kind, int16_t dropoff)
{
    // Inner bevel reads its plane as a depth, which turns the profile upside down: button
    // and mesa trade places so that each name still looks like itself.
    if (kind == BevelKind::kInner) {
        if (dropoff == 0)
            return 2;
        if (dropoff == 2)
            return 0;
    }
    return dropoff;
}

Rect32 Grown(Rect32 r, int32_t n)
{
    GrowRect32(&r, n);
    return r;
}

// ---- Work kept for the run ------------------------------------------------------------------
// A run's tiles come row of tiles by row of tiles, each row from left to right, and a tile's
// plane shares most of its distance work with its neighbours (the window reaches `width` pixels
// beyond it). Between Begin and End the heights of the current row of tiles are therefore kept:
// the distances for the whole row are built tile by tile (each column swept and each pixel
// measured once, DistanceBand) into one plane, from which every tile takes its own part. The
// heights are those a tile's own pass gives, so the output is the same; previews, and tiles that
// do not follow on, take the tile's own pass.

struct BevelBand {
    bool runActive = false;  // between Begin and End
    DistanceBand* distances = nullptr;
    PixelBuffer* heights = nullptr;  // the row of tiles' planes side by side
    PixelBuffer* rowPass = nullptr;  // the blur's row pass of the heights
    PixelBuffer* blurred = nullptr;  // the smoothed heights the tiles are shaded from
    int32_t blurredTo = 0;           // columns of `blurred` done
    int32_t heightsTo = 0;           // columns of `heights` done
    float* table = nullptr;
    float* bySquare = nullptr;
    // What the kept heights depend on.
    BevelKind kind = BevelKind::kCarve;
    int16_t width = 0;
    int16_t shadowDepth = 0;
    int16_t smoothness = 0;
    int16_t dropoff = 0;
    Rect32 filterRect {};
    Rect32 bounds {};
    int32_t nextLeft = 0;  // where the next tile of the row starts
};

BevelBand gBand;

void ReleaseBand()
{
    DistanceBandDelete(gBand.distances);
    for (PixelBuffer** plane : {&gBand.heights, &gBand.rowPass, &gBand.blurred}) {
        if (*plane != nullptr)
            DeleteBuffer(*plane);
        *plane = nullptr;
    }
    BufferFree(gBand.bySquare);
    BufferFree(gBand.table);
    gBand.distances = nullptr;
    gBand.bySquare = nullptr;
    gBand.table = nullptr;
}

bool Inside(const Rect32& a, const Rect32& b)
{
    return a.top >= b.top && a.left >= b.left && a.bottom <= b.bottom && a.right <= b.right;
}

// Moves an owned one-plane float buffer to another rectangle of the same size: only the row
// table's biases change.
void MovePlane(PixelBuffer* plane, const Rect32& to)
{
    const Rect32 from = plane->rect;
    plane->rows += from.top - to.top;
    for (int32_t y = to.top; y < to.bottom; ++y)
        plane->rows[y] += static_cast<int64_t>(from.left - to.left) * 4;
    plane->rect = to;
}

// The kept band serves a tile whose mask buffer holds the selection over the tile's whole
// margin and nothing beyond the filter rectangle: then the buffer's edges within the window are
// the filter rectangle's, as they are for every tile of the row.
bool MaskServesBand(const RenderArgs* args, const BevelParams& p)
{
    Rect32 needed = Grown(*args->outRect, p.width + p.smoothness + 1);
    IntersectRect32(&needed, args->filterRect, &needed);
    return gBand.runActive && args->mask != nullptr && args->filterRect != nullptr &&
        args->bounds != nullptr && Inside(args->mask->rect, *args->filterRect) &&
        (RectHasNoArea(needed) || Inside(needed, args->mask->rect));
}

bool BandContinues(BevelKind kind, const BevelParams& p, const RenderArgs* args, const Rect32& planeRect)
{
    const Rect32* heights = gBand.heights ? &gBand.heights->rect : nullptr;
    return gBand.distances != nullptr && heights != nullptr && gBand.kind == kind && gBand.width == p.width &&
        gBand.shadowDepth == p.shadowDepth && gBand.smoothness == p.smoothness &&
        gBand.dropoff == p.dropoff && RectEqual(&gBand.filterRect, args->filterRect) &&
        RectEqual(&gBand.bounds, args->bounds) && args->outRect->left == gBand.nextLeft &&
        planeRect.top == heights->top && planeRect.bottom == heights->bottom &&
        planeRect.right <= heights->right;
}

// A float plane for the band. Its rows are touched a tile's width at a time: huge pages spare
// the address translations.
int16_t NewBandPlane(PixelBuffer** plane, const Rect32& rect)
{
    const int16_t code = NewBuffer(plane, &rect, 1, 4);
    if (code == 0)
        PrepareWorkBlock(FloatPixelAt(*plane, rect.left, rect.top),
                         int64_t {rect.bottom - rect.top} * (rect.right - rect.left) * 4);
    return code;
}

// The rows at the top of the band `next` whose heights the last band finished (the tiles'
// margins overlap by twice the blur's reach): 0 unless it has the same columns and size.
int32_t SharedHeightRows(const Rect32& next)
{
    const PixelBuffer* heights = gBand.heights;
    if (heights == nullptr || gBand.heightsTo < heights->rect.right)
        return 0;
    const Rect32& last = heights->rect;
    const bool sameShape = last.left == next.left && last.right == next.right &&
        last.bottom - last.top == next.bottom - next.top;
    if (!sameShape || next.top <= last.top || next.top >= last.bottom)
        return 0;
    return last.bottom - next.top;
}

// Copies the last band's bottom `rows` rows, which the band starting at `top` shares, to the
// plane's first rows, where they lie once the plane is moved to the new band.
void KeepSharedRows(int32_t top, int32_t rows)
{
    PixelBuffer* heights = gBand.heights;
    const Rect32 last = heights->rect;
    const size_t bytes = static_cast<size_t>(last.right - last.left) * 4;
    for (int32_t i = 0; i < rows; ++i)
        std::memmove(FloatPixelAt(heights, last.left, last.top + i),
                     FloatPixelAt(heights, last.left, top + i), bytes);
}

// A new band from this tile to the right end of the affected rectangle. The dropoff tables stay
// while the settings do, and the band's memory is taken over when the new band has its size.
int16_t StartBand(BevelKind kind, const BevelParams& p, const RenderArgs* args, const Rect32& planeRect,
                  float u)
{
    Rect32 affected;
    if (kind == BevelKind::kOuter)
        OuterBevelAffectedRect(&affected, args->filterRect, args->params);
    else
        BevelAffectedRect(&affected, args->filterRect, args->params);
    IntersectRect32(&affected, args->bounds, &affected);
    Rect32 bandRect = planeRect;
    bandRect.right = std::max(planeRect.right, affected.right + p.smoothness + 1);

    const bool sameSettings = gBand.table != nullptr && gBand.kind == kind && gBand.width == p.width &&
        gBand.shadowDepth == p.shadowDepth && gBand.smoothness == p.smoothness &&
        gBand.dropoff == p.dropoff && RectEqual(&gBand.filterRect, args->filterRect) &&
        RectEqual(&gBand.bounds, args->bounds);
    auto sameSize = [&](const PixelBuffer* plane) {
        return plane->rect.bottom - plane->rect.top == bandRect.bottom - bandRect.top &&
            plane->rect.right - plane->rect.left == bandRect.right - bandRect.left;
    };
    // Rows the last band shares with this one (its tiles' margins overlap) keep its finished
    // heights: the distances only start below them.
    const int32_t shared = sameSettings ? SharedHeightRows(bandRect) : 0;
    Rect32 distanceRows = bandRect;
    distanceRows.top += shared;
    // The distance band carries on below the last one (it keeps what it read of the mask, and is
    // told where the next row of tiles' distances start: below this band where they share rows);
    // the planes are moved when they have the new band's size.
    const int32_t nextTop =
        std::max(bandRect.top + (args->outRect->bottom - args->outRect->top), bandRect.bottom);
    const bool bandKept = sameSettings && gBand.distances != nullptr &&
        DistanceBandRestart(gBand.distances, &distanceRows, nextTop);
    int16_t code = 0;
    if (!sameSettings) {
        ReleaseBand();
        const int16_t shrink = kind == BevelKind::kOuter ? p.smoothness : 0;
        code = MakeDropoffTable(&gBand.table, p.width, shrink, u, ProfileShape(kind, p.dropoff));
        if (code != 0)
            gBand.table = nullptr;
        // Tabulated once for the run's widest band.
        Rect32 widest = bandRect;
        widest.left = affected.left - p.smoothness - 1;
        if (code == 0)
            code = MakeHeightsBySquare(&gBand.bySquare, gBand.table, p.width, widest);
    } else if (!bandKept) {
        DistanceBandDelete(gBand.distances);
        gBand.distances = nullptr;
    }
    const bool smoothed = p.smoothness >= 1;
    if (shared > 0)
        KeepSharedRows(bandRect.top, shared);
    for (PixelBuffer** plane : {&gBand.heights, &gBand.rowPass, &gBand.blurred}) {
        if (*plane != nullptr && sameSize(*plane)) {
            MovePlane(*plane, bandRect);
            continue;
        }
        if (*plane != nullptr)
            DeleteBuffer(*plane);
        *plane = nullptr;
        if (code == 0 && (plane == &gBand.heights || smoothed))
            code = NewBandPlane(plane, bandRect);
    }
    if (code == 0 && gBand.distances == nullptr)
        code = DistanceBandNew(&gBand.distances, kind != BevelKind::kOuter, &distanceRows, args->filterRect,
                               p.width, nextTop);
    if (code != 0) {
        ReleaseBand();
        return code;
    }
    // Beyond the filter rectangle everything is unselected: Carve and Inner bevel stand at u
    // there. Outer bevel's pass writes every sample.
    if (kind != BevelKind::kOuter)
        FillPlaneAround(gBand.heights, Rect32 {bandRect.top, bandRect.left, distanceRows.top, bandRect.right},
                        u);
    gBand.blurredTo = bandRect.left;
    gBand.heightsTo = bandRect.left;
    gBand.kind = kind;
    gBand.width = p.width;
    gBand.shadowDepth = p.shadowDepth;
    gBand.smoothness = p.smoothness;
    gBand.dropoff = p.dropoff;
    gBand.filterRect = *args->filterRect;
    gBand.bounds = *args->bounds;
    return 0;
}

// The tile's smoothed plane from the kept band: the band's heights first extended to the tile's
// right edge, then smoothed as far as the tile's shading reads (one column beyond it). The
// plane belongs to the band.
int16_t PlaneFromBand(BevelKind kind, const BevelParams& p, const RenderArgs* args, float u,
                      PixelBuffer** plane)
{
    *plane = nullptr;
    const Rect32 planeRect = Grown(*args->outRect, p.smoothness + 1);
    if (!BandContinues(kind, p, args, planeRect)) {
        if (int16_t code = StartBand(kind, p, args, planeRect, u); code != 0)
            return code;
    }
    HeightFromDistance heights {gBand.table, p.width, static_cast<uint32_t>(p.width * p.width),
                                gBand.bySquare, gBand.heights->rows};
    const DistanceCallback heightFromDistance = HeightCallbackFor(heights);
    int16_t code = DistanceBandAdvance(gBand.distances, args->mask, planeRect.right, heightFromDistance,
                                       &heights, args->abortProc);
    if (code == 0)
        gBand.heightsTo = std::max(gBand.heightsTo, planeRect.right);
    // A smoothed column reads the heights up to `smoothness` columns on; the band's last tile
    // has them all.
    const int32_t bandRight = gBand.heights->rect.right;
    const int32_t smoothTo = planeRect.right >= bandRight ? bandRight : planeRect.right - p.smoothness;
    if (code == 0 && gBand.blurred != nullptr && smoothTo > gBand.blurredTo) {
        code = BlurPlaneColumns(gBand.heights, gBand.rowPass, gBand.blurred, gBand.blurredTo, smoothTo,
                                static_cast<float>(p.smoothness), args->abortProc);
        gBand.blurredTo = smoothTo;
    }
    if (code != 0) {
        ReleaseBand();
        return code;
    }
    gBand.nextLeft = args->outRect->right;
    *plane = gBand.blurred != nullptr ? gBand.blurred : gBand.heights;
    return 0;
}

// The tile's plane from its own distance pass.
int16_t PlaneOfTile(BevelKind kind, const BevelParams& p, const RenderArgs* args, float u,
                    PixelBuffer** result)
{
    *result = nullptr;
    const Rect32 out = *args->outRect;
    float* newTable = nullptr;
    const int16_t shrink = kind == BevelKind::kOuter ? p.smoothness : 0;
    int16_t code = MakeDropoffTable(&newTable, p.width, shrink, u, ProfileShape(kind, p.dropoff));
    ScopedBlock<float> table(newTable);
    if (code != 0)
        return code;

    PixelBuffer* newPlane = nullptr;
    const Rect32 planeRect = Grown(out, p.smoothness + 1);
    code = NewBuffer(&newPlane, &planeRect, 1, 4);
    ScopedPixelBuffer plane(newPlane);
    if (code != 0)
        return code;

    float* newBySquare = nullptr;
    code = MakeHeightsBySquare(&newBySquare, table.get(), p.width, plane->rect);
    ScopedBlock<float> bySquare(newBySquare);
    if (code != 0)
        return code;
    HeightFromDistance heights {table.get(), p.width, static_cast<uint32_t>(p.width * p.width),
                                bySquare.get(), plane->rows};
    const DistanceCallback heightFromDistance = HeightCallbackFor(heights);
    if (args->mask == nullptr) {
        // No selection at all: a flat plane, which shades to the source.
        FillPlaneAround(plane.get(), Rect32 {}, kind == BevelKind::kOuter ? 0.0f : u);
    } else if (kind == BevelKind::kOuter) {
        // Every sample of the plane gets its distance to the nearest selected pixel.
        code = DistanceOutsideSelection(args->mask, &plane->rect, p.width, heightFromDistance, &heights,
                                        args->abortProc, DistanceOrder::kRowsInParallel);
    } else {
        Rect32 reach;
        IntersectRect32(&args->mask->rect, &plane->rect, &reach);
        FillPlaneAround(plane.get(), reach, u);  // beyond the mask buffer everything is unselected
        if (!RectHasNoArea(reach))
            code = DistanceInsideSelection(args->mask, &reach, p.width, heightFromDistance, &heights,
                                           args->abortProc, DistanceOrder::kRowsInParallel);
    }
    if (code != 0)
        return code;
    *result = plane.release();
    return 0;
}

// The tile's smoothed height plane: from the kept band inside a run (the band's, *owned false),
// else from its own pass (*owned true: the caller deletes it).
int16_t BlurredPlane(BevelKind kind, const BevelParams& p, const RenderArgs* args, float u,
                     PixelBuffer** result, bool* owned)
{
    *result = nullptr;
    *owned = false;
    if (MaskServesBand(args, p))
        return PlaneFromBand(kind, p, args, u, result);
    PixelBuffer* newPlane = nullptr;
    int16_t code = PlaneOfTile(kind, p, args, u, &newPlane);
    ScopedPixelBuffer plane(newPlane);  // a stopped plane is never read: it goes with its holder
    if (code == 0)
        code = BlurPlane<float>(plane.get(), static_cast<float>(p.smoothness), args->abortProc);
    if (code != 0)
        return code;
    *result = plane.release();
    *owned = true;
    return 0;
}

float BevelHeight(const BevelParams& p)
{
    return static_cast<float>(p.width) * (static_cast<float>(p.shadowDepth) * 0.005f + 0.1f);
}

}  // namespace

void BevelAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params)
{
    *affected = *filterRect;
}

void OuterBevelAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params)
{
    *affected = Grown(*filterRect, ReadBevelParams(params).width);
}

int16_t BevelBegin(const void* params)
{
    ReleaseBand();  // left by a run the host abandoned
    gBand.runActive = true;
    return 0;
}
void BevelEnd(const void* params)
{
    ReleaseBand();
    gBand.runActive = false;
}

void BevelMaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    *drawsOutside = 0;
    *autoMask = 1;
}

void OuterBevelMaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    *drawsOutside = 1;
    *autoMask = 0;
}

void BevelNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params,
                      int16_t maskMode)
{
    const BevelParams p = ReadBevelParams(params);
    const int32_t margin = p.width + p.smoothness + 1;
    if (maskMode != 0) {
        *inRect = *tile;
        *maskRect = Grown(*tile, margin);
    } else {
        *inRect = Grown(*tile, margin);
    }
}

namespace {

int16_t BevelRender(BevelKind kind, const RenderArgs* args)
{
    const BevelParams p = ReadBevelParams(args->params);
    const Rect32 out = *args->outRect;
    if (RectHasNoArea(out))
        return 0;
    // The shading works on byte samples; anything else is not an image this filter can take.
    if (args->source == nullptr || args->dest == nullptr || args->source->bytesPerChannel != 1 ||
        args->dest->bytesPerChannel != 1)
        return 0;

    BevelShading shading;
    int n = args->source->planes - (args->hasAlpha ? 1 : 0);
    n = std::clamp(n, 0, std::min<int>(kBevelMaxPlanes, args->dest->planes));
    shading.n = n;
    shading.mode = args->imageMode;
    shading.lighting = MakeBevelLighting(p);
    shading.slopeSign = kind == BevelKind::kInner ? -1.0f : 1.0f;
    BevelModeBlack(args->imageMode, n, shading.black);

    const float u = BevelHeight(p);
    shading.darkenDeep = kind == BevelKind::kCarve;
    shading.height = u;
    shading.darkening = static_cast<float>(p.darkenDeep) / 100.0f;

    PixelBuffer* plane = nullptr;
    bool owned = false;
    if (int16_t code = BlurredPlane(kind, p, args, u, &plane, &owned); code != 0)
        return code;
    BevelShadeRect(shading, args->source, args->dest, plane, out);
    if (owned)
        DeleteBuffer(plane);
    return 0;
}

}  // namespace

int16_t CarveRender(const RenderArgs* args)
{
    return BevelRender(BevelKind::kCarve, args);
}
int16_t InnerBevelRender(const RenderArgs* args)
{
    return BevelRender(BevelKind::kInner, args);
}
int16_t OuterBevelRender(const RenderArgs* args)
{
    return BevelRender(BevelKind::kOuter, args);
}

int16_t BevelHeightPlane(BevelFilter filter, const RenderArgs* args, PixelBuffer** plane, bool* owned)
{
    *plane = nullptr;
    *owned = false;
    const BevelParams p = ReadBevelParams(args->params);
    if (RectHasNoArea(*args->outRect))
        return 0;
    const BevelKind kind = filter == BevelFilter::kCarve ? BevelKind::kCarve
        : filter == BevelFilter::kInner                  ? BevelKind::kInner
                                                         : BevelKind::kOuter;
    return BlurredPlane(kind, p, args, BevelHeight(p), plane, owned);
}
