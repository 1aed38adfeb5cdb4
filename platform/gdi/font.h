// Realised fonts: a face file at one pixel size, rendered by FreeType in monochrome, with fixed
// integer metrics so that text is laid out and drawn the same way on every machine.
#pragma once

#include "win/gdi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zt::gdi {

struct Glyph {
    int advance = 0;  // pixels
    int left = 0;     // bitmap offset from the pen position
    int top = 0;      // rows of the bitmap above the baseline
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;  // width * height, 1 = ink
};

struct Font {
    std::string file;
    int em = 0;  // pixels per em
    int ascent = 0;
    int descent = 0;
    int maxAdvance = 0;
    int underlinePosition = 1;  // rows below the baseline
    int underlineThickness = 1;
    bool bold = false;
    bool italic = false;
    bool fixedPitch = false;
    std::array<Glyph, 256> glyphs;  // by ANSI character code
    int Height() const { return ascent + descent; }
};

// The font for a logical font at a device height (lfHeight already scaled to pixels, sign kept);
// null when no face file can be opened.
std::shared_ptr<Font> RealiseFont(const LOGFONT& log, int deviceHeight);

}  // namespace zt::gdi
