/*
 * Tests 32-bit rectangles written as top, left, bottom, right: intersection and union, the empty
 * and inside predicates, moving and growing, and conversion to and from the host's 16-bit form.
 * Most checks run from tables of cases whose expected values were worked out by hand.
 */
#include <gtest/gtest.h>

#include "rect32.h"

namespace {

struct BinaryCase {
    const char* what;
    Rect32 a, b;
    Rect32 intersection, unionRect;
};

// An intersection without area is set to all zero, whatever its position. The union takes the
// outermost edges and skips no operand, so an all-zero rectangle counts as a point at the origin.
TEST(Rect32, IntersectAndUnion)
{
    const BinaryCase cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}},
        {"touching edges give all zero", {0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 0, 0}, {0, 0, 10, 20}},
        {"disjoint", {0, 0, 5, 5}, {8, 8, 9, 9}, {0, 0, 0, 0}, {0, 0, 9, 9}},
        {"zero operand pulls the union to the origin",
         {0, 0, 0, 0},
         {10, 10, 20, 20},
         {0, 0, 0, 0},
         {0, 0, 20, 20}},
        {"negative coordinates", {-5, -5, 3, 3}, {-2, -8, 10, 1}, {-2, -5, 3, 1}, {-5, -8, 10, 3}},
        {"inside", {2, 2, 4, 4}, {0, 0, 10, 10}, {2, 2, 4, 4}, {0, 0, 10, 10}},
    };
    for (const BinaryCase& c : cases) {
        Rect32 i, u;
        IntersectRect32(&c.a, &c.b, &i);
        UnionRect32(&c.a, &c.b, &u);
        EXPECT_TRUE(RectEqual(&i, &c.intersection)) << c.what;
        EXPECT_TRUE(RectEqual(&u, &c.unionRect)) << c.what;
        // The result may be written over an operand.
        Rect32 a = c.a;
        // The first operand is overwritten here and the second one in the union below, so neither
        // function may write an edge that it still has to read.
        IntersectRect32(&a, &c.b, &a);
        EXPECT_TRUE(RectEqual(&a, &c.intersection)) << c.what;
        Rect32 b = c.b;
        UnionRect32(&c.a, &b, &b);
        EXPECT_TRUE(RectEqual(&b, &c.unionRect)) << c.what;
    }
}

TEST(Rect32, Predicates)
{
    // A rectangle is empty only when both extents are zero or negative, so one of height 0 and
    // width 10 is not.
    struct Case {
        Rect32 r;
        bool empty;
        bool insideTen;  // inside (0, 0, 10, 10)
    };
    const Rect32 ten {0, 0, 10, 10};
    const Case cases[] = {
        {{0, 0, 0, 0}, true, true},     {{5, 5, 5, 5}, true, true},
        {{20, 20, 10, 10}, true, true},  // an empty rectangle lies inside anything
        {{0, 0, 10, 10}, false, true},  {{0, 0, 0, 10}, false, true},  // only one extent empty
        {{-1, 0, 5, 5}, false, false},  {{0, 0, 10, 11}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectIsEmpty(&c.r), c.empty)
            << c.r.top << "," << c.r.left << "," << c.r.bottom << "," << c.r.right;
        EXPECT_EQ(RectInside(&c.r, &ten), c.insideTen) << c.r.top << "," << c.r.left;
    }
}

TEST(Rect32, OffsetGrowAndHostForm)
{
    Rect32 r {1, 2, 3, 4};
    // The horizontal distance comes first: top becomes 1 + 20 = 21 and left 2 + 10 = 12.
    OffsetRect32(&r, 10, 20);
    Rect32 expected {21, 12, 23, 14};
    EXPECT_TRUE(RectEqual(&r, &expected));
    // A negative amount shrinks all four sides: 21 to 22 and 12 to 13, but 23 to 22 and 14 to 13,
    // which leaves no area.
    GrowRect32(&r, -1);
    expected = Rect32 {22, 13, 22, 13};
    EXPECT_TRUE(RectEqual(&r, &expected));

    // 16-bit host rectangles: truncated on the way out, sign-extended on the way in.
    Rect32 wide {-3, 0x12345, 70000, 32767};
    HostRect host;
    ToHostRect(&wide, &host);
    EXPECT_EQ(host.top, -3);
    EXPECT_EQ(host.left, 0x2345);
    // Only the low 16 bits survive: 70000 - 65536 = 4464.
    EXPECT_EQ(host.bottom, static_cast<int16_t>(70000));
    EXPECT_EQ(host.right, 32767);
    HostRect negative {-1, -32768, 5, 6};
    Rect32 back;
    FromHostRect(&negative, &back);
    expected = Rect32 {-1, -32768, 5, 6};
    EXPECT_TRUE(RectEqual(&back, &expected));
}

}  // namespace
