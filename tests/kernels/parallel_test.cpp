// Work split over the cores: every piece once, the calling thread as worker 0, and the
// kernels' output byte for byte that of one thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "kernels/blur.h"
#include "kernels/edge_distance.h"
#include "kernels/parallel.h"
#include "test_memory.h"

namespace {

// Gives the tests counted memory and deletes the buffers listed in buffers_ before the count of
// live blocks is checked. A buffer that is not listed must be deleted by its test.
class ParallelTest : public ::testing::Test {
protected:
    void SetUp() override { test_memory::Install(); }
    void TearDown() override
    {
        // The limit is global; 0 means every core, so a limit set by one test does not carry into
        // the next.
        SetParallelWorkerLimit(0);
        for (PixelBuffer* b : buffers_)
            DeleteBuffer(b);
        EXPECT_EQ(test_memory::LiveBlocks(), 0);
    }
    // Makes a plane of random samples that the fixture owns. The same rectangle, sample size and
    // seed give the same samples, which is what lets a test compare runs made on separate planes.
    PixelBuffer* Plane(const Rect32& r, int bytes, std::uint32_t seed)
    {
        PixelBuffer* b = test_memory::NewPlane(r, 1, bytes);
        buffers_.push_back(b);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> level(0, 255);
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x) {
                const int v = level(rng);
                // Levels 0 to 255 become floats from -1 to 2, so samples below 0 and above 1 occur
                // as well.
                if (bytes == 4)
                    FloatPixelAt(b, x, y)[0] = static_cast<float>(v) / 255.0f * 3.0f - 1.0f;
                else
                    PixelAt(b, x, y)[0] = static_cast<std::uint8_t>(v);
            }
        return b;
    }
    // Copies just the samples of each row and leaves out any padding between rows, whose content
    // need not agree between two buffers. The row length counts one channel, so it suits
    // single-channel planes.
    static std::vector<std::uint8_t> Bytes(const PixelBuffer* p)
    {
        std::vector<std::uint8_t> v;
        const std::int64_t rowBytes = std::int64_t {p->rect.right - p->rect.left} * p->bytesPerChannel;
        for (std::int32_t y = p->rect.top; y < p->rect.bottom; ++y) {
            const std::uint8_t* row = PixelAt(p, p->rect.left, y);
            v.insert(v.end(), row, row + rowBytes);
        }
        return v;
    }
    std::vector<PixelBuffer*> buffers_;
};

// Piece counts of 0 and of more than there are indices are included: 64 pieces for 1 index must
// still visit it once. The counters are atomic, so an index handed to two threads shows as 2 and
// not as a lost increment.
TEST_F(ParallelTest, EveryIndexOnceAndWorkerZeroIsTheCaller)
{
    const std::thread::id caller = std::this_thread::get_id();
    for (std::int32_t count : {1, 7, 1000}) {
        for (std::int32_t pieces : {0, 1, 3, 64}) {
            std::vector<std::atomic<int>> seen(count);
            std::atomic<bool> workerZeroElsewhere {false};
            ParallelFor(count, pieces, [&](std::int32_t begin, std::int32_t end, std::int32_t worker) {
                // Worker 0, and the first piece, belong to the calling thread.
                if ((worker == 0 || begin == 0) && std::this_thread::get_id() != caller)
                    workerZeroElsewhere = true;
                for (std::int32_t i = begin; i < end; ++i)
                    ++seen[i];
            });
            // Reading the counters here relies on ParallelFor returning after the last piece has
            // finished.
            for (std::int32_t i = 0; i < count; ++i)
                ASSERT_EQ(seen[i], 1) << count << " " << pieces << " " << i;
            EXPECT_FALSE(workerZeroElsewhere);
        }
    }
}

