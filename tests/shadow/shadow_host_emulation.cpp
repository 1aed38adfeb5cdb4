/*
 * Runs a shadow module over whole images held in memory, tile by tile, and builds the images and
 * masks to test it with. RunShadow takes the affected rectangle from the module, clips it to the
 * image, and for each tile attaches headers over the source, the result and the mask before
 * calling the render. Renders read the untouched source and write into a separate copy, so no tile
 * takes its input from another's output. FirstDifference then compares two results, with an offset
 * when one pattern was shifted.
 */
#include "shadow_host_emulation.h"

#include <algorithm>
#include <cstring>

#include "glow_render.h"
#include "shadow_render.h"
#include "shell/pixel_buffer.h"
#include "zt/kernel_ext.h"

// The last field is consulted by RunShadow only to choose how much of the mask a render gets.
const ShadowModule kGlow {"Glow", GlowRender, GlowAffectedRect, GlowNeededRects, true};
const ShadowModule kCutout {"Cutout", CutoutRender, CutoutAffectedRect, ShadowNeededRects, false};
const ShadowModule kDropShadow {"Drop shadow", DropShadowRender, DropShadowAffectedRect,
                                DropShadowNeededRects, true};

namespace {

Rect32 Intersect(const Rect32& a, const Rect32& b)
{
    Rect32 out;
    IntersectRect32(&a, &b, &out);
    return out;
}

bool HasArea(const Rect32& r)
{
    return r.top < r.bottom && r.left < r.right;
}

// Attaches a header over rect of a whole host image, as the shell attaches inData.
void Attach(PixelBuffer* header, const HostImage& image, const Rect32& rect)
{
    // An empty rectangle stops after the reset, so no pixel address is formed from its corner.
    ResetBuffer(header, image.planes, 1);
    if (!HasArea(rect))
        return;
    // The row step is that of the whole image, not of rect: 200 pixels of 3 planes give 600 bytes.
    // Writes through the header land in the image itself, which is how a tile reaches the returned
    // result.
    AttachBuffer(header, &rect, const_cast<uint8_t*>(image.at(rect.left, rect.top)),
                 image.width * image.planes);
}

}  // namespace

HostImage RunShadow(const ShadowModule& module, const RunSetup& setup, int16_t* code)
{
    *code = 0;
    const HostImage& src = *setup.source;
    HostImage out = src;
    const Rect32 bounds {0, 0, src.height, src.width};
    const int16_t maskMode = setup.mask != nullptr ? 2 : 1;
    Rect32 affected;
    // The module's rectangle may reach past the image; when clipping leaves nothing, the source
    // copy is returned with code 0.
    module.affectedRect(&affected, &setup.filterRect, setup.params);
    affected = Intersect(affected, bounds);
    if (!HasArea(affected))
        return out;

    // For tile size 0 the step exceeds both image sides, so each loop runs once. With 128, an
    // affected width of 300 gives tiles of 128, 128 and 44.
    const int32_t step = setup.tileSize > 0 ? setup.tileSize : std::max(src.width, src.height) + 1300;
    for (int32_t top = affected.top; top < affected.bottom; top += step) {
        for (int32_t left = affected.left; left < affected.right; left += step) {
            const Rect32 tile = Intersect(Rect32 {top, left, top + step, left + step}, affected);
            Rect32 inRect {}, maskRect {};
            module.neededRects(&tile, &inRect, &maskRect, setup.params, maskMode);
            // HostImage::at checks no range, so both rectangles are clipped before they are
            // attached: the input to the image, the mask to the selection.
            inRect = Intersect(inRect, bounds);
            maskRect = Intersect(maskRect, setup.filterRect);

            PixelBuffer source {}, dest {}, hostMask {};
            PixelBuffer* constant = nullptr;
            const PixelBuffer* mask = nullptr;
            Attach(&source, src, inRect);
            Attach(&dest, out, tile);
            if (maskMode == 2) {
                if (module.drawsOutside && setup.savedMask)
                    Attach(&hostMask, *setup.mask, setup.filterRect);
                else
                    Attach(&hostMask, *setup.mask, maskRect);
                mask = &hostMask;
            } else {
                // Without a mask, the whole filter rectangle counts as fully selected.
                NewConstantBuffer(&constant, &setup.filterRect, 255);
                mask = constant;
            }
            RenderArgs args {&bounds,
                             &setup.filterRect,
                             &tile,
                             &source,
                             &dest,
                             mask,
                             const_cast<void*>(setup.params),
                             setup.abortProc,
                             2,
                             0,
                             setup.imageMode,
                             setup.foreColour,
                             setup.backColour};
            // Armed only now, so the constant mask above is not counted, and disarmed right after
            // the render. The count starts afresh for each tile.
            if (setup.failAllocationAfter >= 0)
                ZtFailGlobalAllocAfter(setup.failAllocationAfter);
            const int16_t result = module.render(&args);
            ZtFailGlobalAllocAfter(-1);
            // Released before the result is examined, so a failing render leaks nothing from this
            // loop.
            DeleteBuffer(constant);
            FreeRowTable(&source);
            FreeRowTable(&dest);
            FreeRowTable(&hostMask);
            if (result != 0) {
                *code = result;
                // Tiles rendered before the failure stay in the returned image.
                return out;
            }
        }
    }
    return out;
}

