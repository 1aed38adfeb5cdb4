/*
 * Checks the parameter records and the small hooks of the three modules without rendering an
 * image. The tests follow a record from the default block a hook allocates, through clamping and
 * reading from memory, to the rectangles computed from it. Each record is a 4-byte head followed
 * by 16-bit fields, so the literals below start with a 0 for the head. The allocation failure
 * switch is global state, and a test that sets it must clear it again.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "glow_render.h"
#include "shadow_params.h"
#include "shadow_render.h"
#include "shadow_test_fixture.h"
#include "shell/pixel_memory.h"
#include "shell/rect32.h"

namespace {

using ShadowParamsTest = ShadowRenderTest;

// Each hook is called twice, first with memory available and then with its first global allocation
// failing.
TEST_F(ShadowParamsTest, DefaultParamsBlocks)
{
    struct Case {
        const char* name;
        int16_t (*hook)(void**, int16_t*);
        int16_t size;
        std::vector<int16_t> fields;  // after the head
    };
    // The size is the head plus two bytes per field: Glow has 4 + 4 * 2 = 12, Cutout 4 + 6 * 2 =
    // 16, Drop shadow 4 + 5 * 2 = 14.
    const Case cases[] = {{"Glow", GlowDefaultParams, 12, {20, 100, 2, 0}},
                          {"Cutout", CutoutDefaultParams, 16, {10, 10, 5, 80, 2, 3}},
                          {"Drop shadow", DropShadowDefaultParams, 14, {10, 10, 5, 80, 2}}};
    for (const Case& c : cases) {
        void* block = nullptr;
        int16_t size = 0;
        ASSERT_EQ(c.hook(&block, &size), 0) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        // Skips the head, whose content is not checked, and compares the fields as one run of
        // 16-bit values, so their order counts too.
        EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(block) + 4, c.fields.data(), c.fields.size() * 2), 0)
            << c.name;
        BufferFree(block);
        // Out of memory: -108 and neither output written.
        ZtFailGlobalAllocAfter(1);
        // Both outputs start with recognisable values, a non-null pointer and 77, so a write on
        // the failure path would show.
        void* untouched = &size;
        int16_t sizeUntouched = 77;
        // EXPECT rather than ASSERT, so a mismatch still reaches the next line, which turns the
        // failure off for later allocations.
        EXPECT_EQ(c.hook(&untouched, &sizeUntouched), -108) << c.name;
        ZtFailGlobalAllocAfter(-1);
        EXPECT_EQ(untouched, &size);
        EXPECT_EQ(sizeUntouched, 77);
    }
}

TEST_F(ShadowParamsTest, FieldsAreClampedIntoTheirRanges)
{
    // A value out of range goes to the nearest limit, not to the default: color 7 becomes 2,
    // whereas the default width of 20 is not used for -3, which becomes 1.
    const GlowParams low {0, -3, 0, 7, -1};
    const GlowParams glow = ClampedGlowParams(&low);
    EXPECT_EQ(glow.width, 1);
    EXPECT_EQ(glow.opacity, 1);
    EXPECT_EQ(glow.color, 2);
    EXPECT_EQ(glow.dropoff, 0);
    const GlowParams big {0, 1200, 300, 2, 9};
    EXPECT_EQ(ClampedGlowParams(&big).width, 999);
    EXPECT_EQ(ClampedGlowParams(&big).opacity, 100);
    EXPECT_EQ(ClampedGlowParams(&big).dropoff, 3);
    // The offsets overshoot by 100 on either side, and the other fields by one, to pin the exact
    // limits.
    const CutoutParams cut {0, -700, 700, 101, 0, -1, 4};
    const CutoutParams c = ClampedCutoutParams(&cut);
    EXPECT_EQ(c.xOffset, -600);
    EXPECT_EQ(c.yOffset, 600);
    EXPECT_EQ(c.blur, 100);
    EXPECT_EQ(c.opacity, 1);
    EXPECT_EQ(c.shadowColor, 0);
    EXPECT_EQ(c.fillColor, 3);
    // The offsets here are the extremes of a 16-bit value and must still end at 600 and -600.
    const DropShadowParams drop {0, 32767, -32768, -1, 1000, 3};
    const DropShadowParams d = ClampedDropShadowParams(&drop);
    EXPECT_EQ(d.xOffset, 600);
    EXPECT_EQ(d.yOffset, -600);
    EXPECT_EQ(d.blur, 0);
    EXPECT_EQ(d.opacity, 100);
    EXPECT_EQ(d.shadowColor, 2);
    // A null record stands for the defaults.
    EXPECT_EQ(ClampedGlowParams(nullptr).width, kGlowDefaultRecord.width);
}

TEST_F(ShadowParamsTest, RecordInAShortGlobalBlockReadsNoFurther)
{
    // Eight bytes hold the head and just two fields, so the fields after them have to come from
    // the defaults.
    const HGLOBAL block = GlobalAlloc(GHND, 8);
    ASSERT_NE(block, 0);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    const int16_t fields[2] = {-33, 90};
    std::memcpy(bytes + 4, fields, sizeof fields);
    const CutoutParams c = ReadCutoutParams(bytes);
    EXPECT_EQ(c.xOffset, -33);
    EXPECT_EQ(c.yOffset, 90);
    EXPECT_EQ(c.blur, kCutoutDefaultRecord.blur);
    EXPECT_EQ(c.fillColor, kCutoutDefaultRecord.fillColor);
    // The same bytes read as a Glow record: the first field is now the width, whose lower limit is
    // 1, while -33 was a valid offset above.
    const GlowParams g = ReadGlowParams(bytes);
    EXPECT_EQ(g.width, 1);  // -33 clamped
    EXPECT_EQ(g.opacity, 90);
    EXPECT_EQ(g.color, kGlowDefaultRecord.color);
    GlobalUnlock(block);
    GlobalFree(block);
    // This record is not in a global block, yet it must be read to its end; shadowColor is the
    // last field.
    const DropShadowParams stackRecord {0, 4, 5, 6, 7, 1};
    EXPECT_EQ(ReadDropShadowParams(&stackRecord).shadowColor, 1);
}

TEST_F(ShadowParamsTest, HooksRectanglesAndPolicies)
{
    const Rect32 filter {10, 20, 110, 220};
    const Rect32 tile {0, 0, 128, 128};
    // Recognisable values for the mask rectangles, to show when a hook leaves one alone.
    const Rect32 untouched {1, 2, 3, 4};
    struct RectCase {
        const char* what;
        Rect32 got;
        Rect32 want;
    };
    const GlowParams glow {0, 30, 100, 2, 0};
    const CutoutParams cut {0, 10, -20, 5, 80, 2, 3};
    const DropShadowParams drop {0, 10, -20, 5, 80, 2};
    Rect32 glowAffected, cutAffected, dropAffected;
    GlowAffectedRect(&glowAffected, &filter, &glow);
    CutoutAffectedRect(&cutAffected, &filter, &cut);
    DropShadowAffectedRect(&dropAffected, &filter, &drop);
    Rect32 glowIn {}, glowMask = untouched, glowIn0 {}, glowMask0 = untouched;
    // With mask mode 2 the wide area is asked of the mask and the input is only the tile. With
    // mode 0 the wide area is asked of the input and the mask rectangle is not written.
    GlowNeededRects(&tile, &glowIn, &glowMask, &glow, 2);
    GlowNeededRects(&tile, &glowIn0, &glowMask0, &glow, 0);
    Rect32 cutIn {}, cutMask = untouched, dropIn0 {}, dropMask0 = untouched;
    // The shadow at a pixel comes from the mask at the opposite offset: top 0 + 20 - 5 = 15, left
    // 0 - 10 - 5 = -15, bottom 128 + 20 + 5 = 153, right 128 - 10 + 5 = 123. Joining the tile
    // brings top to 0 and right to 128.
    ShadowNeededRects(&tile, &cutIn, &cutMask, &cut, 2);
    DropShadowNeededRects(&tile, &dropIn0, &dropMask0, &drop, 0);
    // The tile moved back by (10, -20) and grown by 5, joined with the tile.
    const Rect32 shadowNeeds {0, -15, 153, 128};
    // Affected rectangles may be negative because the hooks do not know the image. Drop shadow
    // moves the filter rectangle and grows it by the blur: top 10 - 20 - 5 = -15, left 20 + 10 - 5
    // = 25. The unshifted selection is not joined in.
    const RectCase cases[] = {
        {"Glow affected", glowAffected, {-20, -10, 140, 250}},
        {"Cutout affected", cutAffected, filter},
        {"Drop shadow affected", dropAffected, {-15, 25, 95, 235}},
        {"Glow input", glowIn, tile},
        {"Glow mask", glowMask, {-30, -30, 158, 158}},
        {"Glow input, mask mode 0", glowIn0, {-30, -30, 158, 158}},
        {"Glow mask, mask mode 0", glowMask0, untouched},
        {"Cutout input", cutIn, tile},
        {"Cutout mask", cutMask, shadowNeeds},
        {"Drop shadow input, mask mode 0", dropIn0, shadowNeeds},
        {"Drop shadow mask, mask mode 0", dropMask0, untouched},
    };
    for (const RectCase& c : cases)
        EXPECT_TRUE(RectEqual(&c.got, &c.want))
            << c.what << ": " << c.got.top << "," << c.got.left << "," << c.got.bottom << "," << c.got.right;

    struct Policy {
        void (*hook)(int16_t*, int16_t*);
        int16_t drawsOutside, autoMask;
    };
    const Policy policies[] = {{GlowMaskPolicy, 1, 0},
                               {CutoutMaskPolicy, 0, 0},
                               {DropShadowMaskPolicy, 1, 0}};
    for (const Policy& p : policies) {
        // Starting from -1 proves that the hook writes both outputs, even where the expected value
        // is 0.
        int16_t drawsOutside = -1, autoMask = -1;
        p.hook(&drawsOutside, &autoMask);
        EXPECT_EQ(drawsOutside, p.drawsOutside);
        EXPECT_EQ(autoMask, p.autoMask);
    }
    EXPECT_EQ(GlowBegin(&glow), 0);
    EXPECT_EQ(ShadowBegin(&cut), 0);
}

}  // namespace
