/*
 * Smears a byte image along a noise-made direction field. For each output pixel the render sums
 * the source pixel and the samples that Walker::Walk meets on its walks, then divides by the
 * number of samples. SwirlBegin has to run first, since the field and the streaks come from the
 * noise module it sets up, and SwirlEnd releases that module's tables. The walks share one sums
 * array, refilled for each pixel, and one SwirlPlanes owns the working memory, so a return after a
 * failure or a cancel frees it.
 */
#include "swirl_render.h"

#include <algorithm>

#include "kernels/noise.h"
#include "shell/effect_hooks.h"
#include "shell/pixel_buffer.h"
#include "shell/pixel_memory.h"
#include "shell/random.h"
#include "swirl_params.h"

namespace {

constexpr int16_t kLabMode = 9;

// One buffer each; all freed together.
struct SwirlPlanes {
    // Two signed bytes per pixel: the x and y move of one step, in 1/128 pixel.
    PixelBuffer* field = nullptr;
    PixelBuffer* streak = nullptr;
    void* sums = nullptr;
    ~SwirlPlanes()
    {
        DeleteBuffer(streak);
        DeleteBuffer(field);
        BufferFree(sums);
    }
};

struct Walker {
    const PixelBuffer* source;
    const PixelBuffer* field;
    const PixelBuffer* streak;
    Rect32 allowed;    // where a step may land: the source less its last column and row
    int channels;      // every source channel
    int colours;       // colour channels (the rest: transparency)
    int streakTarget;  // colour channels that take the grain: 1 (lightness) in Lab
    bool smooth;

    // Walks up to `limit` steps with the field added (sign +1) or subtracted (-1), adding each
    // step's sample to sums; answers the steps taken.
    int32_t Walk(int32_t x, int32_t y, int32_t limit, int32_t sign, int32_t* sums) const
    {
        // Positions are in 1/128 pixel, and the shift by 7 rounds down, also for negative
        // coordinates. From x = 10 (1280) a field byte of -64 gives 1216, which is pixel 9 with a
        // remainder of 64, halfway to pixel 10. A signed byte moves a step by at most one pixel
        // per axis, so the limit also bounds the reach.
        int32_t fx = x * 128, fy = y * 128, px = x, py = y;
        for (int32_t j = 0; j < limit; ++j) {
            const int8_t* f = reinterpret_cast<const int8_t*>(PixelAt(field, px, py));
            fx += sign * f[0];
            fy += sign * f[1];
            px = fx >> 7;
            py = fy >> 7;
            // The test comes before the sample, so the count returned equals the number of samples
            // added.
            if (px < allowed.left || px >= allowed.right || py < allowed.top || py >= allowed.bottom)
                return j;
            AddSample(fx, fy, px, py, sums);
        }
        return limit;
    }

