// Writes pictures as the files a resource script names: .bmp (a device-independent bitmap with
// its file header), .cur (one 32 by 32 monochrome cursor with its hot spot) and .ico (one 32 by
// 32 icon of 16 colours).
#pragma once

#include "indexed.h"

#include <string>

namespace art {

// A bitmap with a BITMAPINFOHEADER of 40 bytes, a full colour table (16 or 256 entries),
// no compression, rows bottom-up.
void WriteBitmapFile(const std::string& path, const Indexed& picture);

// `picture` 32 by 32: black and white where covered, transparent elsewhere.
void WriteCursorFile(const std::string& path, const Image& picture, int hotX, int hotY);

// `picture` 32 by 32 with up to 15 colours where covered, transparent elsewhere.
void WriteIconFile(const std::string& path, const Image& picture);

}  // namespace art
