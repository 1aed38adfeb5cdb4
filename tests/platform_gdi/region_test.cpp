// Regions: rectangles and polygons (alternate and winding fill), combining, hit tests, painting.
#include "gdi_test_util.h"

namespace {

using gdi_test::Art;
using gdi_test::Canvas;

// Samples the region at whole pixels from (0, 0), top row first, and joins rows with '|', so a
// shape compares as one string. Whatever lies at negative coordinates or beyond w and h does not
// show.
std::string RegionArt(HRGN rgn, int w, int h)
{
    std::string s;
    for (int y = 0; y < h; ++y) {
        if (y)
            s += '|';
        for (int x = 0; x < w; ++x)
            s += PtInRegion(rgn, x, y) ? '#' : '.';
    }
    return s;
}

TEST(Regions, SelfCrossingPolygonAlternateAndWinding)
{
    // Two overlapping squares drawn as one outline: the overlap is a hole under ALTERNATE.
    POINT pts[] = {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {6, 2}, {6, 6}, {0, 6}, {0, 0}};
    // Both squares run in the same direction, so pixel (3, 3) lies inside two turns of the
    // outline. ALTERNATE counts an even number of crossings and leaves it out; WINDING sees 2,
    // which is not zero, and fills it.
    HRGN alt = CreatePolygonRgn(pts, 9, ALTERNATE);
    HRGN wind = CreatePolygonRgn(pts, 9, WINDING);
    EXPECT_EQ(RegionArt(alt, 7, 6), "####...|####...|##..##.|##..##.|######.|######.");
    EXPECT_EQ(RegionArt(wind, 7, 6), "####...|####...|######.|######.|######.|######.");
    RECT box;
    EXPECT_EQ(GetRgnBox(alt, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.bottom, 6);
    DeleteObject(alt);
    DeleteObject(wind);
}

TEST(Regions, CombineModes)
{
    struct Case {
        int mode;
        int kind;
        const char* art;
    };
    const Case cases[] = {
        {
            RGN_AND,
            SIMPLEREGION,
            "....|.#..|....",
        },
        {
            RGN_OR,
            COMPLEXREGION,
            "##..|###.|.##.",
        },
        {
            RGN_XOR,
            COMPLEXREGION,
            "##..|#.#.|.##.",
        },
        {
            RGN_DIFF,
            COMPLEXREGION,
            "##..|#...|....",
        },
    };
    // The squares a and b share just pixel (1, 1), which is what RGN_AND keeps. CombineRgn needs
    // an existing region as its target, so d starts empty and each call replaces its contents.
    HRGN a = CreateRectRgn(0, 0, 2, 2), b = CreateRectRgn(1, 1, 3, 3), d = CreateRectRgn(0, 0, 0, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
        EXPECT_EQ(RegionArt(d, 4, 3), c.art) << c.mode;
    }
    EXPECT_EQ(CombineRgn(d, a, 0, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(d, a));
    EXPECT_EQ(OffsetRgn(d, 1, 0), SIMPLEREGION);
    EXPECT_FALSE(EqualRgn(d, a));
    // A region less itself is empty, and NULLREGION reports that as a success, unlike the ERROR
    // for the unknown mode 99.
    EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(d, a, b, 99), ERROR);
    for (HRGN r : {a, b, d})
        DeleteObject(r);
}

TEST(Regions, FillFrameAndPaint)
{
    Canvas c(6, 5);
    HRGN r = CreateRectRgn(1, 1, 5, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_TRUE(FillRgn(c.dc, r, red));
    // The frame lies inside the region's edge and must follow the fill, which would cover it. The
    // region spans columns 1 to 4 and rows 1 to 3, so only pixels (2, 2) and (3, 2) stay red.
    EXPECT_TRUE(FrameRgn(c.dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1));
    EXPECT_EQ(Art(c), "......|.####.|.#rr#.|.####.|......");
    HGDIOBJ old = SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(PaintRgn(c.dc, r));
    EXPECT_EQ(Art(c), "......|......|......|......|......");
    SelectObject(c.dc, old);
    EXPECT_TRUE(InvertRgn(c.dc, r));
    EXPECT_EQ(Art(c), "......|.####.|.####.|.####.|......");
    DeleteObject(r);
    DeleteObject(red);
}

TEST(Regions, ClipRectanglesOfADC)
{
    Canvas c(5, 3);
    EXPECT_EQ(IntersectClipRect(c.dc, 1, 0, 4, 3), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(c.dc, 2, 1, 3, 2), COMPLEXREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 4);
    EXPECT_TRUE(PtVisible(c.dc, 1, 1));
    EXPECT_FALSE(PtVisible(c.dc, 2, 1));
    PatBlt(c.dc, 0, 0, 5, 3, BLACKNESS);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), 0xFFFFFFFFu);  // outside the clip
    // GetPixel fails outside the clip, so the clip goes before the whole canvas is compared.
    // RectVisible also needs this, as its probe is pixel (0, 0), left of the old clip.
    SelectClipRgn(c.dc, 0);
    EXPECT_EQ(Art(c), ".###.|.#.#.|.###.");
    RECT probe {0, 0, 1, 1};
    EXPECT_TRUE(RectVisible(c.dc, &probe));
}

}  // namespace
