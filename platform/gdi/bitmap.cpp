// Bitmaps and the DIB transfers: CreateBitmap, CreateCompatibleBitmap, bitmap bits,
// CreateDIBitmap, GetDIBits, SetDIBits, SetDIBitsToDevice and StretchDIBits.
#include "gdi/dib.h"
#include "gdi/raster.h"

#include <algorithm>
#include <cstring>

namespace zt::gdi {

namespace {

// Holds each bitmap as 32-bit pixels with red in bits 16 to 23, top row first, and converts when
// bits enter or leave. Device-dependent bits pass through ReadBits and WriteBits, with rows padded
// to 16 bits. DIBs are first described by ReadDibLayout, expanded if run-length coded, and then
// stored by StoreDibRows or drawn on a DC's target; their rows are padded to 32 bits and usually
// run bottom-up, so row numbers are turned over on the way. Monochrome bitmaps use the same pixels
// but receive only kBlack and kWhite. Drawing calls clip against the target and report the touched
// area with NoteOutput.
int MonoRowBytes(int width)
{
    // A width of 17 gives 32 / 16 * 2 = 4 bytes.
    return (width + 15) / 16 * 2;
}
int ColourRowBytes(int width)
{
    // A width of 3 needs 9 bytes and is padded to 10.
    return (width * 3 + 1) / 2 * 2;
}

// Device-dependent bits: monochrome rows of bits (1 = white), colour rows of blue, green, red
// bytes; rows padded to 16 bits, top row first.
void ReadBits(Bitmap& bm, const std::uint8_t* bits, std::size_t bytes)
{
    const int rowBytes = bm.mono ? MonoRowBytes(bm.width) : ColourRowBytes(bm.width);
    for (int y = 0; y < bm.height; ++y) {
        std::size_t start = static_cast<std::size_t>(y) * rowBytes;
        // A row that does not fit whole ends the copy, and the rows below it keep their old
        // pixels.
        if (start + rowBytes > bytes)
            break;
        const std::uint8_t* row = bits + start;
        std::uint32_t* out = bm.pixels.data() + static_cast<std::size_t>(y) * bm.width;
        for (int x = 0; x < bm.width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
            if (bm.mono)
                out[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? kWhite : kBlack;
            else
                out[x] =
                    (static_cast<std::uint32_t>(row[x * 3 + 2]) << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
        }
    }
}

// Fills whole rows only and returns the bytes filled. A monochrome bitmap 17 wide has 4-byte rows,
// so a 10-byte buffer receives two rows and the result is 8.
LONG WriteBits(const Bitmap& bm, std::uint8_t* bits, std::size_t bytes)
{
    const int rowBytes = bm.mono ? MonoRowBytes(bm.width) : ColourRowBytes(bm.width);
    std::size_t written = 0;
    for (int y = 0; y < bm.height; ++y) {
        std::size_t start = static_cast<std::size_t>(y) * rowBytes;
        if (start + rowBytes > bytes)
            break;
        std::uint8_t* row = bits + start;
        // Monochrome pixels are only ORed in, so old bits must go first; this also zeroes the
        // padding.
        std::memset(row, 0, static_cast<std::size_t>(rowBytes));
        const std::uint32_t* in = bm.pixels.data() + static_cast<std::size_t>(y) * bm.width;
        for (int x = 0; x < bm.width; ++x) {
            if (bm.mono) {
                if (in[x])
                    row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            } else {
                row[x * 3] = static_cast<std::uint8_t>(in[x]);
                row[x * 3 + 1] = static_cast<std::uint8_t>(in[x] >> 8);
                row[x * 3 + 2] = static_cast<std::uint8_t>(in[x] >> 16);
            }
        }
        written = start + rowBytes;
    }
    return static_cast<LONG>(written);
}

// Whether bitmaps compatible with a DC are monochrome: a memory DC holding a monochrome bitmap.
bool MakesMono(DC& dc)
{
    if (dc.dcKind != DcKind::Memory)
        return false;
    Bitmap* bm = FindBitmap(dc.state.bitmap);
    return bm && bm->mono;
}

// Writes DIB rows into a bitmap: DIB row r (counted from the DIB's first row in its own order)
// goes to bitmap row `RowOf(r)`.
int StoreDibRows(Bitmap& bm, const DibLayout& l, const std::uint8_t* bits, UINT startScan, UINT scanLines,
                 const std::vector<std::uint8_t>* rle)
{
    int done = 0;
    std::vector<std::uint32_t> line(static_cast<std::size_t>(l.width));
    // Only the columns both have are written; further bitmap columns keep their contents.
    const int n = std::min(l.width, bm.width);
    for (UINT k = 0; k < scanLines; ++k) {
        int r = static_cast<int>(startScan + k);  // DIB scan line, from the bottom for bottom-up DIBs
        if (r >= l.height)
            break;
        int y = l.topDown ? r : l.height - 1 - r;
        // A DIB taller or shorter than the bitmap lines up at the bitmap's top.
        if (y < 0 || y >= bm.height) {
            // Counted although nothing is stored: the result is the number of scan lines consumed,
            // not of rows changed.
            ++done;
            continue;
        }
        if (rle) {
            // The expanded picture holds all rows at one byte per pixel, so it is indexed by the
            // absolute row r. The mask keeps an index inside the colour table, and leaves it
            // unchanged when the table size is a power of two.
            const std::uint8_t* idx = rle->data() + static_cast<std::size_t>(r) * l.width;
            for (int x = 0; x < n; ++x)
                line[static_cast<std::size_t>(x)] = l.colours[idx[x] & (l.colours.size() - 1)];
        } else {
            // Here `bits` starts at startScan, so the row is found by k and not by r.
            DecodeDibRow(l, bits + static_cast<std::size_t>(k) * l.stride, 0, n, line.data());
        }
        std::uint32_t* out = bm.pixels.data() + static_cast<std::size_t>(y) * bm.width;
        for (int x = 0; x < n; ++x)
            out[x] =
                bm.mono ? NearestMono(line[static_cast<std::size_t>(x)]) : line[static_cast<std::size_t>(x)];
        ++done;
    }
    return done;
}

}  // namespace

// Expects header, colour table and bits in one block, with the bits at headerBytes. The caller
// owns the returned bitmap; 0 means the data was missing, unreadable or cut short.
HBITMAP BitmapFromPackedDib(const void* data, std::size_t size)
{
    if (!data)
        return 0;
    DibLayout l;
    const auto* info = static_cast<const BITMAPINFO*>(data);
    if (!ReadDibLayout(info, size, DIB_RGB_COLORS, nullptr, l))
        return 0;
    const auto* bits = static_cast<const std::uint8_t*>(data) + l.headerBytes;
    // This unsigned subtraction needs headerBytes to be no larger than size, which rests on
    // ReadDibLayout having been given size above.
    std::size_t bitsSize = size - l.headerBytes;
    std::vector<std::uint8_t> rle;
    // Run-length data has no fixed row size, so ExpandRle judges it. Plain rows are counted by
    // dividing by the stride, which cannot overflow as stride times height could.
    if (l.compression == BI_RLE8 || l.compression == BI_RLE4) {
        if (!ExpandRle(l, bits, bitsSize, rle))
            return 0;
    } else if (bitsSize / l.stride < static_cast<std::size_t>(l.height)) {
        return 0;  // truncated rows
    }
    HBITMAP h = NewBitmap(l.width, l.height, l.blackAndWhite);
    Bitmap* bm = FindBitmap(h);
    if (!bm)
        return 0;
    StoreDibRows(*bm, l, bits, 0, static_cast<UINT>(l.height), rle.empty() ? nullptr : &rle);
    return h;
}

}  // namespace zt::gdi

using namespace zt::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width < 0 || height < 0 || planes == 0 || bitsPerPixel == 0)
        return 0;
    // An empty size yields a 1 by 1 bitmap, and the bits are dropped because they describe no
    // pixel of it.
    if (width == 0 || height == 0) {
        width = 1;
        height = 1;
        bits = nullptr;
    }
    bool mono = planes == 1 && bitsPerPixel == 1;
    HBITMAP h = NewBitmap(width, height, mono);
    Bitmap* bm = FindBitmap(h);
    if (!bm)
        return 0;
    // Colour bits are read in this device's own layout (24 bits per pixel) only.
    if (bits && (mono || (planes == 1 && bitsPerPixel == 24))) {
        // The API passes no buffer length, so it is derived from the size; the caller's buffer
        // must hold that many bytes. Bits in other depths are ignored and the bitmap is still
        // created.
        std::size_t rowBytes = static_cast<std::size_t>(mono ? MonoRowBytes(width) : ColourRowBytes(width));
        ReadBits(*bm, static_cast<const std::uint8_t*>(bits), rowBytes * height);
    }
    return h;
}

