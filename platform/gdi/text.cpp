// Fonts and text output: CreateFont, GetTextMetrics, TextOut, ExtTextOut, text extents and
// DrawText.
#include "gdi/font.h"
#include "gdi/objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zt::gdi {

namespace {

// Measures text and rasterises it pixel by pixel into the target of a DC. Measuring and drawing
// both get their font from DcFont, which turns the selected font's logical height into pixels;
// widths are added up in device pixels and converted to logical units for the caller at the end.
// TextOut forwards to ExtTextOut, which, like DrawText, works out positions and clipping and
// passes runs to DrawRun, where glyph bits become pixels. The shared state is the DC: font,
// colours, alignment, mapping and, under TA_UPDATECP, the current position, which ExtTextOut reads
// and then advances.
const LOGFONT& SelectedLog(DC& dc)
{
    FontObject* f = FindFont(dc.state.font);
    if (!f)
        f = FindFont(Stock(SYSTEM_FONT));
    return f->log;
}

// A negative count means the text ends at its terminator. Any other count is taken as it stands,
// so such text needs no terminator but must hold that many bytes. Null text has length 0 whatever
// the count.
int TextLength(LPCSTR text, int count)
{
    if (!text)
        return 0;
    if (count < 0)
        return static_cast<int>(std::strlen(text));
    return count;
}

struct Ink {
    int x;  // pen position where the character starts (target pixels)
    unsigned char c;
    bool underline;
};

// Widths of a run of characters in device pixels.
int RunWidth(const Font& f, const unsigned char* s, int n, int extra)
{
    int w = 0;
    // Bytes must arrive as unsigned char: as plain char, a value of 0x80 or above could become a
    // negative index. The extra spacing is added after every character, the last one included,
    // which matches how DrawRun moves its pen.
    for (int i = 0; i < n; ++i)
        w += f.glyphs[s[i]].advance + extra;
    return w;
}

// Draws characters with their top-left cell corner at target (x, y). `underlined` marks single
// characters to underline (DrawText's prefixes); `clip` limits the output further.
void DrawRun(DC& dc, const Target& t, const Font& f, int x, int y, const unsigned char* s, int n,
             const std::vector<bool>* underlined, const IntRect* clip, bool opaque)
{
    const int extra = ScaleX(dc.state, dc.state.charExtra);
    const int width = RunWidth(f, s, n, extra);
    const std::uint32_t fg = ResolveColor(dc, dc.state.textColor, t.mono);
    const LOGFONT& log = SelectedLog(dc);
    IntRect cell {x, y, x + width, y + f.Height()};
    // Glyphs may reach outside their cell (italics, accents): only an explicit clip cuts them.
    const IntRect area = clip ? *clip : IntRect {0, 0, t.width, t.height};
    // The output area can consist of several rectangles, so each pixel is tested against them and
    // written once, in the first that holds it.
    std::vector<IntRect> rects = ClipTo(t, area);
    auto plot = [&](int px, int py, std::uint32_t v) {
        for (const IntRect& r : rects)
            if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) {
                t.pixels[static_cast<std::size_t>(py) * t.width + px] = v;
                return;
            }
    };
    // The background fills the whole cell before any glyph is drawn. Filling character by
    // character would erase the parts of a glyph that reach into its neighbour's cell.
    if (opaque) {
        const std::uint32_t bg = ResolveColor(dc, dc.state.bkColor, t.mono);
        for (const IntRect& r : ClipTo(t, clip ? Intersect(cell, *clip) : cell))
            for (int py = r.top; py < r.bottom; ++py)
                std::fill(t.pixels + static_cast<std::size_t>(py) * t.width + r.left,
                          t.pixels + static_cast<std::size_t>(py) * t.width + r.right, bg);
    }
    // Glyph bitmaps hang from the baseline: with y = 100, an ascent of 12 and a glyph top of 9,
    // the first bitmap row lands at 100 + 12 - 9 = 103.
    const int baseline = y + f.ascent;
    int pen = x;
    for (int i = 0; i < n; ++i) {
        const Glyph& g = f.glyphs[s[i]];
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                if (g.bits[static_cast<std::size_t>(gy) * g.width + gx])
                    plot(pen + g.left + gx, baseline - g.top + gy, fg);
        // The font's own underline covers the whole run; otherwise the flag vector decides per
        // character, so when given it must hold at least n entries.
        bool ul = log.lfUnderline || (underlined && (*underlined)[static_cast<std::size_t>(i)]);
        if (ul)
            for (int k = 0; k < f.underlineThickness; ++k)
                for (int px = pen; px < pen + g.advance + extra; ++px)
                    plot(px, baseline + f.underlinePosition - 1 + k, fg);
        // The strike line is one pixel thick and sits a third of the ascent above the baseline: 4
        // pixels up for an ascent of 12.
        if (log.lfStrikeOut)
            for (int px = pen; px < pen + g.advance + extra; ++px)
                plot(px, baseline - f.ascent / 3, fg);
        pen += g.advance + extra;
    }
    NoteOutput(t, cell);
}

}  // namespace

