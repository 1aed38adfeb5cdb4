/*
 * Checks how a trail's direction and length turn into rectangles, a walk, a fade and a trailing
 * line, and how its parameter record is clamped, read and defaulted. The tests run tables of
 * inputs through the functions and compare mostly exact integers. Many expected values hang on a
 * sine or cosine just off 0 or 1, so 219 where 220 looks natural is intended.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstring>

#include "shell/pixel_memory.h"
#include "trail_geometry.h"
#include "trail_params.h"

namespace {

// Starts from the default record, so the opacity and the head keep their default values.
TrailParams Params(int16_t direction, int16_t length = 20, int16_t edgesOnly = 1)
{
    TrailParams p = kTrailDefaultRecord;
    p.direction = direction;
    p.length = length;
    p.edgesOnly = edgesOnly;
    return p;
}

// Both rectangles are in top, left, bottom, right order.
struct RectCase {
    int16_t direction;
    Rect32 affected;
    Rect32 needed;  // before the margin a slanted trail adds across the walk
};

TEST(TrailGeometry, RectanglesGrowAlongTheTrail)
{
    // From (100, 100, 200, 200) with length 20. The axis directions come out one pixel short on
    // the growing side and one pixel wider where the factor is a hair below 0.
    const RectCase cases[] = {
        {0, {100, 100, 200, 220}, {100, 80, 200, 200}},  {45, {85, 100, 200, 214}, {100, 85, 214, 200}},
        {90, {80, 99, 200, 200}, {100, 100, 219, 200}},  {180, {100, 80, 200, 200}, {99, 100, 200, 219}},
        {270, {100, 100, 219, 200}, {80, 99, 200, 200}},
    };
    // At 45 degrees the reach is 20 × 0.7071 = 14.14, so 200 grows to 214 and 100 drops to 85.86,
    // rounded down to 85. At 90 the cosine is slightly negative, which pulls the affected left
    // edge from 100 to 99.
    const Rect32 r {100, 100, 200, 200};
    for (const RectCase& t : cases) {
        const TrailParams p = Params(t.direction);
        Rect32 affected, needed;
        TrailAffected(&affected, &r, p);
        TrailNeeded(&needed, &r, p);
        Rect32 expected = t.needed;
        // Of these cases only 45 is slanted, and it walks by rows, so the margin falls on the left
        // and right.
        if (TrailWalkOf(p).step != 0) {
            expected.left -= kTrailLineMargin;
            expected.right += kTrailLineMargin;
        }
        EXPECT_TRUE(RectEqual(&affected, &t.affected))
            << t.direction << ": " << affected.top << ", " << affected.left << ", " << affected.bottom << ", "
            << affected.right;
        EXPECT_TRUE(RectEqual(&needed, &expected)) << t.direction << ": " << needed.top << ", " << needed.left
                                                   << ", " << needed.bottom << ", " << needed.right;
    }
}

TEST(TrailGeometry, SetUpNeedsExtendedPrecision)
{
    // At 90 degrees sin θ is a hair below 1: 200 + 20 × s is 219.999999999999996, which plain
    // double rounds to 220.
    const TrailDirection d = TrailAngle(90);
    EXPECT_EQ(d.s, 0.9999999999999998);
    // Doubles near 220 lie about 2.8e-14 apart, while the sum falls only 4.4e-15 short of 220, so
    // the fraction is lost before the cast. TrailGrow must keep it to answer 219.
    EXPECT_EQ(static_cast<int32_t>(200.0 + 20.0 * d.s), 220);
    EXPECT_EQ(TrailGrow(200, 20, d.s), 219);
    const Rect32 r {100, 100, 200, 200};
    Rect32 needed;
    TrailNeeded(&needed, &r, Params(90));
    EXPECT_EQ(needed.bottom, 219);
}

TEST(TrailGeometry, AnglesAreTheTrailsOwn)
{
    struct Case {
        int16_t direction;
        double s, c;
    };
    // The near-zero terms grow by 2.32e-8 per quarter turn, to 4.64e-8 at 180 and 6.96e-8 at 270,
    // as a radian factor slightly too large gives. An exact pi would fail here, because the
    // tolerance is 1% of each expected value.
    const Case cases[] = {{90, 0.9999999999999998, -2.32e-8},
                          {270, -0.9999999999999976, 6.96e-8},
                          {180, -4.64e-8, -0.9999999999999989}};
    for (const Case& t : cases) {
        const TrailDirection d = TrailAngle(t.direction);
        EXPECT_NEAR(d.s, t.s, std::fabs(t.s) * 0.01) << t.direction;
        EXPECT_NEAR(d.c, t.c, std::fabs(t.c) * 0.01) << t.direction;
    }
}

TEST(TrailGeometry, WalkOrientationAndStep)
{
    struct Case {
        int16_t direction;
        bool byRows;
        int32_t dir;
        bool flat;  // step 0: lines parallel to the walk's lines
    };
    // The diagonals 45, 135, 225 and 315 belong to the row walk, and their neighbours 44, 136, 224
    // and 316 to the column walk. At 90 the cosine is not quite 0, yet the step has to be exactly
    // 0.
    const Case cases[] = {
        {0, false, 1, true},    {44, false, 1, false},   {45, true, -1, false},  {90, true, -1, true},
        {135, true, -1, false}, {136, false, -1, false}, {180, false, -1, true}, {224, false, -1, false},
        {225, true, 1, false},  {270, true, 1, true},    {315, true, 1, false},  {316, false, 1, false},
        {359, false, 1, false},
    };
    for (const Case& t : cases) {
        const TrailWalk w = TrailWalkOf(Params(t.direction));
        EXPECT_EQ(w.byRows, t.byRows) << t.direction;
        EXPECT_EQ(w.dir, t.dir) << t.direction;
        EXPECT_EQ(w.step == 0, t.flat) << t.direction;
        EXPECT_LE(std::llabs(w.step), 65536) << t.direction;
    }
}

TEST(TrailGeometry, FadeSpendsAFullWeightWithinTheTrail)
{
    // 20 × |sin 270°| is a hair below 20 and truncates to 19 steps. The added 1 makes 19 × 3450 =
    // 65550 cover 65535, where 3449 would fall short.
    EXPECT_EQ(TrailFade(Params(270, 20)), 3450);  // 65535 / 19 + 1
    // Length 1 spans no whole step at any direction but 0: the weight goes in one step.
    for (int16_t d = 0; d < 360; ++d) {
        const int32_t fade = TrailFade(Params(d, 1));
        EXPECT_GE(fade, 65280) << d;
    }
    // The whole steps come from the sine for a row walk and the cosine otherwise. That is the
    // larger of the two, at least about 0.707, so even length 2 gives one step (1.41 truncated).
    for (int16_t length : {2, 20, 999})
        for (int16_t d = 0; d < 360; d += 7)
            EXPECT_GT(static_cast<int64_t>(TrailFade(Params(d, length))) *
                          static_cast<int32_t>(
                              std::fabs(TrailWalksRows(d) ? TrailAngle(d).s : TrailAngle(d).c) * length),
                      65280 - 1)
                << d << " " << length;
}

TEST(TrailGeometry, TrailingLineRoundsDown)
{
    struct Case {
        int16_t direction;
        int32_t v, expected;
    };
    // For 270 and 5 the sum is 5 - 19.99999999999995 = -14.99999999999995; truncation would give
    // -14, rounding down gives -15.
    const Case cases[] = {
        {270, 100, 80},  // trunc(80.00000000000005): the box holds rows 81 to 100
        {90, 199, 218},  // v + 19
        {270, 5, -15},   // below zero the count rounds down too, as everywhere else
        {270, 0, -20},  {0, 100, 80}, {180, 100, 119},  // 100 + 19.99...
    };
    for (const Case& t : cases)
        EXPECT_EQ(TrailTrailingLine(Params(t.direction), t.v), t.expected) << t.direction << " " << t.v;
}

TEST(TrailParams, CorruptFieldsAreClamped)
{
    struct Case {
        TrailParams in, expected;
    };
    // After the head come length (1 to 999), opacity (1 to 100), direction (0 to 359) and
    // edgesOnly (0 or 1). Directions are clamped, not wrapped: 400 becomes 359 and -1 becomes 0. A
    // negative edgesOnly counts as 0, a positive one as 1.
    const Case cases[] = {
        {{0, 20, 100, 270, 1}, {0, 20, 100, 270, 1}},
        {{0, 0, 0, -1, -1}, {0, 1, 1, 0, 0}},
        {{0, 5000, 101, 400, 7}, {0, 999, 100, 359, 1}},
        {{0, -32768, -32768, -32768, 32767}, {0, 1, 1, 0, 1}},
    };
    for (const Case& t : cases) {
        const TrailParams p = ClampedTrailParams(&t.in);
        // Comparing bytes works because the head and the four fields fill the record's 12 bytes
        // without padding.
        EXPECT_EQ(std::memcmp(&p, &t.expected, sizeof p), 0) << t.in.length;
    }
}

TEST(TrailParams, ShortBlockTakesDefaultsForWhatItLacks)
{
    // A 7-byte global block: the head and the length are there, a byte of the opacity is not.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 7);
    ASSERT_NE(block, 0);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    const int16_t length = 40;
    std::memcpy(bytes + 4, &length, 2);
    // Half an opacity field: a reader that used it would not return the default of 100.
    bytes[6] = 5;
    // Only the pointer is passed, so the reader has to learn the block's size from it; the block
    // stays locked meanwhile.
    const TrailParams p = ReadTrailParams(bytes);
    EXPECT_EQ(p.length, 40);
    EXPECT_EQ(p.opacity, kTrailDefaultRecord.opacity);
    EXPECT_EQ(p.direction, kTrailDefaultRecord.direction);
    EXPECT_EQ(p.edgesOnly, kTrailDefaultRecord.edgesOnly);
    GlobalUnlock(block);
    GlobalFree(block);
    const TrailParams none = ReadTrailParams(nullptr);
    EXPECT_EQ(std::memcmp(&none, &kTrailDefaultRecord, sizeof none), 0);
}

TEST(TrailParams, DefaultRecord)
{
    void* record = nullptr;
    int16_t size = 0;
    // Fatal on failure, because the record is dereferenced below. The caller owns the buffer and
    // gives it back with BufferFree.
    ASSERT_EQ(TrailDefaultParams(&record, &size), 0);
    EXPECT_EQ(size, 12);
    const TrailParams* p = static_cast<const TrailParams*>(record);
    EXPECT_EQ(p->length, 20);
    EXPECT_EQ(p->opacity, 100);
    EXPECT_EQ(p->direction, 270);
    EXPECT_EQ(p->edgesOnly, 1);
    BufferFree(record);
}

}  // namespace