// Planes large enough to be split, every kind of sample and both paths; the same bytes on one
// thread, on three and on every core.
TEST_F(ParallelTest, BlurIsTheSameOnAnyNumberOfThreads)
{
    struct Case {
        Rect32 rect;
        int bytes;
        double s;
        bool doublePrecision;
    };
    const Case cases[] = {
        {{0, 0, 300, 280}, 4, 1.0, false},   {{0, 0, 300, 280}, 4, 3.0, false},
        {{-5, 7, 401, 263}, 4, 10.0, false}, {{0, 0, 300, 280}, 1, 5.0, false},
        {{0, 0, 300, 280}, 4, 20.0, true},   {{0, 0, 300, 280}, 1, 20.0, true},
        {{0, 0, 260, 300}, 4, 30.0, false},  {{0, 0, 260, 300}, 1, 50.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        std::vector<std::uint8_t> results[3];
        // One thread gives the reference, 3 is a fixed limit and 0 takes every core.
        const std::int32_t limits[3] = {1, 3, 0};
        for (int i = 0; i < 3; ++i) {
            SetParallelWorkerLimit(limits[i]);
            // The blur writes its result into its input, so each run needs a new plane; the fixed
            // seed 11 makes the inputs equal.
            PixelBuffer* p = Plane(c.rect, c.bytes, 11);
            const std::int16_t code = c.doublePrecision
                ? BlurPlane<double>(p, c.s, nullptr)
                : BlurPlane<float>(p, static_cast<float>(c.s), nullptr);
            ASSERT_EQ(code, 0);
            results[i] = Bytes(p);
        }
        EXPECT_TRUE(results[0] == results[1]);
        EXPECT_TRUE(results[0] == results[2]);
    }
}

// Stores the integer's bits in a 4-byte plane, so such a plane must be read back as int32 and not
// as float. With rows taken in parallel, calls can come from several threads at once; a call
// touches just the pixel it is given, so it takes no lock.
void WriteDistance(void* context, std::int32_t x, std::int32_t y, std::int32_t d2)
{
    PixelBuffer* out = static_cast<PixelBuffer*>(context);
    reinterpret_cast<std::int32_t*>(FloatPixelAt(out, x, y))[0] = d2;
}

TEST_F(ParallelTest, DistancesAreTheSameOnAnyNumberOfThreads)
{
    const Rect32 maskRect {0, 0, 500, 700};
    PixelBuffer* mask = test_memory::NewPlane(maskRect, 1, 1);
    buffers_.push_back(mask);
    std::mt19937 rng(3);
    for (std::int32_t y = 0; y < 500; ++y)
        for (std::int32_t x = 0; x < 700; ++x) {
            const double dx = (x - 350) / 300.0, dy = (y - 250) / 200.0;
            // The != flips about one pixel in 97, which gives an ellipse with scattered holes
            // inside and scattered specks outside.
            PixelAt(mask, x, y)[0] = (dx * dx + dy * dy < 1.0) != (rng() % 97 == 0) ? 255 : 0;
        }
    struct Case {
        bool inside;
        Rect32 r;
        std::int16_t window;
    };
    // Rectangles are top, left, bottom, right. Among them are the whole mask, a margin of 40
    // pixels around it, a tile of 33 rows by 131 columns, and the single row 251 with a window of
    // 999.
    const Case cases[] = {
        {true, {0, 0, 500, 700}, 60},     {false, {-40, -40, 540, 740}, 100},
        {true, {10, 20, 480, 650}, 600},  {false, {200, 300, 233, 431}, 400},  // a tile in a wide window
        {true, {-30, -30, 37, 701}, 250},                                      // rows beyond the mask
        {false, {251, 0, 252, 700}, 999}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> results[3];
        const std::int32_t limits[3] = {1, 3, 0};
        // The reference runs in row order on one thread. The callback places values by position,
        // so the order of the calls does not affect the bytes compared.
        const DistanceOrder orders[3] = {DistanceOrder::kRowMajor, DistanceOrder::kRowsInParallel,
                                         DistanceOrder::kRowsInParallel};
        for (int i = 0; i < 3; ++i) {
            SetParallelWorkerLimit(limits[i]);
            PixelBuffer* out = test_memory::NewPlane(c.r, 1, 4);
            buffers_.push_back(out);
            const std::int16_t code = c.inside
                ? DistanceInsideSelection(mask, &c.r, c.window, WriteDistance, out, nullptr, orders[i])
                : DistanceOutsideSelection(mask, &c.r, c.window, WriteDistance, out, nullptr, orders[i]);
            ASSERT_EQ(code, 0);
            results[i] = Bytes(out);
        }
        EXPECT_TRUE(results[0] == results[1]) << c.window;
        EXPECT_TRUE(results[0] == results[2]) << c.window;
    }
}

// The poll callback has no context argument, so its countdown is a global that must be set before
// each call under test.
int pollsLeft = 0;
// The old value is tested before the decrement: with 5 left, five polls return 0 and the later
// ones return 1, while 0 stops at the first poll.
std::uint8_t StopAfterPolls()
{
    return pollsLeft-- <= 0 ? 1 : 0;
}

// A stop while every core works: 5, and every work block given back; the distances reported
// before it are whole rows.
TEST_F(ParallelTest, AStopOnEveryCoreReturnsFiveAndReleasesEverything)
{
    for (double s : {3.0, 40.0}) {
        for (int polls : {0, 5, 20}) {
            PixelBuffer* p = Plane({0, 0, 600, 500}, 4, 2);
            // Counted after the plane exists, so the comparison sees just the blocks the blur
            // leaves behind.
            const int live = test_memory::LiveBlocks();
            pollsLeft = polls;
            EXPECT_EQ(BlurPlane<float>(p, static_cast<float>(s), StopAfterPolls), 5) << s << " " << polls;
            EXPECT_EQ(test_memory::LiveBlocks(), live);
        }
    }
    const Rect32 r {0, 0, 600, 500};
    PixelBuffer* mask = Plane(r, 1, 4);
    for (int polls : {0, 5, 40}) {
        PixelBuffer* out = test_memory::NewPlane(r, 1, 4);
        // -1 marks a pixel without a distance; reported values are 0 or more.
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x)
                reinterpret_cast<std::int32_t*>(FloatPixelAt(out, x, y))[0] = -1;
        const int live = test_memory::LiveBlocks();
        pollsLeft = polls;
        EXPECT_EQ(DistanceOutsideSelection(mask, &r, 300, WriteDistance, out, StopAfterPolls,
                                           DistanceOrder::kRowsInParallel),
                  5)
            << polls;
        EXPECT_EQ(test_memory::LiveBlocks(), live);
        std::int32_t rows = 0;
        for (std::int32_t y = r.top; y < r.bottom; ++y) {
            std::int32_t written = 0;
            for (std::int32_t x = r.left; x < r.right; ++x)
                written += reinterpret_cast<std::int32_t*>(FloatPixelAt(out, x, y))[0] >= 0;
            // A row holds either 0 or 500 written pixels, so a stop may fall between rows but not
            // within one. Further down, at least one of the 600 rows must be missing, which shows
            // that the stop cut the work short.
            EXPECT_TRUE(written == 0 || written == r.right - r.left) << "row " << y;
            rows += written > 0;
        }
        EXPECT_LT(rows, r.bottom - r.top);
        // Not listed in buffers_, so it is deleted here. The checks above are EXPECTs, which do
        // not leave the test early.
        DeleteBuffer(out);
    }
}

}  // namespace

