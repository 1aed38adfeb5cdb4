// The host's image modes made from PNG images and back: HSL and HSB.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "image.h"
#include "shell/filter_record.h"

namespace {

using Bytes = std::array<uint8_t, 4>;

// The array is handed over unset, so RgbToModeBytes has to write all four bytes, the trailing 0
// included, for the comparisons below to hold.
Bytes ModeBytes(int16_t mode, uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t rgb[3] = {r, g, b};
    Bytes out;
    RgbToModeBytes(mode, rgb, out.data());
    return out;
}

TEST(HueModes, NamesAndColourBytes)
{
    EXPECT_EQ(ModeFromName("hsl"), kModeHSLColor);
    EXPECT_EQ(ModeFromName("hsb"), kModeHSBColor);
    EXPECT_NE(ModeNameList().find("hsl, hsb"), std::string::npos);
    struct Case {
        const char* what;
        int16_t mode;
        uint8_t rgb[3];
        Bytes bytes;  // hue, saturation, lightness or brightness, then 0
    };
    // Hue spreads the colour circle over 0 to 255: green at 120 of 360 degrees gives 85, blue at
    // 240 gives 170, and cyan at 180 gives 127.5, rounded up to 128. Full red has lightness 255 /
    // 2, rounded to 128, but brightness 255. A grey has hue and saturation 0, so its level sits
    // unchanged in the third byte.
    const Case cases[] = {
        {"black", kModeHSLColor, {0, 0, 0}, {0, 0, 0, 0}},
        {"white", kModeHSLColor, {255, 255, 255}, {0, 0, 255, 0}},
        {"grey", kModeHSLColor, {90, 90, 90}, {0, 0, 90, 0}},
        {"red", kModeHSLColor, {255, 0, 0}, {0, 255, 128, 0}},
        {"green", kModeHSLColor, {0, 255, 0}, {85, 255, 128, 0}},
        {"blue", kModeHSLColor, {0, 0, 255}, {170, 255, 128, 0}},
        {"dark red", kModeHSLColor, {128, 0, 0}, {0, 255, 64, 0}},
        {"black", kModeHSBColor, {0, 0, 0}, {0, 0, 0, 0}},
        {"white", kModeHSBColor, {255, 255, 255}, {0, 0, 255, 0}},
        {"red", kModeHSBColor, {255, 0, 0}, {0, 255, 255, 0}},
        {"dark red", kModeHSBColor, {128, 0, 0}, {0, 255, 128, 0}},
        {"pale cyan", kModeHSBColor, {128, 255, 255}, {128, 127, 255, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModeBytes(c.mode, c.rgb[0], c.rgb[1], c.rgb[2]), c.bytes) << c.what << " " << c.mode;
}

// Every grey comes back exactly; colours within the few levels that 255 hue steps and byte
// saturations can hold.
TEST(HueModes, ImagesComeBackThroughTheirMode)
{
    for (int16_t mode : {kModeHSLColor, kModeHSBColor}) {
        Image png;
        // 256 columns give row 0 room for one pixel of each grey level.
        ResizeImage(png, 256, 64, 3, kModeRGBColor);
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 256; ++x) {
                uint8_t* p = png.Row(y) + 3 * x;
                if (y == 0) {
                    p[0] = p[1] = p[2] = static_cast<uint8_t>(x);
                } else {
                    // The other rows mix a red ramp, green in steps of 4 up to 252 and a blue that
                    // wraps at 256, so many hues and saturations occur.
                    p[0] = static_cast<uint8_t>(x);
                    p[1] = static_cast<uint8_t>(y * 4);
                    p[2] = static_cast<uint8_t>((x * 7 + y * 13) & 255);
                }
            }
        // Copied before the move below, which gives the pixels of png away.
        const Image original = png;
        Image converted = ConvertToMode(std::move(png), mode);
        ASSERT_EQ(converted.mode, mode);
        ASSERT_EQ(converted.planes, 3);
        const Image back = ConvertToPng(std::move(converted));
        ASSERT_EQ(back.planes, 3);
        for (int32_t x = 0; x < 256; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(back.Row(0)[3 * x + c], x) << "grey " << x;
        // The largest difference of any single channel byte, over the grey row and the coloured
        // rows together.
        int worst = 0;
        for (size_t i = 0; i < back.pixels.size(); ++i)
            worst = std::max(worst, std::abs(back.pixels[i] - original.pixels[i]));
        EXPECT_LE(worst, 4) << mode;
    }
}

}  // namespace
