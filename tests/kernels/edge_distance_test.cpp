/*
 * Runs the outside and inside distance passes over small masks and compares the squared distances
 * they report with an exhaustive scan or with hand-worked values. A pass hands its results to a
 * callback, which appends them to a vector row by row, so tests can index that vector by position
 * within the rectangle. Selected pixels are the sources of the outside pass; unselected pixels and
 * everything off the mask are those of the inside pass. A pixel with no source in reach gets the
 * square of the window. The fixture owns the masks and deletes them before it checks for leaked
 * blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "kernels/edge_distance.h"
#include "shell/pixel_buffer.h"
#include "shell/result_codes.h"
#include "test_memory.h"

namespace {

struct Report {
    std::int32_t x, y, d2;
};

// The context must be the vector that RunPass was given as out, since the cast from void* cannot
// check its type.
void Collect(void* context, std::int32_t x, std::int32_t y, std::int32_t d2)
{
    static_cast<std::vector<Report>*>(context)->push_back({x, y, d2});
}

enum class Pass { kOutside, kInside };

// Gives both passes one call form, so a test can loop over them. The window is narrowed to 16
// bits, which holds the largest one used here, 999.
std::int16_t RunPass(Pass pass, const PixelBuffer* mask, const Rect32& r, int a, std::vector<Report>* out,
                     AbortProc abort = nullptr)
{
    const auto window = static_cast<std::int16_t>(a);
    return pass == Pass::kOutside ? DistanceOutsideSelection(mask, &r, window, Collect, out, abort)
                                  : DistanceInsideSelection(mask, &r, window, Collect, out, abort);
}

// The bounds test must come before PixelAt, which would otherwise be asked for a pixel outside the
// buffer. The selection is in the last plane, and a level of 128 counts as selected while 127 does
// not.
bool Selected(const PixelBuffer* mask, std::int32_t x, std::int32_t y)
{
    const Rect32& m = mask->rect;
    if (x < m.left || x >= m.right || y < m.top || y >= m.bottom)
        return false;
    return PixelAt(mask, x, y)[mask->planes - 1] >= 128;
}

// Selected returns false off the mask, so in the inside pass a point out there is a source without
// further checks.
bool IsSource(Pass pass, const PixelBuffer* mask, std::int32_t x, std::int32_t y)
{
    return pass == Pass::kOutside ? Selected(mask, x, y) : !Selected(mask, x, y);
}

// Exhaustive reference: the nearest source within the window, capped at its square. In the
// inside pass everything beyond the mask is a source, so the ring just outside it stands in.
std::int32_t BruteForce(Pass pass, const PixelBuffer* mask, std::int32_t x, std::int32_t y, int a)
{
    // The square is taken before the sign test, so a window of -40 yields 1600, as the passes are
    // expected to report.
    const std::int32_t cap = a * a;
    if (a <= 0)
        return cap;
    std::int64_t best = cap;
    const Rect32& m = mask->rect;
    // The scan reaches a - 1 pixels each way, because a source a pixels off on one axis cannot
    // beat the cap: window 3 at row 10 reads rows 8 to 12. It is also clamped to the mask plus a
    // ring one pixel wide, which keeps a window of 999 affordable.
    for (std::int32_t sy = std::max(y - a + 1, m.top - 1); sy <= std::min(y + a - 1, m.bottom); ++sy) {
        for (std::int32_t sx = std::max(x - a + 1, m.left - 1); sx <= std::min(x + a - 1, m.right); ++sx) {
            if (!IsSource(pass, mask, sx, sy))
                continue;
            const std::int64_t d = std::int64_t {sx - x} * (sx - x) + std::int64_t {sy - y} * (sy - y);
            best = std::min(best, d);
        }
    }
    // A point off the mask is itself a source, but it may lie beyond the ring and so be missed by
    // the clamped scan. Its distance is therefore set to 0 here.
    if (pass == Pass::kInside && (x < m.left || x >= m.right || y < m.top || y >= m.bottom))
        best = 0;
    return static_cast<std::int32_t>(best);
}

class EdgeDistanceTest : public ::testing::Test {
protected:
    void SetUp() override { test_memory::Install(); }
    // The masks go first, so that a block still live afterwards points to something a pass did not
    // release.
    void TearDown() override
    {
        for (PixelBuffer* b : buffers_)
            DeleteBuffer(b);
        EXPECT_EQ(test_memory::LiveBlocks(), 0);
    }
    // A one-plane (or `planes`-plane) mask over m; `selected` lists the selected pixels.
    PixelBuffer* Mask(const Rect32& m, const std::vector<std::pair<int, int>>& selected, int planes = 1)
    {
        PixelBuffer* b = test_memory::NewPlane(m, planes, 1);
        buffers_.push_back(b);
        // Planes before the last are filled with 200, which is above the threshold. A pass that
        // read the wrong plane would see the whole mask as selected.
        for (std::int32_t y = m.top; y < m.bottom; ++y)
            for (std::int32_t x = m.left; x < m.right; ++x)
                for (int c = 0; c < planes; ++c)
                    PixelAt(b, x, y)[c] = c == planes - 1 ? 0 : 200;
        // The pairs are x first, while a Rect32 is written top, left, bottom, right.
        for (auto [x, y] : selected)
            PixelAt(b, x, y)[planes - 1] = 255;
        return b;
    }
    PixelBuffer* RandomMask(const Rect32& m, double density, std::mt19937& rng, int planes = 1)
    {
        // Starts from an empty selection, then overwrites the last plane, so the fixture also owns
        // this mask.
        PixelBuffer* b = Mask(m, {}, planes);
        std::uniform_real_distribution<double> u(0, 1);
        std::uniform_int_distribution<int> level(0, 255);
        for (std::int32_t y = m.top; y < m.bottom; ++y)
            for (std::int32_t x = m.left; x < m.right; ++x) {
                // Levels either side of the threshold, so 127 and 128 both occur.
                const int v = level(rng);
                // The clamp crowds levels onto the threshold: a selected pixel that drew 40 is
                // stored as 128, and an unselected one that drew 200 as 127.
                const bool on = u(rng) < density;
                PixelAt(b, x, y)[planes - 1] =
                    static_cast<std::uint8_t>(on ? std::max(v, 128) : std::min(v, 127));
            }
        return b;
    }
    // Also fixes the reporting order: rows from top to bottom, x rising within a row, and one
    // report for each pixel of r even where r leaves the mask. The rectangle must not be empty or
    // inverted.
    void ExpectMatchesBruteForce(Pass pass, const PixelBuffer* mask, const Rect32& r, int a)
    {
        std::vector<Report> got;
        ASSERT_EQ(RunPass(pass, mask, r, a, &got), 0);
        // The count has to match before the loop below, which reads got without a bounds check.
        ASSERT_EQ(got.size(), static_cast<std::size_t>((r.bottom - r.top) * (r.right - r.left)));
        std::size_t i = 0;
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x, ++i) {
                ASSERT_EQ(got[i].x, x);
                ASSERT_EQ(got[i].y, y);
                ASSERT_EQ(got[i].d2, BruteForce(pass, mask, x, y, a))
                    << (pass == Pass::kOutside ? "outside" : "inside") << " pass at (" << x << ", " << y
                    << "), window " << a;
            }
    }
    std::vector<PixelBuffer*> buffers_;
};

TEST_F(EdgeDistanceTest, RandomMasksMatchAnExhaustiveScan)
{
    // A fixed seed repeats the same masks on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    struct Case {
        Rect32 mask;
        double density;
        int planes;
    };
    const Case cases[] = {
        {{0, 0, 40, 50}, 0.02, 1}, {{-5, 3, 37, 41}, 0.3, 1}, {{10, 20, 70, 60}, 0.002, 2},
        {{0, 0, 33, 29}, 0.9, 4},  {{2, -7, 30, 60}, 0.5, 1},
    };
    // Window 1 reaches just the pixel itself, while 999 reaches the whole mask from any pixel
    // tested here.
    const int windows[] = {1, 2, 3, 4, 7, 16, 999};
    for (const Case& c : cases) {
        PixelBuffer* mask = RandomMask(c.mask, c.density, rng, c.planes);
        const Rect32& m = c.mask;
        // The four margins differ, so a mix-up between edges would change the distances.
        const Rect32 inner {m.top + 3, m.left + 2, m.bottom - 4, m.right - 1};
        // Beyond the mask: the outside pass reads nothing there; the inside pass counts it unselected.
        const Rect32 past {m.top - 9, m.left - 12, m.bottom + 7, m.right + 5};
        for (int a : windows) {
            SCOPED_TRACE(testing::Message() << "mask " << m.top << "," << m.left << " density " << c.density);
            ExpectMatchesBruteForce(Pass::kOutside, mask, m, a);
            ExpectMatchesBruteForce(Pass::kOutside, mask, inner, a);
            ExpectMatchesBruteForce(Pass::kOutside, mask, past, a);
            ExpectMatchesBruteForce(Pass::kInside, mask, m, a);
            ExpectMatchesBruteForce(Pass::kInside, mask, inner, a);
            ExpectMatchesBruteForce(Pass::kInside, mask, past, a);
        }
    }
}

TEST_F(EdgeDistanceTest, RandomWindowsAndRectangles)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-20, 20), extent(1, 45), win(1, 60);
    for (int trial = 0; trial < 40; ++trial) {
        // Supplies just the random corner; the extents are added to mm afterwards, which keeps the
        // height and width at 1 or more.
        const Rect32 m {coord(rng), coord(rng), 0, 0};
        Rect32 mm = m;
        mm.bottom = mm.top + extent(rng);
        mm.right = mm.left + extent(rng);
        PixelBuffer* mask = RandomMask(mm, trial % 2 ? 0.05 : 0.6, rng);
        // Halving the offset starts r at most 10 pixels from the mask's corner on either axis, so
        // it may overlap the mask, stick out of it or miss it.
        Rect32 r {mm.top + coord(rng) / 2, mm.left + coord(rng) / 2, 0, 0};
        r.bottom = r.top + extent(rng);
        r.right = r.left + extent(rng);
        const int a = win(rng);
        ExpectMatchesBruteForce(Pass::kOutside, mask, r, a);
        Rect32 inside {std::max(r.top, mm.top), std::max(r.left, mm.left), std::min(r.bottom, mm.bottom),
                       std::min(r.right, mm.right)};
        // An inverted overlap must be skipped: with both sides negative, the helper's product of
        // height and width would be positive and demand reports.
        if (inside.top < inside.bottom && inside.left < inside.right)
            ExpectMatchesBruteForce(Pass::kInside, mask, inside, a);
    }
}

TEST_F(EdgeDistanceTest, TilesAgreeWithTheWholeRectangle)
{
    // Each tile's pass must find the same distances as one pass over the whole area: a
    // difference shows as a seam between tiles.
    std::mt19937 rng(3);
    // The area splits into nine tiles of 32, and the window of 40 is wider than a tile, so a pass
    // must look well past its own rectangle.
    const Rect32 m {0, 0, 96, 96};
    PixelBuffer* mask = RandomMask(m, 0.01, rng);
    for (Pass pass : {Pass::kOutside, Pass::kInside}) {
        std::vector<Report> whole;
        ASSERT_EQ(RunPass(pass, mask, m, 40, &whole), 0);
        for (std::int32_t ty = 0; ty < 96; ty += 32)
            for (std::int32_t tx = 0; tx < 96; tx += 32) {
                std::vector<Report> tile;
                ASSERT_EQ(RunPass(pass, mask, {ty, tx, ty + 32, tx + 32}, 40, &tile), 0);
                // Reports carry mask coordinates, not tile coordinates, so they index the whole
                // result directly.
                for (const Report& t : tile)
                    ASSERT_EQ(t.d2, whole[t.y * 96 + t.x].d2) << t.x << "," << t.y;
            }
    }
}

TEST_F(EdgeDistanceTest, NeighboursOfASelectedPixel)
{
    const Rect32 m {0, 0, 9, 9};
    PixelBuffer* mask = Mask(m, {{4, 4}});
    struct Case {
        int a, x, y, expected;
    };
    // With window 1, the diagonal neighbour (5, 5) reports the cap 1 instead of 2. From (0, 0) the
    // true square is 16 + 16 = 32, which window 20 lets through and window 3 cuts to 9.
    const Case cases[] = {{2, 4, 4, 0}, {2, 5, 4, 1}, {2, 4, 3, 1}, {2, 5, 5, 2},   {2, 6, 4, 4},
                          {1, 4, 4, 0}, {1, 5, 4, 1}, {1, 5, 5, 1}, {20, 0, 0, 32}, {3, 0, 0, 9}};
    // The rectangle is the single pixel under test, so in the cases away from (4, 4) the source
    // lies outside it.
    for (const Case& c : cases) {
        std::vector<Report> got;
        ASSERT_EQ(RunPass(Pass::kOutside, mask, {c.y, c.x, c.y + 1, c.x + 1}, c.a, &got), 0);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].d2, c.expected) << "window " << c.a << " at " << c.x << "," << c.y;
    }
}

TEST_F(EdgeDistanceTest, NoSourceWithinTheWindowReportsItsSquare)
{
    // The nearest pixel of the rectangle, (9, 9), is still 50 away from the source on both axes,
    // far beyond the window of 20.
    PixelBuffer* mask = Mask({0, 0, 60, 60}, {{59, 59}});
    std::vector<Report> got;
    ASSERT_EQ(RunPass(Pass::kOutside, mask, {0, 0, 10, 10}, 20, &got), 0);
    for (const Report& r : got)
        EXPECT_EQ(r.d2, 400);
    // A large window passes squares up to its own unchanged.
    PixelBuffer* wide = Mask({0, 0, 1, 1200}, {{0, 0}});
    got.clear();
    ASSERT_EQ(RunPass(Pass::kOutside, wide, {0, 0, 1, 1200}, 999, &got), 0);
    // Column 998 is the last one truly in reach. At 999 the distance equals the cap, and from
    // there on the value stays the same.
    EXPECT_EQ(got[998].d2, 998 * 998);
    EXPECT_EQ(got[999].d2, 999 * 999);
    EXPECT_EQ(got[1100].d2, 999 * 999);
}

TEST_F(EdgeDistanceTest, InsidePassCountsTheMaskBorderAsUnselected)
{
    const Rect32 m {10, 20, 16, 26};
    std::vector<std::pair<int, int>> all;
    for (int y = 10; y < 16; ++y)
        for (int x = 20; x < 26; ++x)
            if (!(x == 23 && y == 13))
                all.push_back({x, y});
    PixelBuffer* mask = Mask(m, all);
    std::vector<Report> got;
    ASSERT_EQ(RunPass(Pass::kInside, mask, m, 10, &got), 0);
    // Turns mask coordinates into an index: the mask starts at row 10 and column 20 and is 6 wide.
    auto at = [&](int x, int y) { return got[(y - 10) * 6 + (x - 20)].d2; };
    EXPECT_EQ(at(23, 13), 0);  // unselected
    EXPECT_EQ(at(20, 12), 1);  // first column
    EXPECT_EQ(at(22, 10), 1);  // first row
    EXPECT_EQ(at(25, 14), 1);  // last column
    EXPECT_EQ(at(22, 15), 1);  // last row: the border below is one row away
    // The border ring is 2 away, giving 4, and beats the unselected pixel at (23, 13), whose
    // square is 8.
    EXPECT_EQ(at(21, 11), 4);
    EXPECT_EQ(at(22, 13), 1);
}

TEST_F(EdgeDistanceTest, LastRowOfTheMaskFindsTheBorderBelow)
{
    // Column 4 of a selected block has one unselected pixel `gap` rows above the last row; the
    // border just below the mask is nearer to the last row whatever the gap.
    for (int gap : {1, 2, 3, 4, 6}) {
        const Rect32 m {0, 0, 12, 9};
        std::vector<std::pair<int, int>> on;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 9; ++x)
                if (!(x == 4 && y == 11 - gap))
                    on.push_back({x, y});
        PixelBuffer* mask = Mask(m, on);
        std::vector<Report> got;
        ASSERT_EQ(RunPass(Pass::kInside, mask, m, 8, &got), 0);
        EXPECT_EQ(got[11 * 9 + 4].d2, 1) << "gap " << gap;
        // Row 10 is 2 above the border row 12, which gives 4. With gap 1 it is the unselected
        // pixel itself, and with gap 2 that pixel is right above it; larger gaps are no nearer
        // than the border.
        EXPECT_EQ(got[10 * 9 + 4].d2, gap == 1 ? 0 : gap == 2 ? 1 : 4) << "gap " << gap;
    }
}

TEST_F(EdgeDistanceTest, RowsBelowTheRectangleHandOverToTheNearerSource)
{
    // Sources 10 rows above the last row of r and on the first row below r: the five rows that
    // are strictly nearer to the source below take it, the sixth (equally far or farther) not.
    const Rect32 m {0, 0, 40, 1};
    PixelBuffer* mask = Mask(m, {{0, 9}, {0, 20}});
    std::vector<Report> got;
    ASSERT_EQ(RunPass(Pass::kOutside, mask, {5, 0, 20, 1}, 30, &got), 0);
    auto at = [&](int y) { return got[y - 5].d2; };
    // Row 19 - t is t + 1 from the source in row 20 and 10 - t from the one in row 9. At t = 4
    // that is 5 against 6, so the lower source still wins.
    for (int t = 0; t <= 4; ++t)
        EXPECT_EQ(at(19 - t), (t + 1) * (t + 1)) << "row " << 19 - t;
    EXPECT_EQ(at(14), 25);  // 5 from the source above, 6 from the one below
    EXPECT_EQ(at(13), 16);
    // A row halfway between two sources: either gives the same distance.
    PixelBuffer* even = Mask(m, {{0, 10}, {0, 20}});
    got.clear();
    ASSERT_EQ(RunPass(Pass::kOutside, even, {15, 0, 16, 1}, 30, &got), 0);
    EXPECT_EQ(got[0].d2, 25);
}

TEST_F(EdgeDistanceTest, DegenerateWindowsAndRectangles)
{
    PixelBuffer* mask = Mask({0, 0, 8, 8}, {{3, 3}});
    for (Pass pass : {Pass::kOutside, Pass::kInside}) {
        for (int a : {0, -1, -40}) {
            const int before = test_memory::Allocations();
            std::vector<Report> got;
            ASSERT_EQ(RunPass(pass, mask, {0, 0, 8, 8}, a, &got), 0);
            ASSERT_EQ(got.size(), 64u);
            // A window of zero or less reports its square even at the selected pixel (3, 3), and
            // the pass must get there without allocating.
            for (const Report& r : got)
                EXPECT_EQ(r.d2, a * a);
            EXPECT_EQ(test_memory::Allocations(), before);
        }
        // In turn: no extent at all, no height, no width, and inverted on both axes. Each must
        // succeed with no report and no allocation.
        for (Rect32 empty :
             {Rect32 {0, 0, 0, 0}, Rect32 {5, 5, 5, 9}, Rect32 {5, 5, 9, 5}, Rect32 {6, 6, 2, 2}}) {
            const int before = test_memory::Allocations();
            std::vector<Report> got;
            EXPECT_EQ(RunPass(pass, mask, empty, 5, &got), 0);
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(test_memory::Allocations(), before);
        }
    }
    // The outside pass over an area too far from the mask to reach it.
    std::vector<Report> got;
    // Three rows of four columns give 12 reports, so unreachable pixels are still reported, at the
    // cap.
    ASSERT_EQ(RunPass(Pass::kOutside, mask, {100, 100, 103, 104}, 5, &got), 0);
    ASSERT_EQ(got.size(), 12u);
    for (const Report& r : got)
        EXPECT_EQ(r.d2, 25);
}

// Shared with the callback through a global, because the abort callback takes no arguments. It
// must be set again before each run.
int pollsLeft = 0;
// Lets the first pollsLeft calls pass and then asks to stop: with 3, the fourth call returns 1.
// The count goes on falling below zero, so later calls keep asking.
std::uint8_t StopAfterPolls()
{
    return pollsLeft-- <= 0 ? 1 : 0;
}

TEST_F(EdgeDistanceTest, AbortStopsWithFiveAndReleasesTheWorkPlane)
{
    std::mt19937 rng(5);
    PixelBuffer* mask = RandomMask({0, 0, 30, 30}, 0.1, rng);
    for (Pass pass : {Pass::kOutside, Pass::kInside}) {
        // With 45 polls let through, the pass must still stop before its 30 rows are complete, so
        // it has to poll more often than once a row.
        for (int polls : {0, 3, 25, 45}) {
            // The mask is already allocated, so the count is compared with this baseline and not
            // with zero.
            const int live = test_memory::LiveBlocks();
            pollsLeft = polls;
            std::vector<Report> got;
            EXPECT_EQ(RunPass(pass, mask, {0, 0, 30, 30}, 10, &got, StopAfterPolls), 5) << polls;
            EXPECT_EQ(got.size() % 30, 0u) << "only whole rows are reported";
            EXPECT_LT(got.size(), 900u);
            EXPECT_EQ(test_memory::LiveBlocks(), live);
        }
    }
}

TEST_F(EdgeDistanceTest, OutOfMemoryReportsNothing)
{
    PixelBuffer* mask = Mask({0, 0, 8, 8}, {{3, 3}});
    const int live = test_memory::LiveBlocks();
    for (Pass pass : {Pass::kOutside, Pass::kInside}) {
        // Armed again for each pass. The empty result means that the work memory must be obtained
        // before the first report goes out.
        test_memory::FailAfter(0);
        std::vector<Report> got;
        EXPECT_EQ(RunPass(pass, mask, {0, 0, 8, 8}, 5, &got), kResultOutOfMemory);
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(test_memory::LiveBlocks(), live);
    }
}

}  // namespace
