// Pictures as the resource files hold them: a colour table and one index per pixel.
#pragma once

#include "image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace art {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

struct Indexed {
    int width = 0, height = 0;
    int bitsPerPixel = 8;             // 1, 4 or 8
    std::vector<Rgb8> palette;        // exactly 1 << bitsPerPixel entries
    std::vector<std::uint8_t> index;  // top row first
};

struct PaletteRules {
    int bitsPerPixel = 8;
    // The transparent colour: pixels with less than half coverage take it, and no other pixel
    // may (an opaque colour equal to it is nudged by one step).
    std::optional<Rgb8> key;
    // The last entry is black and no pixel uses it (the textures' palettes end so).
    bool lastEntryBlack = false;
};

// Chooses the colour table for the picture (every distinct colour when they fit, else a median
// cut refined by a few rounds of k-means) and maps every pixel to its nearest entry.
Indexed Quantize(const Image& picture, const PaletteRules& rules);

// The picture's frames side by side, left to right, frame 0 first (all of one size).
Image SideBySide(const std::vector<Image>& frames);

}  // namespace art
