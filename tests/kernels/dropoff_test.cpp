/*
 * Checks float and byte falloff tables entry by entry against hand-worked values, on a test heap
 * that counts its live blocks. Two fixture helpers build a table, copy it into a vector and free
 * the block at once, so test bodies compare plain vectors and teardown can demand that nothing is
 * left allocated. The test heap is installed before a test body runs, and the failure test arms it
 * just before a build.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kernels/dropoff.h"
#include "shell/pixel_memory.h"
#include "shell/result_codes.h"
#include "test_memory.h"

namespace {

class DropoffTest : public ::testing::Test {
protected:
    void SetUp() override { test_memory::Install(); }
    void TearDown() override { EXPECT_EQ(test_memory::LiveBlocks(), 0); }

    std::vector<float> Table(int count, int shrink, float scale, int shape)
    {
        float* t = nullptr;
        EXPECT_EQ(MakeDropoffTable(&t, static_cast<std::int16_t>(count), static_cast<std::int16_t>(shrink),
                                   scale, static_cast<std::int16_t>(shape)),
                  0);
        // A positive width gives count + 1 entries because both ends are included, so width 10
        // yields 11 floats. The copy must come before the free.
        std::vector<float> v(t, t + (count < 0 ? 1 : count + 1));
        BufferFree(t);
        return v;
    }
    std::vector<int> Bytes(int len, int shape)
    {
        std::uint8_t* t = nullptr;
        EXPECT_EQ(MakeDropoffBytes(&t, static_cast<std::int16_t>(len), static_cast<std::int16_t>(shape)), 0);
        std::vector<int> v(t, t + (len < 0 ? 1 : len + 1));
        BufferFree(t);
        return v;
    }
};

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want)
{
    // The fatal size check comes first so that the loop cannot index past the end of want.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-6) << "entry " << i;
}

TEST_F(DropoffTest, FloatTablesOfTheFourShapes)
{
    std::vector<float> button;
    for (int k = 0; k <= 10; ++k)
        button.push_back(2.0f * (1.0f - (k / 10.0f) * (k / 10.0f)));
    ExpectNear(Table(10, 0, 2.0f, kDropoffButton), button);
    EXPECT_NEAR(Table(10, 0, 2.0f, kDropoffButton)[1], 1.98f, 1e-6);
    EXPECT_NEAR(Table(10, 0, 2.0f, kDropoffButton)[9], 0.38f, 1e-6);
    // Shrink beyond half the width is limited to half: s = 5, profile of 5.
    ExpectNear(Table(10, 8, 1.0f, kDropoffFlat), {1, 0.8f, 0.6f, 0.4f, 0.2f, 0, 0, 0, 0, 0, 0});
    // For width 5 the second half of the curve starts at entry 2: entry 1 is 1 - 2(1/5)^2 = 0.92,
    // entry 2 is 2(3/5)^2 = 0.72.
    ExpectNear(Table(5, 0, 1.0f, kDropoffRounded), {1, 0.92f, 0.72f, 0.32f, 0.08f, 0});
    ExpectNear(Table(4, 0, 3.0f, kDropoffMesa), {3, 3 * 0.5625f, 3 * 0.25f, 3 * 0.0625f, 0});
    // A shrink of 2 leaves a profile of 6, hence the divisor 36, and the entries past it are zero.
    ExpectNear(Table(8, 2, 1.0f, kDropoffRounded),
               {1, 1 - 2.0f / 36, 1 - 8.0f / 36, 0.5f, 8.0f / 36, 2.0f / 36, 0, 0, 0});
}

TEST_F(DropoffTest, WidthOneIgnoresTheShrink)
{
    for (int shape : {kDropoffButton, kDropoffMesa, kDropoffFlat})
        ExpectNear(Table(1, 7, 1.5f, shape), {1.5f, 0});
    // At width 1 this shape starts at twice the scale, 2 * 1.5 = 3, unlike the other three.
    ExpectNear(Table(1, 7, 1.5f, kDropoffRounded), {3.0f, 0});
    for (int shape = 0; shape <= 3; ++shape)
        EXPECT_EQ(Bytes(1, shape), (std::vector<int> {255, 0})) << shape;
}

TEST_F(DropoffTest, DegenerateLengthsGiveOneZeroEntry)
{
    // A width of 0 or less would divide by zero or size a negative block.
    for (int shape = 0; shape <= 3; ++shape) {
        ExpectNear(Table(0, 0, 2.0f, shape), {0});
        ExpectNear(Table(-3, 0, 2.0f, shape), {0});
        EXPECT_EQ(Bytes(0, shape), std::vector<int> {0});
        EXPECT_EQ(Bytes(-3, shape), std::vector<int> {0});
    }
}

TEST_F(DropoffTest, NegativeShrinkKeepsTheFullProfile)
{
    ExpectNear(Table(4, -10, 1.0f, kDropoffFlat), {1, 0.75f, 0.5f, 0.25f, 0});
}

TEST_F(DropoffTest, ByteTables)
{
    // Fractions are cut off in these three tables: 255 * 0.25 = 63.75 becomes 63.
    EXPECT_EQ(Bytes(4, kDropoffMesa), (std::vector<int> {255, 143, 63, 15, 0}));
    EXPECT_EQ(Bytes(4, kDropoffButton), (std::vector<int> {255, 239, 191, 111, 0}));
    EXPECT_EQ(Bytes(4, kDropoffRounded), (std::vector<int> {255, 223, 127, 31, 0}));
    const std::vector<int> flat = Bytes(999, kDropoffFlat);
    // The exact ramp value here is 255 * 499 / 999, about 127.4, so this shape does not simply cut
    // the fraction.
    EXPECT_EQ(flat[500], 128);
    EXPECT_EQ(flat[999], 0);
    for (int shape = 0; shape <= 3; ++shape) {
        const std::vector<int> t = Bytes(999, shape);
        EXPECT_EQ(t.front(), 255) << shape;
        EXPECT_EQ(t.back(), 0) << shape;
        for (std::size_t i = 1; i < t.size(); ++i)
            ASSERT_LE(t[i], t[i - 1]) << "shape " << shape << " entry " << i;
    }
}

TEST_F(DropoffTest, OutOfMemoryLeavesTheOutputAlone)
{
    // The address is a marker that is compared and not dereferenced; it shows that a failed build
    // leaves the pointer unwritten.
    float* table = reinterpret_cast<float*>(0x1);
    test_memory::FailAfter(0);
    EXPECT_EQ(MakeDropoffTable(&table, 10, 0, 1.0f, 0), kResultOutOfMemory);
    EXPECT_EQ(table, reinterpret_cast<float*>(0x1));
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(0x1);
    test_memory::FailAfter(0);
    EXPECT_EQ(MakeDropoffBytes(&bytes, 10, 0), kResultOutOfMemory);
    EXPECT_EQ(bytes, reinterpret_cast<std::uint8_t*>(0x1));
}

}  // namespace