HostImage PatternImage(int32_t width, int32_t height, int16_t planes, int32_t dx, int32_t dy)
{
    HostImage image(width, height, planes);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t u = x - dx, v = y - dy;  // pattern coordinates
            // Squares of 32 pixels alternate between flat and gradient. The shift rounds down for
            // negative coordinates too, so squares keep their size across zero when the pattern is
            // moved.
            const bool flat = ((u >> 5) + (v >> 5)) % 2 == 0;
            for (int16_t p = 0; p < planes; ++p) {
                // At u = 33, v = 0 plane 1 gets 66 + 0 + 40 = 106; larger or negative sums wrap
                // into 0 to 255.
                const int32_t value = flat ? 60 + 50 * p : (u * (p + 1) + v * (3 - p) + 40 * p) & 255;
                image.at(x, y)[p] = static_cast<uint8_t>(value & 255);
            }
        }
    }
    return image;
}

HostImage EllipseMask(int32_t width, int32_t height, double cx, double cy, double rx, double ry)
{
    HostImage mask(width, height, 1);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const double a = (x - cx) / rx, b = (y - cy) / ry;
            const double q = a * a + b * b;
            // The rim falls linearly from 255 at q = 0.9 to 0 at q = 1.1; q = 1.0 gives 127.
            mask.at(x, y)[0] = q <= 0.9 ? 255 : q >= 1.1 ? 0 : static_cast<uint8_t>((1.1 - q) / 0.2 * 255);
        }
    return mask;
}

Rect32 MaskBounds(const HostImage& mask)
{
    // Starts inverted so that the first selected pixel sets all four sides. An empty mask returns
    // this inverted rectangle, which HasArea rejects.
    Rect32 r {mask.height, mask.width, 0, 0};
    for (int32_t y = 0; y < mask.height; ++y)
        for (int32_t x = 0; x < mask.width; ++x)
            if (mask.at(x, y)[0] != 0) {
                r.top = std::min(r.top, y);
                r.left = std::min(r.left, x);
                // Bottom and right are exclusive: a lone pixel at x 5, y 7 gives top 7, left 5,
                // bottom 8, right 6.
                r.bottom = std::max(r.bottom, y + 1);
                r.right = std::max(r.right, x + 1);
            }
    return r;
}

std::string FirstDifference(const HostImage& a, const HostImage& b, const Rect32& area, int32_t bdx,
                            int32_t bdy)
{
    // Searches row by row and compares a.planes bytes per pixel, so b needs the same plane count
    // and must cover the shifted area.
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            if (std::memcmp(a.at(x, y), b.at(x + bdx, y + bdy), a.planes) != 0)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}
