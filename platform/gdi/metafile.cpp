// Metafiles: a global block holding a metafile (18-byte header and records) behind a handle, and
// its playback into a DC. Every record is bounds-checked; records this player does not know are
// skipped, and a malformed metafile stops the playback with an error result.
#include "gdi/metafile.h"
#include "gdi/dib.h"
#include "gdi/objects.h"
#include "win/kernel.h"

#include <algorithm>
#include <cstring>

namespace zt::gdi {

namespace {

// Function numbers as they stand in the third word of a record. PlayMetaFileBytes handles kEof
// itself and passes other values to Player::Play.
enum : WORD {
    kEof = 0x0000,
    kSetBkColor = 0x0201,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetRop2 = 0x0104,
    kSetPolyFillMode = 0x0106,
    kSetStretchBltMode = 0x0107,
    kSetTextCharExtra = 0x0108,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSetViewportOrg = 0x020D,
    kSetViewportExt = 0x020E,
    kOffsetWindowOrg = 0x020F,
    kScaleWindowExt = 0x0410,
    kOffsetViewportOrg = 0x0211,
    kScaleViewportExt = 0x0412,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kExcludeClipRect = 0x0415,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kRoundRect = 0x061C,
    kPatBlt = 0x061D,
    kSaveDC = 0x001E,
    kSetPixel = 0x041F,
    kTextOut = 0x0521,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kRestoreDC = 0x0127,
    kSelectObject = 0x012D,
    kSetTextAlign = 0x012E,
    kExtTextOut = 0x0A32,
    kSetDibToDev = 0x0D33,
    kSelectPalette = 0x0234,
    kRealizePalette = 0x0035,
    kPolyPolygon = 0x0538,
    kDibBitBlt = 0x0940,
    kDibStretchBlt = 0x0B41,
    kDibCreatePatternBrush = 0x0142,
    kStretchDib = 0x0F43,
    kDeleteObject = 0x01F0,
    kCreatePalette = 0x00F7,
    kCreatePatternBrush = 0x01F9,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kCreateRegion = 0x06FF,
};

// One record's parameters: 16-bit words after the 6-byte record head.
struct Params {
    // Points into the caller's metafile just past the record head and owns nothing, so a Params is
    // good only while those bytes stay in place.
    const std::uint8_t* p;
    std::size_t words;
    // The accessors below do no bounds check of their own, so a case has to test Has first: D(3)
    // reads words 3 and 4 and needs Has(5).
    bool Has(std::size_t n) const { return words >= n; }
    int S(std::size_t i) const { return static_cast<std::int16_t>(W(i)); }
    // Built from single bytes, low byte first, so a record may lie at an odd address.
    WORD W(std::size_t i) const { return static_cast<WORD>(p[i * 2] | (p[i * 2 + 1] << 8)); }
    DWORD D(std::size_t i) const { return static_cast<DWORD>(W(i)) | (static_cast<DWORD>(W(i + 1)) << 16); }
    const std::uint8_t* Bytes(std::size_t word) const { return p + word * 2; }
    // Gives 0, not a wrapped huge size, when the start lies past the end of the record.
    std::size_t BytesFrom(std::size_t word) const { return word <= words ? (words - word) * 2 : 0; }
};

struct Player {
    HDC dc;
    // Indexed by the object numbers that records use. A slot holds 0 when free, 0xFFFF when its
    // creation failed, and otherwise the handle of an object this player made and has to delete.
    std::vector<HGDIOBJ> table;

    void Add(HGDIOBJ object)
    {
        // The lowest free slot takes the new object; a failed creation still fills it, so later
        // indexes stay right.
        for (HGDIOBJ& slot : table)
            if (slot == 0) {
                slot = object ? object : 0xFFFF;
                return;
            }
        // The table is full: no record could name this object, so it is deleted at once instead of
        // leaking.
        if (object)
            DeleteObject(object);
    }
    // Free slots, failed creations and indexes past the table all come back as 0, so callers have
    // one value to test.
    HGDIOBJ At(std::size_t i) const { return i < table.size() && table[i] != 0xFFFF ? table[i] : 0; }

    // Reads pairs of words, x before y. The result is empty both for a count of 0 and for a record
    // too short for all its points, so a cut-off shape is not drawn in part.
    std::vector<POINT> Points(const Params& a, std::size_t from, std::size_t count) const
    {
        std::vector<POINT> pts;
        if (!a.Has(from + count * 2))
            return pts;
        for (std::size_t i = 0; i < count; ++i)
            pts.push_back(POINT {a.S(from + 2 * i), a.S(from + 2 * i + 1)});
        return pts;
    }

