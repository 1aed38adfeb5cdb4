/*
 * Tests pixel buffers that are addressed by absolute image coordinates: allocated ones, ones
 * attached to the caller's memory, constant ones, and the alpha and copy operations between them.
 * The fixture installs a counting allocator before each test and afterwards expects no live block,
 * so a test must release whatever it creates. Most tests fill a buffer with a formula of x, y and
 * channel and then compute the same formula for the pixel they read back, which shows a wrong row,
 * column or plane as a wrong value.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "counting_procs.h"
#include "pixel_buffer.h"
#include "pixel_memory.h"
#include "shell/result_codes.h"

namespace {

class PixelBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CountingProcs::Reset();
        table = CountingProcs::Table();
        InstallBufferProcs(&table);
    }
    // The live blocks are examined before Reset, so the count belongs to the test that has just
    // run.
    void TearDown() override
    {
        EXPECT_TRUE(CountingProcs::live.empty()) << CountingProcs::live.size() << " blocks left";
        CountingProcs::Reset();
        ResetPixelMemory();
    }
    // A member rather than a local of SetUp, because its address is handed to InstallBufferProcs
    // and has to stay valid through the test body and TearDown.
    BufferProcs table;
};

TEST_F(PixelBufferTest, AbsoluteAddressingWithNegativeOrigins)
{
    // In the order top, left, bottom, right: 8 rows of 9 pixels around the origin, 4 by 4 at the
    // origin, and 3 rows of 10 pixels far to the left of it.
    const Rect32 rects[] = {{-5, -7, 3, 2}, {0, 0, 4, 4}, {100, -300, 103, -290}};
    for (const Rect32& r : rects) {
        PixelBuffer* b = nullptr;
        ASSERT_EQ(NewBuffer(&b, &r, 3, 1), 0);
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                for (int c = 0; c < 3; ++c)
                    PixelAt(b, x, y)[c] = static_cast<uint8_t>(x * 7 + y * 13 + c);
        // Rows are contiguous with the stride width * planes from the first byte on.
        const uint8_t* first = PixelAt(b, r.left, r.top);
        // The width turns absolute coordinates into an offset from the first byte. In the first
        // rectangle, x = -6 and y = -4 are one column and one row in, so the third channel is at
        // (1 * 9 + 1) * 3 + 2 = 32.
        const int32_t width = RectWidth(&r);
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                EXPECT_EQ(first[((y - r.top) * width + (x - r.left)) * 3 + 2],
                          static_cast<uint8_t>(x * 7 + y * 13 + 2));
        DeleteBuffer(b);
    }
}

TEST_F(PixelBufferTest, AttachReusesTheTableOfTheSameHeight)
{
    uint8_t data[4][10];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            data[y][x] = static_cast<uint8_t>(y * 10 + x);
    // The buffer borrows the pixels from the array on the stack and owns just its row table, so
    // the test ends with FreeRowTable and does not free the data.
    PixelBuffer b;
    ResetBuffer(&b, 2, 1);
    Rect32 r1 {10, 20, 14, 25};
    ASSERT_EQ(AttachBuffer(&b, &r1, data, 10), 0);
    // Row 11 is one below the top and column 21 one right of the left edge, so plane 1 is byte 1 *
    // 2 + 1 = 3 of data row 1, which holds 13.
    EXPECT_EQ(PixelAt(&b, 21, 11)[1], data[1][3]);
    int64_t allocations = CountingProcs::allocations;
    Rect32 r2 {-2, -1, 2, 4};  // same height: re-biased, no allocation
    ASSERT_EQ(AttachBuffer(&b, &r2, data, 10), 0);
    EXPECT_EQ(CountingProcs::allocations, allocations);
    EXPECT_EQ(PixelAt(&b, -1, -2)[0], data[0][0]);
    // The last pixel of the last row: column 3 - (-1) = 4 gives byte 4 * 2 + 1 = 9, the end of a
    // 10-byte row.
    EXPECT_EQ(PixelAt(&b, 3, 1)[1], data[3][9]);
    Rect32 r3 {0, 0, 2, 5};  // another height: a new table
    ASSERT_EQ(AttachBuffer(&b, &r3, data, 10), 0);
    // One allocation more but still a single live block: the old table was released when the new
    // one was made.
    EXPECT_EQ(CountingProcs::allocations, allocations + 1);
    EXPECT_EQ(CountingProcs::live.size(), 1u);
    EXPECT_EQ(PixelAt(&b, 4, 1)[1], data[1][9]);
    // Frees the table and clears the pointer but leaves the layout, so the plane count is still
    // there afterwards.
    FreeRowTable(&b);
    EXPECT_EQ(b.rows, nullptr);
    EXPECT_EQ(b.planes, 2);
}

TEST_F(PixelBufferTest, ConstantAlphaAndCopy)
{
    Rect32 r {-2, 3, 5, 9};
    PixelBuffer* constant = nullptr;
    ASSERT_EQ(NewConstantBuffer(&constant, &r, 255), 0);
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            ASSERT_EQ(PixelAt(constant, x, y)[0], 255);
    // The table is indexed by absolute y, from -2 to 4 here. As the rows share memory, writing one
    // pixel of a constant buffer would change its whole column.
    EXPECT_EQ(constant->rows[r.top], constant->rows[r.bottom - 1]);  // one shared row
    DeleteBuffer(constant);

    Rect32 src {0, 0, 2, 2};
    PixelBuffer* four = nullptr;
    ASSERT_EQ(NewBuffer(&four, &src, 4, 1), 0);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c)
                PixelAt(four, x, y)[c] = static_cast<uint8_t>(10 * (y * 2 + x) + c + 1);

    // Larger than the source: 0 outside it, the last channel inside.
    Rect32 wide {-1, -1, 3, 3};
    PixelBuffer* alpha = nullptr;
    ASSERT_EQ(NewAlphaBuffer(&alpha, &wide, four), 0);
    for (int32_t y = -1; y < 3; ++y)
        for (int32_t x = -1; x < 3; ++x) {
            // The alpha rectangle has a border of one pixel around the 2 by 2 source. Inside, the
            // fourth channel is expected, for example 10 * 3 + 4 = 34 at (1, 1).
            bool inside = x >= 0 && x < 2 && y >= 0 && y < 2;
            EXPECT_EQ(PixelAt(alpha, x, y)[0], inside ? 10 * (y * 2 + x) + 4 : 0) << x << "," << y;
        }
    DeleteBuffer(alpha);

    // 4 planes into 3: three channels per pixel, over the intersection only.
    Rect32 dst {1, 1, 3, 3};
    PixelBuffer* three = nullptr;
    ASSERT_EQ(NewBuffer(&three, &dst, 3, 1), 0);
    // Six bytes are the two pixels of a row at 3 planes. The fill value 0xEE is 238, and the
    // source holds nothing above 34, so a byte that was copied by mistake shows.
    for (int32_t y = 1; y < 3; ++y)
        std::memset(PixelAt(three, 1, y), 0xEE, 6);
    // The rectangles share just the pixel (1, 1), whose source bytes are 31, 32, 33 and 34. The
    // first three are copied and the fourth is dropped.
    CopyBuffer(four, three);
    EXPECT_EQ(PixelAt(three, 1, 1)[0], 31);
    EXPECT_EQ(PixelAt(three, 1, 1)[2], 33);
    EXPECT_EQ(PixelAt(three, 2, 1)[0], 0xEE);
    EXPECT_EQ(PixelAt(three, 1, 2)[0], 0xEE);
    DeleteBuffer(three);
    DeleteBuffer(four);
}

// The alpha plane of sources of every layout over rectangles that cover, cut or miss them:
// the source's last channel (whole samples of its width) where it reaches, 0 elsewhere.
TEST_F(PixelBufferTest, AlphaBufferTakesTheLastChannelWhereTheSourceReaches)
{
    struct Case {
        int16_t planes, bytesPerChannel;
        Rect32 rect;
    };
    const Rect32 src {-2, 3, 9, 20};
    const Case cases[] = {
        {1, 1, {-6, -1, 14, 25}},  // one plane of bytes, all around it
        {1, 1, {0, 5, 4, 11}},     // inside it
        {2, 1, {-4, 10, 5, 30}},   // cut on two sides
        {4, 1, {-2, 3, 9, 20}},    // exactly the source
        {1, 4, {-3, 0, 12, 7}},    // one plane of floats
        {3, 4, {4, 18, 15, 23}},   // floats, cut
        {3, 1, {20, 0, 25, 5}},    // beside it: nothing reaches
    };
    for (const Case& c : cases) {
        PixelBuffer* source = nullptr;
        ASSERT_EQ(NewBuffer(&source, &src, c.planes, c.bytesPerChannel), 0);
        // Bytes per pixel, so the fill below gives each byte of a multi-byte channel its own value
        // and a swapped or shifted byte is noticed.
        const int32_t sample = c.planes * c.bytesPerChannel;
        for (int32_t y = src.top; y < src.bottom; ++y)
            for (int32_t x = src.left; x < src.right; ++x)
                for (int32_t i = 0; i < sample; ++i)
                    PixelAt(source, x, y)[i] = static_cast<uint8_t>(1 + x * 5 + y * 11 + i * 3);
        PixelBuffer* alpha = nullptr;
        ASSERT_EQ(NewAlphaBuffer(&alpha, &c.rect, source), 0);
        EXPECT_EQ(alpha->planes, 1);
        EXPECT_EQ(alpha->bytesPerChannel, c.bytesPerChannel);
        for (int32_t y = c.rect.top; y < c.rect.bottom; ++y)
            for (int32_t x = c.rect.left; x < c.rect.right; ++x)
                for (int32_t i = 0; i < c.bytesPerChannel; ++i) {
                    const bool inside = x >= src.left && x < src.right && y >= src.top && y < src.bottom;
                    // The last channel starts after the other planes: with 3 planes of 4 bytes it
                    // is bytes 8 to 11 of the pixel.
                    const int want =
                        inside ? PixelAt(source, x, y)[(c.planes - 1) * c.bytesPerChannel + i] : 0;
                    ASSERT_EQ(PixelAt(alpha, x, y)[i], want)
                        << c.planes << " planes of " << c.bytesPerChannel << " at " << x << "," << y;
                }
        DeleteBuffer(alpha);
        DeleteBuffer(source);
    }
}

TEST_F(PixelBufferTest, EveryAllocationFailureLeavesNothing)
{
    // Fail the first, second, ... allocation of each operation in turn: -108 and no block kept.
    Rect32 r {-3, -3, 40, 50};
    // An operation that needs fewer allocations than failAt allows will succeed, so both outcomes
    // are accepted. In either case no block may be live at the end.
    for (int64_t failAt = 0; failAt < 4; ++failAt) {
        CountingProcs::Reset(failAt);
        InstallBufferProcs(&table);
        PixelBuffer* b = nullptr;
        int16_t code = NewBuffer(&b, &r, 3, 1);
        if (code == 0) {
            DeleteBuffer(b);
        } else {
            EXPECT_EQ(code, kResultOutOfMemory);
        }
        EXPECT_TRUE(CountingProcs::live.empty()) << "NewBuffer failing at " << failAt;

        CountingProcs::Reset(failAt);
        code = NewConstantBuffer(&b, &r, 255);
        if (code == 0)
            DeleteBuffer(b);
        else
            EXPECT_EQ(code, kResultOutOfMemory);
        EXPECT_TRUE(CountingProcs::live.empty()) << "NewConstantBuffer failing at " << failAt;

        CountingProcs::Reset(failAt);
        PixelBuffer header;
        // The header is the caller's own here, so success is undone with FreeBufferData, not with
        // DeleteBuffer.
        code = InitBuffer(&header, &r, 1, 4);
        if (code == 0)
            FreeBufferData(&header);
        else
            EXPECT_EQ(code, kResultOutOfMemory);
        EXPECT_TRUE(CountingProcs::live.empty()) << "InitBuffer failing at " << failAt;
    }
}

TEST_F(PixelBufferTest, EmptyBufferFreesItsData)
{
    // An empty rectangle is no error: NewBuffer answers 0, and the buffer still has to be deleted.
    Rect32 empty {0, 0, 0, 0};
    PixelBuffer* b = nullptr;
    ASSERT_EQ(NewBuffer(&b, &empty, 3, 1), 0);
    DeleteBuffer(b);  // TearDown checks that the data block went too
}

}  // namespace
