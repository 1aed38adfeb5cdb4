// An in-process stand-in for the host and the shell's tile run, for driving an effect's hooks
// directly: whole images in memory, areas attached to PixelBuffers the way the shell attaches
// the host's data, tiles stepped over the affected rectangle, previews over a view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/effect_hooks.h"
#include "shell/rect32.h"

struct HostImage {
    int32_t width = 0;
    int32_t height = 0;
    int16_t planes = 0;
    std::vector<uint8_t> pixels;  // interleaved rows

    HostImage() = default;
    HostImage(int32_t w, int32_t h, int16_t p)
        : width(w), height(h), planes(p), pixels(static_cast<size_t>(w) * h * p)
    {
    }
    uint8_t* at(int32_t x, int32_t y)
    {
        return pixels.data() + (static_cast<size_t>(y) * width + x) * planes;
    }
    const uint8_t* at(int32_t x, int32_t y) const
    {
        return pixels.data() + (static_cast<size_t>(y) * width + x) * planes;
    }
};

// The hooks of one effect, as plain functions.
struct EffectHooks {
    int16_t (*render)(const RenderArgs*);
    void (*affectedRect)(Rect32*, const Rect32*, const void*);
    void (*neededRects)(const Rect32*, Rect32*, Rect32*, const void*, int16_t);
    bool drawsOutside;
    int16_t (*begin)(const void*) = nullptr;
    void (*end)(const void*) = nullptr;
};

// The host's default colours: black in front, white behind.
inline constexpr uint8_t kHostBlack[4] = {0, 0, 0, 0};
inline constexpr uint8_t kHostWhite[4] = {255, 255, 255, 255};

struct RunSetup {
    const HostImage* source = nullptr;
    const HostImage* mask = nullptr;  // one plane; null: no mask (a rectangular selection)
    Rect32 filterRect {};
    const void* params = nullptr;
    int16_t imageMode = 3;
    int16_t hasAlpha = 0;
    // 4 bytes each, as the host hands them over (kept apart, so a read past them is caught).
    const uint8_t* foreColour = kHostBlack;
    const uint8_t* backColour = kHostWhite;
    int32_t tileSize = 128;  // 0: the whole affected rectangle in one render
    AbortProc abortProc = nullptr;
    // An effect that draws outside renders its final pass from the saved copy of the whole
    // mask; its previews get the host's mask over the rectangle NeededRects asked for.
    bool savedMask = true;
    // The host's destination before the run: a copy of the source, or (set) this filling.
    int fillDestination = -1;
    // Called just before each Render (to plan an allocation failure inside it).
    void (*beforeRender)() = nullptr;
    // The n-th global allocation inside each render fails (-1: none): memory failures of the
    // render itself, not of the run's own areas.
    int failAllocationAfter = -1;
};

// Runs the effect over the affected rectangle (clipped to the image) as the shell's final run
// does, Begin before the first tile and End after the last, and returns the image the host
// would hold afterwards, before any host masking. *code: the first non-zero code (Begin's, an
// area's that cannot be attached, or a render's: rendering stops there), or 0.
HostImage RunEffect(const EffectHooks& hooks, const RunSetup& setup, int16_t* code);

// One preview render over `view`, as the shell renders it (the render rectangle is the view
// within the affected rectangle; the source covers the view and what NeededRects asked for;
// the mask is the host's over NeededRects' mask rectangle). Returns the image with the render
// rectangle replaced.
HostImage RunPreview(const EffectHooks& hooks, const RunSetup& setup, const Rect32& view, int16_t* code);

// Test images: smooth gradients and flat squares, and an elliptical mask with a soft rim.
HostImage PatternImage(int32_t width, int32_t height, int16_t planes, int32_t dx = 0, int32_t dy = 0);
HostImage EllipseMask(int32_t width, int32_t height, double cx, double cy, double rx, double ry);
HostImage ShiftedImage(const HostImage& image, int32_t dx, int32_t dy);  // 0 where uncovered
Rect32 MaskBounds(const HostImage& mask);

inline RunSetup MaskedSetup(const HostImage& source, const HostImage& mask, const void* params)
{
    RunSetup setup;
    setup.source = &source;
    setup.mask = &mask;
    setup.filterRect = MaskBounds(mask);
    setup.params = params;
    return setup;
}

// First differing pixel of the area, b read (bdx, bdy) further on; empty when they agree.
std::string FirstDifference(const HostImage& a, const HostImage& b, const Rect32& area, int32_t bdx = 0,
                            int32_t bdy = 0);
// Pixels of the whole image that differ.
int64_t CountDifferences(const HostImage& a, const HostImage& b);
