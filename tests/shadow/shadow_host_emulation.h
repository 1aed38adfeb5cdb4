// An in-process stand-in for the host and the shell's tile run, for driving the shadow renders
// directly: whole images in memory, areas attached to PixelBuffers the way the shell attaches
// the host's data, tiles stepped over the affected rectangle.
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

struct ShadowModule {
    const char* name;
    int16_t (*render)(const RenderArgs*);
    void (*affectedRect)(Rect32*, const Rect32*, const void*);
    void (*neededRects)(const Rect32*, Rect32*, Rect32*, const void*, int16_t);
    bool drawsOutside;
};
extern const ShadowModule kGlow;
extern const ShadowModule kCutout;
extern const ShadowModule kDropShadow;

struct RunSetup {
    const HostImage* source = nullptr;
    const HostImage* mask = nullptr;  // one plane; null: no mask (a rectangular selection)
    Rect32 filterRect {};
    const void* params = nullptr;
    int16_t imageMode = 3;
    uint8_t foreColour[4] = {0, 0, 0, 0};
    uint8_t backColour[4] = {255, 255, 255, 255};
    int32_t tileSize = 128;  // 0: the whole affected rectangle in one render
    AbortProc abortProc = nullptr;
    // An effect that draws outside renders its final pass from the saved copy of the whole
    // mask; its previews get the host's mask over the rectangle NeededRects asked for.
    bool savedMask = true;
    // The n-th global allocation inside each render fails (-1: none): memory failures of the
    // render itself, not of the emulation's own areas.
    int failAllocationAfter = -1;
};

// Runs the module over the affected rectangle (clipped to the image) as the shell's final run
// does and returns the image the host would hold afterwards. *code receives the first non-zero
// render code (rendering stops there), or 0.
HostImage RunShadow(const ShadowModule& module, const RunSetup& setup, int16_t* code);

// Test images: smooth gradients and flat squares, and an elliptical mask with a soft rim.
HostImage PatternImage(int32_t width, int32_t height, int16_t planes, int32_t dx = 0, int32_t dy = 0);
HostImage EllipseMask(int32_t width, int32_t height, double cx, double cy, double rx, double ry);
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

// First pixel of `area` where a and b (b read dx, dy further) differ, or "" when they agree.
std::string FirstDifference(const HostImage& a, const HostImage& b, const Rect32& area, int32_t bdx = 0,
                            int32_t bdy = 0);
