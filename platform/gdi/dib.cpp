/*
 * Turns a device-independent bitmap in memory into 0x00RRGGBB pixels, one row at a time.
 * ReadDibLayout comes first: it checks the header against the bytes available and fills a
 * DibLayout with size, stride, masks and a colour table, and the two decoders work from that
 * without checking it again. DecodeDibRow handles uncompressed rows, with vector loops for 24-bit
 * data where the processor has them and plain loops for what they leave over. Run-length data goes
 * through ExpandRle instead, which gives colour indexes that still have to be looked up in the
 * layout's colours.
 */
#include "gdi/dib.h"

#include <cstring>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Undefined on other processors, where #if reads it as 0 and the plain loops of DecodeDibRow
// decode the whole 24-bit row.
#define ZT_HAVE_SSSE3_PATH 1
#endif

namespace zt::gdi {

namespace {

// Reads blue, green, red from the first three bytes and leaves a fourth untouched, so it serves
// both the 3-byte and the 4-byte table entries.
std::uint32_t Quad(const std::uint8_t* q)
{
    return (static_cast<std::uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
}

// Spreads a masked channel to 8 bits.
std::uint32_t Channel(std::uint32_t v, std::uint32_t mask)
{
    // The loop below looks for the lowest set bit and would find none in a zero mask.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    std::uint32_t m = mask >> shift;
    int bits = 0;
    while ((m >> bits) & 1)
        ++bits;
    // For mask 0x7C00 shift is 10 and bits is 5, so v = 0x4000 gives c = 16.
    std::uint32_t c = (v & mask) >> shift;
    if (bits >= 8)
        return c >> (bits - 8);
    // Replicate the high bits into the low ones, so full scale maps to 255.
    std::uint32_t out = 0;
    // Copies of c are appended until at least 8 bits are filled. With 5 bits and c = 16 that takes
    // two rounds: 16 << 5 | 16 = 528.
    for (int filled = 0; filled < 8; filled += bits)
        out = (out << bits) | c;
    // The number of bits the loop filled, 8 rounded up to a multiple of bits. For 5 bits it is 10,
    // so 528 >> 2 = 132, and a full 31 gives 1023 >> 2 = 255.
    int total = ((8 + bits - 1) / bits) * bits;
    return (out >> (total - 8)) & 0xFF;
}

#if ZT_HAVE_SSSE3_PATH
// 24-bit rows to pixels, four pixels per byte shuffle; answers how many pixels it did. It reads
// 16 bytes for every 12 it uses, so it stops while a whole 16 bytes remain inside the row.
__attribute__((target("ssse3"))) int Decode24Shuffled(const std::uint8_t* p, int n, std::uint32_t* out)
{
    // Each group takes three source bytes as blue, green, red; the -1 makes the shuffle write
    // zero, which clears the top byte of the pixel.
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int i = 0;
    // Sixteen pixels from three whole loads.
    for (; i + 16 <= n; i += 16, p += 48) {
        // The three loads cover exactly the 48 bytes of 16 pixels, so this loop needs no spare
        // bytes. Pixels straddle the loads, so each group of four is realigned to start at byte 0:
        // the groups begin at bytes 0, 12, 24 and 36.
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi8(a, order));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4),
                         _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), order));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8),
                         _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), order));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 12),
                         _mm_shuffle_epi8(_mm_srli_si128(c, 4), order));
    }
    // Each load takes 16 bytes but moves on by 12. Five remaining pixels are only 15 bytes, so six
    // are required.
    for (; i + 6 <= n; i += 4, p += 12) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi8(v, order));
    }
    return i;
}

