/*
 * Runs the glass hooks over whole images in memory and makes the pictures and masks to feed them.
 * RunGlass chooses the mask mode, clips the affected rectangle and brackets the rendering with
 * Begin and End. In between, RenderTiles asks the hooks what each tile needs, points buffer
 * headers straight into the images and renders into a separate output copy. Because the source is
 * never written, a tile reads original pixels even where its neighbour is already rendered. The
 * first non-zero code stops the run and is handed back to the caller.
 */
#include "glass_host_emulation.h"

#include <algorithm>

#include "glass_render.h"
#include "shell/pixel_buffer.h"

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

// Attaches a header over rect of a whole host image, as the shell attaches inData: 0, or -108
// when the row table cannot be had.
int16_t Attach(PixelBuffer* header, const HostImage& image, const Rect32& rect)
{
    // An empty rectangle succeeds with a header that is reset but has no rows; at() is not asked
    // for a corner that may lie outside the image.
    ResetBuffer(header, image.planes, 1);
    if (!HasArea(rect))
        return 0;
    return AttachBuffer(header, &rect, const_cast<uint8_t*>(image.at(rect.left, rect.top)),
                        image.width * image.planes);
}

int16_t RenderTiles(const RunSetup& setup, const Rect32& affected, int16_t maskMode, HostImage& out)
{
    const HostImage& src = *setup.source;
    const Rect32 bounds {0, 0, src.height, src.width};
    // Tile size 0 takes the longer image side as the step, so the clipped area fits in one tile:
    // 300 for an image of 300 by 260.
    const int32_t step = setup.tileSize > 0 ? setup.tileSize : std::max(src.width, src.height);
    for (int32_t top = affected.top; top < affected.bottom; top += step) {
        for (int32_t left = affected.left; left < affected.right; left += step) {
            // Tiles are counted from the corner of the affected rectangle, not of the image, and
            // the last ones are cut to it.
            const Rect32 tile = Intersect(Rect32 {top, left, top + step, left + step}, affected);
            Rect32 inRect {}, maskRect {};
            GlassNeededRects(&tile, &inRect, &maskRect, setup.params, maskMode);
            inRect = Intersect(inRect, bounds);
            maskRect = Intersect(maskRect, setup.filterRect);

            PixelBuffer source {}, dest {}, hostMask {};
            PixelBuffer* constant = nullptr;
            const PixelBuffer* mask = nullptr;
            int16_t result = Attach(&source, src, inRect);
            if (result == 0)
                result = Attach(&dest, out, tile);
            if (result == 0 && maskMode == 2) {
                result = Attach(&hostMask, *setup.mask, maskRect);
                mask = &hostMask;
            } else if (result == 0) {
                // Without a mask the whole filter rectangle counts as fully selected, so a
                // constant 255 takes the mask's place.
                result = NewConstantBuffer(&constant, &setup.filterRect, 255);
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
                             setup.hasAlpha,
                             setup.imageMode,
                             setup.foreColour,
                             setup.backColour};
            if (result == 0)
                result = GlassRender(&args);
            // Clean-up comes before the result is looked at, so a failed tile frees its tables
            // too. The pixels stay with the HostImages.
            DeleteBuffer(constant);
            FreeRowTable(&source);
            FreeRowTable(&dest);
            FreeRowTable(&hostMask);
            if (result != 0)
                return result;
        }
    }
    return 0;
}

}  // namespace

HostImage RunGlass(const RunSetup& setup, int16_t* code)
{
    *code = 0;
    const HostImage& src = *setup.source;
    HostImage out = src;
    const Rect32 bounds {0, 0, src.height, src.width};
    const bool wholeImage = setup.filterRect.top == 0 && setup.filterRect.left == 0 &&
        setup.filterRect.bottom == src.height && setup.filterRect.right == src.width;
    // Mode 2 is a supplied mask, 0 the whole image without one, 1 a smaller rectangle without one.
    const int16_t maskMode = setup.mask != nullptr ? 2 : wholeImage ? 0 : 1;
    Rect32 affected;
    GlassAffectedRect(&affected, &setup.filterRect, setup.params);
    affected = Intersect(affected, bounds);
    if (!HasArea(affected))
        return out;
    *code = GlassBegin(setup.params);
    // A failed Begin returns without End; once Begin has succeeded, End runs even if a tile fails.
    if (*code != 0)
        return out;
    *code = RenderTiles(setup, affected, maskMode, out);
    GlassEnd(setup.params);
    return out;
}

HostImage PatternImage(int32_t width, int32_t height, int16_t planes)
{
    HostImage image(width, height, planes);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool flat = ((x >> 5) + (y >> 5)) % 2 == 0;
            for (int16_t p = 0; p < planes; ++p) {
                // Squares are 32 pixels wide. At x 40, y 10, plane 0 the gradient gives 40 + 30 =
                // 70; higher planes wrap into 0 to 255.
                const int32_t value = flat ? 60 + 50 * p : (x * (p + 1) + y * (3 - p) + 40 * p) & 255;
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
            // The rim runs from q 0.9 to 1.1, so the mask reaches slightly past the radii; at q =
            // 1 it is 127.
            mask.at(x, y)[0] = q <= 0.9 ? 255 : q >= 1.1 ? 0 : static_cast<uint8_t>((1.1 - q) / 0.2 * 255);
        }
    return mask;
}

Rect32 MaskBounds(const HostImage& mask)
{
    // Starting inverted, the box of an all-zero mask has no area, which HasArea rejects.
    Rect32 r {mask.height, mask.width, 0, 0};
    for (int32_t y = 0; y < mask.height; ++y)
        for (int32_t x = 0; x < mask.width; ++x)
            if (mask.at(x, y)[0] != 0) {
                r.top = std::min(r.top, y);
                r.left = std::min(r.left, x);
                r.bottom = std::max(r.bottom, y + 1);
                r.right = std::max(r.right, x + 1);
            }
    return r;
}
