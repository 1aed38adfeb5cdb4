/*
 * Drives an effect's hooks over whole images in memory, as a host would, without any dialog.
 * RunEffect asks for the affected area, calls begin, renders it tile by tile into a copy of the
 * source, and calls end; RunPreview renders one view in a single call. Both go through RenderOne,
 * which attaches buffer headers to the images, picks the mask and releases everything again. The
 * remaining functions make test images and masks and compare results.
 */
#include "effect_run.h"

#include <algorithm>
#include <cstring>

#include "shell/pixel_buffer.h"
#include "zt/kernel_ext.h"

namespace {

Rect32 Intersect(const Rect32& a, const Rect32& b)
{
    Rect32 out;
    IntersectRect32(&a, &b, &out);
    return out;
}

// False for inverted rectangles as well as empty ones, which Intersect's callers rely on.
bool HasArea(const Rect32& r)
{
    return r.top < r.bottom && r.left < r.right;
}

// Attaches a header over rect of a whole host image, as the shell attaches inData: 0, or -108
// when the row table cannot be had.
int16_t Attach(PixelBuffer* header, const HostImage& image, const Rect32& rect)
{
    // Reset comes first, so an empty rect still leaves a header with the right plane count and a
    // result of 0.
    ResetBuffer(header, image.planes, 1);
    if (!HasArea(rect))
        return 0;
    // The data starts at the rect's first pixel, but the row step is that of the whole image.
    return AttachBuffer(header, &rect, const_cast<uint8_t*>(image.at(rect.left, rect.top)),
                        image.width * image.planes);
}

// Answers 2 when there is a mask, 0 when the filter rect covers the whole image, and 1 for a plain
// rectangle inside it. A mask wins even when the rect covers everything.
int16_t MaskModeOf(const RunSetup& setup)
{
    const HostImage& src = *setup.source;
    if (setup.mask != nullptr)
        return 2;
    const Rect32& f = setup.filterRect;
    return f.top == 0 && f.left == 0 && f.bottom == src.height && f.right == src.width ? 0 : 1;
}

// One Render call over `outRect` of `out`, reading inRect of the source.
int16_t RenderOne(const EffectHooks& hooks, const RunSetup& setup, HostImage& out, const Rect32& outRect,
                  const Rect32& inRect, const Rect32& maskRect, const HostImage* savedMask)
{
    const HostImage& src = *setup.source;
    const Rect32 bounds {0, 0, src.height, src.width};
    PixelBuffer source {}, dest {}, hostMask {};
    PixelBuffer* constant = nullptr;
    const PixelBuffer* mask = nullptr;
    int16_t result = Attach(&source, src, inRect);
    if (result == 0)
        result = Attach(&dest, out, outRect);
    if (result == 0 && setup.mask != nullptr) {
        // A saved mask is attached over the entire filter rect; otherwise just the part the effect
        // asked for is attached.
        result = Attach(&hostMask, savedMask != nullptr ? *savedMask : *setup.mask,
                        savedMask != nullptr ? setup.filterRect : maskRect);
        mask = &hostMask;
    } else if (result == 0) {
        // With no mask given, the effect still gets one: 255 everywhere over the filter rect.
        result = NewConstantBuffer(&constant, &setup.filterRect, 255);
        mask = constant;
    }
    RenderArgs args {&bounds,
                     &setup.filterRect,
                     &outRect,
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
    if (result == 0) {
        if (setup.beforeRender != nullptr)
            setup.beforeRender();
        // Zero and above arm the allocation failure, negative values leave it off. It is armed
        // around the render call alone, so attaching and clean-up stay outside it, and -1 switches
        // it off again.
        if (setup.failAllocationAfter >= 0) {
            ZtFailGlobalAllocAfter(setup.failAllocationAfter);
            result = hooks.render(&args);
            ZtFailGlobalAllocAfter(-1);
        } else {
            result = hooks.render(&args);
        }
    }
    // Reached after failures too. The headers and the pointer start zeroed, so those never
    // attached are still in a known state here.
    DeleteBuffer(constant);
    FreeRowTable(&source);
    FreeRowTable(&dest);
    FreeRowTable(&hostMask);
    return result;
}

// A negative fill keeps the source's pixels. A value from 0 up paints the whole copy, so pixels
// the effect did not write can be told from copied ones.
HostImage StartingDestination(const RunSetup& setup)
{
    HostImage out = *setup.source;
    if (setup.fillDestination >= 0)
        std::fill(out.pixels.begin(), out.pixels.end(), static_cast<uint8_t>(setup.fillDestination));
    return out;
}

}  // namespace

HostImage RunEffect(const EffectHooks& hooks, const RunSetup& setup, int16_t* code)
{
    *code = 0;
    const HostImage& src = *setup.source;
    const HostImage original = src;
    HostImage out = StartingDestination(setup);
    const Rect32 bounds {0, 0, src.height, src.width};
    const int16_t maskMode = MaskModeOf(setup);
    Rect32 affected;
    hooks.affectedRect(&affected, &setup.filterRect, setup.params);
    // The effect may claim an area beyond the image; drawing and tiling stay within its bounds.
    affected = Intersect(affected, bounds);
    if (!HasArea(affected))
        return out;
    // Used when there is a mask, the effect draws outside the selection and the setup asks for it.
    // Null makes RenderOne attach the tile's own mask rect.
    const HostImage* savedMask =
        setup.mask != nullptr && hooks.drawsOutside && setup.savedMask ? setup.mask : nullptr;
    if (hooks.begin != nullptr) {
        // When begin fails, the untouched starting image is returned and end is not called.
        if (int16_t c = hooks.begin(setup.params); c != 0) {
            *code = c;
            return out;
        }
    }
    // Without a tile size, the larger image side is the step, so one tile covers the affected
    // area.
    const int32_t step = setup.tileSize > 0 ? setup.tileSize : std::max(src.width, src.height);
    // The break below leaves just the inner loop; the test of *code here stops the remaining rows.
    for (int32_t top = affected.top; top < affected.bottom && *code == 0; top += step) {
        for (int32_t left = affected.left; left < affected.right; left += step) {
            // Tiles at the far edges are cut to fit: an affected width of 100 from 0 with step 40
            // gives 0 to 40, 40 to 80 and 80 to 100.
            const Rect32 tile = Intersect(Rect32 {top, left, top + step, left + step}, affected);
            Rect32 inRect {}, maskRect {};
            hooks.neededRects(&tile, &inRect, &maskRect, setup.params, maskMode);
            inRect = Intersect(inRect, bounds);
            maskRect = Intersect(maskRect, setup.filterRect);
            const int16_t result = RenderOne(hooks, setup, out, tile, inRect, maskRect, savedMask);
            if (result != 0) {
                *code = result;
                break;
            }
        }
    }
    // Also runs after a failed render, to pair with a begin that succeeded.
    if (hooks.end != nullptr)
        hooks.end(setup.params);
    return out;
}

// Renders the part of `view` that the effect touches, in one call. Unlike RunEffect, it calls
// begin and end even when that part is empty, and it asks for the needed rects before begin.
HostImage RunPreview(const EffectHooks& hooks, const RunSetup& setup, const Rect32& view, int16_t* code)
{
    *code = 0;
    const HostImage& src = *setup.source;
    HostImage out = StartingDestination(setup);
    const Rect32 bounds {0, 0, src.height, src.width};
    Rect32 affected;
    hooks.affectedRect(&affected, &setup.filterRect, setup.params);
    affected = Intersect(affected, bounds);
    const Rect32 renderRect = Intersect(view, affected);
    Rect32 inRect {}, maskRect {};
    hooks.neededRects(&renderRect, &inRect, &maskRect, setup.params, MaskModeOf(setup));
    // The source has to cover the whole view, not just what the effect needs, before being cut to
    // the image.
    UnionRect32(&view, &inRect, &inRect);
    inRect = Intersect(inRect, bounds);
    // An effect that names no mask area gets the mask of the rendered area.
    if (!HasArea(maskRect))
        maskRect = renderRect;
    maskRect = Intersect(maskRect, setup.filterRect);
    if (hooks.begin != nullptr) {
        if (int16_t c = hooks.begin(setup.params); c != 0) {
            *code = c;
            return out;
        }
    }
    if (HasArea(renderRect))
        *code = RenderOne(hooks, setup, out, renderRect, inRect, maskRect, nullptr);
    if (hooks.end != nullptr)
        hooks.end(setup.params);
    return out;
}

// Makes a board of 32-pixel squares, flat colours alternating with gradients. Offsets move the
// pattern: pixel (x, y) equals pixel (x - dx, y - dy) of the pattern without them.
HostImage PatternImage(int32_t width, int32_t height, int16_t planes, int32_t dx, int32_t dy)
{
    HostImage image(width, height, planes);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t u = x - dx, v = y - dy;  // pattern coordinates
            // The shift rounds down for negative coordinates too, so squares keep their size left
            // of and above the origin.
            const bool flat = ((u >> 5) + (v >> 5)) % 2 == 0;
            for (int16_t p = 0; p < planes; ++p) {
                // Plane 1 is 110 in a flat square. At u = 40, v = 0, a gradient square, it is 40 *
                // 2 + 0 + 40 = 120.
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
            // q is 1 on the ellipse itself, where the mask is half: 0.1 / 0.2 * 255, cut to 127.
            // The radii must not be 0.
            const double q = a * a + b * b;
            // A soft rim: partly selected pixels at the edge, as a feathered selection has.
            mask.at(x, y)[0] = q <= 0.9 ? 255 : q >= 1.1 ? 0 : static_cast<uint8_t>((1.1 - q) / 0.2 * 255);
        }
    return mask;
}

// Moves the content by (dx, dy) in an image of the same size. What leaves the frame is dropped,
// and pixels with no source stay as the constructor made them.
HostImage ShiftedImage(const HostImage& image, int32_t dx, int32_t dy)
{
    HostImage out(image.width, image.height, image.planes);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const int32_t sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < image.width && sy < image.height)
                std::memcpy(out.at(x, y), image.at(sx, sy), image.planes);
        }
    return out;
}

Rect32 MaskBounds(const HostImage& mask)
{
    // Starts inside out, so the first selected pixel sets all four sides: (5, 3) alone gives top
    // 3, left 5, bottom 4, right 6. An empty mask leaves it inside out, which HasArea answers
    // false for.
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

// Scans row by row and answers the first differing pixel of `a` as text, or an empty string when
// all match. Pixel (x, y) of `a` is held against (x + bdx, y + bdy) of `b`, so the area must lie
// inside both images.
std::string FirstDifference(const HostImage& a, const HostImage& b, const Rect32& area, int32_t bdx,
                            int32_t bdy)
{
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            if (std::memcmp(a.at(x, y), b.at(x + bdx, y + bdy), a.planes) != 0)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

// Counts pixels, not bytes: one that differs in three planes adds 1. `b` must be at least as large
// as `a`, with the same planes.
int64_t CountDifferences(const HostImage& a, const HostImage& b)
{
    int64_t n = 0;
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x)
            n += std::memcmp(a.at(x, y), b.at(x, y), a.planes) != 0;
    return n;
}
