// Reads the packed DIBs, cursors and icons of a loaded library for the tests: header fields,
// the colour table and pixels as colours.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PackedDib {
    std::uint32_t headerSize = 0;
    int width = 0, height = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::vector<COLORREF> colours;
    std::vector<std::uint8_t> index;  // top row first

    COLORREF At(int x, int y) const { return colours[index[static_cast<std::size_t>(y) * width + x]]; }
};

// The raw bytes of a resource, empty when it is missing.
std::vector<BYTE> ResourceBytes(HINSTANCE module, LPCSTR name, LPCSTR type);
// A bitmap resource's DIB (colour table and indexed rows); nullopt when it is not one.
std::optional<PackedDib> ReadBitmapResource(HINSTANCE module, LPCSTR name);

struct CursorResource {
    int hotX = 0, hotY = 0;
    int width = 0, height = 0, bitsPerPixel = 0;
    std::vector<std::uint8_t> andMask;  // 1 = transparent, top row first
};
// The cursor (group entry nearest 32 by 32) or icon named; nullopt when missing.
std::optional<CursorResource> ReadCursorResource(HINSTANCE module, LPCSTR name, bool icon);
