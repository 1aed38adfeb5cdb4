#include "glass_render.h"

#include <algorithm>
#include <cmath>

#include "glass_shade.h"
#include "kernels/blur.h"
#include "kernels/dropoff.h"
#include "kernels/edge_distance.h"
#include "kernels/height_plane.h"
#include "kernels/noise.h"
#include "shell/effect_hooks.h"
#include "shell/grey_levels.h"
#include "shell/pixel_buffer.h"
#include "shell/pixel_memory.h"
#include "shell/random.h"

namespace {

constexpr int32_t kPlaneMargin = 6;    // the height plane's reach beyond the render rectangle
constexpr int16_t kProfileShrink = 5;  // the profile ends this far before the bevel width
constexpr float kBlurAmount = 5.0f;
constexpr int16_t kLeadedGrey = 90;
// |Noise2D| is at most 0.5 + 1 + 1 at amplitude 1: each corner's value is 0.5 g0 + dx g1 + dy g2
// with |g| <= 1 and |dx|, |dy| <= 1, and the corners are blended with weights summing to 1.
constexpr double kNoiseBound = 2.5;

Rect32 Grown(Rect32 r, int32_t n)
{
    GrowRect32(&r, n);
    return r;
}

// The distance pass's callback: H at (x, y) from its squared distance to the edge, looked up
// by squared distance when the table was worth making, else interpolated.
void GlassHeightFromDistance(void* context, int32_t x, int32_t y, int32_t squaredDistance)
{
    const HeightFromDistance& h = *static_cast<const HeightFromDistance*>(context);
    const uint32_t d2 = std::min(static_cast<uint32_t>(squaredDistance), h.window);
    float value;
    if (h.bySquare != nullptr)
        value = h.bySquare[d2];
    else
        value =
            d2 >= h.window ? h.table[h.width] : ProfileHeightAt(h.table, h.width, static_cast<int32_t>(d2));
    reinterpret_cast<float*>(h.rows[y])[x] = value;
}

// The height plane over the render rectangle grown by the plane margin: the profile from the
// exact distance to the selection edge (t at the edge and beyond the mask, 0 in the flat
// interior), the flaws, then the blur. *out is the caller's to delete when the code is 0.
int16_t MakeHeightPlane(const GlassParams& p, float t, const PixelBuffer* mask, const Rect32& out,
                        AbortProc abort, PixelBuffer** result)
{
    *result = nullptr;
    float* table = nullptr;
    int16_t code = MakeDropoffTable(&table, p.width, kProfileShrink, t, p.dropoff);
    if (code != 0)
        return code;
    PixelBuffer* plane = nullptr;
    const Rect32 planeRect = Grown(out, kPlaneMargin);
    code = NewBuffer(&plane, &planeRect, 1, 4);
    if (code != 0) {
        BufferFree(table);
        return code;
    }
    float* bySquare = nullptr;
    code = MakeHeightsBySquare(&bySquare, table, p.width, plane->rect);
    if (code != 0) {
        DeleteBuffer(plane);
        BufferFree(table);
        return code;
    }
    // Pixels the distance pass does not reach lie beyond the mask: they count as edge.
    Rect32 reach {};
    if (mask != nullptr)
        IntersectRect32(&mask->rect, &plane->rect, &reach);
    FillPlaneAround(plane, reach, t);
    if (!RectHasNoArea(reach)) {
        HeightFromDistance heights {table, p.width, static_cast<uint32_t>(p.width * p.width), bySquare,
                                    plane->rows};
        code = DistanceInsideSelection(mask, &reach, p.width, GlassHeightFromDistance, &heights, abort);
    }
    if (bySquare != nullptr)
        BufferFree(bySquare);
    BufferFree(table);
    // The flaws need the noise tables of Begin; a render without them has none.
    if (code == 0 && CurrentNoiseTables<float>().permutation != nullptr)
        NoiseAddFlaws<float>(plane, t, p.flawSpacing, p.flawThickness);
    if (code == 0)
        code = BlurPlane<float>(plane, kBlurAmount, abort);
    if (code != 0) {
        DeleteBuffer(plane);
        return code;
    }
    *result = plane;
    return 0;
}

// The tint's n factors: the leaded grey in the image mode's bytes, or the host's foreground
// or background colour as it hands them over (4 bytes). Planes beyond the colour's four bytes
// are left clear (factor 1: no tint); without a colour from the host the glass is leaded.
void MakeTint(const GlassParams& p, const RenderArgs& args, int n, float* tint)
{
    const uint8_t* colour = p.color == static_cast<int16_t>(GlassTint::kForeground) ? args.foreColour
        : p.color == static_cast<int16_t>(GlassTint::kBackground)                   ? args.backColour
                                                                                    : nullptr;
    uint8_t bytes[4] = {};
    if (colour != nullptr) {
        std::copy(colour, colour + 4, bytes);
    } else {
        std::fill(bytes, bytes + 4, static_cast<uint8_t>(kLeadedGrey));
        GreyToNative(args.imageMode, static_cast<int16_t>(std::min(n, 4)), kLeadedGrey, bytes);
    }
    for (int i = 0; i < n; ++i) {
        if (i < 4)
            tint[i] = static_cast<float>(bytes[i]) / 255.0f;
        else
            tint[i] = colour != nullptr ? 1.0f : static_cast<float>(kLeadedGrey) / 255.0f;
    }
}

}  // namespace

void GlassAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params)
{
    *affected = *filterRect;
}

int32_t GlassSourceReach(const GlassParams& p)
{
    const int32_t least = p.refraction + 50;
    // The displacement is k (gx, gy) with |k| = (1 - nr)(50 + depth) / (nr g^2 + 1), g the
    // slope's length: at most (1 - nr)(50 + depth) / (2 sqrt(nr)), whatever the slope. The
    // depth is 50 where the glass is 0 and deeper where flaws push it below 0.
    const double nr = (100 - 0.98f * static_cast<float>(p.refraction)) * 0.01f;
    if (!(nr < 1))
        return least;
    const double deepest = 50 + 50 * (p.flawThickness / 60.0) * kNoiseBound;
    const double farthest = (1 - nr) * (50 + deepest) / (2 * std::sqrt(nr));
    // A thousandth more for the single-precision arithmetic, and the sample's second pixel.
    const int32_t reach = static_cast<int32_t>(std::ceil(farthest * 1.001)) + 2;
    return std::max(least, reach);
}

void GlassNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params,
                      int16_t maskMode)
{
    const GlassParams p = ReadGlassParams(params);
    *inRect = Grown(*tile, GlassSourceReach(p));
    const int32_t margin = p.width + kPlaneMargin;
    if (maskMode != 0)
        *maskRect = Grown(*tile, margin);
    else
        GrowRect32(inRect, margin);
}

int16_t GlassBegin(const void* params)
{
    const GlassParams p = ReadGlassParams(params);
    SeedRandom(p.flawSpacing);
    return NoiseInit<float>(1.0f, 0);
}

void GlassEnd(const void* params)
{
    NoiseFree();
}

void GlassMaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    *drawsOutside = 0;
    *autoMask = 1;
}

int16_t GlassRender(const RenderArgs* args)
{
    const GlassParams p = ReadGlassParams(args->params);
    const Rect32 out = *args->outRect;
    if (RectHasNoArea(out))
        return 0;
    // The shading works on byte samples; anything else is not an image this filter can take.
    if (args->source == nullptr || args->dest == nullptr || args->source->bytesPerChannel != 1 ||
        args->dest->bytesPerChannel != 1)
        return 0;
    // Only what the destination holds is written.
    Rect32 rect;
    IntersectRect32(&out, &args->dest->rect, &rect);
    if (RectHasNoArea(rect))
        return 0;
    int n = args->source->planes - (args->hasAlpha ? 1 : 0);
    n = std::clamp(n, 0, static_cast<int>(args->dest->planes) - (args->hasAlpha ? 1 : 0));
    if (n <= 0)
        return 0;

    GlassShading shading = MakeGlassShading(p, n, args->imageMode);
    PixelBuffer* plane = nullptr;
    int16_t code = MakeHeightPlane(p, shading.scale, args->mask, out, args->abortProc, &plane);
    if (code != 0)
        return code;
    void* tint = nullptr;
    code = BufferNew(&tint, static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(float)));
    if (code != 0) {
        DeleteBuffer(plane);
        return code;
    }
    MakeTint(p, *args, n, static_cast<float*>(tint));
    shading.tint = static_cast<const float*>(tint);
    GlassShadePixels(shading, args->source, args->dest, plane, args->mask, rect);
    BufferFree(tint);
    DeleteBuffer(plane);
    return 0;
}
