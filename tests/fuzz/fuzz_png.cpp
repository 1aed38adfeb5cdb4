// The host's PNG reader over arbitrary file bytes; what it accepts is written and read back
// unchanged.
#include "fuzz_input_file.h"
#include "png_io.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteFuzzInputFile("input.png", data, size);
    if (path.empty())
        return 0;
    Image image;
    std::string error;
    if (!ReadPng(path, image, error))
        return 0;
    if (image.planes != 1 && image.planes != 3)
        std::abort();
    if (image.pixels.size() != static_cast<std::size_t>(image.RowBytes()) * image.height)
        std::abort();
    const std::string copy = FuzzScratchDirectory() + "/copy.png";
    Image again;
    if (!WritePng(copy, image, error) || !ReadPng(copy, again, error))
        std::abort();
    if (again.width != image.width || again.height != image.height || again.pixels != image.pixels)
        std::abort();
    return 0;
}
