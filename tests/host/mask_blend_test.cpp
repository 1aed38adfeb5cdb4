// The host's masking of a plug-in's output, against the blend written out with a division.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mask_blend.h"

namespace {

uint8_t Reference(uint32_t original, uint32_t output, uint32_t m)
{
    return static_cast<uint8_t>((original * (255 - m) + output * m + 127) / 255);
}

TEST(MaskBlend, EveryByteAndMaskValueRoundsAsTheDivision)
{
    int wrong = 0;
    for (uint32_t m = 0; m < 256; ++m)
        for (uint32_t original = 0; original < 256; ++original)
            for (uint32_t output = 0; output < 256; ++output)
                wrong += MaskBlendByte(original, output, m) != Reference(original, output, m);
    EXPECT_EQ(wrong, 0);
}

// Rows whose masks mix runs of 0 and 255 (shorter and longer than a word) with values
// in between, written into a row of their own or over the output itself.
TEST(MaskBlend, RowsMatchTheBlendPixelByPixel)
{
    struct Case {
        int32_t pixels;
        int32_t planes;
        bool inPlace;
    };
    const Case cases[] = {{1, 1, false},   {7, 3, false},  {61, 1, false}, {61, 3, true},
                          {200, 4, false}, {200, 3, true}, {0, 3, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> mask(c.pixels);
        uint32_t seed = 12345u + static_cast<uint32_t>(c.pixels * 7 + c.planes);
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
        for (int32_t x = 0; x < c.pixels;) {
            const int32_t run = 1 + static_cast<int32_t>(next() % 20);
            const uint32_t kind = next() % 3;
            for (int32_t k = 0; k < run && x < c.pixels; ++k, ++x)
                mask[x] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(1 + next() % 254);
        }
        const size_t bytes = static_cast<size_t>(c.pixels) * c.planes;
        std::vector<uint8_t> original(bytes), output(bytes), expected(bytes);
        for (size_t i = 0; i < bytes; ++i) {
            original[i] = static_cast<uint8_t>(next());
            output[i] = static_cast<uint8_t>(next());
            expected[i] = Reference(original[i], output[i], mask[i / c.planes]);
        }
        std::vector<uint8_t> written(bytes, 0xAB);
        uint8_t* dst = c.inPlace ? output.data() : written.data();
        MaskBlendRow(dst, original.data(), output.data(), mask.data(), c.pixels, c.planes);
        EXPECT_EQ(std::vector<uint8_t>(dst, dst + bytes), expected)
            << c.pixels << " pixels of " << c.planes << (c.inPlace ? " in place" : "");
    }
}

}  // namespace