// Gives the selected font at its device size. Callers check the result for null before they use
// it.
std::shared_ptr<Font> DcFont(DC& dc)
{
    const LOGFONT& log = SelectedLog(dc);
    // A height of 0 is passed on unscaled, as it asks for the default size. For other heights a
    // mapping that flips the y axis would change the sign: -12 scaled to +12 is turned back to -12
    // below.
    int h = log.lfHeight == 0 ? 0 : ScaleY(dc.state, log.lfHeight);
    // The sign says which height is meant; the mapping's direction does not change it.
    if (log.lfHeight < 0 && h > 0)
        h = -h;
    if (log.lfHeight > 0 && h < 0)
        h = -h;
    // A small height can scale down to 0, which would then read as a request for the default size.
    // One pixel with the original sign keeps it tiny.
    if (log.lfHeight != 0 && h == 0)
        h = log.lfHeight < 0 ? -1 : 1;
    return RealiseFont(log, h);
}

}  // namespace zt::gdi

using namespace zt::gdi;

HFONT CreateFontIndirect(const LOGFONT* font)
{
    if (!font)
        return 0;
    auto f = std::make_unique<FontObject>();
    f->log = *font;
    // The caller's face name may fill the whole array, so the last byte is forced to zero;
    // GetTextFace later runs strlen over it.
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    return AddObject(std::move(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                 BYTE quality, BYTE pitchAndFamily, LPCSTR face)
{
    // The trailing {} zeroes the face name, so the copy below, which stops one byte short of the
    // array, leaves it terminated. A null face leaves the name empty.
    LOGFONT lf {height,    width,   escapement,   orientation,   weight,  italic,         underline,
                strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, {}};
    if (face)
        for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i)
            lf.lfFaceName[i] = face[i];
    return CreateFontIndirect(&lf);
}

namespace {

// Converts a length, not a position: the origin plays no part and the result is never negative,
// even when the axis is flipped. With a window extent of 200 and a viewport extent of -100, 10
// pixels become 20 units. The product is formed in long long so that it cannot overflow int, and a
// zero viewport extent returns the value unscaled instead of dividing by zero.
int ToLogicalX(const DcState& s, int v)
{
    if (s.mapMode == MM_TEXT || s.viewportExt.x == 0)
        return v;
    return static_cast<int>(std::llabs(static_cast<long long>(v) * s.windowExt.x / s.viewportExt.x));
}
int ToLogicalY(const DcState& s, int v)
{
    if (s.mapMode == MM_TEXT || s.viewportExt.y == 0)
        return v;
    return static_cast<int>(std::llabs(static_cast<long long>(v) * s.windowExt.y / s.viewportExt.y));
}

}  // namespace

BOOL GetTextMetrics(HDC h, LPTEXTMETRIC tm)
{
    DC* dc = FindDC(h);
    if (!dc || !tm)
        return FALSE;
    std::shared_ptr<Font> f = DcFont(*dc);
    if (!f)
        return FALSE;
    const LOGFONT& log = SelectedLog(*dc);
    const DcState& s = dc->state;
    *tm = TEXTMETRIC {};
    // Each value is scaled and truncated on its own, so sums may be off by one: at half scale, 13
    // + 3 = 16 pixels become 6, 1 and 8.
    tm->tmHeight = ToLogicalY(s, f->Height());
    tm->tmAscent = ToLogicalY(s, f->ascent);
    tm->tmDescent = ToLogicalY(s, f->descent);
    // The leading is what the cell height has beyond the em size, held at 0 for fonts whose cell
    // is smaller than their em.
    tm->tmInternalLeading = ToLogicalY(s, std::max(0, f->Height() - f->em));
    tm->tmExternalLeading = 0;
    // The width of "x" stands in for the average; no mean over the glyphs is taken.
    tm->tmAveCharWidth = ToLogicalX(s, f->glyphs['x'].advance);
    tm->tmMaxCharWidth = ToLogicalX(s, f->maxAdvance);
    tm->tmWeight = f->bold ? FW_BOLD : FW_NORMAL;
    tm->tmItalic = f->italic ? 1 : 0;
    tm->tmUnderlined = log.lfUnderline ? 1 : 0;
    tm->tmStruckOut = log.lfStrikeOut ? 1 : 0;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x80;
    tm->tmBreakChar = 0x20;
    // Bit 0 set means a variable pitch; bit 2 a scalable (TrueType) face.
    tm->tmPitchAndFamily = static_cast<BYTE>((f->fixedPitch ? 0 : 1) | 0x04 | (log.lfPitchAndFamily & 0xF0));
    tm->tmCharSet = ANSI_CHARSET;
    tm->tmOverhang = 0;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}

// Without a usable buffer the answer is the size needed, terminator included; with one it is the
// number of characters copied, terminator excluded. A name of 5 characters gives 6 in the first
// case, and 3 when copied into a buffer of 4.
int GetTextFace(HDC h, int size, LPSTR face)
{
    DC* dc = FindDC(h);
    if (!dc)
        return 0;
    const LOGFONT& log = SelectedLog(*dc);
    int n = static_cast<int>(std::strlen(log.lfFaceName));
    if (!face || size <= 0)
        return n + 1;
    int c = std::min(n, size - 1);
    std::memcpy(face, log.lfFaceName, static_cast<std::size_t>(c));
    face[c] = 0;
    return c;
}

// The size is that of a single line: line ends, tabs and "&" get no special treatment, and the
// height is the font's cell height even for empty text.
BOOL GetTextExtentPoint(HDC h, LPCSTR text, int count, LPSIZE size)
{
    DC* dc = FindDC(h);
    if (!dc || !size || (count > 0 && !text))
        return FALSE;
    std::shared_ptr<Font> f = DcFont(*dc);
    if (!f)
        return FALSE;
    int n = TextLength(text, count);
    int w =
        RunWidth(*f, reinterpret_cast<const unsigned char*>(text), n, ScaleX(dc->state, dc->state.charExtra));
    size->cx = ToLogicalX(dc->state, w);
    size->cy = ToLogicalY(dc->state, f->Height());
    return TRUE;
}

DWORD GetTextExtent(HDC h, LPCSTR text, int count)
{
    SIZE s {0, 0};
    if (!GetTextExtentPoint(h, text, count, &s))
        return 0;
    // Each half keeps only 16 bits, so a width of 70000 comes back as 4464. A result of 0 also
    // stands for failure.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
}

BOOL GetCharWidth(HDC h, UINT first, UINT last, LPINT widths)
{
    DC* dc = FindDC(h);
    // Glyphs are indexed by one byte, hence the limit of 255. The caller's array must have room
    // for last - first + 1 entries.
    if (!dc || !widths || last < first || last > 255)
        return FALSE;
    std::shared_ptr<Font> f = DcFont(*dc);
    if (!f)
        return FALSE;
    // These are the bare advances; the DC's extra character spacing is left out, unlike in
    // GetTextExtentPoint.
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = ToLogicalX(dc->state, f->glyphs[c].advance);
    return TRUE;
}

BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx)
{
    DC* dc = FindDC(h);
    if (!dc || (count > 0 && !text))
        return FALSE;
    Target t;
    // Having no target to draw on counts as success; the current position then stays where it was.
    if (!GetTarget(*dc, t))
        return TRUE;
    std::shared_ptr<Font> f = DcFont(*dc);
    if (!f)
        return FALSE;
    DcState& s = dc->state;
    const auto* str = reinterpret_cast<const unsigned char*>(text);
    const int n = static_cast<int>(count);
    const int width = RunWidth(*f, str, n, ScaleX(s, s.charExtra));
    // Under TA_UPDATECP the x and y arguments are ignored and the text starts at the DC's current
    // position.
    POINT p = (s.textAlign & TA_UPDATECP) ? ToDevice(s, s.position.x, s.position.y) : ToDevice(s, x, y);
    int left = p.x;
    // TA_CENTER includes the bit of TA_RIGHT, so it serves as the mask for the horizontal choice
    // as well as one of its values. TA_BASELINE plays the same double role for TA_BOTTOM below.
    switch (s.textAlign & TA_CENTER) {
    case TA_RIGHT: left -= width; break;
    case TA_CENTER: left -= width / 2; break;
    default: break;
    }
    int top = p.y;
    switch (s.textAlign & TA_BASELINE) {
    case TA_BASELINE: top -= f->ascent; break;
    case TA_BOTTOM: top -= f->Height(); break;
    default: break;
    }
    IntRect clipRect;
    bool clipped = false;
    if (rect) {
        IntRect r = DeviceRect(s, rect->left, rect->top, rect->right, rect->bottom);
        // DeviceRect answers relative to the DC; adding the origin moves the rectangle into target
        // pixels, which ClipTo and DrawRun work in.
        r = IntRect {r.left + t.originX, r.top + t.originY, r.right + t.originX, r.bottom + t.originY};
        if (options & ETO_OPAQUE) {
            std::uint32_t bg = ResolveColor(*dc, s.bkColor, t.mono);
            for (const IntRect& c : ClipTo(t, r))
                for (int py = c.top; py < c.bottom; ++py)
                    std::fill(t.pixels + static_cast<std::size_t>(py) * t.width + c.left,
                              t.pixels + static_cast<std::size_t>(py) * t.width + c.right, bg);
            NoteOutput(t, r);
        }
        if (options & ETO_CLIPPED) {
            clipRect = r;
            clipped = true;
        }
    }
    // When ETO_OPAQUE has already filled the rectangle, the character cells are not filled again.
    bool opaque = s.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE));
    if (dx) {
        // Explicit character cell widths (logical units).
        int pen = left + t.originX;
        for (int i = 0; i < n; ++i) {
            // Characters go out one at a time because the pen moves by the caller's widths instead
            // of the glyph advances. DrawRun still receives target coordinates.
            DrawRun(*dc, t, *f, pen, top + t.originY, str + i, 1, nullptr, clipped ? &clipRect : nullptr,
                    opaque);
            pen += ScaleX(s, dx[i]);
        }
    } else {
        DrawRun(*dc, t, *f, left + t.originX, top + t.originY, str, n, nullptr, clipped ? &clipRect : nullptr,
                opaque);
    }
    if (s.textAlign & TA_UPDATECP) {
        POINT np = ToLogical(s, p.x + ((s.textAlign & TA_CENTER) == TA_RIGHT ? -width : width), p.y);
        s.position.x = np.x;
    }
    return TRUE;
}