// bmWidthBytes is not consulted: the rows must have the 16-bit padding that CreateBitmap expects.
HBITMAP CreateBitmapIndirect(const BITMAP* b)
{
    if (!b)
        return 0;
    return CreateBitmap(b->bmWidth, b->bmHeight, b->bmPlanes, b->bmBitsPixel, b->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height)
{
    DC* dc = FindDC(h);
    if (!dc || width < 0 || height < 0)
        return 0;
    if (width == 0 || height == 0)
        return NewBitmap(1, 1, true);
    return NewBitmap(width, height, MakesMono(*dc));
}

HBITMAP CreateDiscardableBitmap(HDC dc, int width, int height)
{
    return CreateCompatibleBitmap(dc, width, height);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits)
{
    Bitmap* bm = FindBitmap(bitmap);
    if (!bm || bytes <= 0 || !bits)
        return 0;
    return WriteBits(*bm, static_cast<std::uint8_t*>(bits), static_cast<std::size_t>(bytes));
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits)
{
    Bitmap* bm = FindBitmap(bitmap);
    if (!bm || !bits)
        return 0;
    ReadBits(*bm, static_cast<const std::uint8_t*>(bits), bytes);
    const std::size_t rowBytes =
        static_cast<std::size_t>(bm->mono ? MonoRowBytes(bm->width) : ColourRowBytes(bm->width));
    // Rounds down to the whole rows ReadBits stored: with 10-byte rows and a height of 2, 15 bytes
    // give 10 and 25 give 20.
    return static_cast<LONG>(std::min<std::size_t>(bytes, rowBytes * bm->height) / rowBytes * rowBytes);
}

int SetDIBits(HDC h, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage)
{
    DC* dc = FindDC(h);
    Bitmap* bm = FindBitmap(bitmap);
    if (!bm || !bits || bm->stock)
        return 0;
    DibLayout l;
    // SIZE_MAX means the length is unknown, since the API does not pass one.
    if (!ReadDibLayout(info, SIZE_MAX, usage, dc, l))
        return 0;
    if (l.compression == BI_RLE8 || l.compression == BI_RLE4) {
        std::vector<std::uint8_t> rle;
        const BITMAPINFOHEADER& hdr = info->bmiHeader;
        // The coded length can only come from biSizeImage, so the caller must have filled it in.
        if (!ExpandRle(l, static_cast<const std::uint8_t*>(bits), hdr.biSizeImage, rle))
            return 0;
        // A run-length picture is stored whole; startScan and scanLines play no part, and the
        // result can be the full height.
        return StoreDibRows(*bm, l, nullptr, 0, static_cast<UINT>(l.height), &rle);
    }
    return StoreDibRows(*bm, l, static_cast<const std::uint8_t*>(bits), startScan, scanLines, nullptr);
}

HBITMAP CreateDIBitmap(HDC h, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage)
{
    DC* dc = FindDC(h);
    if (!dc || !header)
        return 0;
    // A negative height marks a top-down DIB; the bitmap itself needs the plain size.
    LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP bm = NewBitmap(header->biWidth, height, MakesMono(*dc));
    if (!bm)
        return 0;
    if ((init & CBM_INIT) && bits && info) {
        DibLayout l;
        // The layout is read here for its height, and so that the new bitmap can be deleted
        // instead of leaked when `info` is unusable. The bitmap's size comes from `header`, the
        // layout of the bits from `info`.
        if (!ReadDibLayout(info, SIZE_MAX, usage, dc, l)) {
            DeleteObject(bm);
            return 0;
        }
        SetDIBits(h, bm, 0, static_cast<UINT>(l.height), bits, info, usage);
    }
    return bm;
}

// Works in up to three stages. A bit count of 0 asks for a description of the bitmap, and without
// `bits` the call ends there. Otherwise the header and any colour table are completed for the
// requested depth, which is all that happens when `bits` is null. Last, the scan lines are
// converted and counted. The first two stages return the bitmap's height.
int GetDIBits(HDC h, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT usage)
{
    DC* dc = FindDC(h);
    Bitmap* bm = FindBitmap(bitmap);
    if (!dc || !bm || !info)
        return 0;
    BITMAPINFOHEADER& hdr = info->bmiHeader;
    if (hdr.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    if (hdr.biBitCount == 0) {
        // Describe the bitmap.
        hdr.biWidth = bm->width;
        hdr.biHeight = bm->height;
        hdr.biPlanes = 1;
        hdr.biBitCount = bm->mono ? 1 : 24;
        hdr.biCompression = BI_RGB;
        // Rows are rounded up to 4 bytes: 33 pixels at 1 bit take 8 bytes, 17 pixels at 24 bits
        // take 52.
        hdr.biSizeImage = static_cast<DWORD>(((bm->width * hdr.biBitCount + 31) / 32) * 4 * bm->height);
        hdr.biClrUsed = 0;
        hdr.biClrImportant = 0;
        if (!bits)
            return bm->height;
    }
    const int bpp = hdr.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return 0;
    // Rows are written at the bitmap's full width whatever the caller asked for, so the buffer
    // needs stride times scanLines bytes.
    hdr.biWidth = bm->width;
    // Only 0 is replaced: a negative height must survive, since it selects top-down rows below.
    if (hdr.biHeight == 0)
        hdr.biHeight = bm->height;
    hdr.biPlanes = 1;
    hdr.biCompression = BI_RGB;
    const std::size_t stride = ((static_cast<std::size_t>(bm->width) * bpp + 31) / 32) * 4;
    hdr.biSizeImage = static_cast<DWORD>(stride * bm->height);
    // The colour table: black and white for 1 bit, the DC's palette otherwise.
    std::vector<std::uint32_t> table;
    if (bpp <= 8) {
        std::size_t n = std::size_t {1} << bpp;
        if (bpp == 1) {
            table = {kBlack, kWhite};
        } else {
            Palette* pal = FindPalette(dc->state.palette);
            for (std::size_t i = 0; i < n; ++i) {
                // Entries past the palette's end become black, so the table has 16 or 256 entries
                // in any case. At 4 bits only the first 16 palette entries are used.
                std::uint32_t c = kBlack;
                if (pal && i < pal->entries.size()) {
                    const PALETTEENTRY& e = pal->entries[i];
                    c = (static_cast<std::uint32_t>(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
                }
                table.push_back(c);
            }
        }
        // Zero means a full table of 2 to the power of the bit count.
        hdr.biClrUsed = 0;
        for (std::size_t i = 0; i < n; ++i) {
            RGBQUAD q {static_cast<BYTE>(table[i]), static_cast<BYTE>(table[i] >> 8),
                       static_cast<BYTE>(table[i] >> 16), 0};
            // The table follows biSize bytes of header, which may exceed a BITMAPINFOHEADER.
            // `info` must have room for n * 4 bytes more: 8, 64 or 1024.
            std::memcpy(reinterpret_cast<std::uint8_t*>(info) + hdr.biSize + i * 4, &q, 4);
        }
    }
    if (!bits)
        return bm->height;
    const bool topDown = hdr.biHeight < 0;
    // Picks the smallest squared distance over red, green and blue; on a tie the lower index wins.
    // The -1 marks that nothing has been compared yet.
    auto nearest = [&](std::uint32_t c) {
        std::size_t best = 0;
        long bestD = -1;
        for (std::size_t i = 0; i < table.size(); ++i) {
            long dr = static_cast<long>((c >> 16) & 0xFF) - static_cast<long>((table[i] >> 16) & 0xFF);
            long dg = static_cast<long>((c >> 8) & 0xFF) - static_cast<long>((table[i] >> 8) & 0xFF);
            long db = static_cast<long>(c & 0xFF) - static_cast<long>(table[i] & 0xFF);
            long d = dr * dr + dg * dg + db * db;
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = i;
            }
        }
        return static_cast<unsigned>(best);
    };
    int done = 0;
    for (UINT k = 0; k < scanLines; ++k) {
        int r = static_cast<int>(startScan + k);
        if (r >= bm->height)
            break;
        int y = topDown ? r : bm->height - 1 - r;
        const std::uint32_t* in = bm->pixels.data() + static_cast<std::size_t>(y) * bm->width;
        // The buffer begins with startScan, so output rows are placed by k while r selects the
        // bitmap row.
        std::uint8_t* row = static_cast<std::uint8_t*>(bits) + static_cast<std::size_t>(k) * stride;
        // The 1-bit and 4-bit cases OR into the row, and the 32-bit case leaves each fourth byte
        // to this zero.
        std::memset(row, 0, stride);
        for (int x = 0; x < bm->width; ++x) {
            std::uint32_t c = in[x];
            switch (bpp) {
            case 1:
                // A set bit means white, matching table entry 1 above.
                if (c == kWhite || (!bm->mono && NearestMono(c)))
                    row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
                break;
            // An even x takes the high half: x = 3 is the low half of byte 1.
            case 4: row[x >> 1] |= static_cast<std::uint8_t>(nearest(c) << ((x & 1) ? 0 : 4)); break;
            case 8: row[x] = static_cast<std::uint8_t>(nearest(c)); break;
            case 24:
                row[x * 3] = static_cast<std::uint8_t>(c);
                row[x * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
                row[x * 3 + 2] = static_cast<std::uint8_t>(c >> 16);
                break;
            case 32:
                row[x * 4] = static_cast<std::uint8_t>(c);
                row[x * 4 + 1] = static_cast<std::uint8_t>(c >> 8);
                row[x * 4 + 2] = static_cast<std::uint8_t>(c >> 16);
                break;
            }
        }
        ++done;
    }
    return done;
}

namespace {

// Draws DIB rows [top, top + rows) (top-based) and columns [left, left + cols) of a DIB through a
// temporary source image.
struct DibSource {
    std::vector<std::uint32_t> pixels;
    // Points into `pixels`, which must not be resized once this is set.
    SourceImage image;
};

}  // namespace

int SetDIBitsToDevice(HDC h, int xDest, int yDest, int width, int height, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    DC* dc = FindDC(h);
    if (!dc || !bits || width <= 0 || height <= 0)
        return 0;
    DibLayout l;
    if (!ReadDibLayout(info, SIZE_MAX, usage, dc, l))
        return 0;
    // Rows are found by a fixed stride below, which run-length data does not have.
    if (l.compression != BI_RGB && l.compression != 3)
        return 0;
    Target t;
    if (!GetTarget(*dc, t))
        return 0;
    // Scan lines present: DIB rows [startScan, startScan + scanLines), counted from the bottom
    // for bottom-up DIBs. The source rectangle's origin is the DIB's bottom-left corner then.
    const int first = static_cast<int>(startScan);
    const int last = std::min(static_cast<int>(startScan + scanLines), l.height);  // exclusive
    // Columns outside the DIB are skipped and the rest keep their place: xSrc = -5 with width 20
    // over a DIB 10 wide draws 10 columns, starting 5 pixels right of the destination.
    const int x0 = std::max(xSrc, 0), x1 = std::min(xSrc + width, l.width);
    if (x1 <= x0)
        return static_cast<int>(scanLines);
    // Only the origin is mapped to device units; width and height count pixels and are not scaled,
    // unlike in StretchDIBits.
    POINT origin = ToDevice(dc->state, xDest, yDest);
    std::vector<std::uint32_t> line(static_cast<std::size_t>(x1 - x0));
    IntRect box;
    // Visits the rows that lie both in the supplied band and in the source rectangle.
    for (int r = std::max(first, ySrc); r < std::min(last, ySrc + height); ++r) {
        // The destination is its top-left corner, so with ySrc = 0 and height 10 a bottom-up row 0
        // is drawn 9 rows down.
        int dy = l.topDown ? (r - ySrc) : (ySrc + height - 1 - r);
        int ty = t.originY + origin.y + dy;
        const std::uint8_t* row =
            static_cast<const std::uint8_t*>(bits) + static_cast<std::size_t>(r - first) * l.stride;
        DecodeDibRow(l, row, x0, x1 - x0, line.data());
        int tx0 = t.originX + origin.x + (x0 - xSrc);
        IntRect span {tx0, ty, tx0 + (x1 - x0), ty + 1};
        // Clipping can split a row into several pieces; subtracting tx0 finds each piece's pixels
        // in `line`.
        for (const IntRect& c : ClipTo(t, span)) {
            std::uint32_t* out = t.pixels + static_cast<std::size_t>(ty) * t.width;
            for (int x = c.left; x < c.right; ++x) {
                std::uint32_t v = line[static_cast<std::size_t>(x - tx0)];
                out[x] = t.mono ? NearestMono(v) : v;
            }
        }
        // Grows to enclose all spans, so the output is reported once after the loop.
        box = box.Empty() ? span
                          : IntRect {std::min(box.left, span.left), std::min(box.top, span.top),
                                     std::max(box.right, span.right), std::max(box.bottom, span.bottom)};
    }
    NoteOutput(t, box);
    return static_cast<int>(scanLines);
}

int StretchDIBits(HDC h, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop)
{
    DC* dc = FindDC(h);
    if (!dc || !bits)
        return 0;
    DibLayout l;
    if (!ReadDibLayout(info, SIZE_MAX, usage, dc, l))
        return 0;
    Target t;
    if (!GetTarget(*dc, t))
        return 0;
    const DcState& s = dc->state;
    POINT d0 = ToDevice(s, xDest, yDest);
    int dw = ScaleX(s, destWidth), dh = ScaleY(s, destHeight);
    IntRect rect = Extent(t.originX + d0.x, t.originY + d0.y, dw, dh);
    if (rect.Empty() || srcWidth == 0 || srcHeight == 0)
        return 0;
    // Two negative extents cancel out; the picture is mirrored only when the signs differ.
    bool flipX = (srcWidth < 0) != (dw < 0), flipY = (srcHeight < 0) != (dh < 0);
    int sw = std::abs(srcWidth), sh = std::abs(srcHeight);
    // With a negative width xSrc is the last column: xSrc = 9 and srcWidth = -4 cover columns 6 to
    // 9. Rows work the same way.
    int sx = srcWidth < 0 ? xSrc + srcWidth + 1 : xSrc;
    int syDib = srcHeight < 0 ? ySrc + srcHeight + 1 : ySrc;
    // Source rows top-based: a bottom-up DIB counts ySrc from its bottom row.
    int top = l.topDown ? syDib : l.height - (syDib + sh);

    std::vector<std::uint8_t> rle;
    if (l.compression == BI_RLE8 || l.compression == BI_RLE4) {
        if (!ExpandRle(l, static_cast<const std::uint8_t*>(bits), info->bmiHeader.biSizeImage, rle))
            return 0;
    }
    // Turns a top-based row into its place in memory: row 0 of a bottom-up DIB of height 10 is
    // stored as row 9. Valid only for uncompressed bits.
    auto rowPtr = [&](int topRow) {
        int memRow = l.topDown ? topRow : l.height - 1 - topRow;
        return static_cast<const std::uint8_t*>(bits) + static_cast<std::size_t>(memRow) * l.stride;
    };

    // The fast path: a plain copy at the same size onto a colour target.
    if (rop == SRCCOPY && rle.empty() && !flipX && !flipY && sw == rect.right - rect.left &&
        sh == rect.bottom - rect.top && !t.mono) {
        // Rows are decoded straight into the target's pixels without a temporary image.
        for (const IntRect& c : ClipTo(t, rect)) {
            for (int y = c.top; y < c.bottom; ++y) {
                int srow = top + (y - rect.top);
                // Rows the DIB does not have leave the target as it was.
                if (srow < 0 || srow >= l.height)
                    continue;
                // Limits the columns to those the DIB has: sx = -3 starts 3 pixels into the
                // rectangle, and sx = 4 in a DIB 10 wide stops after 6.
                int cx0 = std::max(c.left, rect.left + (0 - sx));
                int cx1 = std::min(c.right, rect.left + (l.width - sx));
                if (cx1 <= cx0)
                    continue;
                DecodeDibRow(l, rowPtr(srow), sx + (cx0 - rect.left), cx1 - cx0,
                             t.pixels + static_cast<std::size_t>(y) * t.width + cx0);
            }
        }
        NoteOutput(t, rect);
        return sh;
    }

    // General path: decode the covered source area, then transfer.
    int ax0 = std::max(sx, 0), ax1 = std::min(sx + sw, l.width);
    int ay0 = std::max(top, 0), ay1 = std::min(top + sh, l.height);
    // Past this test both sizes of the temporary image are positive.
    if (ax1 <= ax0 || ay1 <= ay0)
        return sh;
    DibSource src;
    const int aw = ax1 - ax0, ah = ay1 - ay0;
    src.pixels.resize(static_cast<std::size_t>(aw) * ah);
    for (int y = 0; y < ah; ++y) {
        std::uint32_t* out = src.pixels.data() + static_cast<std::size_t>(y) * aw;
        if (!rle.empty()) {
            // ExpandRle's rows are in scan-line order with the bottom row first, so the top-based
            // row is turned over.
            int bottomRow = l.height - 1 - (ay0 + y);
            const std::uint8_t* idx = rle.data() + static_cast<std::size_t>(bottomRow) * l.width;
            for (int x = 0; x < aw; ++x)
                out[x] = l.colours[idx[ax0 + x] & (l.colours.size() - 1)];
        } else {
            DecodeDibRow(l, rowPtr(ay0 + y), ax0, aw, out);
        }
    }
    src.image.pixels = src.pixels.data();
    src.image.width = aw;
    src.image.height = ah;
    src.image.stride = aw;
    src.image.mono = false;
    src.image.keyed = false;
    // The full source rectangle is passed, offset against the decoded part, so cutting it at the
    // DIB's edges does not change the scale. With sx = -2 the offset is -2 and the first two
    // source columns fall outside the image.
    Transfer(*dc, t, rect, &src.image, sx - ax0, top - ay0, sw, sh, flipX, flipY, rop);
    return sh;
}
