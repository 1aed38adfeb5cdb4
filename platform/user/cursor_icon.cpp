// Cursors and icons: the stock pictures, loading from resources, SetCursor and DrawIcon.
#include <cstring>
#include <map>
#include <memory>

#include "user/cursor_data.h"
#include "user/kernel_bridge.h"
#include "user/strings.h"
#include "user/user_state.h"

namespace zt::user {

namespace {

// Keeps cursor and icon pictures in one process-wide table and gives each a handle. LoadCursor and
// LoadIcon go to Stock when the instance is 0 and to FromResource otherwise; both look in the
// cache by a text key first and store a new picture through Add. SetCursor and ShowCursor change
// the shared State, which ComposeCursor reads to lay the current cursor over screen pixels, while
// DrawIcon paints through a device context. Both drawing paths get their picture from
// FindCursorImage and obey the same mask rule: clear shows the colour, set inverts by it. Destroy
// takes a loaded picture out of the table, the cache and, if it was current, the State.
struct Entry {
    CursorImage image;
    bool stock = false;
    std::string key;  // cache key of a loaded resource
};

// The entries own the pictures; the cache only maps a key to a handle in entries. A key must leave
// the cache together with its entry, or a later load would answer a dead handle.
struct Table {
    std::map<HANDLE, std::unique_ptr<Entry>> entries;
    std::map<std::string, HANDLE> cache;
    HANDLE next = 0x0100;
};

// The table is built on the first call, so it does not depend on the order in which static objects
// are initialised.
Table& T()
{
    static Table t;
    return t;
}

// Stores the picture under the next free handle and, if it has a key, makes it findable by that
// key. Returns 0 when 65536 attempts find no free value. The picture is moved out only once a
// handle is found, and the function returns in the same pass, so the loop never uses a moved-from
// image.
HANDLE Add(CursorImage image, bool stock, const std::string& key)
{
    Table& t = T();
    for (int tries = 0; tries < 0x10000; ++tries) {
        HANDLE h = t.next++;
        // If the increment wraps, counting restarts at 0x0100. Zero must stay free because callers
        // read it as failure or as no cursor.
        if (t.next < 0x0100)
            t.next = 0x0100;
        // After a wrap the counter meets handles still in use; these are passed over, not
        // replaced.
        if (h < 0x0100 || t.entries.count(h))
            continue;
        auto e = std::make_unique<Entry>();
        e->image = std::move(image);
        e->stock = stock;
        e->key = key;
        t.entries[h] = std::move(e);
        if (!key.empty())
            t.cache[key] = h;
        return h;
    }
    return 0;
}

// Pictures drawn from text rows: '#' black, '.' white, ' ' transparent, 'x' inverted.
CursorImage FromRows(const char* const* rows, int height, POINT hotspot, bool icon)
{
    CursorImage c;
    c.width = 32;
    c.height = 32;
    c.hotspot = hotspot;
    c.icon = icon;
    // Colour 0 with mask 1 is the transparent pair, so whatever the rows do not reach stays
    // transparent.
    c.color.assign(32 * 32, 0);
    c.mask.assign(32 * 32, 1);
    for (int y = 0; y < height && y < 32; ++y) {
        const char* r = rows[y];
        // A row may be shorter than 32 characters: its terminating zero ends it. The range test
        // comes first so that a full row is not read past column 31.
        for (int x = 0; x < 32 && r[x]; ++x) {
            std::size_t i = static_cast<std::size_t>(y * 32 + x);
            switch (r[x]) {
            case '#':
                c.mask[i] = 0;
                c.color[i] = 0x000000;
                break;
            case '.':
                c.mask[i] = 0;
                c.color[i] = 0xFFFFFF;
                break;
            // White with the mask bit set inverts all 24 bits of what lies below: 0x123456 becomes
            // 0xEDCBA9.
            case 'x':
                c.mask[i] = 1;
                c.color[i] = 0xFFFFFF;
                break;
            default: break;
            }
        }
    }
    return c;
}

// The row count is not stored with the pictures; Stock passes it to FromRows, so adding or
// removing a row here means changing the number there too. The tip is the first pixel, hence the
// hotspot 0, 0.
const char* const kArrow[] = {
    "#",        "##",       "#.#",       "#..#",       "#...#",       "#....#",
    "#.....#",  "#......#", "#.......#", "#........#", "#.....#####", "#..#..#",
    "#.# #..#", "##  #..#", "#    #..#", "     #..#",  "      ##",
};
// The hourglass: a glass in a wooden frame, sand running from the top into a heap below.
const char* const kWait[] = {
    "################", "#..............#", "################", " #............# ", " #............# ",
    " #.#.#.#.#.#..# ", " ##.#.#.#.#.#.# ", "  #..#.#.#.#.#  ", "   #..#.#.#.#   ", "    #..#.#.#    ",
    "     #..#.#     ", "      #..#      ", "      #..#      ", "     #....#     ", "    #...#..#    ",
    "   #....#...#   ", "  #.....#....#  ", " #.....#.#....# ", " #....#.#.#...# ", " #..#.#.#.#.#.# ",
    "################", "#..............#", "################",
};
// The text cursor inverts what it lies on, so that it shows on any background.
const char* const kIBeam[] = {
    "xxx xxx", "   x   ", "   x   ", "   x   ", "   x   ", "   x   ", "   x   ", "   x   ",
    "   x   ", "   x   ", "   x   ", "   x   ", "   x   ", "   x   ", "   x   ", "xxx xxx",
};
// Double arrows of the sizing frame, black in a white outline.
const char* const kSizeWE[] = {
    "    .           .    ", "   .#.         .#.   ", "  .##...........##.  ", " .#################. ",
    "  .##...........##.  ", "   .#.         .#.   ", "    .           .    ",
};
// Seven columns by 21 rows; the middle, column 3 and row 10, is the hotspot given in Stock.
const char* const kSizeNS[] = {
    "   .   ", "  .#.  ", " .###. ", ".#####.", "  .#.  ", "  .#.  ", "  .#.  ",
    "  .#.  ", "  .#.  ", "  .#.  ", "  .#.  ", "  .#.  ", "  .#.  ", "  .#.  ",
    "  .#.  ", "  .#.  ", "  .#.  ", ".#####.", " .###. ", "  .#.  ", "   .   ",
};
const char* const kSizeNWSE[] = {
    "........       ", ".#####.        ", ".####.         ", ".####.         ", ".#####.        ",
    ".#..###.       ", "..  .###.      ", "     .###.     ", "      .###.  ..", "       .###..#.",
    "        .#####.", "         .####.", "         .####.", "        .#####.", "       ........",
};
// The mirror image of kSizeNWSE. Both are 15 by 15, so they share the hotspot 7, 7.
const char* const kSizeNESW[] = {
    "       ........", "        .#####.", "         .####.", "         .####.", "        .#####.",
    "       .###..#.", "      .###.  ..", "     .###.     ", "..  .###.      ", ".#..###.       ",
    ".#####.        ", ".####.         ", ".####.         ", ".#####.        ", "........       ",
};
const char* const kCross[] = {
    "     #     ", "     #     ", "     #     ", "     #     ", "     #     ", "###########",
    "     #     ", "     #     ", "     #     ", "     #     ", "     #     ",
};

// Only the fill colour and the mark depend on the number. The square covers 2 to 29 both ways,
// which leaves a transparent border two pixels wide.
CursorImage StockIcon(int which)
{
    // A framed square with a mark that tells the kinds apart.
    CursorImage c;
    c.width = c.height = 32;
    c.icon = true;
    c.color.assign(32 * 32, 0);
    c.mask.assign(32 * 32, 1);
    std::uint32_t fill = 0xFFFFFF;
    switch (which) {
    case 32513: fill = 0xFF0000; break;  // hand (stop)
    case 32514: fill = 0x0000FF; break;  // question
    case 32515: fill = 0xFFFF00; break;  // exclamation
    case 32516: fill = 0x00FFFF; break;  // asterisk
    default: break;
    }
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x) {
            std::size_t i = static_cast<std::size_t>(y * 32 + x);
            c.mask[i] = 0;
            bool frame = x == 2 || y == 2 || x == 29 || y == 29;
            // The mark is a bar four pixels wide and 13 high with a four by four dot below it, as
            // in an exclamation mark. Number 32512 goes without one.
            bool mark = which != 32512 && x >= 14 && x <= 17 && ((y >= 7 && y <= 19) || (y >= 22 && y <= 25));
            c.color[i] = (frame || mark) ? 0x000000 : fill;
        }
    return c;
}

// Makes a stock picture on its first request and answers the same handle from then on. A name that
// is a string, or a number not listed here, gives 0.
HANDLE Stock(LPCSTR name, bool icon)
{
    if (!IS_INTRESOURCE(name))
        return 0;
    int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    // The kind is part of the key because numbers overlap: 32513 is the text cursor as a cursor
    // and the red square as an icon. FromResource puts the instance number where this has "stock",
    // so the two sorts of key cannot meet.
    std::string key = std::string(icon ? "I" : "C") + ":stock:" + std::to_string(id);
    Table& t = T();
    if (auto it = t.cache.find(key); it != t.cache.end())
        return it->second;
    CursorImage img;
    if (icon) {
        // Tested before the call because StockIcon draws a white square for a number it does not
        // know.
        if (id < 32512 || id > 32516)
            return 0;
        img = StockIcon(id);
    } else {
        switch (id) {
        case 32512: img = FromRows(kArrow, 17, POINT {0, 0}, false); break;
        case 32513: img = FromRows(kIBeam, 16, POINT {3, 8}, false); break;
        case 32514: img = FromRows(kWait, 23, POINT {8, 11}, false); break;
        case 32515: img = FromRows(kCross, 11, POINT {5, 5}, false); break;
        case 32642: img = FromRows(kSizeNWSE, 15, POINT {7, 7}, false); break;
        case 32643: img = FromRows(kSizeNESW, 15, POINT {7, 7}, false); break;
        case 32644: img = FromRows(kSizeWE, 7, POINT {10, 3}, false); break;
        case 32645: img = FromRows(kSizeNS, 21, POINT {3, 10}, false); break;
        case 32516:
        case 32640:
        case 32641: img = FromRows(kCross, 11, POINT {5, 5}, false); break;
        default: return 0;
        }
    }
    // The stock flag makes Destroy refuse this handle, so the cached one stays good for the life
    // of the process.
    return Add(std::move(img), true, key);
}

// Copies the bytes because p may be unaligned for a 32-bit read. The value comes out in the host's
// byte order.
std::uint32_t Rd32(const BYTE* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint16_t Rd16(const BYTE* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// A DIB with its AND mask below (height doubled), as cursor and icon resources hold them.
bool ParseDib(const BYTE* p, std::size_t size, CursorImage& out)
{
    // Also covers an empty resource, whose pointer must not be read. Each test up to the size
    // check returns before out is touched.
    if (size < 40)
        return false;
    std::uint32_t headerSize = Rd32(p);
    auto width = static_cast<std::int32_t>(Rd32(p + 4));
    auto height2 = static_cast<std::int32_t>(Rd32(p + 8));
    int bpp = Rd16(p + 14);
    std::uint32_t compression = Rd32(p + 16);
    std::uint32_t clrUsed = Rd32(p + 32);
    if (headerSize < 40 || headerSize > size || compression != 0)
        return false;
    // The height counts the colour rows and the mask rows together, so it must be even: 64 means a
    // picture 32 high. The upper limits also keep the products below small.
    if (width <= 0 || width > 256 || height2 <= 0 || height2 > 512 || (height2 & 1))
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    int height = height2 / 2;
    // A zero colour count means the full palette, for example 16 entries at 4 bits per pixel.
    // Above 8 bits no palette is expected.
    std::size_t colors = bpp <= 8 ? (clrUsed ? clrUsed : (1u << bpp)) : 0;
    if (colors > 256)
        return false;
    std::size_t paletteAt = headerSize;
    std::size_t xorAt = paletteAt + colors * 4;
    // Rows are padded to four bytes. At 4 bits per pixel a row 32 wide takes (128 + 31) / 32 * 4 =
    // 16 bytes; a mask row 33 wide takes 8.
    std::size_t xorStride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    std::size_t andStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    std::size_t andAt = xorAt + xorStride * height;
    // This one test covers every read in the loops below. For 32 by 32 at 4 bits with a 40-byte
    // header, the colours start at 40 + 64 = 104, the mask at 104 + 512 = 616, and the end is 616
    // + 128 = 744.
    if (andAt + andStride * height > size)
        return false;
    out.width = width;
    out.height = height;
    out.color.assign(static_cast<std::size_t>(width * height), 0);
    out.mask.assign(static_cast<std::size_t>(width * height), 0);
    for (int row = 0; row < height; ++row) {
        const BYTE* xr = p + xorAt + xorStride * static_cast<std::size_t>(row);
        const BYTE* ar = p + andAt + andStride * static_cast<std::size_t>(row);
        int y = height - 1 - row;  // bottom-up
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = 0;
            if (bpp <= 8) {
                unsigned index;
                // Pixels are packed with the leftmost in the highest bits: at 4 bits, x = 0 is the
                // high half of byte 0 and x = 1 the low half.
                if (bpp == 8)
                    index = xr[x];
                else if (bpp == 4)
                    index = (xr[x / 2] >> ((x & 1) ? 0 : 4)) & 0xF;
                else
                    index = (xr[x / 8] >> (7 - (x & 7))) & 1;
                // With a short palette an index can lie beyond its end; such a pixel stays black.
                if (index < colors) {
                    const BYTE* q = p + paletteAt + index * 4;
                    c = (static_cast<std::uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
                }
            } else {
                // Bytes lie in the order blue, green, red. The fourth byte of a 32-bit pixel is
                // ignored; transparency comes from the mask alone.
                const BYTE* q = xr + static_cast<std::size_t>(x) * (bpp / 8);
                c = (static_cast<std::uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
            }
            std::size_t i = static_cast<std::size_t>(y * width + x);
            out.color[i] = c;
            out.mask[i] = (ar[x / 8] >> (7 - (x & 7))) & 1;
        }
    }
    return true;
}

// Loads in two steps: the group resource lists the sizes on offer, and the chosen entry names the
// resource that holds the picture. A failure returns 0 and is not cached, so the next call tries
// again.
HANDLE FromResource(HINSTANCE instance, LPCSTR name, bool icon)
{
    // The name is put in upper case so that spellings differing only in case share one picture.
    std::string key =
        std::string(icon ? "I" : "C") + ":" + std::to_string(instance) + ":" + Upper(NameOf(name));
    Table& t = T();
    if (auto it = t.cache.find(key); it != t.cache.end())
        return it->second;
    std::vector<BYTE> gbytes = ReadResource(instance, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
    const BYTE* g = gbytes.data();
    DWORD gsize = static_cast<DWORD>(gbytes.size());
    HANDLE result = 0;
    if (gsize >= 6) {
        int count = Rd16(g + 4);
        // The entry nearest 32 by 32, the first of equals.
        int best = -1, bestScore = 1 << 30;
        // The group is a 6-byte header and entries of 14 bytes. The count is not trusted beyond
        // the data: with 34 bytes only two entries are looked at, whatever the header says.
        for (int i = 0; i < count && 6 + (i + 1) * 14 <= static_cast<int>(gsize); ++i) {
            const BYTE* e = g + 6 + i * 14;
            // An icon entry holds its width in one byte, where 0 stands for 256; a cursor entry
            // holds it in a word.
            int w = icon ? (e[0] ? e[0] : 256) : Rd16(e);
            // Only the width is scored. Widths 16 and 48 both score 16, and the strict comparison
            // keeps the earlier one.
            int score = w > 32 ? w - 32 : 32 - w;
            if (score < bestScore) {
                bestScore = score;
                best = i;
            }
        }
        if (best >= 0) {
            WORD id = Rd16(g + 6 + best * 14 + 12);
            std::vector<BYTE> bytes = ReadResource(instance, MAKEINTRESOURCE(id), icon ? RT_ICON : RT_CURSOR);
            const BYTE* p = bytes.data();
            std::size_t size = bytes.size();
            CursorImage img;
            img.icon = icon;
            bool ok = false;
            if (icon)
                ok = ParseDib(p, size, img);
            else if (size >= 4) {
                // A cursor resource begins with two words for the hotspot, and the DIB follows
                // them. ParseDib leaves the hotspot alone; for icons it stays 0, 0.
                ok = ParseDib(p + 4, size - 4, img);
                img.hotspot = POINT {Rd16(p), Rd16(p + 2)};
            }
            if (ok)
                result = Add(std::move(img), false, key);
        }
    }
    return result;
}

// Cursors and icons share one table, so the flag keeps DestroyCursor from removing an icon and
// DestroyIcon a cursor. Unknown handles and stock pictures are refused as well.
BOOL Destroy(HANDLE h, bool icon)
{
    Table& t = T();
    auto it = t.entries.find(h);
    if (it == t.entries.end() || it->second->stock || it->second->image.icon != icon)
        return FALSE;
    // The key lives in the entry, so the cache must be cleared before the entry is erased. A later
    // load of the same resource then decodes it anew.
    if (!it->second->key.empty())
        t.cache.erase(it->second->key);
    t.entries.erase(it);
    // Without this the State would go on naming a picture that is gone.
    if (S().cursor == h)
        S().cursor = 0;
    return TRUE;
}

}  // namespace

// The pointer leads into the table's own entry. It stays valid while others are added and ends
// when this handle is destroyed.
const CursorImage* FindCursorImage(HANDLE h)
{
    Table& t = T();
    auto it = t.entries.find(h);
    return it == t.entries.end() ? nullptr : &it->second->image;
}

bool ComposeCursor(std::uint32_t* pixels, int width, int height, int stride)
{
    State& s = S();
    const CursorImage* img = s.cursorShow >= 0 ? FindCursorImage(s.cursor) : nullptr;
    if (!img || !pixels)
        return false;
    // Puts the hotspot, not the corner, at the cursor position: at 100, 50 with hotspot 8, 11 the
    // picture starts at 92, 39. The start may be negative, so rows and columns are clipped one by
    // one.
    int ox = s.cursorPos.x - img->hotspot.x, oy = s.cursorPos.y - img->hotspot.y;
    for (int row = 0; row < img->height; ++row) {
        int y = oy + row;
        if (y < 0 || y >= height)
            continue;
        for (int col = 0; col < img->width; ++col) {
            int x = ox + col;
            if (x < 0 || x >= width)
                continue;
            std::size_t i = static_cast<std::size_t>(row * img->width + col);
            // The stride counts pixels, not bytes.
            std::uint32_t& p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + x];
            // A set mask bit with colour 0 matches neither branch and leaves the screen as it was.
            if (!img->mask[i])
                p = img->color[i];
            else if (img->color[i])
                p = (p ^ img->color[i]) & 0xFFFFFF;
        }
    }
    return true;
}

}  // namespace zt::user

using namespace zt::user;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    if (!name)
        return 0;
    return instance == 0 ? Stock(name, false) : FromResource(instance, name, false);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name)
{
    if (!name)
        return 0;
    return instance == 0 ? Stock(name, true) : FromResource(instance, name, true);
}

// An unknown handle changes nothing, while 0 is accepted and leaves no cursor to draw. The
// previous handle is returned in either case.
HCURSOR SetCursor(HCURSOR cursor)
{
    State& s = S();
    HCURSOR old = s.cursor;
    if (cursor == 0 || FindCursorImage(cursor))
        s.cursor = cursor;
    return old;
}

HCURSOR GetCursor()
{
    return S().cursor;
}

// A counter, not a switch: ComposeCursor draws only at 0 or above, so two hides from 0 need two
// shows before the cursor is back.
int ShowCursor(BOOL show)
{
    return show ? ++S().cursorShow : --S().cursorShow;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    return Destroy(cursor, false);
}
BOOL DestroyIcon(HICON icon)
{
    return Destroy(icon, true);
}

// Here x and y are the top left corner; the hotspot plays no part.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    const CursorImage* img = FindCursorImage(icon);
    if (!img || !dc)
        return FALSE;
    for (int row = 0; row < img->height; ++row)
        for (int col = 0; col < img->width; ++col) {
            std::size_t i = static_cast<std::size_t>(row * img->width + col);
            std::uint32_t c = img->color[i];
            // A COLORREF has red in its low byte, the reverse of the stored pixel: 0xFF8000
            // becomes 0x0080FF.
            COLORREF ref = RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
            if (!img->mask[i]) {
                SetPixel(dc, x + col, y + row, ref);
            } else if (c != 0) {
                COLORREF under = GetPixel(dc, x + col, y + row);
                // GetPixel answers -1 where it cannot read a pixel, for example outside the
                // clipping region. Inverting that value would give a meaningless colour.
                if (under != static_cast<COLORREF>(-1))
                    SetPixel(dc, x + col, y + row, (under ^ ref) & 0xFFFFFF);
            }
        }
    return TRUE;
}
