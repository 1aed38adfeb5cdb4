// Device-independent bitmaps: reading their headers, colour tables and rows.
#pragma once

#include "gdi/objects.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt::gdi {

struct DibLayout {
    int width = 0;
    int height = 0;        // rows, always positive
    bool topDown = false;  // negative biHeight: the first row in memory is the top row
    int bitCount = 0;
    DWORD compression = BI_RGB;
    std::size_t stride = 0;              // bytes per row, padded to 4
    std::size_t headerBytes = 0;         // header and colour table
    std::vector<std::uint32_t> colours;  // 0x00RRGGBB, for 1, 4 and 8 bits per pixel
    std::uint32_t masks[3] = {0, 0, 0};  // 16 and 32 bits: red, green, blue masks
    bool blackAndWhite = false;          // 1 bit per pixel with colours black, white
};

// Reads the header and colour table. `available` bounds what may be read of the header and table
// (SIZE_MAX when the caller vouches for it). DIB_PAL_COLORS tables go through the DC's palette.
bool ReadDibLayout(const BITMAPINFO* info, std::size_t available, UINT usage, DC* dc, DibLayout& layout);

// Decodes `n` pixels from column x0 of a row in memory (uncompressed formats), 0x00RRGGBB.
void DecodeDibRow(const DibLayout& layout, const std::uint8_t* row, int x0, int n, std::uint32_t* out);

// Expands a run-length encoded image (BI_RLE8, BI_RLE4) of `size` bytes into rows of one byte per
// pixel (colour indexes), bottom row first; false on malformed data.
bool ExpandRle(const DibLayout& layout, const std::uint8_t* data, std::size_t size,
               std::vector<std::uint8_t>& indexes);

// Makes a bitmap from a packed DIB (header, colour table, rows) of `size` bytes, as bitmap
// resources hold them; 0 when the data is malformed or truncated.
WINAPI_EXPORT HBITMAP BitmapFromPackedDib(const void* data, std::size_t size);  // exported for tests

}  // namespace zt::gdi