BOOL TextOut(HDC h, int x, int y, LPCSTR text, int count)
{
    // A negative count has to be refused here, since the cast to UINT would turn it into a huge
    // length.
    if (count < 0)
        return FALSE;
    return ExtTextOut(h, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// ---- DrawText ----------------------------------------------------------------------------------

namespace {

// A line ready to draw, prefixes already removed. Both members have the same length: underlined[i]
// belongs to text[i].
struct Line {
    std::string text;
    std::vector<bool> underlined;
};

// Removes "&" prefixes: "&&" shows one "&", "&x" underlines x.
void StripPrefixes(const std::string& in, bool prefixes, std::string& out, std::vector<bool>& underlined)
{
    out.clear();
    underlined.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        // Every character pushed to the text gets one flag, which keeps the two outputs in step.
        // "A&&B &C&" gives "A&B C" with only the C flagged; the lone "&" at the end disappears.
        if (prefixes && c == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                out.push_back('&');
                underlined.push_back(false);
                ++i;
                continue;
            }
            if (i + 1 < in.size()) {
                out.push_back(in[i + 1]);
                underlined.push_back(true);
                ++i;
            }
            continue;
        }
        out.push_back(c);
        underlined.push_back(false);
    }
}

// Replaces each tab by enough blanks to reach or pass the next tab stop. With stops every 56
// pixels and blanks of 4, a tab at x = 60 aims for 112 and adds 13 blanks. The lower bounds of 1
// prevent a division by zero and a loop that never advances.
std::string ExpandTabs(const std::string& s, const Font& f, int tabChars, int extra)
{
    int tab = std::max(1, tabChars) * std::max(1, f.glyphs['x'].advance + extra);
    int spaceW = std::max(1, f.glyphs[' '].advance + extra);
    std::string out;
    int x = 0;
    for (char c : s) {
        if (c == '\t') {
            int next = (x / tab + 1) * tab;
            while (x < next) {
                out.push_back(' ');
                x += spaceW;
            }
            continue;
        }
        out.push_back(c);
        x += f.glyphs[static_cast<unsigned char>(c)].advance + extra;
    }
    return out;
}

}  // namespace

