/*
 * Turns a logical font and a pixel height into a Font holding metrics and ready-drawn one-bit
 * glyphs for the 256 ANSI codes. RealiseFont maps the face name to one of three families, the
 * family and style to a font file, and looks up that file and height in a cache. On a miss, Build
 * opens the file with FreeType, copies out what it needs and closes it again, so a finished Font
 * does not depend on FreeType. The library handle and the cache are shared by the whole process
 * and created on first use.
 */
#include "gdi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>
#include <tuple>
#include <unistd.h>

namespace zt::gdi {

namespace {

// Unicode of the ANSI (Windows-1252) codes 0x80 to 0x9F; 0 where the code page has none.
const std::uint16_t kAnsiHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80 to 0x9F the code is its own Unicode value; 0x80 becomes 0x20AC. A 0 from the table
// makes Build leave the glyph empty.
unsigned Unicode(unsigned c)
{
    if (c >= 0x80 && c < 0xA0)
        return kAnsiHigh[c - 0x80];
    return c;
}

enum class Family { Sans, Serif, Mono };

// A face name decides alone, compared whole and without regard to case. Pitch and family bits
// count only when the name is empty, so an unknown fixed-pitch face still comes out as Sans.
Family FamilyOf(const LOGFONT& log)
{
    const char* f = log.lfFaceName;
    static const char* mono[] = {"Courier", "Courier New", "Terminal", "Fixedsys", "Lucida Console"};
    static const char* serif[] = {"Tms Rmn", "Times New Roman", "Times", "Roman", "Serif"};
    for (const char* m : mono)
        if (strcasecmp(f, m) == 0)
            return Family::Mono;
    for (const char* s : serif)
        if (strcasecmp(f, s) == 0)
            return Family::Serif;
    if (f[0] == 0) {
        if ((log.lfPitchAndFamily & 0x03) == FIXED_PITCH || (log.lfPitchAndFamily & 0xF0) == FF_MODERN)
            return Family::Mono;
        if ((log.lfPitchAndFamily & 0xF0) == FF_ROMAN)
            return Family::Serif;
    }
    // "Helv", "MS Sans Serif", "Arial", "System" and every unknown face.
    return Family::Sans;
}

std::string FaceFile(Family family, bool bold, bool italic)
{
    static const char* liberation = "/usr/share/fonts/truetype/liberation2/";
    static const char* dejavu = "/usr/share/fonts/truetype/dejavu/";
    const char* style = bold ? (italic ? "BoldItalic" : "Bold") : (italic ? "Italic" : "Regular");
    const char* base = family == Family::Mono ? "LiberationMono-"
        : family == Family::Serif             ? "LiberationSerif-"
                                              : "LiberationSans-";
    std::string path = std::string(liberation) + base + style + ".ttf";
    if (access(path.c_str(), R_OK) == 0)
        return path;
    // The second installed family, when the first is missing.
    const char* dv = family == Family::Mono ? "DejaVuSansMono"
        : family == Family::Serif           ? "DejaVuSerif"
                                            : "DejaVuSans";
    // In this family the slanted serif files are named Italic and the others Oblique, and the
    // regular style has no suffix.
    const char* dstyle = bold ? (italic ? "-BoldOblique" : "-Bold")
                              : (italic ? (family == Family::Serif ? "-Italic" : "-Oblique") : "");
    if (family == Family::Serif && bold && italic)
        dstyle = "-BoldItalic";
    path = std::string(dejavu) + dv + dstyle + ".ttf";
    if (access(path.c_str(), R_OK) == 0)
        return path;
    // Last resort, returned without testing that it exists; if it doesn't, Build fails to open it
    // and RealiseFont returns null.
    return std::string(dejavu) + "DejaVuSans.ttf";
}

struct Library {
    FT_Library ft = nullptr;
    // The result is not tested here; Build checks ft for null before using it.
    Library() { FT_Init_FreeType(&ft); }
    ~Library()
    {
        if (ft)
            FT_Done_FreeType(ft);
    }
};

Library& Lib()
{
    static Library lib;
    return lib;
}

using Key = std::tuple<std::string, int>;

// Keyed by file and requested height, so "Arial" and "Helv" in the same style and height share one
// Font. The height is kept as asked: 0 and -13 have separate entries though both give an em of 13.
std::map<Key, std::shared_ptr<Font>>& Cache()
{
    static std::map<Key, std::shared_ptr<Font>> cache;
    return cache;
}

// Default pixel height of a logical font of height 0.
constexpr int kDefaultEm = 13;

// The sign of heightSpec chooses its meaning: negative is the em height, positive the whole cell
// from ascent to descent, zero the default. Returns null if the file can't be opened or sized.
std::shared_ptr<Font> Build(const std::string& file, int heightSpec)
{
    FT_Library ft = Lib().ft;
    if (!ft)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(ft, file.c_str(), 0, &face) != 0)
        return nullptr;
    int em;
    if (heightSpec < 0) {
        em = -heightSpec;
    } else if (heightSpec > 0) {
        // A cell height: the em that makes ascent + descent come to it.
        int units = face->ascender - face->descender;
        // The descender is negative, so units is the full cell in font units. With 2048 units per
        // em and 2288 per cell, a height of 16 gives (32768 + 1144) / 2288 = 14.
        em = units > 0 ? std::max(1, (heightSpec * face->units_per_EM + units / 2) / units) : heightSpec;
    } else {
        em = kDefaultEm;
    }
    em = std::clamp(em, 1, 1000);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->file = file;
    font->em = em;
    // FreeType gives these in 64ths of a pixel. Adding 63 rounds up, so 12.25 pixels, 784 / 64,
    // becomes 13 and no part of a row is lost.
    font->ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    font->descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    if (heightSpec > 0) {
        // Keep the cell exactly as asked.
        int extra = heightSpec - font->Height();
        // Only the descent takes up the difference, which leaves the baseline where it was.
        font->descent = std::max(0, font->descent + extra);
    }
    font->fixedPitch = FT_IS_FIXED_WIDTH(face);
    // The font's position is negative below the baseline and is turned into pixels downwards. At
    // -217 with 2048 units and em 16 it is (3472 + 1024) / 2048 = 2. The clamp keeps it at least
    // one pixel down and, where there is a descent, within it.
    int ulPos = static_cast<int>(
        (-static_cast<long>(face->underline_position) * em + face->units_per_EM / 2) / face->units_per_EM);
    font->underlinePosition = std::clamp(ulPos, 1, std::max(1, font->descent));
    font->underlineThickness = std::max(
        1,
        static_cast<int>((static_cast<long>(face->underline_thickness) * em + face->units_per_EM / 2) /
                         face->units_per_EM));
    for (unsigned c = 0; c < 256; ++c) {
        Glyph& g = font->glyphs[c];
        unsigned u = Unicode(c);
        if (c < 0x20 || u == 0)
            continue;  // control codes have no glyph and no width
        // A character the font lacks gives index 0, the font's missing-glyph shape, which is then
        // drawn like any other.
        FT_UInt index = FT_Get_Char_Index(face, u);
        // Renders straight to one bit per pixel, with hinting meant for that. A glyph that fails
        // to load stays empty and the rest go on.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
            continue;
        FT_GlyphSlot slot = face->glyph;
        // Rounded to the nearest pixel, unlike the ascent and descent.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.bits.assign(static_cast<std::size_t>(g.width) * g.height, 0);
        for (int y = 0; y < g.height; ++y) {
            // The next load reuses the slot, so the bits are copied out now, from eight pixels a
            // byte to one byte each. Rows are pitch bytes apart, which may be more than the width
            // needs.
            const unsigned char* row =
                slot->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * slot->bitmap.pitch;
            for (int x = 0; x < g.width; ++x)
                g.bits[static_cast<std::size_t>(y) * g.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        font->maxAdvance = std::max(font->maxAdvance, g.advance);
    }
    FT_Done_Face(face);
    return font;
}

}  // namespace

// The height comes from deviceHeight alone; log supplies the face name, weight, slant and pitch.
std::shared_ptr<Font> RealiseFont(const LOGFONT& log, int deviceHeight)
{
    // There are only two weights of file: 600 and above takes the bold one, 500 the regular.
    bool bold = log.lfWeight >= FW_SEMIBOLD;
    bool italic = log.lfItalic != 0;
    std::string file = FaceFile(FamilyOf(log), bold, italic);
    Key key {file, deviceHeight};
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    std::shared_ptr<Font> font = Build(file, deviceHeight);
    // A failure is not cached, so the next request tries the file again.
    if (!font)
        return nullptr;
    font->bold = bold;
    font->italic = italic;
    if (cache.size() >= 64)
        cache.clear();  // fonts in use stay alive through their owners
    cache.emplace(key, font);
    return font;
}

}  // namespace zt::gdi
