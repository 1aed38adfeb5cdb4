/*
 * Shifts the colour of each pixel at random, within limits set by the parameter record.
 * HsbNoiseRender reads the settings once, cuts the area to what both buffers hold, then converts
 * each pixel, shifts it and converts it back. Its random numbers come from the generator that
 * HsbNoiseDefaultParams seeds, so adding, dropping or reordering a draw changes the image for a
 * given seed.
 */
#include "hsbnoise_render.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "hsbnoise_colour.h"
#include "hsbnoise_params.h"
#include "record_block.h"
#include "shell/effect_hooks.h"
#include "shell/numeric_utils.h"
#include "shell/pixel_buffer.h"
#include "shell/pixel_memory.h"
#include "shell/random.h"

namespace {

// The least saturation and brightness a pixel can end with. Black therefore comes out with its
// largest channel at 5 or more (0.02 * 255 = 5.1), even with every variation at 0.
constexpr double kFloor = 0.02;

uint8_t ToByte(double v)
{
    // The cast cuts the fraction off instead of rounding: 0.5 gives 127. Clamping first keeps the
    // product within a byte.
    return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255);
}

}  // namespace

int16_t HsbNoiseRender(const RenderArgs* args)
{
    const PixelBuffer* source = args->source;
    PixelBuffer* dest = args->dest;
    if (source == nullptr || dest == nullptr || source->bytesPerChannel != 1 || dest->bytesPerChannel != 1 ||
        source->planes < 3 || dest->planes < 3)
        return 0;  // not an RGB image
    const HsbNoiseParams p = ReadHsbNoiseParams(args->params);
    const double h = p.hueVariation * 0.002;
    const double s = p.saturationVariation * 0.005;
    const double v = p.brightnessVariation * 0.005;
    Rect32 out;
    // Clipped to both buffers, because src and dst walk the same coordinates side by side.
    IntersectRect32(args->outRect, &dest->rect, &out);
    IntersectRect32(&out, &source->rect, &out);
    // Only planes that both buffers have are copied: with 4 in the source and 5 in the
    // destination, extra is 1 and the fifth is not written.
    const int extra = std::min(source->planes, dest->planes) - 3;  // transparency and beyond
    for (int32_t y = out.top; y < out.bottom; ++y) {
        // Rows finished before a stop stay in the destination.
        if (args->abortProc != nullptr && args->abortProc())
            return kResultCancelled;
        const uint8_t* src = PixelAt(source, out.left, y);
        uint8_t* dst = PixelAt(dest, out.left, y);
        for (int32_t x = out.left; x < out.right; ++x, src += source->planes, dst += dest->planes) {
            double hue, sat, bri;
            RgbToHsb(src[0] / 255.0, src[1] / 255.0, src[2] / 255.0, &hue, &sat, &bri);
            // The hue goes round the circle, so 0.95 + 0.1 becomes 0.05, while the other two stop
            // at their limits.
            hue = FloorMod(hue + RandomRange(-h, h), 1.0);
            // The offset is relative: 0.4 with a draw of 0.5 becomes 0.6. A grey stays at 0 and is
            // lifted to kFloor, which gives it a faint tint of its random hue.
            sat = std::min(std::max(sat + sat * RandomRange(-s, s), kFloor), 1.0);
            bri = std::min(std::max(bri + RandomRange(-v, v), kFloor), 1.0);
            double r, g, b;
            HsbToRgb(hue, sat, bri, &r, &g, &b);
            dst[0] = ToByte(r);
            dst[1] = ToByte(g);
            dst[2] = ToByte(b);
            if (extra > 0)
                std::memcpy(dst + 3, src + 3, extra);
        }
    }
    return 0;
}

void HsbNoiseSeedFromTicks(uint32_t ticks)
{
    // The generator takes any 32-bit seed modulo 2147483647, 0 as 1.
    SeedRandom(static_cast<int32_t>(ticks));
}

int16_t HsbNoiseDefaultParams(void** record, int16_t* size)
{
    const int16_t code = NewDefaultRecord(kHsbNoiseDefaultRecord, record, size);
    HsbNoiseSeedFromTicks(GetTickCount());
    return code;
}
