/*
 * Renders a line of text into a coverage mask with FreeType and blends such masks into images.
 * SetFontFiles has to run before RenderText, which picks the path by the FontFace value.
 * RenderText first collects the glyph bitmaps at their pen positions, then measures their ink, and
 * only then can size and fill the mask. A font that does not open throws, while a glyph that does
 * not load is left out.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace art {

namespace {

// Indexed by FontFace, so the order here and in the enum must agree.
std::string fontFiles[3];

struct Library {
    FT_Library ft = nullptr;
    Library()
    {
        if (FT_Init_FreeType(&ft))
            throw std::runtime_error("FreeType does not start");
    }
    ~Library() { FT_Done_FreeType(ft); }
};

Library& library()
{
    // FreeType starts at the first call; if that throws, the next call tries again.
    static Library lib;
    return lib;
}

}  // namespace

void SetFontFiles(const std::string& sans, const std::string& sansBold, const std::string& serifBold)
{
    fontFiles[0] = sans;
    fontFiles[1] = sansBold;
    fontFiles[2] = serifBold;
}

TextMask RenderText(FontFace face, int pixelSize, const std::string& text, bool monochrome)
{
    const std::string& file = fontFiles[int(face)];
    FT_Face f = nullptr;
    if (FT_New_Face(library().ft, file.c_str(), 0, &f))
        throw std::runtime_error("cannot open font " + file);
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize));
    const FT_Int32 flags = FT_LOAD_RENDER | (monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);

    struct Glyph {
        int x, y, w, h;
        std::vector<double> cov;
    };
    std::vector<Glyph> glyphs;
    int penX = 0;
    FT_UInt previous = 0;
    // Each byte is one character code; unsigned keeps 0xE9 at 233 instead of a negative number.
    for (unsigned char ch : text) {
        FT_UInt gi = FT_Get_Char_Index(f, ch);
        if (previous && gi && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, previous, gi, FT_KERNING_DEFAULT, &k);
            // FreeType counts in 64ths of a pixel, so -128 moves the pen back by 2.
            penX += int(k.x >> 6);
        }
        if (FT_Load_Glyph(f, gi, flags))
            continue;
        FT_GlyphSlot g = f->glyph;
        // bitmap_top counts upward from the baseline but y runs down: a top of 10 gives y = -10.
        Glyph out {penX + g->bitmap_left, -g->bitmap_top, int(g->bitmap.width), int(g->bitmap.rows), {}};
        out.cov.resize(std::size_t(out.w) * out.h);
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                // Rows are pitch bytes apart, which can be more than the pixels need.
                const unsigned char* row = g->bitmap.buffer + y * g->bitmap.pitch;
                double v = monochrome ? ((row[x / 8] >> (7 - (x & 7))) & 1) : row[x] / 255.0;
                out.cov[std::size_t(y) * out.w + x] = v;
            }
        glyphs.push_back(std::move(out));
        penX += int(g->advance.x >> 6);
        previous = gi;
    }
    FT_Done_Face(f);

    // The ink's bounds.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    // Measured from inked pixels, not glyph boxes, so spaces at either end do not widen the mask.
    for (const Glyph& g : glyphs)
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                if (g.cov[std::size_t(y) * g.w + x] > 0) {
                    x0 = std::min(x0, g.x + x);
                    x1 = std::max(x1, g.x + x);
                    y0 = std::min(y0, g.y + y);
                    y1 = std::max(y1, g.y + y);
                }
    TextMask mask;
    // Without ink the bounds keep their starting values, and the empty mask draws nothing.
    if (x0 > x1)
        return mask;
    mask.width = x1 - x0 + 1;
    mask.height = y1 - y0 + 1;
    mask.coverage.assign(std::size_t(mask.width) * mask.height, 0.0);
    for (const Glyph& g : glyphs)
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                double v = g.cov[std::size_t(y) * g.w + x];
                if (v <= 0)
                    continue;
                // Where glyphs overlap, their coverage adds up to at most 1: 0.7 and 0.6 give 1.
                double& c = mask.coverage[std::size_t(g.y + y - y0) * mask.width + (g.x + x - x0)];
                c = std::min(1.0, c + v);
            }
    return mask;
}

void DrawText(Image& img, const TextMask& text, int x, int y, const Paint& paint)
{
    for (int ty = 0; ty < text.height; ++ty)
        for (int tx = 0; tx < text.width; ++tx) {
            double a = text.At(tx, ty);
            if (a > 0)
                img.Blend(x + tx, y + ty, paint(x + tx + 0.5, y + ty + 0.5), a);
        }
}

}  // namespace art
