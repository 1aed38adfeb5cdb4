// The host's PNG writer against libpng's reader: every pixel comes back, across slice
// boundaries, in grey and RGB, for flat and noisy content.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "png_io.h"

namespace {

enum class Content { kNoise, kFlat, kGradient };

// Makes the same image for the same arguments, so failures repeat. Planes other than 1 get mode 3,
// which lets the refusal test build a four-plane image here too.
Image MakeImage(int32_t width, int32_t height, int32_t planes, Content content)
{
    Image image;
    ResizeImage(image, width, height, planes, planes == 1 ? 1 : 3);
    // The shifts below would keep a state of 0 at 0 for good, so the start value must not be 0.
    // Adding the size gives images of different sizes different noise.
    uint32_t seed = 2463534242u + static_cast<uint32_t>(width * 31 + height);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.Row(y);
        for (int64_t i = 0; i < image.RowBytes(); ++i) {
            // The state moves on for each byte whatever the content; only kNoise reads it.
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            switch (content) {
            case Content::kNoise: row[i] = static_cast<uint8_t>(seed); break;
            case Content::kFlat: row[i] = 200; break;
            // i / planes is the column, so the channels of a pixel are equal: byte 7 of row 2 in
            // RGB gives 7 / 3 + 2 * 3 = 8. The cast wraps values at 256.
            case Content::kGradient: row[i] = static_cast<uint8_t>(i / planes + y * 3); break;
            }
        }
    }
    return image;
}

TEST(PngEncode, LibpngReadsBackEveryPixel)
{
    struct Case {
        int32_t width;
        int32_t height;
        int32_t planes;
        Content content;
    };
    // 1500 RGB columns make slices of 232 rows, so 800 rows take four slices, the last short.
    const Case cases[] = {{1, 1, 1, Content::kNoise},         {1, 1, 3, Content::kFlat},
                          {37, 5, 3, Content::kGradient},     {1500, 800, 3, Content::kNoise},
                          {1500, 800, 3, Content::kGradient}, {4000, 300, 1, Content::kFlat},
                          {3, 9000, 1, Content::kNoise}};
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // The process id keeps test processes running side by side off each other's file. The cases
    // share this one path, so each write has to replace the image before it.
    const std::string path = (dir / ("png_encode_test_" + std::to_string(::getpid()) + ".png")).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                     std::to_string(c.planes));
        const Image image = MakeImage(c.width, c.height, c.planes, c.content);
        std::string error;
        ASSERT_TRUE(WritePng(path, image, error)) << error;
        Image back;
        ASSERT_TRUE(ReadPng(path, back, error)) << error;
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        EXPECT_EQ(back.planes, c.planes);
        // Compared as a bool, so a mismatch does not print megabytes of pixels.
        EXPECT_TRUE(back.pixels == image.pixels);
    }
    std::remove(path.c_str());
}

TEST(PngEncode, FlatImagesCompressWell)
{
    const Image image = MakeImage(1500, 800, 3, Content::kFlat);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("png_encode_flat_" + std::to_string(::getpid()) + ".png"))
            .string();
    std::string error;
    ASSERT_TRUE(WritePng(path, image, error)) << error;
    // 1500 * 800 * 3 is 3,600,000 bytes of pixels, so the file has to stay below 72,000.
    EXPECT_LT(std::filesystem::file_size(path), image.pixels.size() / 50);
    std::remove(path.c_str());
}

TEST(PngEncode, RefusesImagesPngCannotHold)
{
    // No columns and no rows, with an otherwise ordinary plane count and mode.
    Image empty;
    ResizeImage(empty, 0, 0, 3, 3);
    Image fourPlanes = MakeImage(4, 4, 4, Content::kFlat);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("png_encode_refused_" + std::to_string(::getpid()) + ".png"))
                                 .string();
    for (const Image* image : {&empty, &fourPlanes}) {
        std::string error;
        EXPECT_FALSE(WritePng(path, *image, error));
        EXPECT_FALSE(error.empty());
        // A refusal must leave no file behind, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

}  // namespace
