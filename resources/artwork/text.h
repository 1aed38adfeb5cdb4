// Captions for the artwork, rendered by FreeType from the fonts the build finds.
#pragma once

#include "image.h"

#include <string>

namespace art {

// Coverage of a line of text, 0..1 per pixel, tightly around its ink.
struct TextMask {
    int width = 0, height = 0;
    std::vector<double> coverage;
    double At(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? 0.0 : coverage[std::size_t(y) * width + x];
    }
};

enum class FontFace { sans, sansBold, serifBold };

// The font files; set once from the command line.
void SetFontFiles(const std::string& sans, const std::string& sansBold, const std::string& serifBold);

// The text at `pixelSize` (the em height in pixels). `monochrome` renders hinted one-bit glyphs
// (crisp at small sizes and in 16-colour pictures); otherwise edges are smooth.
TextMask RenderText(FontFace face, int pixelSize, const std::string& text, bool monochrome);

// Paints the text's coverage with `paint` so that its ink's top-left corner is at (x, y).
void DrawText(Image& img, const TextMask& text, int x, int y, const Paint& paint);
inline void DrawText(Image& img, const TextMask& text, int x, int y, Rgb c)
{
    DrawText(img, text, x, y, [c](double, double) { return c; });
}
// The same, centred on (cx, cy).
inline void DrawTextCentred(Image& img, const TextMask& text, double cx, double cy, const Paint& paint)
{
    DrawText(img, text, int(std::lround(cx - text.width / 2.0)), int(std::lround(cy - text.height / 2.0)),
             paint);
}

// Text with a one-pixel halo all round, so that it reads on any background.
inline void DrawHaloText(Image& img, const TextMask& text, int x, int y, Rgb halo, Rgb ink)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                DrawText(img, text, x + dx, y + dy, halo);
    DrawText(img, text, x, y, ink);
}

}  // namespace art