int DrawText(HDC h, LPCSTR text, int count, LPRECT rect, UINT format)
{
    DC* dc = FindDC(h);
    if (!dc || !rect || (count != 0 && !text))
        return 0;
    std::shared_ptr<Font> f = DcFont(*dc);
    if (!f)
        return 0;
    DcState& s = dc->state;
    const int n = TextLength(text, count);
    std::string raw(text ? text : "", static_cast<std::size_t>(n));
    const int extra = ScaleX(s, s.charExtra);
    const bool prefixes = !(format & DT_NOPREFIX);
    const bool single = format & DT_SINGLELINE;
    IntRect box = DeviceRect(s, rect->left, rect->top, rect->right, rect->bottom);
    const int boxWidth = box.right - box.left;
    const int lineHeight = f->Height();

    // Split into paragraphs at line ends (multi-line only), then break paragraphs into lines.
    std::vector<std::string> paragraphs;
    // Line ends are dropped without a blank in their place, so "a\r\nb" is drawn as "ab".
    if (single) {
        std::string one;
        for (char c : raw)
            if (c != '\r' && c != '\n')
                one.push_back(c);
        paragraphs.push_back(one);
    } else {
        std::string cur;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (c == '\r' || c == '\n') {
                paragraphs.push_back(cur);
                cur.clear();
                // A CR LF pair counts as one line end. Text that ends in a line end still yields a
                // last, empty paragraph, which takes up a line.
                if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
                    ++i;
                continue;
            }
            cur.push_back(c);
        }
        paragraphs.push_back(cur);
    }
    // With DT_TABSTOP the tab width in characters travels in bits 8 to 15 of the format.
    int tabChars = (format & DT_TABSTOP) ? ((format >> 8) & 0xFF) : 8;
    std::vector<Line> lines;
    for (std::string& para : paragraphs) {
        if (format & DT_EXPANDTABS)
            para = ExpandTabs(para, *f, tabChars, extra);
        Line whole;
        StripPrefixes(para, prefixes, whole.text, whole.underlined);
        // DT_SINGLELINE overrides DT_WORDBREAK: the paragraph stays whole.
        if (!(format & DT_WORDBREAK) || single) {
            lines.push_back(std::move(whole));
            continue;
        }
        // Word wrapping: break after the last blank that keeps the line inside the box; a word
        // wider than the box stands alone on its line.
        const std::string& t = whole.text;
        // For example, with a box of 50 pixels and every character 10 wide, "aaa bbb ccc"
        // overflows at the second "b"; the last blank is at 3, so the line is "aaa" and the next
        // starts at 4.
        std::size_t start = 0;
        while (true) {
            std::size_t end = start, lastBreak = std::string::npos;
            int w = 0;
            while (end < t.size()) {
                int cw = f->glyphs[static_cast<unsigned char>(t[end])].advance + extra;
                if (t[end] == ' ')
                    lastBreak = end;
                // A blank may overhang the box, as it is trimmed or skipped later. Requiring end >
                // start accepts at least one character per line, so the loop advances even when
                // the box is narrower than a glyph.
                if (w + cw > boxWidth && t[end] != ' ' && end > start)
                    break;
                w += cw;
                ++end;
            }
            std::size_t cut = end;
            std::size_t next = end;
            if (end < t.size()) {
                if (lastBreak != std::string::npos && lastBreak >= start) {
                    cut = lastBreak;
                    next = lastBreak + 1;
                } else {
                    // No blank: the word runs on to its end.
                    while (cut < t.size() && t[cut] != ' ')
                        ++cut;
                    next = cut < t.size() ? cut + 1 : cut;
                }
            }
            Line l;
            // Trailing blanks do not count in the line.
            std::size_t e = cut;
            while (e > start && t[e - 1] == ' ')
                --e;
            l.text = t.substr(start, e - start);
            // The flags are cut with the same bounds as the text, so they stay aligned for
            // DrawRun.
            l.underlined.assign(whole.underlined.begin() + static_cast<std::ptrdiff_t>(start),
                                whole.underlined.begin() + static_cast<std::ptrdiff_t>(e));
            lines.push_back(std::move(l));
            // The test comes after the push, so an empty paragraph still produces one empty line.
            if (next >= t.size())
                break;
            // Blanks at the start of a wrapped line are skipped.
            while (next < t.size() && t[next] == ' ')
                ++next;
            if (next >= t.size())
                break;
            start = next;
        }
    }
    const int total = lineHeight * static_cast<int>(lines.size());
    int maxWidth = 0;
    for (const Line& l : lines)
        maxWidth = std::max(maxWidth,
                            RunWidth(*f, reinterpret_cast<const unsigned char*>(l.text.data()),
                                     static_cast<int>(l.text.size()), extra));
    if (format & DT_CALCRECT) {
        // The rectangle grows to the right only for a single line or when some line is wider than
        // the box; otherwise its right edge is left alone. Nothing is drawn in this mode.
        POINT corner =
            ToLogical(s, box.left + (single || maxWidth > boxWidth ? maxWidth : boxWidth), box.top + total);
        if (single || maxWidth > boxWidth)
            rect->right = static_cast<std::int16_t>(corner.x);
        rect->bottom = static_cast<std::int16_t>(corner.y);
        return ToLogicalY(s, total);
    }
    Target t;
    if (!GetTarget(*dc, t))
        return ToLogicalY(s, total);
    int y = box.top;
    // Vertical placement applies to single lines only: a box from 100 to 130 with a line height of
    // 16 starts the text at 107. Multi-line text starts at the top of the box.
    if (single) {
        if (format & DT_VCENTER)
            y = box.top + (box.bottom - box.top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = box.bottom - lineHeight;
    }
    IntRect clip {box.left + t.originX, box.top + t.originY, box.right + t.originX, box.bottom + t.originY};
    const bool opaque = s.bkMode == OPAQUE;
    for (const Line& l : lines) {
        const auto* str = reinterpret_cast<const unsigned char*>(l.text.data());
        int len = static_cast<int>(l.text.size());
        int w = RunWidth(*f, str, len, extra);
        int x = box.left;
        if (format & DT_CENTER)
            x = box.left + (boxWidth - w) / 2;
        else if (format & DT_RIGHT)
            x = box.right - w;
        DrawRun(*dc, t, *f, x + t.originX, y + t.originY, str, len, &l.underlined,
                (format & DT_NOCLIP) ? nullptr : &clip, opaque);
        y += lineHeight;
    }
    return ToLogicalY(s, single ? lineHeight : total);
}