// The same with 256-bit registers: eight pixels from two 16-byte loads 12 bytes apart.
__attribute__((target("avx2"))) int Decode24Avx2(const std::uint8_t* p, int n, std::uint32_t* out)
{
    // The 256-bit shuffle works within each 16-byte half and cannot move bytes across, hence the
    // same order twice and a separate load for each half.
    const __m256i order = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1,
                                           3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int i = 0;
#define eight(q)                                                                                             \
    _mm256_shuffle_epi8(_mm256_inserti128_si256(                                                             \
                            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q))),    \
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>((q) + 12)), 1),                 \
                        order)
    // The last load starts at byte 84 and ends at byte 100. 33 pixels are 99 bytes, one too few,
    // so 34 must remain although 32 are decoded.
    for (; i + 34 <= n; i += 32, p += 96) {
        __m256i v0 = eight(p), v1 = eight(p + 24), v2 = eight(p + 48), v3 = eight(p + 72);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), v1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 16), v2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 24), v3);
    }
    // Here the second load ends at byte 28, and nine pixels are 27 bytes, so ten must remain.
    for (; i + 10 <= n; i += 8, p += 24)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), eight(p));
#undef eight
    return i;
}

// Must be true before Decode24Avx2 is called: the target attribute lets the compiler emit
// instructions that an older processor cannot execute. The answer is worked out on the first call
// and kept.
bool HaveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

bool HaveSsse3()
{
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}
#endif

}  // namespace

