#include "bevel_render.h"

#include <algorithm>
#include <cmath>

#include "bevel_light.h"
#include "bevel_params.h"
#include "bevel_shade.h"
#include "kernels/blur.h"
#include "kernels/dropoff.h"
#include "kernels/edge_distance.h"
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

// The height at a squared distance: the profile interpolated between whole pixels.
float HeightAt(const float* table, int width, int32_t squaredDistance)
{
    const double r = std::sqrt(static_cast<double>(squaredDistance));
    const int k = static_cast<int>(r);
    if (k >= width)
        return table[width];
    const float f = static_cast<float>(r - k);
    return table[k] * (1 - f) + table[k + 1] * f;
}

// What the distance pass's callbacks need, valid for one render call.
struct HeightFromDistance {
    const float* table;  // width + 1 heights by whole-pixel distance
    int width;
    uint32_t window;        // width squared, the largest squared distance the pass reports
    const float* bySquare;  // the height for every squared distance up to window, or null
    uint8_t* const* rows;   // the plane's row table: one float per column
};

// Heights looked up by squared distance (the common case: small windows).
void HeightFromSquareTable(void* context, int32_t x, int32_t y, int32_t squaredDistance)
{
    const HeightFromDistance& h = *static_cast<const HeightFromDistance*>(context);
    const uint32_t d2 = std::min(static_cast<uint32_t>(squaredDistance), h.window);
    reinterpret_cast<float*>(h.rows[y])[x] = h.bySquare[d2];
}

// Heights computed per pixel (windows too wide to tabulate for the plane).
void HeightFromProfile(void* context, int32_t x, int32_t y, int32_t squaredDistance)
{
    const HeightFromDistance& h = *static_cast<const HeightFromDistance*>(context);
    const float value = static_cast<uint32_t>(squaredDistance) >= h.window
        ? h.table[h.width]  // beyond the window the profile has ended
        : HeightAt(h.table, h.width, squaredDistance);
    reinterpret_cast<float*>(h.rows[y])[x] = value;
}

// Heights by squared distance 0 to width squared, worth it when that is no more than the
// number of pixels the pass reports; the values are those HeightAt gives.
int16_t MakeHeightsBySquare(float** out, const float* table, int width, const Rect32& plane)
{
    *out = nullptr;
    const int64_t window = static_cast<int64_t>(width) * width;
    const int64_t pixels = static_cast<int64_t>(plane.bottom - plane.top) * (plane.right - plane.left);
    if (window > pixels)
        return 0;
    void* block = nullptr;
    const int16_t code = BufferNew(&block, (window + 1) * static_cast<int64_t>(sizeof(float)));
    if (code != 0)
        return code;
    float* heights = static_cast<float*>(block);
    for (int32_t d2 = 0; d2 <= window; ++d2)
        heights[d2] = HeightAt(table, width, d2);
    *out = heights;
    return 0;
}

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

// Either extent empty: nothing to render or to measure.
bool HasNoArea(const Rect32& r)
{
    return !(r.top < r.bottom && r.left < r.right);
}

// Sets the plane's samples outside `keep` (which the distance pass writes) to value.
void FillPlaneAround(PixelBuffer* plane, const Rect32& keep, float value)
{
    const Rect32& r = plane->rect;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        float* row = FloatPixelAt(plane, 0, y);
        if (HasNoArea(keep) || y < keep.top || y >= keep.bottom) {
            std::fill(row + r.left, row + r.right, value);
        } else {
            std::fill(row + r.left, row + keep.left, value);
            std::fill(row + keep.right, row + r.right, value);
        }
    }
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
    return 0;
}
void BevelEnd(const void* params) {}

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
    if (HasNoArea(out))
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

    const float u = static_cast<float>(p.width) * (static_cast<float>(p.shadowDepth) * 0.005f + 0.1f);
    shading.darkenDeep = kind == BevelKind::kCarve;
    shading.height = u;
    shading.darkening = static_cast<float>(p.darkenDeep) / 100.0f;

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
    const DistanceCallback heightFromDistance = bySquare ? HeightFromSquareTable : HeightFromProfile;
    if (args->mask == nullptr) {
        // No selection at all: a flat plane, which shades to the source.
        FillPlaneAround(plane.get(), Rect32 {}, kind == BevelKind::kOuter ? 0.0f : u);
    } else if (kind == BevelKind::kOuter) {
        // Every sample of the plane gets its distance to the nearest selected pixel.
        code = DistanceOutsideSelection(args->mask, &plane->rect, p.width, heightFromDistance, &heights,
                                        args->abortProc);
    } else {
        Rect32 reach;
        IntersectRect32(&args->mask->rect, &plane->rect, &reach);
        FillPlaneAround(plane.get(), reach, u);  // beyond the mask buffer everything is unselected
        if (!HasNoArea(reach))
            code = DistanceInsideSelection(args->mask, &reach, p.width, heightFromDistance, &heights,
                                           args->abortProc);
    }
    // The distance pass is done with them: their memory goes before the blur's.
    bySquare.reset();
    table.reset();
    if (code == 0)
        code = BlurPlane<float>(plane.get(), static_cast<float>(p.smoothness), args->abortProc);
    if (code == 0)
        BevelShadeRect(shading, args->source, args->dest, plane.get(), out);
    return code;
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
