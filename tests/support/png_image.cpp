/*
 * Converts between PNG files and PngImage through libpng's simplified API, which handles the
 * palette, depth and alpha conversions. Both directions pass a row stride of 0, meaning tightly
 * packed rows, which is the layout PngImage::at indexes.
 */
#include "png_image.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool ReadPng(const std::string& path, PngImage* image)
{
    *image = PngImage {};
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    const bool grey = (png.format & PNG_FORMAT_FLAG_COLOR) == 0;
    // Setting the format between the two read calls asks libpng to convert while decoding. It must
    // come before PNG_IMAGE_SIZE, which computes the buffer size from it.
    png.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    // Decoding goes into a local, so a failure halfway leaves the caller's image empty rather than
    // partly filled.
    PngImage out;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.channels = grey ? 1 : 3;
    out.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    *image = std::move(out);
    return true;
}

bool WritePng(const std::string& path, const PngImage& image)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = image.channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

bool SamePixel(const PngImage& a, const PngImage& b, int x, int y)
{
    for (int c = 0; c < a.channels; ++c)
        if (a.at(x, y, c) != b.at(x, y, c))
            return false;
    return true;
}