// Fills l from the start, so nothing survives from an earlier bitmap. On false l may be partly
// filled and must not be used. Every length is compared with available before the bytes behind it
// are read.
bool ReadDibLayout(const BITMAPINFO* info, std::size_t available, UINT usage, DC* dc, DibLayout& l)
{
    l = DibLayout {};
    if (!info || available < 4)
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(info);
    DWORD size;
    // The first four bytes give the header's own size, which tells the two header kinds apart. The
    // headers are copied out, so info needs no particular alignment.
    std::memcpy(&size, bytes, 4);
    int tableEntry = 4;
    std::size_t tableStart;
    DWORD clrUsed = 0;
    if (size == sizeof(BITMAPCOREHEADER)) {
        if (available < sizeof(BITMAPCOREHEADER))
            return false;
        BITMAPCOREHEADER h;
        std::memcpy(&h, bytes, sizeof h);
        if (h.bcPlanes != 1)
            return false;
        l.width = h.bcWidth;
        l.height = h.bcHeight;
        l.bitCount = h.bcBitCount;
        // Table entries after this header are three bytes with no padding. It has no compression
        // or colour count, so the defaults stand: BI_RGB and a full table.
        tableEntry = 3;
        tableStart = sizeof h;
    } else {
        if (size < sizeof(BITMAPINFOHEADER) || size > 1024 || available < size)
            return false;
        BITMAPINFOHEADER h;
        std::memcpy(&h, bytes, sizeof h);
        if (h.biPlanes != 1)
            return false;
        // The lowest LONG has no positive counterpart, so negating it below would overflow.
        if (h.biHeight == std::numeric_limits<LONG>::min())
            return false;
        l.width = h.biWidth;
        l.topDown = h.biHeight < 0;
        l.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        l.bitCount = h.biBitCount;
        l.compression = h.biCompression;
        clrUsed = h.biClrUsed;
        tableStart = size;
    }
    if (l.width <= 0 || l.height <= 0 || l.width > 32767 || l.height > 32767)
        return false;
    switch (l.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return false;
    }
    bool ok = l.compression == BI_RGB || (l.compression == BI_RLE8 && l.bitCount == 8) ||
        (l.compression == BI_RLE4 && l.bitCount == 4) ||
        (l.compression == 3 /* bit fields */ && (l.bitCount == 16 || l.bitCount == 32));
    if (!ok)
        return false;
    // Run-length data is laid out from the bottom row up, so a negative height is refused with it.
    if (l.topDown && l.compression != BI_RGB && l.compression != 3)
        return false;
    // Rounds the row up to whole 32-bit words. Five pixels of 24 bits are 120 bits: (120 + 31) /
    // 32 = 4 words, 16 bytes for 15 in use.
    l.stride = ((static_cast<std::size_t>(l.width) * l.bitCount + 31) / 32) * 4;

    std::size_t entries = 0;
    if (l.bitCount <= 8) {
        std::size_t maxEntries = std::size_t {1} << l.bitCount;
        // A count of zero means a full table; a count above what the pixel bits can address is cut
        // to that maximum.
        entries = clrUsed ? clrUsed : maxEntries;
        if (entries > maxEntries)
            entries = maxEntries;
    }
    std::size_t entryBytes = usage == DIB_PAL_COLORS ? 2 : static_cast<std::size_t>(tableEntry);
    std::size_t tableBytes = entries * entryBytes;
    if (l.compression == 3)
        tableBytes = 12;
    // The first test keeps the subtraction from wrapping below zero.
    if (available < tableStart || available - tableStart < tableBytes)
        return false;
    const std::uint8_t* table = bytes + tableStart;
    l.headerBytes = tableStart + tableBytes;
    if (l.compression == 3) {
        std::memcpy(l.masks, table, 12);
    } else if (l.bitCount == 16) {
        // Without masks of its own a 16-bit pixel is five bits each of red, green and blue, with
        // the top bit unused.
        l.masks[0] = 0x7C00;
        l.masks[1] = 0x03E0;
        l.masks[2] = 0x001F;
    } else if (l.bitCount == 32) {
        l.masks[0] = 0xFF0000;
        l.masks[1] = 0x00FF00;
        l.masks[2] = 0x0000FF;
    }
    if (l.bitCount <= 8) {
        // Indexes beyond the table read black.
        l.colours.assign(std::size_t {1} << l.bitCount, kBlack);
        // With DIB_PAL_COLORS the table holds 16-bit indexes into the DC's palette, not colours.
        // Without a palette, or for an index past its end, the entry stays black.
        Palette* pal = (usage == DIB_PAL_COLORS && dc) ? FindPalette(dc->state.palette) : nullptr;
        for (std::size_t i = 0; i < entries; ++i) {
            if (usage == DIB_PAL_COLORS) {
                WORD index;
                std::memcpy(&index, table + i * 2, 2);
                if (pal && index < pal->entries.size()) {
                    const PALETTEENTRY& e = pal->entries[index];
                    l.colours[i] = (static_cast<std::uint32_t>(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
                }
            } else {
                l.colours[i] = Quad(table + i * static_cast<std::size_t>(tableEntry));
            }
        }
        // The order matters: a table of white then black does not count, nor does one with a
        // single entry.
        l.blackAndWhite = l.bitCount == 1 && entries == 2 && l.colours[0] == kBlack && l.colours[1] == kWhite;
    }
    return true;
}

// Nothing here checks bounds: the row must hold columns x0 to x0 + n - 1 and out must have room
// for n pixels. Table lookups need no check, because colours has an entry for every value the
// pixel bits can take.
void DecodeDibRow(const DibLayout& l, const std::uint8_t* row, int x0, int n, std::uint32_t* out)
{
    switch (l.bitCount) {
    case 1:
        for (int i = 0; i < n; ++i) {
            int x = x0 + i;
            // The leftmost pixel is the highest bit. Column 10 is in byte 1, shifted down by 5.
            out[i] = l.colours[(row[x >> 3] >> (7 - (x & 7))) & 1];
        }
        break;
    case 4:
        for (int i = 0; i < n; ++i) {
            int x = x0 + i;
            // An even column is the high half of its byte, an odd one the low half.
            out[i] = l.colours[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
        }
        break;
    case 8:
        for (int i = 0; i < n; ++i)
            out[i] = l.colours[row[x0 + i]];
        break;
    case 16:
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x0 + i) * 2;
            std::uint32_t v = p[0] | (p[1] << 8);
            out[i] = (Channel(v, l.masks[0]) << 16) | (Channel(v, l.masks[1]) << 8) | Channel(v, l.masks[2]);
        }
        break;
    case 24: {
        const std::uint8_t* p = row + static_cast<std::size_t>(x0) * 3;
        int i = 0;
#if ZT_HAVE_SSSE3_PATH
        if (HaveAvx2()) {
            // The vector routine may stop short, even at 0, and the loops below carry on from i.
            // With n = 21 it does 16 pixels, the word loop four and the last loop one.
            i = Decode24Avx2(p, n, out);
            p += static_cast<std::size_t>(i) * 3;
        } else if (HaveSsse3()) {
            i = Decode24Shuffled(p, n, out);
            p += static_cast<std::size_t>(i) * 3;
        }
#endif
        // Four pixels from three little-endian words at a time: blue, green, red byte order
        // is exactly the low three bytes of a 0x00RRGGBB pixel.
        for (; i + 4 <= n; i += 4, p += 12) {
            std::uint32_t w0, w1, w2;
            std::memcpy(&w0, p, 4);
            std::memcpy(&w1, p + 4, 4);
            std::memcpy(&w2, p + 8, 4);
            // w0 holds pixel 0 and the blue of pixel 1; w1 the green and red of pixel 1, then the
            // blue and green of pixel 2; w2 the red of pixel 2, then pixel 3.
            out[i] = w0 & 0xFFFFFF;
            out[i + 1] = (w0 >> 24) | ((w1 & 0xFFFF) << 8);
            out[i + 2] = (w1 >> 16) | ((w2 & 0xFF) << 16);
            out[i + 3] = w2 >> 8;
        }
        for (; i < n; ++i, p += 3)
            out[i] =
                (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
        break;
    }
    case 32:
        // With these masks Channel would return the bytes unchanged, so they are copied directly
        // and the fourth is dropped.
        if (l.masks[0] == 0xFF0000 && l.masks[1] == 0xFF00 && l.masks[2] == 0xFF) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x0) * 4;
            for (int i = 0; i < n; ++i, p += 4)
                out[i] =
                    (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
        } else {
            for (int i = 0; i < n; ++i) {
                const std::uint8_t* p = row + static_cast<std::size_t>(x0 + i) * 4;
                std::uint32_t v =
                    p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
                out[i] =
                    (Channel(v, l.masks[0]) << 16) | (Channel(v, l.masks[1]) << 8) | Channel(v, l.masks[2]);
            }
        }
        break;
    default:
        for (int i = 0; i < n; ++i)
            out[i] = kBlack;
    }
}

// Row 0 of out is the bottom row. Pixels that no code reaches keep index 0, and on false out still
// holds what was decoded up to then.
bool ExpandRle(const DibLayout& l, const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
    const int w = l.width, h = l.height;
    out.assign(static_cast<std::size_t>(w) * h, 0);
    const bool four = l.compression == BI_RLE4;
    int x = 0, y = 0;
    std::size_t i = 0;
    // Pixels outside the image are dropped, but x still advances, so an overlong run neither wraps
    // into the next row nor writes out of bounds.
    auto put = [&](int value) {
        if (x < w && y < h)
            out[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(value);
        ++x;
    };
    while (i + 2 <= size) {
        int count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            // In the 4-bit form the two halves of value alternate, high half first: count 5 with
            // value 0x12 gives 1, 2, 1, 2, 1.
            for (int k = 0; k < count; ++k)
                put(four ? ((k & 1) ? (value & 0xF) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
            continue;
        }  // end of line
        if (value == 1)
            return true;   // end of bitmap
        // The next two bytes move the position right and on by rows; the skipped pixels stay 0.
        if (value == 2) {  // delta
            if (i + 2 > size)
                return false;
            x += data[i];
            y += data[i + 1];
            i += 2;
            continue;
        }
        // Absolute run of `value` pixels, padded to a 16-bit boundary.
        std::size_t bytes =
            four ? (static_cast<std::size_t>(value) + 1) / 2 : static_cast<std::size_t>(value);
        // Values 0, 1 and 2 were taken as codes above, so a literal run has at least 3 pixels. It
        // must lie wholly inside the data.
        if (i + bytes > size)
            return false;
        for (int k = 0; k < value; ++k)
            put(four ? ((k & 1) ? (data[i + k / 2] & 0xF) : (data[i + k / 2] >> 4)) : data[i + k]);
        // Five 4-bit pixels take 3 bytes, and one byte of padding makes 4.
        i += bytes + (bytes & 1);
    }
    return true;  // data ran out: what was read stands, the rest stays index 0
}

}  // namespace zt::gdi