    HBITMAP DibBitmap(const Params& a, std::size_t from)
    {
        return BitmapFromPackedDib(a.Bytes(from), a.BytesFrom(from));
    }

    // Draws a packed DIB in the record through StretchDIBits, after checking its size.
    void StretchPacked(const Params& a, std::size_t from, int xd, int yd, int wd, int hd, int xs, int ys,
                       int ws, int hs, UINT usage, DWORD rop)
    {
        DibLayout l;
        std::size_t avail = a.BytesFrom(from);
        const auto* info = reinterpret_cast<const BITMAPINFO*>(a.Bytes(from));
        // The layout comes first because the header size and row stride it yields are what the
        // size checks below rest on.
        if (!ReadDibLayout(info, avail, usage, FindDC(dc), l))
            return;
        if (l.compression == BI_RGB || l.compression == 3) {
            // Dividing avoids an overflow that stride times height could cause. With 360 bytes, a
            // 40-byte header and a stride of 32 there are 320 / 32 = 10 rows, so a height of 11 is
            // refused.
            if ((avail - l.headerBytes) / l.stride < static_cast<std::size_t>(l.height))
                return;
        } else if (info->bmiHeader.biSizeImage > avail - l.headerBytes) {
            // These formats have no fixed stride, so the header's own image size is compared with
            // the bytes left.
            return;
        }
        // The header may sit at an odd address inside the record: copy it out.
        std::vector<std::uint8_t> copy(a.Bytes(from), a.Bytes(from) + avail);
        StretchDIBits(dc, xd, yd, wd, hd, xs, ys, ws, hs, copy.data() + l.headerBytes,
                      reinterpret_cast<const BITMAPINFO*>(copy.data()), usage, rop);
    }