    void AddSample(int32_t fx, int32_t fy, int32_t px, int32_t py, int32_t* sums) const
    {
        int32_t t;
        if (smooth) {
            // ax and ay lie in 0..127 and the four weights add up to 128 * 128 = 16384, so the
            // shift by 14 brings the sum back to byte scale.
            const int32_t ax = fx - px * 128, ay = fy - py * 128;
            const int32_t w00 = (128 - ax) * (128 - ay), w10 = ax * (128 - ay);
            const int32_t w01 = (128 - ax) * ay, w11 = ax * ay;
            const uint8_t* p00 = PixelAt(source, px, py);
            const uint8_t* p10 = p00 + source->planes;
            const uint8_t* p01 = PixelAt(source, px, py + 1);
            const uint8_t* p11 = p01 + source->planes;
            for (int k = 0; k < channels; ++k)
                sums[k] += (w00 * p00[k] + w10 * p10[k] + w01 * p01[k] + w11 * p11[k]) >> 14;
            const int32_t s00 = static_cast<int8_t>(*PixelAt(streak, px, py));
            const int32_t s10 = static_cast<int8_t>(*PixelAt(streak, px + 1, py));
            const int32_t s01 = static_cast<int8_t>(*PixelAt(streak, px, py + 1));
            const int32_t s11 = static_cast<int8_t>(*PixelAt(streak, px + 1, py + 1));
            // Walked samples carry their grain twice, while the start pixel in SwirlRender adds
            // its own once.
            t = 2 * ((w00 * s00 + w10 * s10 + w01 * s01 + w11 * s11) >> 14);
        } else {
            const uint8_t* p = PixelAt(source, px, py);
            for (int k = 0; k < channels; ++k)
                sums[k] += p[k];
            t = 2 * static_cast<int8_t>(*PixelAt(streak, px, py));
        }
        for (int k = 0; k < streakTarget; ++k)
            sums[k] += t;
    }
};

bool Inside(const Rect32& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

void SwirlNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params)
{
    const SwirlParams p = ReadSwirlParams(params);
    *maskRect = *tile;
    *inRect = *tile;
    GrowRect32(inRect, p.warp ? 2 * p.smearLength : p.smearLength);
}

int16_t SwirlBegin(const void* params)
{
    const SwirlParams p = ReadSwirlParams(params);
    // The seed depends on the spacing alone, so a repeated Begin with the same settings starts the
    // generator from the same point.
    SeedRandom(p.whirlpoolSpacing);
    return NoiseInit<double>(1.0, p.streakDetail);
}

void SwirlEnd(const void*)
{
    NoiseFree();
}

int16_t SwirlRender(const RenderArgs* args)
{
    const PixelBuffer* source = args->source;
    PixelBuffer* dest = args->dest;
    if (source == nullptr || dest == nullptr || source->bytesPerChannel != 1 || dest->bytesPerChannel != 1)
        return 0;  // nothing but byte pixels to work on
    const SwirlParams p = ReadSwirlParams(args->params);
    Rect32 out;
    IntersectRect32(args->outRect, &dest->rect, &out);
    IntersectRect32(&out, &source->rect, &out);
    if (out.top >= out.bottom || out.left >= out.right)
        return 0;

    Walker walker {};
    walker.source = source;
    walker.channels = std::min(source->planes, dest->planes);
    const bool alpha = args->hasAlpha != 0 && source->planes > 1;
    walker.colours = alpha ? walker.channels - 1 : walker.channels;
    walker.streakTarget = args->imageMode == kLabMode ? std::min(walker.colours, 1) : walker.colours;
    walker.smooth = p.smooth != 0;
    walker.allowed = source->rect;
    --walker.allowed.right;  // the bilinear neighbour must be there, in both sampling modes
    --walker.allowed.bottom;

    SwirlPlanes planes;
    if (int16_t code = NoiseDirectionField<double>(&planes.field, &source->rect, p.whirlpoolSpacing, p.twist);
        code != 0)
        return code;
    if (int16_t code = NoiseStreakBytes<double>(&planes.streak, &source->rect); code != 0)
        return code;
    if (int16_t code = BufferNew(&planes.sums, static_cast<int64_t>(walker.channels) * 4); code != 0)
        return code;
    walker.field = planes.field;
    walker.streak = planes.streak;
    int32_t* sums = static_cast<int32_t*>(planes.sums);

    const PixelBuffer* mask = args->maskMode == 2 ? args->mask : nullptr;
    const int maskPlane = mask != nullptr ? mask->planes - 1 : 0;
    for (int32_t y = out.top; y < out.bottom; ++y) {
        if (args->abortProc != nullptr && args->abortProc())
            return kResultCancelled;
        for (int32_t x = out.left; x < out.right; ++x) {
            int32_t m = 255;
            if (args->maskMode == 2)
                m = mask != nullptr && Inside(mask->rect, x, y) ? PixelAt(mask, x, y)[maskPlane] : 0;
            // A full mask of 255 gives one step less than the length: 20 * 255 >> 8 = 19. The walk
            // therefore stays inside the margin of 20 that SwirlNeededRects asks for, and with
            // warp 38 steps stay inside 40.
            const int32_t steps = (p.smearLength * m) >> 8;
            const int32_t forward = p.warp ? 2 * steps : steps;
            const int32_t backward = p.warp ? 0 : steps;

            const uint8_t* src = PixelAt(source, x, y);
            const int32_t s = static_cast<int8_t>(*PixelAt(planes.streak, x, y));
            for (int k = 0; k < walker.channels; ++k)
                sums[k] = src[k] + (k < walker.streakTarget ? s : 0);
            // The 1 stands for the start pixel, so the divisor is never 0. The two walks may run
            // in either order, since both only add to sums.
            const int32_t taken =
                walker.Walk(x, y, forward, +1, sums) + walker.Walk(x, y, backward, -1, sums) + 1;
            uint8_t* dst = PixelAt(dest, x, y);
            // Grain can push an average below 0 or above 255, so it is clamped before the cast,
            // which would wrap.
            for (int k = 0; k < walker.channels; ++k)
                dst[k] = static_cast<uint8_t>(std::clamp(sums[k] / taken, 0, 255));
        }
    }
    return 0;
}
