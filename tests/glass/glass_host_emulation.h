// An in-process stand-in for the host and the shell's tile run, for driving the Glass render
// directly: whole images in memory, areas attached to PixelBuffers the way the shell attaches
// the host's data, Begin before the first tile and End after the last.
#pragma once

#include <cstdint>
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

struct RunSetup {
    const HostImage* source = nullptr;
    const HostImage* mask = nullptr;  // one plane; null: no mask (a rectangular selection)
    Rect32 filterRect {};
    const void* params = nullptr;
    int16_t imageMode = 3;
    int16_t hasAlpha = 0;
    int32_t tileSize = 128;  // 0: the whole affected rectangle in one render
    AbortProc abortProc = nullptr;
    const uint8_t* foreColour = nullptr;  // 4 bytes each, as the host hands them over
    const uint8_t* backColour = nullptr;
};

// Runs Glass over the affected rectangle (clipped to the image) as the shell's final run
// does and returns the image the host would hold afterwards, before any host masking.
// *code receives Begin's or the first render's non-zero code (rendering stops there), or 0.
HostImage RunGlass(const RunSetup& setup, int16_t* code);

// Test images: smooth gradients and flat squares, and an elliptical mask with a soft rim.
HostImage PatternImage(int32_t width, int32_t height, int16_t planes);
HostImage EllipseMask(int32_t width, int32_t height, double cx, double cy, double rx, double ry);
Rect32 MaskBounds(const HostImage& mask);

// The usual setup: the source, its selection mask and the mask's bounds as the filter rectangle.
inline RunSetup MaskedSetup(const HostImage& source, const HostImage& mask, const void* params)
{
    RunSetup setup;
    setup.source = &source;
    setup.mask = &mask;
    setup.filterRect = MaskBounds(mask);
    setup.params = params;
    return setup;
}