namespace {

// A band advanced in steps of any size reports what one pass over the whole band does.
TEST_F(ParallelTest, ABandBuiltStepByStepEqualsOnePass)
{
    const Rect32 maskRect {-3, 5, 300, 420};
    PixelBuffer* mask = test_memory::NewPlane(maskRect, 1, 1);
    buffers_.push_back(mask);
    std::mt19937 rng(9);
    for (std::int32_t y = maskRect.top; y < maskRect.bottom; ++y)
        for (std::int32_t x = maskRect.left; x < maskRect.right; ++x) {
            const double dx = (x - 210) / 180.0, dy = (y - 150) / 120.0;
            PixelAt(mask, x, y)[0] = (dx * dx + dy * dy < 1.0) != (rng() % 89 == 0) ? 255 : 0;
        }
    struct Case {
        bool inside;
        Rect32 rows;
        std::int16_t window;
        std::vector<std::int32_t> steps;  // widths of the successive advances
    };
    const Case cases[] = {
        {true, {100, -10, 250, 440}, 20, {1, 7, 128, 128, 1000}},
        {true, {-20, 0, 60, 300}, 150, {150, 3, 1000}},
        {false, {40, -30, 200, 460}, 60, {64, 64, 64, 1000}},
        {false, {250, 0, 330, 420}, 300, {10, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        PixelBuffer* whole = test_memory::NewPlane(c.rows, 1, 4);
        PixelBuffer* stepped = test_memory::NewPlane(c.rows, 1, 4);
        buffers_.push_back(whole);
        buffers_.push_back(stepped);
        // Both planes start as -1, so pixels that neither pass reports compare equal, while a
        // pixel reported by one pass alone does not.
        for (PixelBuffer* p : {whole, stepped})
            for (std::int32_t y = c.rows.top; y < c.rows.bottom; ++y)
                for (std::int32_t x = c.rows.left; x < c.rows.right; ++x)
                    reinterpret_cast<std::int32_t*>(FloatPixelAt(p, x, y))[0] = -1;
        // For inside distances the single pass gets the rows cut to the mask: {100, -10, 250, 440}
        // becomes {100, 5, 250, 420}. The band is given the uncut rows together with the mask's
        // rectangle and must arrive at the same limits itself.
        Rect32 reach = c.rows;
        if (c.inside)
            IntersectRect32(&c.rows, &maskRect, &reach);
        ASSERT_EQ(c.inside ? DistanceInsideSelection(mask, &reach, c.window, WriteDistance, whole, nullptr)
                           : DistanceOutsideSelection(mask, &reach, c.window, WriteDistance, whole, nullptr),
                  0);
        DistanceBand* band = nullptr;
        ASSERT_EQ(DistanceBandNew(&band, c.inside, &c.rows, &maskRect, c.window), 0);
        // An exclusive column that grows with each step. In the first case it runs 6, 13, 141,
        // 269, 1269; the last value passes reach.right = 420, and the band must stop reporting
        // there.
        std::int32_t right = reach.left;
        for (std::int32_t step : c.steps) {
            right += step;
            ASSERT_EQ(DistanceBandAdvance(band, mask, right, WriteDistance, stepped, nullptr), 0);
        }
        EXPECT_EQ(DistanceBandReported(band), reach.right);
        DistanceBandDelete(band);
        EXPECT_TRUE(Bytes(whole) == Bytes(stepped));
    }
}

}  // namespace

namespace {

// Bands that follow one another down the mask (each started over from the last, which keeps what
// it read of the rows below and above and its downward sweep at the next band's top) report what
// one pass over each band's rows does: windows wider than the bands, steps that do not divide the
// rows read ahead, a shorter last band, a band taken again higher up, next bands told wrongly,
// in both passes and on one thread and several.
TEST_F(ParallelTest, BandsFollowingOneAnotherEqualOnePassOverEach)
{
    const Rect32 maskRect {-7, 3, 760, 250};
    PixelBuffer* mask = test_memory::NewPlane(maskRect, 1, 1);
    buffers_.push_back(mask);
    std::mt19937 rng(21);
    for (std::int32_t y = maskRect.top; y < maskRect.bottom; ++y)
        for (std::int32_t x = maskRect.left; x < maskRect.right; ++x) {
            const double dx = (x - 120) / 100.0, dy = (y - 380) / 330.0;
            // The hole, of radius 30 around (140, 500), lies within the ellipse and gives it an
            // inner edge as well.
            const bool hole = (x - 140) * (x - 140) + (y - 500) * (y - 500) < 30 * 30;
            PixelAt(mask, x, y)[0] = ((dx * dx + dy * dy < 1.0) && !hole) != (rng() % 97 == 0) ? 255 : 0;
        }
    struct Band {
        std::int32_t top;
        std::int32_t bottom;
    };
    struct Case {
        bool inside;
        std::int16_t window;
        std::int32_t left, right;
        std::vector<Band> bands;  // in the order they are taken
        std::int32_t step;        // the width of each advance
        std::int32_t hintShift;   // how far off the next band's top each band is told
    };
    // Builds bands that start step rows apart and overlap by height - step. With (-30, 136, 128,
    // 780) the tops run from -30 to 738, neighbours share 8 rows, and the last band ends at 788
    // instead of 874.
    auto following = [](std::int32_t top, std::int32_t height, std::int32_t step, std::int32_t bottom) {
        std::vector<Band> bands;
        for (std::int32_t t = top; t < bottom; t += step)
            bands.push_back({t, std::min(t + height, bottom + height - step)});
        return bands;
    };
    std::vector<Band> back = following(-20, 90, 77, 500);
    back.push_back({150, 240});  // higher up again, then on down
    back.push_back({227, 317});
    const Case cases[] = {
        {true, 600, -10, 260, following(-30, 136, 128, 780), 128, 0},
        {false, 600, -620, 870, following(-640, 136, 128, 1400), 100, 0},
        {true, 300, -10, 260, following(-5, 83, 77, 790), 61, 0},
        {false, 100, -110, 360, following(-100, 50, 41, 880), 1000, 0},
        {true, 33, 0, 250, following(-10, 40, 32, 770), 128, 0},
        {true, 150, -10, 260, back, 90, 0},
        {false, 150, -160, 410, back, 128, 0},
        {true, 200, -10, 260, following(-30, 136, 128, 780), 128, 3},
        {false, 200, -210, 460, following(-30, 136, 128, 780), 128, -1},
    };
    for (std::int32_t threads : {1, 0}) {
        SetParallelWorkerLimit(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (c.inside ? "inside" : "outside") << ", window " << c.window
                                            << ", threads " << threads);
            DistanceBand* band = nullptr;
            for (std::size_t i = 0; i < c.bands.size(); ++i) {
                const Band& rows = c.bands[i];
                SCOPED_TRACE(rows.top);
                // A shift makes the announced top wrong on purpose: with 3, the band at -30 is
                // told 101 though the next one starts at 98. The distances must come out the same
                // regardless.
                const std::int32_t nextTop =
                    i + 1 < c.bands.size() ? c.bands[i + 1].top + c.hintShift : kNoNextBand;
                const Rect32 r {rows.top, c.left, rows.bottom, c.right};
                PixelBuffer* whole = test_memory::NewPlane(r, 1, 4);
                PixelBuffer* stepped = test_memory::NewPlane(r, 1, 4);
                for (PixelBuffer* p : {whole, stepped})
                    for (std::int32_t y = r.top; y < r.bottom; ++y)
                        for (std::int32_t x = r.left; x < r.right; ++x)
                            reinterpret_cast<std::int32_t*>(FloatPixelAt(p, x, y))[0] = -1;
                Rect32 reach = r;
                if (c.inside)
                    IntersectRect32(&r, &maskRect, &reach);
                // An inside band can miss the mask: one that starts at row 765 lies below the
                // mask's last row, 759. No single pass is run then, and whole stays at -1.
                if (!RectHasNoArea(reach)) {
                    ASSERT_EQ(
                        c.inside
                            ? DistanceInsideSelection(mask, &reach, c.window, WriteDistance, whole, nullptr)
                            : DistanceOutsideSelection(mask, &reach, c.window, WriteDistance, whole, nullptr),
                        0);
                }
                // Restart moves the existing band to the next rows; when it returns false, the
                // band is deleted and built anew, and the expected output is the same either way.
                // The first turn comes here with a null band, which DistanceBandDelete has to
                // accept.
                if (band == nullptr || !DistanceBandRestart(band, &r, nextTop)) {
                    DistanceBandDelete(band);
                    band = nullptr;
                    ASSERT_EQ(DistanceBandNew(&band, c.inside, &r, &maskRect, c.window, nextTop), 0);
                }
                // The band's own progress ends the loop, so the last step may pass reach.right.
                for (std::int32_t right = reach.left + c.step; DistanceBandReported(band) < reach.right;
                     right += c.step)
                    ASSERT_EQ(DistanceBandAdvance(band, mask, right, WriteDistance, stepped, nullptr), 0);
                // Compared before the planes are deleted and asserted afterwards, so a mismatch
                // does not leave them allocated.
                const bool same = Bytes(whole) == Bytes(stepped);
                DeleteBuffer(whole);
                DeleteBuffer(stepped);
                ASSERT_TRUE(same);
            }
            DistanceBandDelete(band);
        }
    }
}

}  // namespace

namespace {

// Bands wide and deep enough for their sweeps to be split over the cores report what one pass
// over each band's rows does.
TEST_F(ParallelTest, WideBandsSweptOnEveryCoreEqualOnePass)
{
    const Rect32 maskRect {0, 0, 420, 2200};
    PixelBuffer* mask = test_memory::NewPlane(maskRect, 1, 1);
    buffers_.push_back(mask);
    std::mt19937 rng(22);
    for (std::int32_t y = maskRect.top; y < maskRect.bottom; ++y)
        for (std::int32_t x = maskRect.left; x < maskRect.right; ++x) {
            const double dx = (x - 1100) / 1000.0, dy = (y - 210) / 190.0;
            PixelAt(mask, x, y)[0] = (dx * dx + dy * dy < 1.0) != (rng() % 211 == 0) ? 255 : 0;
        }
    SetParallelWorkerLimit(0);
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "inside" : "outside");
        DistanceBand* band = nullptr;
        // Two bands of 136 rows, 0 to 136 and 128 to 264, each reaching 10 columns beyond the mask
        // on both sides. The window of 999 exceeds the mask's 420 rows.
        for (const std::int32_t top : {0, 128}) {
            const Rect32 r {top, -10, top + 136, 2210};
            PixelBuffer* whole = test_memory::NewPlane(r, 1, 4);
            PixelBuffer* stepped = test_memory::NewPlane(r, 1, 4);
            buffers_.push_back(whole);
            buffers_.push_back(stepped);
            Rect32 reach = r;
            if (inside)
                IntersectRect32(&r, &maskRect, &reach);
            ASSERT_EQ(inside ? DistanceInsideSelection(mask, &reach, 999, WriteDistance, whole, nullptr)
                             : DistanceOutsideSelection(mask, &reach, 999, WriteDistance, whole, nullptr),
                      0);
            // Here the restart has to succeed, whereas the test above falls back to a new band
            // when it is refused. The announced top, 128 for the first band, is where the second
            // one does start.
            if (band == nullptr)
                ASSERT_EQ(DistanceBandNew(&band, inside, &r, &maskRect, 999, top + 128), 0);
            else
                ASSERT_TRUE(DistanceBandRestart(band, &r, top + 128));
            // The whole band in one step: its sweeps split over the cores.
            ASSERT_EQ(DistanceBandAdvance(band, mask, reach.right, WriteDistance, stepped, nullptr), 0);
            EXPECT_TRUE(Bytes(whole) == Bytes(stepped)) << top;
        }
        DistanceBandDelete(band);
    }
}

}  // namespace
