/*
 * Reads PNG files into the host's images and writes them back through libpng. ReadPng wraps
 * ReadPngFile, which checks the file, has libpng convert the samples to 8-bit grey or RGB and
 * decodes straight into the image's rows. WritePng hands the local EncodePng to ZtWriteFile as the
 * function that fills the file. libpng reports errors by a jump: OnPngError stores the message and
 * control returns to the setjmp of the running function, which frees the libpng structures.
 */
#include "png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <zt/file_write.h>

namespace {

struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The error pointer is the pngError string given when the structure was created. libpng requires
// that an error handler does not return, hence the jump.
void OnPngError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error)
        *error = message;
    png_longjmp(png, 1);
}
// Drops warnings, which libpng would otherwise print to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// Deflate cannot expand a byte into more than about 1032: a file that declares more pixel
// data than this many times its own size is cut short, and is refused before the image is
// allocated.
constexpr uint64_t kMaxDeflateRatio = 1100;

bool ReadPngFile(const std::string& path, Image& image, std::string& error)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Opening a directory for reading can succeed, and the failed read would then be reported as
    // "not a PNG file". If fstat fails, st stays zeroed, sizeKnown is false and the size test
    // further down is skipped.
    if (fstat(fileno(file.get()), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "cannot open " + path + ": " + std::strerror(EISDIR);
        return false;
    }
    const bool sizeKnown = S_ISREG(st.st_mode);
    unsigned char signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        error = path + " is not a PNG file";
        return false;
    }
    std::string pngError;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngError, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failures, as info is also null when png could not be created.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory reading " + path;
        return false;
    }
    // Everything the jump can skip is declared before setjmp.
    Image result;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = pngError == "Out of memory" ? "not enough memory to read " + path
                                            : path + " is a damaged PNG file (" + pngError + ")";
        return false;
    }
    png_init_io(png, file.get());
    // The signature has already been read from the file, so libpng must not look for it again.
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, 0x7FFF, 0x7FFF);  // the host interface's 16-bit coordinates
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int colourType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // One byte is added per row for its filter type. An 8-bit grey image of 1000 by 1000 pixels
    // stores 1001 * 1000 = 1001000 bytes, so a file needs at least 910 bytes (910 * 1100 =
    // 1001000) to pass.
    const uint64_t storedBytes = static_cast<uint64_t>(height) * (png_get_rowbytes(png, info) + 1);
    if (sizeKnown && storedBytes > static_cast<uint64_t>(st.st_size) * kMaxDeflateRatio) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + " is a damaged PNG file (it declares " + std::to_string(width) + " by " +
            std::to_string(height) + " pixels, more than its " + std::to_string(st.st_size) +
            " bytes can hold)";
        return false;
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Scales the samples to the full range as well: a 4-bit 5 becomes 85.
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (depth == 16)
        png_set_strip_16(png);
    if (colourType & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    // Applies the conversions requested above to info. They have to be set before this call, and
    // the channel count is only right after it.
    png_read_update_info(png, info);
    int channels = png_get_channels(png, info);
    if (channels != 1 && channels != 3)
        png_error(png, "unsupported channel layout");
    // Caught here and not left to ReadPng, because the libpng structures have to be destroyed
    // first.
    try {
        ResizeImage(result, static_cast<int32_t>(width), static_cast<int32_t>(height), channels,
                    channels == 1 ? 1 : 3);
        rows.resize(height);
    } catch (const std::bad_alloc&) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "not enough memory for the " + std::to_string(width) + " by " + std::to_string(height) +
            " image " + path;
        return false;
    }
    // The pointers lead into result's own pixels, so result must not be resized before the read is
    // done.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = result.Row(static_cast<int32_t>(y));
    png_read_image(png, rows.data());
    // Reads on to the end of the file's chunks, so an error after the last row also refuses the
    // file.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // The caller's image is replaced only now; on a failure it keeps its old content.
    image = std::move(result);
    return true;
}

}  // namespace

bool ReadPng(const std::string& path, Image& image, std::string& error)
{
    try {
        return ReadPngFile(path, image, error);
    } catch (const std::bad_alloc&) {
        error = "not enough memory to read " + path;
        return false;
    }
}

namespace {

// The PNG stream of `image` into `file`: false with the reason in `error`.
bool EncodePng(FILE* file, const Image& image, std::string& error)
{
    std::string pngError;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngError, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Has to come before the calls below, since an error in one of them jumps here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = pngError;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 image.planes == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < image.height; ++y)
        png_write_row(png, image.Row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const Image& image, std::string& error)
{
    if (image.planes != 1 && image.planes != 3) {
        error = "cannot write an image of " + std::to_string(image.planes) + " planes as PNG";
        return false;
    }
    std::string encodeError;
    if (ZtWriteFile(
            path, [&](FILE* f) { return EncodePng(f, image, encodeError); }, &error))
        return true;
    // A message from libpng replaces the text in error; without one, error stays as ZtWriteFile
    // left it.
    if (!encodeError.empty())
        error = "cannot write " + path + " (" + encodeError + ")";
    return false;
}
