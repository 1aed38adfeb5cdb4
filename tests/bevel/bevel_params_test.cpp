/*
 * Pins the stored byte layout of BevelParams and the way ClampedBevelParams turns a pointer and a
 * byte count into a usable record. Null, short, misaligned and out-of-range input go through that
 * one function, and the results are compared with kBevelDefaultRecord or with values written out
 * here.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "bevel_params.h"

namespace {

TEST(BevelParams, RecordLayoutIsTheStoredOne)
{
    EXPECT_EQ(offsetof(BevelParams, width), 4u);
    EXPECT_EQ(offsetof(BevelParams, shadowDepth), 6u);
    EXPECT_EQ(offsetof(BevelParams, smoothness), 8u);
    EXPECT_EQ(offsetof(BevelParams, dropoff), 10u);
    EXPECT_EQ(offsetof(BevelParams, highlightBrightness), 12u);
    EXPECT_EQ(offsetof(BevelParams, highlightSharpness), 14u);
    EXPECT_EQ(offsetof(BevelParams, direction), 16u);
    EXPECT_EQ(offsetof(BevelParams, angle), 18u);
    // The last field starts at byte 20 and takes two, so a whole record ends at 22, the smallest
    // size at which the short block test expects darkenDeep to be read.
    EXPECT_EQ(offsetof(BevelParams, darkenDeep), 20u);
}

TEST(BevelParams, NullRecordReadsAsDefaults)
{
    const BevelParams p = ClampedBevelParams(nullptr);
    EXPECT_EQ(std::memcmp(&p, &kBevelDefaultRecord, sizeof p), 0);
}

TEST(BevelParams, ValidRecordPassesUnchangedIncludingDialogZeros)
{
    // The dialog's sliders reach 0 for the highlight, below the presets' floor of 1.
    const BevelParams in = {7, 600, 0, 10, 3, 0, 0, 359, 90, 0};
    const BevelParams out = ClampedBevelParams(&in);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
}

struct ClampCase {
    const char* name;
    BevelParams in;
    BevelParams expected;
};

TEST(BevelParams, OutOfRangeFieldsAreClampedToTheirRanges)
{
    // The first field has no range and passes as it is, even -1. Direction is clamped, not
    // wrapped: 400 becomes 359, not 40.
    const ClampCase cases[] = {
        {"below", {0, 2, -1, -5, -1, -100, -1, -1, -5, -1}, {0, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"above", {0, 700, 101, 11, 4, 101, 200, 400, 91, 101}, {0, 600, 100, 10, 3, 100, 100, 359, 90, 100}},
        {"extremes",
         {-1, -32768, 32767, 32767, -32768, 32767, -32768, -32768, 32767, -32768},
         {-1, 3, 100, 10, 0, 100, 0, 0, 90, 0}},
    };
    for (const ClampCase& c : cases) {
        const BevelParams out = ClampedBevelParams(&c.in);
        EXPECT_EQ(std::memcmp(&out, &c.expected, sizeof out), 0) << c.name;
    }
}

TEST(BevelParams, ShortBlockReadsOnlyTheFieldsItHoldsWhole)
{
    // Width, shadowDepth and darkenDeep differ here from their defaults of 20, 50 and 50, so a
    // result shows where it came from. Width fills bytes 4 and 5 and therefore needs 6 available.
    BevelParams in = {0, 7, 8, 9, 2, 11, 12, 13, 14, 15};
    struct Case {
        size_t available;
        int16_t width, shadowDepth, darkenDeep;
    } cases[] = {
        {0, 20, 50, 50}, {3, 20, 50, 50}, {5, 20, 50, 50},  // not even the head and one field
        {6, 7, 50, 50},  {7, 7, 50, 50},  {8, 7, 8, 50},    // whole fields only
        {21, 7, 8, 50},  {22, 7, 8, 15},  {1000, 7, 8, 15},
    };
    for (const Case& c : cases) {
        const BevelParams out = ClampedBevelParams(&in, c.available);
        EXPECT_EQ(out.width, c.width) << c.available;
        EXPECT_EQ(out.shadowDepth, c.shadowDepth) << c.available;
        EXPECT_EQ(out.darkenDeep, c.darkenDeep) << c.available;
    }
}

TEST(BevelParams, ReadsARecordAtAnOddAddress)
{
    // The block itself is aligned, so block + 1 is certain to be an odd address.
    alignas(8) unsigned char block[1 + sizeof(BevelParams)] = {};
    BevelParams in = kBevelDefaultRecord;
    in.width = 33;
    std::memcpy(block + 1, &in, sizeof in);
    EXPECT_EQ(ClampedBevelParams(block + 1).width, 33);
}

}  // namespace