    bool Play(WORD fn, const Params& a);
};

// A record too short for its parameters is passed over, but a short creation record still calls
// Add(0), because later records count slots. Many records store the last argument first: a LineTo
// with words 20, 10 becomes LineTo(dc, 10, 20).
bool Player::Play(WORD fn, const Params& a)
{
    switch (fn) {
    case kSetBkColor:
        if (a.Has(2))
            SetBkColor(dc, a.D(0));
        break;
    case kSetBkMode:
        if (a.Has(1))
            SetBkMode(dc, a.S(0));
        break;
    case kSetMapMode:
        if (a.Has(1))
            SetMapMode(dc, a.S(0));
        break;
    case kSetRop2:
        if (a.Has(1))
            SetROP2(dc, a.S(0));
        break;
    case kSetPolyFillMode:
        if (a.Has(1))
            SetPolyFillMode(dc, a.S(0));
        break;
    case kSetStretchBltMode:
        if (a.Has(1))
            SetStretchBltMode(dc, a.S(0));
        break;
    case kSetTextCharExtra:
        if (a.Has(1))
            SetTextCharacterExtra(dc, a.S(0));
        break;
    case kSetTextColor:
        if (a.Has(2))
            SetTextColor(dc, a.D(0));
        break;
    case kSetTextAlign:
        if (a.Has(1))
            SetTextAlign(dc, a.W(0));
        break;
    case kSetWindowOrg:
        if (a.Has(2))
            SetWindowOrg(dc, a.S(1), a.S(0));
        break;
    case kSetWindowExt:
        if (a.Has(2))
            SetWindowExt(dc, a.S(1), a.S(0));
        break;
    case kSetViewportOrg:
        if (a.Has(2))
            SetViewportOrg(dc, a.S(1), a.S(0));
        break;
    case kSetViewportExt:
        if (a.Has(2))
            SetViewportExt(dc, a.S(1), a.S(0));
        break;
    case kOffsetWindowOrg:
        if (a.Has(2))
            OffsetWindowOrg(dc, a.S(1), a.S(0));
        break;
    case kOffsetViewportOrg:
        if (a.Has(2))
            OffsetViewportOrg(dc, a.S(1), a.S(0));
        break;
    case kScaleWindowExt:
    case kScaleViewportExt:
        // Both denominators are tested before either division, so a bad record changes neither
        // axis.
        if (a.Has(4) && a.S(0) != 0 && a.S(2) != 0) {
            // Parameters: y denominator, y numerator, x denominator, x numerator.
            DWORD e = fn == kScaleWindowExt ? GetWindowExt(dc) : GetViewportExt(dc);
            // Multiplying first keeps precision: an extent of 5 scaled by 3/2 gives 15 / 2 = 7.
            // The extents come packed in one DWORD, x in the low word, and are sign-extended
            // because they can be negative. A product of two 16-bit values is at most 2^30, which
            // fits an int.
            int x = static_cast<std::int16_t>(LOWORD(e)) * a.S(3) / a.S(2);
            int y = static_cast<std::int16_t>(HIWORD(e)) * a.S(1) / a.S(0);
            if (fn == kScaleWindowExt)
                SetWindowExt(dc, x, y);
            else
                SetViewportExt(dc, x, y);
        }
        break;
    case kLineTo:
        if (a.Has(2))
            LineTo(dc, a.S(1), a.S(0));
        break;
    case kMoveTo:
        if (a.Has(2))
            MoveTo(dc, a.S(1), a.S(0));
        break;
    // The rectangle is stored as bottom, right, top, left; the ellipse and rectangle cases read it
    // the same way.
    case kExcludeClipRect:
        if (a.Has(4))
            ExcludeClipRect(dc, a.S(3), a.S(2), a.S(1), a.S(0));
        break;
    case kIntersectClipRect:
        if (a.Has(4))
            IntersectClipRect(dc, a.S(3), a.S(2), a.S(1), a.S(0));
        break;
    case kEllipse:
        if (a.Has(4))
            Ellipse(dc, a.S(3), a.S(2), a.S(1), a.S(0));
        break;
    case kRectangle:
        if (a.Has(4))
            Rectangle(dc, a.S(3), a.S(2), a.S(1), a.S(0));
        break;
    case kRoundRect:
        if (a.Has(6))
            RoundRect(dc, a.S(5), a.S(4), a.S(3), a.S(2), a.S(1), a.S(0));
        break;
    case kPatBlt:
        if (a.Has(6))
            PatBlt(dc, a.S(5), a.S(4), a.S(3), a.S(2), a.D(0));
        break;
    case kSaveDC: SaveDC(dc); break;
    // The signed read matters: 0xFFFF has to arrive as -1, which RestoreDC takes as the most
    // recently saved state.
    case kRestoreDC:
        if (a.Has(1))
            RestoreDC(dc, a.S(0));
        break;
    case kSetPixel:
        if (a.Has(4))
            SetPixel(dc, a.S(3), a.S(2), a.D(0));
        break;
    case kPolygon:
    case kPolyline: {
        if (!a.Has(1))
            break;
        std::vector<POINT> pts = Points(a, 1, a.W(0));
        if (pts.empty())
            break;
        if (fn == kPolygon)
            Polygon(dc, pts.data(), static_cast<int>(pts.size()));
        else
            Polyline(dc, pts.data(), static_cast<int>(pts.size()));
        break;
    }
    case kPolyPolygon: {
        if (!a.Has(1))
            break;
        std::size_t polys = a.W(0);
        if (!a.Has(1 + polys))
            break;
        // The counts come first, then the points. For two polygons of 3 and 4 points the counts
        // are words 1 and 2, and the points words 3 to 8 and 9 to 16.
        std::size_t at = 1 + polys;
        for (std::size_t i = 0; i < polys; ++i) {
            std::vector<POINT> pts = Points(a, at, a.W(1 + i));
            if (pts.empty())
                break;
            Polygon(dc, pts.data(), static_cast<int>(pts.size()));
            at += pts.size() * 2;
        }
        break;
    }
    case kTextOut: {
        if (!a.Has(1))
            break;
        std::size_t n = a.W(0);
        // The text is padded to whole words, so the fields after it are found by rounding up. For
        // n = 5 it takes words 1 to 3, y is word 4, x is word 5, and the record needs 6 words.
        std::size_t strWords = (n + 1) / 2;
        if (!a.Has(1 + strWords + 2))
            break;
        std::string s(reinterpret_cast<const char*>(a.Bytes(1)), n);
        TextOut(dc, a.S(1 + strWords + 1), a.S(1 + strWords), s.data(), static_cast<int>(n));
        break;
    }
    case kExtTextOut: {
        if (!a.Has(4))
            break;
        int y = a.S(0), x = a.S(1);
        std::size_t n = a.W(2);
        UINT options = a.W(3);
        // The text starts at word 4, or at word 8 when an option bit says that a rectangle comes
        // first.
        std::size_t at = 4;
        RECT r {};
        bool hasRect = options & (ETO_OPAQUE | ETO_CLIPPED);
        if (hasRect) {
            if (!a.Has(8))
                break;
            r = RECT {static_cast<std::int16_t>(a.S(4)), static_cast<std::int16_t>(a.S(5)),
                      static_cast<std::int16_t>(a.S(6)), static_cast<std::int16_t>(a.S(7))};
            at = 8;
        }
        std::size_t strWords = (n + 1) / 2;
        if (!a.Has(at + strWords))
            break;
        std::string s(reinterpret_cast<const char*>(a.Bytes(at)), n);
        std::vector<int> dx;
        // Spacing is used only when the record has a word for each of the n characters; otherwise
        // null is passed and the font's own advances apply.
        if (a.Has(at + strWords + n))
            for (std::size_t i = 0; i < n; ++i)
                dx.push_back(a.S(at + strWords + i));
        ExtTextOut(dc, x, y, options, hasRect ? &r : nullptr, s.data(), static_cast<UINT>(n),
                   dx.empty() ? nullptr : dx.data());
        break;
    }
    // Style, width, a word that is not read, then the colour in words 3 and 4.
    case kCreatePenIndirect:
        if (a.Has(5))
            Add(CreatePen(a.S(0), a.S(1), a.D(3)));
        else
            Add(0);
        break;
    case kCreateBrushIndirect: {
        if (!a.Has(4)) {
            Add(0);
            break;
        }
        LOGBRUSH lb {a.W(0), a.D(1), a.S(3)};
        if (lb.lbStyle == BS_PATTERN)
            lb.lbStyle = BS_SOLID;  // no bitmap can come with this record
        Add(CreateBrushIndirect(&lb));
        break;
    }
    case kCreateFontIndirect: {
        // Five numbers, eight single-byte fields in words 5 to 8, then the face name from word 9.
        // Nine words are therefore the minimum, and the name may be empty.
        if (!a.Has(9)) {
            Add(0);
            break;
        }
        LOGFONT lf {};
        lf.lfHeight = a.S(0);
        lf.lfWidth = a.S(1);
        lf.lfEscapement = a.S(2);
        lf.lfOrientation = a.S(3);
        lf.lfWeight = a.S(4);
        const std::uint8_t* b = a.Bytes(5);
        lf.lfItalic = b[0];
        lf.lfUnderline = b[1];
        lf.lfStrikeOut = b[2];
        lf.lfCharSet = b[3];
        lf.lfOutPrecision = b[4];
        lf.lfClipPrecision = b[5];
        lf.lfQuality = b[6];
        lf.lfPitchAndFamily = b[7];
        // The name may run to the end of the record without a terminator, so the scan is bounded
        // by the record and by the field. One byte of the zeroed lfFaceName is kept back to end
        // the string.
        std::size_t faceBytes = std::min<std::size_t>(a.BytesFrom(9), LF_FACESIZE - 1);
        const char* face = reinterpret_cast<const char*>(a.Bytes(9));
        std::size_t len = 0;
        while (len < faceBytes && face[len])
            ++len;
        std::memcpy(lf.lfFaceName, face, len);
        Add(CreateFontIndirect(&lf));
        break;
    }
    case kCreatePalette: {
        // Has(2) has to come first, since W(1), the entry count, is read by the next test. An
        // entry takes two words, so 16 entries need 2 + 32 = 34 words.
        if (!a.Has(2) || !a.Has(2 + static_cast<std::size_t>(a.W(1)) * 2) || a.W(1) == 0) {
            Add(0);
            break;
        }
        std::vector<std::uint8_t> buf(4 + static_cast<std::size_t>(a.W(1)) * 4);
        std::memcpy(buf.data(), a.Bytes(0), buf.size());
        Add(CreatePalette(reinterpret_cast<const LOGPALETTE*>(buf.data())));
        break;
    }
    case kDibCreatePatternBrush: {
        // The DIB starts at word 2. The bitmap only serves to make the brush and has no slot of
        // its own, so it is deleted here.
        HBITMAP bm = a.Has(2) ? DibBitmap(a, 2) : 0;
        Add(bm ? CreatePatternBrush(bm) : 0);
        if (bm)
            DeleteObject(bm);
        break;
    }
    case kCreatePatternBrush:
    case kCreateRegion:
        // Kinds this player does not make still take their slot.
        Add(fn == kCreateRegion ? CreateRectRgn(0, 0, 0, 0) : 0);
        break;
    case kSelectObject:
        if (a.Has(1)) {
            HGDIOBJ o = At(a.W(0));
            // A region becomes the clip region, other kinds go through SelectObject. For a free or
            // failed slot o is 0 and the current selection stays.
            if (GetObjectType(o) == OBJ_REGION)
                SelectClipRgn(dc, o);
            else if (o)
                SelectObject(dc, o);
        }
        break;
    case kSelectPalette:
        if (a.Has(1))
            if (HGDIOBJ o = At(a.W(0)))
                SelectPalette(dc, o, FALSE);
        break;
    case kRealizePalette: RealizePalette(dc); break;
    case kDeleteObject:
        // The index is tested here as well as in At, because the slot itself is written below.
        if (a.Has(1) && a.W(0) < table.size()) {
            WORD i = a.W(0);
            HGDIOBJ o = At(i);
            if (o) {
                // An object still selected is put out of the DC first.
                DC* d = FindDC(dc);
                if (d && (d->state.pen == o))
                    SelectObject(dc, GetStockObject(BLACK_PEN));
                if (d && (d->state.brush == o))
                    SelectObject(dc, GetStockObject(WHITE_BRUSH));
                if (d && (d->state.font == o))
                    SelectObject(dc, GetStockObject(SYSTEM_FONT));
                if (d && (d->state.palette == o))
                    SelectPalette(dc, GetStockObject(DEFAULT_PALETTE), FALSE);
                DeleteObject(o);
            }
            // Also clears the mark of a failed creation, so that Add can use this number again.
            table[i] = 0;
        }
        break;
    // Raster operation in words 0 and 1, colour usage in word 2, then the source and destination
    // rectangles in reverse, and the DIB from word 11.
    case kStretchDib:
        if (a.Has(11))
            StretchPacked(a, 11, a.S(10), a.S(9), a.S(8), a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.W(2),
                          a.D(0));
        break;
    case kDibStretchBlt:
        if (a.Has(10))
            StretchPacked(a, 10, a.S(9), a.S(8), a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.S(2),
                          DIB_RGB_COLORS, a.D(0));
        break;
    // One width and height are stored and passed as both source and destination size, so pixels
    // are copied one to one.
    case kDibBitBlt:
        if (a.Has(8))
            StretchPacked(a, 8, a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.S(2), a.S(5), a.S(4),
                          DIB_RGB_COLORS, a.D(0));
        break;
    case kSetDibToDev: {
        if (!a.Has(9))
            break;
        DibLayout l;
        std::size_t avail = a.BytesFrom(9);
        UINT usage = a.W(0), scans = a.W(1);
        if (!ReadDibLayout(reinterpret_cast<const BITMAPINFO*>(a.Bytes(9)), avail, usage, FindDC(dc), l))
            break;
        // Tests the rows this record claims to carry, not the height of the DIB, since a record
        // may hold just a band of the picture.
        if ((avail - l.headerBytes) / l.stride < scans)
            break;
        std::vector<std::uint8_t> copy(a.Bytes(9), a.Bytes(9) + avail);
        SetDIBitsToDevice(dc, a.S(8), a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.W(2), scans,
                          copy.data() + l.headerBytes, reinterpret_cast<const BITMAPINFO*>(copy.data()),
                          usage);
        break;
    }
    default: break;  // not needed for drawing here
    }
    return true;
}

}  // namespace

// Checks the header, walks the records by their lengths, then puts back the DC's pen, brush, font
// and palette and deletes what the metafile made, also after a malformed record. Colours, mapping
// and drawing modes are not put back: the DC keeps what the records set.
bool PlayMetaFileBytes(HDC h, const std::uint8_t* data, std::size_t size)
{
    DC* dc = FindDC(h);
    if (!dc || !data || size < 18)
        return false;
    auto w = [&](std::size_t at) { return static_cast<WORD>(data[at] | (data[at + 1] << 8)); };
    WORD type = w(0), headerWords = w(2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return false;
    WORD objects = w(10);
    // The object count comes from the metafile, so it is capped before it sizes the table.
    Player player {h, std::vector<HGDIOBJ>(std::min<WORD>(objects, 4096), 0)};
    // A copy, not a reference, because the records change dc->state while they play.
    const DcState before = dc->state;
    HGDIOBJ pen = before.pen, brush = before.brush, font = before.font, palette = before.palette;
    bool ok = false;
    std::size_t at = 18;
    while (at + 6 <= size) {
        DWORD words = static_cast<DWORD>(w(at)) | (static_cast<DWORD>(w(at + 2)) << 16);
        WORD fn = w(at + 4);
        if (fn == kEof) {
            ok = true;
            break;
        }
        // The length includes the three-word head; a smaller one could leave the loop standing
        // still. Comparing in words avoids an overflow. A record of 5 words has 2 parameter words
        // and moves on by 10 bytes.
        if (words < 3 || words > (size - at) / 2)
            break;  // malformed: stop
        Params params {data + at + 6, words - 3};
        player.Play(fn, params);
        at += static_cast<std::size_t>(words) * 2;
    }
    // Ending exactly at the last byte counts as complete; one to five bytes left over do not.
    if (at + 6 > size && at == size)
        ok = true;  // a metafile without its end record
    // Put the DC's own objects back and free what the metafile made.
    if (FindDC(h)) {
        // Reselecting comes before the deletion loop, so that the metafile's objects are out of
        // these slots when they are deleted.
        if (FindObject(pen))
            SelectObject(h, pen);
        if (FindObject(brush))
            SelectObject(h, brush);
        if (FindObject(font))
            SelectObject(h, font);
        if (FindObject(palette))
            SelectPalette(h, palette, FALSE);
    }
    for (HGDIOBJ o : player.table)
        if (o && o != 0xFFFF)
            DeleteObject(o);
    return ok;
}

}  // namespace zt::gdi

using namespace zt::gdi;

// Wraps the given block without copying it. From then on the handle stands for the block:
// GetMetaFileBits gives it back, DeleteMetaFile frees it. A null, unlockable or too small block
// gives 0 and is not freed.
HMETAFILE SetMetaFileBits(HGLOBAL bits)
{
    if (!bits)
        return 0;
    void* p = GlobalLock(bits);
    if (!p)
        return 0;
    DWORD size = GlobalSize(bits);
    GlobalUnlock(bits);
    if (size < 18)
        return 0;
    auto mf = std::make_unique<MetaFile>();
    mf->memory = bits;
    return AddObject(std::move(mf));
}

// Ends the metafile handle but keeps the block, which is then the caller's to free. The block is
// read first because RemoveObject destroys mf.
HGLOBAL GetMetaFileBits(HMETAFILE metafile)
{
    MetaFile* mf = FindMetaFile(metafile);
    if (!mf)
        return 0;
    HGLOBAL memory = mf->memory;
    RemoveObject(metafile);
    return memory;
}

BOOL PlayMetaFile(HDC dc, HMETAFILE metafile)
{
    MetaFile* mf = FindMetaFile(metafile);
    if (!mf || !FindDC(dc))
        return FALSE;
    auto* p = static_cast<const std::uint8_t*>(GlobalLock(mf->memory));
    if (!p)
        return FALSE;
    DWORD size = GlobalSize(mf->memory);
    // The metafile's own size (in words) bounds the playback when it is smaller than the block.
    if (size >= 10) {
        // Bytes 6 to 9 hold the length in words. The 64-bit product below keeps a count such as
        // 0x80000000 from doubling to 0. With 50 words in a 128-byte block, size becomes 100; a
        // count under 9 or past the block is ignored.
        DWORD words = static_cast<DWORD>(p[6] | (p[7] << 8)) | (static_cast<DWORD>(p[8] | (p[9] << 8)) << 16);
        if (words >= 9 && static_cast<std::uint64_t>(words) * 2 < size)
            size = words * 2;
    }
    // The block stays locked throughout, because the records are read in place.
    bool ok = PlayMetaFileBytes(dc, p, size);
    GlobalUnlock(mf->memory);
    return ok ? TRUE : FALSE;
}

BOOL DeleteMetaFile(HMETAFILE metafile)
{
    MetaFile* mf = FindMetaFile(metafile);
    if (!mf)
        return FALSE;
    HGLOBAL memory = mf->memory;
    RemoveObject(metafile);
    GlobalFree(memory);
    return TRUE;
}
