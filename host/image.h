// The host's image: interleaved 8-bit channels, rows top to bottom, in one image mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t planes = 0;
    int16_t mode = 0;             // host image mode number (1 grey, 3 RGB, 4 CMYK, ...)
    std::vector<uint8_t> pixels;  // width * height * planes bytes

    int64_t RowBytes() const { return static_cast<int64_t>(width) * planes; }
    uint8_t* Row(int32_t y) { return pixels.data() + y * RowBytes(); }
    const uint8_t* Row(int32_t y) const { return pixels.data() + y * RowBytes(); }
};

// Allocates without clearing twice: the bytes are written by the caller.
void ResizeImage(Image& image, int32_t width, int32_t height, int32_t planes, int16_t mode);

// Image modes the command line names.
struct ModeEntry {
    const char* name;
    int16_t mode;
};
// The mode number of a --mode name, or -1.
int16_t ModeFromName(const std::string& name);
const char* ModeName(int16_t mode);
// The names --mode takes, joined by ", " (for messages).
const std::string& ModeNameList();

// Converts a grey or RGB image (as read from PNG) into `mode`, and an image in any mode back
// to grey (one plane) or RGB for writing. See image_modes.cpp for the conversions.
Image ConvertToMode(Image&& png, int16_t mode);
Image ConvertToPng(Image&& image);
// A colour given as RGB bytes, expressed as up to four bytes of `mode`.
void RgbToModeBytes(int16_t mode, const uint8_t rgb[3], uint8_t out[4]);
