/*
 * Drives the filter module's entry point through a fake host and checks what a host could observe:
 * results, requested rectangles, progress, pixels and buffers left over. A test sets up a
 * parameter block, hands it to a FakeHost, sends single selectors with Call or a whole run with
 * Run, and then reads the host's log beside the counters the test effect keeps. Those counters,
 * gRun and CountingProcs are globals shared by all the tests, so they have to be set back between
 * runs. The last tests call the tile, mask and rectangle helpers directly, without a host.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fake_host.h"
#include "pixel_memory.h"
#include "run_state.h"
#include "test_effect_params.h"
#include "zt/kernel_ext.h"

// The module's name for itself, which a filter module gets from its build.
extern const char kFilterNameString[] = "Test effect";

namespace {

// Brackets each test with clean counters and a check that no host buffer is still live. The check
// comes before the second Reset, which would free the leftovers and hide them.
class EntryPointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CountingProcs::Reset();
        gTestEffectBegins = gTestEffectEnds = gTestEffectRenders = 0;
    }
    void TearDown() override
    {
        EXPECT_TRUE(CountingProcs::live.empty()) << CountingProcs::live.size() << " host buffers left";
        CountingProcs::Reset();
        ResetPixelMemory();
    }
    // A parameter block as the host keeps it, with the given settings.
    static MemHandle Block(TestEffectParams p)
    {
        // The caller owns the handle and must give it to DisposeMemHandle; the host record just
        // points to it.
        MemHandle h = NewMemHandle(sizeof p);
        std::memcpy(h->data, &p, sizeof p);
        return h;
    }
};

TEST_F(EntryPointTest, SelectorsOutOfRangeAnswerAndLeaveTheModuleIdle)
{
    // The nearest value above the range, the nearest below it, one far off and the lowest an
    // int16_t holds.
    for (int16_t selector : {int16_t(6), int16_t(-1), int16_t(100), int16_t(-32768)}) {
        FakeHost host(8, 8, 3);
        MemHandle params = Block(kTestEffectDefaults);
        host.record.parameters = params;
        // Moves the run state away from idle first; otherwise the idle state checked after the bad
        // selector would prove nothing.
        ASSERT_EQ(host.Call(kSelectorParameters), 0);
        EXPECT_EQ(gRun.runState, kRunDialogWanted);
        EXPECT_EQ(host.Call(selector), kResultBadSelector) << selector;
        EXPECT_EQ(gRun.runState, kRunIdle) << selector;
        // The next run starts from idle and works.
        EXPECT_EQ(host.Run(), 0);
        DisposeMemHandle(params);
    }
}

TEST_F(EntryPointTest, ParametersCreatesTheDefaultBlockWithAZeroHead)
{
    FakeHost host(8, 8, 3);
    ASSERT_EQ(host.Call(kSelectorParameters), 0);
    ASSERT_NE(host.record.parameters, nullptr);
    TestEffectParams made;
    std::memcpy(&made, host.record.parameters->data, sizeof made);
    EXPECT_EQ(made.head, 0);  // the effect's DefaultParams left a non-zero head
    // Compares from byte 4 on, past the 32-bit head that was checked by itself above.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&made) + 4,
                          reinterpret_cast<const char*>(&kTestEffectDefaults) + 4, sizeof made - 4),
              0);
    EXPECT_TRUE(CountingProcs::live.empty());  // the default record went back
    DisposeMemHandle(host.record.parameters);
}

TEST_F(EntryPointTest, ParametersLeavesAKeptBlockUntouched)
{
    FakeHost host(8, 8, 3);
    TestEffectParams kept = kTestEffectDefaults;
    // A head and a grow that differ from the defaults, so that a block overwritten with defaults
    // would show.
    kept.head = 0x01020304;
    kept.grow = 9;
    MemHandle params = Block(kept);
    host.record.parameters = params;
    ASSERT_EQ(host.Call(kSelectorParameters), 0);
    // The same handle must still be there, not a new one with equal contents.
    EXPECT_EQ(host.record.parameters, params);
    EXPECT_EQ(std::memcmp(params->data, &kept, sizeof kept), 0);
    // With a block already present no default record is needed, so not even a temporary buffer may
    // be taken.
    EXPECT_EQ(CountingProcs::allocations, 0);
    host.Call(kSelectorFinish);
    DisposeMemHandle(params);
}

// One selection and the tiles it must be cut into. Rectangles are written top, left, bottom,
// right, while the image size is given width first.
struct TileCase {
    const char* what;
    int32_t width, height;
    HostRect select;
    bool mask;
    // How far the effect reads beyond each tile, in pixels.
    int16_t grow;
    std::vector<Rect32> tiles;  // the expected output rectangles
};

// Tiles are at most 128 by 128, start at the selection's own corner and go left to right, then
// down. The selection from 10, 20 to 150, 160 is cut at row 10 + 128 = 138 and column 20 + 128 =
// 148, which gives four tiles.
TEST_F(EntryPointTest, TileProtocol)
{
    const TileCase cases[] = {
        {"whole small image", 50, 40, {0, 0, 40, 50}, false, 3, {{0, 0, 40, 50}}},
        {"whole image of 2 by 2 tiles, clipped at the edges",
         200,
         130,
         {0, 0, 130, 200},
         false,
         3,
         {{0, 0, 128, 128}, {0, 128, 128, 200}, {128, 0, 130, 128}, {128, 128, 130, 200}}},
        {"rectangular selection",
         300,
         300,
         {10, 20, 150, 160},
         false,
         5,
         {{10, 20, 138, 148}, {10, 148, 138, 160}, {138, 20, 150, 148}, {138, 148, 150, 160}}},
        {"masked selection",
         300,
         300,
         {100, 100, 229, 140},
         true,
         200,
         {{100, 100, 228, 140}, {228, 100, 229, 140}}},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once per test, not once per case, so the counts that must be 1 below start
        // again here.
        gTestEffectBegins = gTestEffectEnds = 0;
        FakeHost host(c.width, c.height, 3);
        host.Select(c.select, c.mask);
        TestEffectParams p = kTestEffectDefaults;
        p.grow = c.grow;
        MemHandle params = Block(p);
        host.record.parameters = params;
        ASSERT_EQ(host.Run(), 0);

        // The first Continue (state 0) renders nothing; each later one renders the tile the
        // previous call asked for.
        ASSERT_EQ(host.outRequests.size(), c.tiles.size() + 1);
        // The image as top, left, bottom, right, so the height comes before the width.
        const Rect32 bounds {0, 0, c.height, c.width};
        Rect32 filter;
        FromHostRect(&c.select, &filter);
        for (size_t i = 0; i < c.tiles.size(); ++i) {
            EXPECT_TRUE(RectEqual(&host.outRequests[i + 1], &c.tiles[i])) << "tile " << i;
            // The source asked for is the tile grown on all sides and cut to the image. In the 200
            // by 130 case with grow 3, tile {0, 128, 128, 200} becomes {-3, 125, 131, 203} and
            // then {0, 125, 130, 200}.
            Rect32 needed = c.tiles[i];
            GrowRect32(&needed, c.grow);
            IntersectRect32(&needed, &bounds, &needed);
            EXPECT_TRUE(RectEqual(&host.inRequests[i + 1], &needed)) << "tile " << i;
            // Stays empty without a mask, as no mask may be requested then.
            Rect32 maskNeeded = Rect32 {};
            if (c.mask)
                IntersectRect32(&c.tiles[i], &filter, &maskNeeded);
            EXPECT_TRUE(RectEqual(&host.maskRequests[i + 1], &maskNeeded)) << "tile " << i;
        }
        // Progress (done, total) per tile, then (total, total).
        const int32_t total = static_cast<int32_t>(c.tiles.size());
        ASSERT_EQ(FakeHost::progress.size(), c.tiles.size() + 1);
        for (int32_t i = 0; i < total; ++i)
            EXPECT_EQ(FakeHost::progress[i], std::make_pair(i, total));
        EXPECT_EQ(FakeHost::progress.back(), std::make_pair(total, total));
        // All twelve request values are 0 at the end.
        const HostRect zero {};
        EXPECT_EQ(std::memcmp(&host.record.inRect, &zero, sizeof zero), 0);
        EXPECT_EQ(std::memcmp(&host.record.outRect, &zero, sizeof zero), 0);
        EXPECT_EQ(std::memcmp(&host.record.maskRect, &zero, sizeof zero), 0);
        EXPECT_EQ(gTestEffectBegins, 1);
        EXPECT_EQ(gTestEffectEnds, 1);
        EXPECT_EQ(host.record.bufferSpace, 10000);
        // The output: inverted inside the selection, untouched outside.
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                // The bottom and right edges are exclusive.
                bool inside = y >= filter.top && y < filter.bottom && x >= filter.left && x < filter.right;
                // Three interleaved bytes per pixel, with no padding between rows.
                size_t i = (static_cast<size_t>(y) * c.width + x) * 3;
                uint8_t want = inside ? static_cast<uint8_t>(255 - host.source[i]) : host.source[i];
                ASSERT_EQ(host.dest[i], want) << x << "," << y;
            }
        DisposeMemHandle(params);
    }
}

TEST_F(EntryPointTest, EmptyAffectedRectangleCallsNeitherBeginNorEnd)
{
    FakeHost host(64, 64, 3);
    TestEffectParams p = kTestEffectDefaults;
    // Makes the effect report that nothing is affected, so the run ends after the first Continue,
    // the one request counted below.
    p.affect = 1;
    MemHandle params = Block(p);
    host.record.parameters = params;
    ASSERT_EQ(host.Run(), 0);
    EXPECT_EQ(gTestEffectBegins, 0);
    EXPECT_EQ(gTestEffectEnds, 0);
    EXPECT_EQ(host.outRequests.size(), 1u);
    // No tile was rendered, so the destination must still hold the picture it started with.
    EXPECT_EQ(host.dest, host.source);
    DisposeMemHandle(params);
}

// A selector that ends with a non-zero result gets no Finish from the host: the shell must
// have let go of everything (End after Begin, every buffer).
TEST_F(EntryPointTest, FailedRunsReleaseWhatTheyHold)
{
    struct Case {
        const char* what;
        // failBegin of 1 makes Begin fail; failRender is the number of the Render call that fails,
        // counted from 1, with 0 for none. failCode is what the failing call returns, or the
        // request to throw.
        int16_t failBegin, failRender, failCode;
        int16_t result;
        // End pairs with a Begin that succeeded: 1 when Render fails, 0 when Begin itself does.
        int expectedEnds;
    };
    const Case cases[] = {
        {"Render fails on the first tile", 0, 1, 7, 7, 1},
        {"Render fails on a later tile", 0, 3, -4242, -4242, 1},
        {"Render is cancelled", 0, 2, kResultCancelled, kResultCancelled, 1},
        {"Begin fails", 1, 0, 9, 9, 0},
        // No exception leaves the entry point: running out of memory is the result that says so.
        {"Render throws for want of memory", 0, 2, kTestEffectThrows, kResultOutOfMemory, 1},
        {"Begin throws for want of memory", 1, 0, kTestEffectThrows, kResultOutOfMemory, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gTestEffectBegins = gTestEffectEnds = 0;
        // 300 by 300 gives three by three tiles, so a failure at the third Render falls in the
        // middle of the run.
        FakeHost host(300, 300, 3);
        TestEffectParams p = kTestEffectDefaults;
        p.failBegin = c.failBegin;
        p.failRender = c.failRender;
        p.failCode = c.failCode;
        MemHandle params = Block(p);
        host.record.parameters = params;
        EXPECT_EQ(host.Run(), c.result);
        EXPECT_EQ(gRun.runState, kRunIdle);
        EXPECT_EQ(gTestEffectEnds, c.expectedEnds);
        EXPECT_TRUE(CountingProcs::live.empty());
        DisposeMemHandle(params);
    }
}

TEST_F(EntryPointTest, InjectedAllocationFailuresGiveOutOfMemoryAndLeakNothing)
{
    // Fail the n-th allocation for every n until the run gets through.
    for (int64_t n = 0;; ++n) {
        // Lets n allocations through and fails the next, so each pass breaks the run one
        // allocation later, until n covers all of them.
        CountingProcs::Reset(n);
        FakeHost host(260, 140, 3);
        host.Select(HostRect {0, 0, 140, 260}, true);
        int16_t result = host.Run(true);
        EXPECT_TRUE(result == 0 || result == kResultOutOfMemory) << n << ": " << result;
        EXPECT_TRUE(CountingProcs::live.empty()) << n;
        EXPECT_EQ(gRun.runState, kRunIdle);
        DisposeMemHandle(host.record.parameters);
        if (result == 0)
            break;
        // Ends the loop if the run never succeeds, which would otherwise go on for ever.
        ASSERT_LT(n, 200);
    }
}

TEST_F(EntryPointTest, OwnMemoryRunsLeakNothingEvenWhenAllocationsFail)
{
    // Without the host's table every block comes from the global heap.
    for (int n = 1;; ++n) {
        // Taken before the parameter block is made. That block is disposed of before the count is
        // compared, so any difference is what the run left behind.
        const int blocksBefore = ZtLiveGlobalBlocks();
        FakeHost host(260, 140, 3);
        host.record.bufferProcs = nullptr;
        MemHandle params = Block(kTestEffectDefaults);
        host.record.parameters = params;
        // Armed after the test's own block exists and disarmed right after the run, so that
        // failures hit the shell's allocations and not the test's.
        ZtFailGlobalAllocAfter(n);
        int16_t result = host.Run();
        ZtFailGlobalAllocAfter(-1);
        EXPECT_TRUE(result == 0 || result == kResultOutOfMemory) << n << ": " << result;
        DisposeMemHandle(params);
        EXPECT_EQ(ZtLiveGlobalBlocks(), blocksBefore) << n;
        if (result == 0)
            break;
        ASSERT_LT(n, 400);
    }
}

TEST(Tiles, CountAndStep)
{
    // `both` adds the tiles of b to those of a; at 0, b is ignored. An empty rectangle still
    // counts as one tile, and 128 by 128 with 300 by 300 gives 1 + 9 = 10. A side of 32767 needs
    // 256 tiles, so the product 65536 would not fit in 16 bits.
    struct Count {
        Rect32 a, b;
        int16_t both;
        int32_t tiles;
    };
    const Count counts[] = {
        {{0, 0, 129, 129}, {}, 0, 4},
        {{0, 0, 128, 128}, {}, 0, 1},
        {{0, 0, 0, 0}, {}, 0, 1},
        {{0, 0, 128, 128}, {0, 0, 300, 300}, 1, 10},
        {{0, 0, 32767, 32767}, {}, 0, 256 * 256},  // beyond 16 bits
    };
    for (const Count& c : counts)
        EXPECT_EQ(CountTiles(&c.a, &c.b, c.both), c.tiles);

    // Starts at a negative row, so the steps must count from the area's corner and not from
    // multiples of 128: rows -10, 118 and 246, columns 5 and 133.
    const Rect32 area {-10, 5, 250, 140};
    std::vector<Rect32> steps;
    Rect32 tile {};
    // An empty tile asks for the first one, and an empty tile comes back after the last.
    for (NextRenderTile(&area, &tile); !RectIsEmpty(&tile); NextRenderTile(&area, &tile))
        steps.push_back(tile);
    const std::vector<Rect32> expected = {{-10, 5, 118, 133},   {-10, 133, 118, 140}, {118, 5, 246, 133},
                                          {118, 133, 246, 140}, {246, 5, 250, 133},   {246, 133, 250, 140}};
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_TRUE(RectEqual(&steps[i], &expected[i])) << i;
}

TEST(Tiles, MaskMode)
{
    const Rect32 bounds {0, 0, 100, 200};
    // One row short of the bounds, which is enough to make the selection rectangular instead of
    // none.
    const Rect32 all = bounds, part {1, 0, 100, 200};
    // The host's mask wins even when the selection covers the whole image.
    EXPECT_EQ(GetMaskMode(1, &all, &bounds), kMaskHost);
    EXPECT_EQ(GetMaskMode(0, &all, &bounds), kMaskNone);
    EXPECT_EQ(GetMaskMode(0, &part, &bounds), kMaskRectangular);
}

TEST(Tiles, FloatingRequestsAreRelativeToTheFloat)
{
    FilterRecord record {};
    record.floatCoord = HostPoint {30, 40};
    gRun.record = &record;
    // The source is first cut to the clip, giving {30, 40, 60, 90}, then moved by the float's
    // corner 30, 40, giving {0, 0, 30, 50}. The output {30, 40, 50, 60} becomes {0, 0, 20, 20}.
    const Rect32 in {20, 35, 60, 90}, out {30, 40, 50, 60}, mask {30, 40, 50, 60}, clip {30, 40, 80, 100};
    SetHostRects(&in, &out, &mask, &clip, true, true);
    EXPECT_EQ(record.inRect.top, 0);
    EXPECT_EQ(record.inRect.left, 0);
    EXPECT_EQ(record.inRect.bottom, 30);
    EXPECT_EQ(record.inRect.right, 50);
    EXPECT_EQ(record.outRect.bottom, 20);
    EXPECT_EQ(record.maskRect.right, 20);
    // A mask-only request gets a one-pixel dummy source, not moved by the float's corner.
    const Rect32 none {};
    SetHostRects(&none, &none, &mask, &clip, true, true);
    EXPECT_EQ(record.inRect.bottom, 1);
    EXPECT_EQ(record.inRect.right, 1);
    EXPECT_EQ(record.inRect.top, 0);
    // The record is a local of this test, so the global must not keep pointing to it.
    gRun.record = nullptr;
}

}  // namespace
