/*
 * Turns the resource bytes of a loaded module into bitmaps and cursors that tests can compare
 * pixel by pixel. Both readers fetch a private copy through ResourceBytes and hand it to ParseDib,
 * which checks the sizes before it touches the tables. Cursors and icons take a second lookup,
 * because the named group holds the id of the image, and their mask is then decoded from the bytes
 * behind the colour rows.
 */
#include "dib_reader.h"

#include <cstring>

namespace {
// Copying through memcpy lets p be unaligned; the value comes out in the host's byte order.
std::uint32_t U32(const BYTE* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint16_t U16(const BYTE* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Header, colour table and indexed rows of a DIB at `p`; `rows` rows of colour data.
bool ParseDib(const BYTE* p, std::size_t size, int rows, PackedDib& d)
{
    if (size < 40)
        return false;
    d.headerSize = U32(p);
    d.width = static_cast<std::int32_t>(U32(p + 4));
    d.height = rows > 0 ? rows : static_cast<std::int32_t>(U32(p + 8));
    d.bitsPerPixel = U16(p + 14);
    d.compression = U32(p + 16);
    d.coloursUsed = U32(p + 32);
    if (d.bitsPerPixel > 8 || d.width <= 0 || d.height <= 0)
        return false;
    // A count of 0 means the full table for the depth, 16 entries at 4 bits.
    std::size_t entries = d.coloursUsed ? d.coloursUsed : (1u << d.bitsPerPixel);
    // Rows are padded to 4 bytes: 32 pixels at 1 bit take 4 bytes, 33 take 8.
    std::size_t stride = ((static_cast<std::size_t>(d.width) * d.bitsPerPixel + 31) / 32) * 4;
    if (d.headerSize + entries * 4 + stride * d.height > size)
        return false;
    const BYTE* table = p + d.headerSize;
    for (std::size_t i = 0; i < entries; ++i)
        d.colours.push_back(RGB(table[i * 4 + 2], table[i * 4 + 1], table[i * 4]));
    const BYTE* bits = table + entries * 4;
    d.index.resize(static_cast<std::size_t>(d.width) * d.height);
    for (int row = 0; row < d.height; ++row) {
        // Rows are stored bottom first, so output row 0 reads the last one.
        const BYTE* r = bits + stride * (d.height - 1 - row);
        for (int x = 0; x < d.width; ++x) {
            // The leftmost pixel sits in the high bits: at 4 bits, byte 0x3A gives 3 and then 10.
            unsigned v = d.bitsPerPixel == 8 ? r[x]
                : d.bitsPerPixel == 4        ? (r[x / 2] >> ((x & 1) ? 0 : 4)) & 15
                                             : (r[x / 8] >> (7 - (x & 7))) & 1;
            d.index[static_cast<std::size_t>(row) * d.width + x] = static_cast<std::uint8_t>(v);
        }
    }
    return true;
}
}  // namespace

std::vector<BYTE> ResourceBytes(HINSTANCE module, LPCSTR name, LPCSTR type)
{
    HRSRC found = FindResource(module, name, type);
    if (!found)
        return {};
    HGLOBAL data = LoadResource(module, found);
    const BYTE* p = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
    std::vector<BYTE> bytes;
    // The copy is made before the unlock and free, so the result does not depend on the handle.
    if (p)
        bytes.assign(p, p + SizeofResource(module, found));
    if (p)
        UnlockResource(data);
    if (data)
        FreeResource(data);
    return bytes;
}

std::optional<PackedDib> ReadBitmapResource(HINSTANCE module, LPCSTR name)
{
    std::vector<BYTE> bytes = ResourceBytes(module, name, RT_BITMAP);
    PackedDib d;
    if (bytes.empty() || !ParseDib(bytes.data(), bytes.size(), 0, d))
        return std::nullopt;
    return d;
}

std::optional<CursorResource> ReadCursorResource(HINSTANCE module, LPCSTR name, bool icon)
{
    std::vector<BYTE> group = ResourceBytes(module, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
    if (group.size() < 6 + 14)
        return std::nullopt;
    // The id is the last two bytes of the group's first entry.
    WORD id = U16(group.data() + 6 + 12);
    std::vector<BYTE> bytes = ResourceBytes(module, MAKEINTRESOURCE(id), icon ? RT_ICON : RT_CURSOR);
    // A cursor image starts with two 16-bit hot-spot values; an icon has none.
    std::size_t skip = icon ? 0 : 4;
    if (bytes.size() < skip + 40)
        return std::nullopt;
    CursorResource c;
    if (!icon) {
        c.hotX = U16(bytes.data());
        c.hotY = U16(bytes.data() + 2);
    }
    const BYTE* p = bytes.data() + skip;
    PackedDib colour;
    // The header height counts colour and mask rows together, so 64 means 32 rows of picture.
    int rows = static_cast<std::int32_t>(U32(p + 8)) / 2;
    if (!ParseDib(p, bytes.size() - skip, rows, colour))
        return std::nullopt;
    c.width = colour.width;
    c.height = colour.height;
    c.bitsPerPixel = colour.bitsPerPixel;
    std::size_t entries = colour.coloursUsed ? colour.coloursUsed : (1u << colour.bitsPerPixel);
    std::size_t xorStride = ((static_cast<std::size_t>(c.width) * c.bitsPerPixel + 31) / 32) * 4;
    std::size_t andStride = ((static_cast<std::size_t>(c.width) + 31) / 32) * 4;
    // For 32 by 32 at 4 bits with a 40-byte header and a full table, 40 + 64 + 512 puts the mask
    // at byte 616.
    const BYTE* andBits = p + colour.headerSize + entries * 4 + xorStride * c.height;
    if (andBits + andStride * c.height > bytes.data() + bytes.size())
        return std::nullopt;
    c.andMask.resize(static_cast<std::size_t>(c.width) * c.height);
    for (int row = 0; row < c.height; ++row)
        for (int x = 0; x < c.width; ++x)
            c.andMask[static_cast<std::size_t>(row) * c.width + x] =
                (andBits[andStride * (c.height - 1 - row) + x / 8] >> (7 - (x & 7))) & 1;
    return c;
}
