// Reading and writing 8-bit grey and RGB PNG files for the end-to-end tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 grey, 3 RGB
    std::vector<uint8_t> pixels;

    uint8_t& at(int x, int y, int c) { return pixels[(static_cast<size_t>(y) * width + x) * channels + c]; }
    uint8_t at(int x, int y, int c) const
    {
        return pixels[(static_cast<size_t>(y) * width + x) * channels + c];
    }
};

// Reads a PNG as grey or RGB (palettes and 16-bit samples are reduced, alpha dropped).
// Returns false with an empty image when the file cannot be read.
bool ReadPng(const std::string& path, PngImage* image);
bool WritePng(const std::string& path, const PngImage& image);

// Whether every channel of pixel (x, y) agrees in a and b (of one size and channel count).
bool SamePixel(const PngImage& a, const PngImage& b, int x, int y);
