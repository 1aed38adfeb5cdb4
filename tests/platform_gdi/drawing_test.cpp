// Golden pixels of lines, rectangles, ellipses, polygons and the rectangle helpers.
#include "gdi_test_util.h"

namespace {

using gdi_test::Art;
using gdi_test::Canvas;

// Checks drawing calls against expected pictures of small surfaces. A test typically makes a white
// Canvas, sets pens, brushes or mapping on its DC, draws, and compares the text that Art reads
// back pixel by pixel with a string whose rows are parted by '|'. DC state and pixels carry over
// from step to step within one test, so a later picture also holds what earlier calls drew. Pens
// and brushes made by a test have to leave the DC before they can be deleted.
struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
    const char* art;
};

class Lines : public ::testing::TestWithParam<LineCase> {};

// The pixel at (x1, y1) stays unpainted in each direction: from (1, 1) to (5, 1) paints x 1 to 4,
// and from (5, 2) back to (1, 2) paints x 5 down to 2. The shallow case rounds y = x / 3 to the
// nearest row, which gives runs of two, three and one pixels.
TEST_P(Lines, ExcludeTheirEndPoint)
{
    const LineCase& c = GetParam();
    Canvas canvas(6, 4);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    MoveTo(canvas.dc, c.x0, c.y0);
    EXPECT_TRUE(LineTo(canvas.dc, c.x1, c.y1));
    EXPECT_EQ(Art(canvas), c.art) << c.name;
    // The current position moved to the end point.
    EXPECT_EQ(GetCurrentPosition(canvas.dc), static_cast<DWORD>(MAKELONG(c.x1, c.y1)));
}

INSTANTIATE_TEST_SUITE_P(Golden, Lines,
                         ::testing::Values(LineCase {"horizontal", 1, 1, 5, 1, "......|.####.|......|......"},
                                           LineCase {"leftward", 5, 2, 1, 2, "......|......|..####|......"},
                                           LineCase {"vertical", 2, 0, 2, 3, "..#...|..#...|..#...|......"},
                                           LineCase {"diagonal", 0, 0, 4, 4, "#.....|.#....|..#...|...#.."},
                                           LineCase {"shallow", 0, 0, 6, 2, "##....|..###.|.....#|......"},
                                           LineCase {"single point is empty", 3, 3, 3, 3,
                                                     "......|......|......|......"}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // Test names may hold only letters, digits and underscores, so
                             // "single point is empty" becomes "single_point_is_empty". The cast
                             // keeps a negative char out of isalnum, where it would be undefined.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(Drawing, PolylineAndXorPenStyles)
{
    Canvas canvas(5, 3);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, red);
    // The last point lies one row below the 3-row canvas. As the end point is excluded, the second
    // segment paints rows 0 to 2, so its whole length is visible.
    POINT pts[] = {{0, 0}, {4, 0}, {4, 3}};
    EXPECT_TRUE(Polyline(canvas.dc, pts, 3));
    EXPECT_EQ(Art(canvas), "rrrrr|....r|....r");
    // XOR twice gives the picture back.
    SetROP2(canvas.dc, R2_XORPEN);
    // XOR with red turns white into cyan and red into black, so the crossing at x = 4 reads '#'.
    // Drawing the same line again undoes both.
    MoveTo(canvas.dc, 0, 1);
    LineTo(canvas.dc, 5, 1);
    EXPECT_EQ(Art(canvas), "rrrrr|cccc#|....r");
    MoveTo(canvas.dc, 0, 1);
    LineTo(canvas.dc, 5, 1);
    EXPECT_EQ(Art(canvas), "rrrrr|....r|....r");
    // A null pen draws nothing.
    SetROP2(canvas.dc, R2_COPYPEN);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    MoveTo(canvas.dc, 0, 2);
    LineTo(canvas.dc, 5, 2);
    EXPECT_EQ(Art(canvas), "rrrrr|....r|....r");
    // The old pen goes back first, because DeleteObject refuses an object that is still selected.
    SelectObject(canvas.dc, old);
    EXPECT_TRUE(DeleteObject(red));
}

struct ShapeCase {
    const char* name;
    int pen;    // stock pen
    int brush;  // stock brush
    const char* art;
};

// Right and bottom are exclusive, so (1, 1, 5, 4) covers x 1 to 4 and y 1 to 3. With the null pen
// the shape loses one more column and row, leaving x 1 to 3 and y 1 to 2.
TEST(Drawing, RectangleOutlinesWithThePenAndFillsInside)
{
    // Gray has no letter of its own in the pictures, so the gray filling shows as '?'.
    const ShapeCase cases[] = {
        {"pen and brush", BLACK_PEN, GRAY_BRUSH, "......|.####.|.#??#.|.####.|......"},
        {"no pen: one pixel smaller", NULL_PEN, BLACK_BRUSH, "......|.###..|.###..|......|......"},
        {"hollow brush", BLACK_PEN, NULL_BRUSH, "......|.####.|.#..#.|.####.|......"},
    };
    for (const ShapeCase& c : cases) {
        Canvas canvas(6, 5);
        SelectObject(canvas.dc, GetStockObject(c.pen));
        SelectObject(canvas.dc, GetStockObject(c.brush));
        EXPECT_TRUE(Rectangle(canvas.dc, 1, 1, 5, 4));
        EXPECT_EQ(Art(canvas), c.art) << c.name;
        SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    }
}

TEST(Drawing, FillRectAndFrameRectExcludeRightAndBottom)
{
    Canvas canvas(6, 5);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r {1, 1, 5, 4};
    EXPECT_EQ(FillRect(canvas.dc, &r, blue), 1);
    EXPECT_EQ(Art(canvas), "......|.bbbb.|.bbbb.|.bbbb.|......");
    // The frame is one pixel wide and lies inside the rectangle, so of the 4 by 3 blue block only
    // the two middle pixels stay blue.
    EXPECT_EQ(FrameRect(canvas.dc, &r, red), 1);
    EXPECT_EQ(Art(canvas), "......|.rrrr.|.rbbr.|.rrrr.|......");
    // Left equals right, so there is nothing to paint, yet the call still reports success with 1.
    RECT empty {3, 3, 3, 5};
    EXPECT_EQ(FillRect(canvas.dc, &empty, red), 1);
    EXPECT_EQ(Art(canvas), "......|.rrrr.|.rbbr.|.rrrr.|......");
    // Inverting turns the red frame into cyan and the blue middle into yellow.
    InvertRect(canvas.dc, &r);
    EXPECT_EQ(Art(canvas), "......|.cccc.|.cyyc.|.cccc.|......");
    DeleteObject(blue);
    DeleteObject(red);
}

TEST(Drawing, EllipseAndPolygonStayInsideTheirBounds)
{
    Canvas canvas(8, 8);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Ellipse(canvas.dc, 0, 0, 8, 8));  // without a pen: the ellipse of 7 by 7
    EXPECT_EQ(Art(canvas), "..###...|.#####..|#######.|#######.|#######.|.#####..|..###...|........");
    // Wipes the black ellipse, whose pixels outside the triangle would otherwise remain in the
    // next picture.
    PatBlt(canvas.dc, 0, 0, 8, 8, WHITENESS);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    // The third side, from (0, 6) back to (0, 0), is not listed: Polygon closes the figure itself,
    // which draws the left column.
    POINT tri[] = {{0, 0}, {6, 0}, {0, 6}};
    EXPECT_TRUE(Polygon(canvas.dc, tri, 3));
    EXPECT_EQ(Art(canvas), "#######.|#....#..|#...#...|#..#....|#.#.....|##......|#.......|........");
}

TEST(Drawing, SetPixelAndGetPixelOutsideTheBitmap)
{
    Canvas canvas(3, 2);
    EXPECT_EQ(SetPixel(canvas.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(1, 2, 3));
    // x = 3 is one past the last column. The error value cannot be mistaken for a pixel, since RGB
    // leaves the top byte zero.
    EXPECT_EQ(GetPixel(canvas.dc, 3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SetPixel(canvas.dc, -1, 0, RGB(0, 0, 0)), 0xFFFFFFFFu);
}

TEST(Drawing, HatchAndPatternBrushes)
{
    Canvas canvas(8, 4);
    // An 8 by 2 monochrome pattern: its 0 bits take the text colour, its 1 bits the background.
    const BYTE bits[] = {0xF0, 0x00, 0x0F, 0x00};
    // Rows of such a bitmap are padded to 16 bits, so each row takes two bytes here and the second
    // is padding. 0xF0 is 11110000: four background pixels, then four in the text colour.
    HBITMAP pat = CreateBitmap(8, 2, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(pat);
    EXPECT_TRUE(DeleteObject(pat));  // the brush keeps its own copy
    // The colours are set after the brush was made and still decide the picture, so they are
    // applied when the brush paints.
    SetTextColor(canvas.dc, RGB(255, 0, 0));
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    RECT r {0, 0, 8, 4};
    FillRect(canvas.dc, &r, brush);
    EXPECT_EQ(Art(canvas), "bbbbrrrr|rrrrbbbb|bbbbrrrr|rrrrbbbb");
    // The brush origin shifts the pattern.
    SetBrushOrg(canvas.dc, 0, 1);
    // With the origin at y = 1, pattern row 0 lands on device row 1, and device row 0 shows
    // pattern row 1.
    FillRect(canvas.dc, &r, brush);
    EXPECT_EQ(Art(canvas), "rrrrbbbb|bbbbrrrr|rrrrbbbb|bbbbrrrr");
    DeleteObject(brush);
    HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
    SetBrushOrg(canvas.dc, 0, 0);
    // The gaps between hatch lines are painted in the background colour, which would still be blue
    // without this.
    SetBkColor(canvas.dc, RGB(255, 255, 255));
    FillRect(canvas.dc, &r, hatch);
    EXPECT_EQ(Art(canvas), "....#...|....#...|....#...|....#...");
    DeleteObject(hatch);
}

TEST(Drawing, AnisotropicMappingScalesShapes)
{
    Canvas canvas(6, 6);
    // The mode has to come before the extents, since MM_TEXT does not take them.
    SetMapMode(canvas.dc, MM_ANISOTROPIC);
    SetWindowExt(canvas.dc, 100, 100);
    SetViewportExt(canvas.dc, 50, 25);
    SetViewportOrg(canvas.dc, 1, 1);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT r {0, 0, 8, 8};
    FillRect(canvas.dc, &r, black);  // 8 x 8 logical: 4 x 2 device, at (1, 1)
    // The scale is 50/100 across and 25/100 down, plus the origin (1, 1): x = 8/2 + 1 = 5 and y =
    // 8/4 + 1 = 3. The way back gives (5 - 1) * 2 = 8 and (3 - 1) * 4 = 8.
    POINT p {8, 8};
    LPtoDP(canvas.dc, &p, 1);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 3);
    DPtoLP(canvas.dc, &p, 1);
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.y, 8);
    // MM_TEXT ignores extents.
    SetMapMode(canvas.dc, MM_TEXT);
    EXPECT_EQ(GetWindowExt(canvas.dc), static_cast<DWORD>(MAKELONG(1, 1)));
    // Art reads through logical coordinates, and MM_TEXT still honours the viewport origin. Left
    // at (1, 1), the picture would be read one pixel off.
    SetViewportOrg(canvas.dc, 0, 0);
    EXPECT_EQ(Art(canvas), "......|.####.|.####.|......|......|......");
}

TEST(Drawing, SaveDCAndRestoreDC)
{
    Canvas canvas(4, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SetTextColor(canvas.dc, RGB(1, 1, 1));
    int level = SaveDC(canvas.dc);
    EXPECT_EQ(level, 1);
    HGDIOBJ before = SelectObject(canvas.dc, red);
    SetTextColor(canvas.dc, RGB(2, 2, 2));
    SetViewportOrg(canvas.dc, 2, 2);
    IntersectClipRect(canvas.dc, 0, 0, 1, 1);
    EXPECT_EQ(SaveDC(canvas.dc), 2);
    // A negative number counts back from the newest saved state. Nothing changed since that second
    // save, so the text colour stays RGB(2, 2, 2).
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(2, 2, 2));
    // A positive number names a level, here the first, which brings back the brush, colour, origin
    // and clip from before the changes.
    EXPECT_TRUE(RestoreDC(canvas.dc, level));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(1, 1, 1));
    EXPECT_EQ(GetViewportOrg(canvas.dc), 0u);
    EXPECT_FALSE(RestoreDC(canvas.dc, 1));  // nothing saved any more
    // The brush is no longer selected, so it may go; the clip is gone too.
    EXPECT_TRUE(DeleteObject(red));
    // The clip had been narrowed to the single device pixel (2, 2), so a fully black canvas proves
    // that it was lifted.
    RECT all {0, 0, 4, 4};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(Art(canvas), "####|####|####|####");
    (void)before;
}

}  // namespace

namespace {

// Coordinates far beyond the surface neither hang nor overflow; what falls on the surface is
// drawn.
TEST(Drawing, HugeCoordinatesAreHeldToTheSurface)
{
    gdi_test::Canvas canvas(4, 3);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc, GetStockObject(GRAY_BRUSH));
    // The width is 4000000000, more than a signed 32-bit int can hold. Only the top edge crosses
    // the canvas, at row 1; row 2 is inside and gets the gray brush.
    EXPECT_TRUE(Rectangle(canvas.dc, -2000000000, 1, 2000000000, 2000000000));
    EXPECT_EQ(gdi_test::Art(canvas), "....|####|????");
    EXPECT_TRUE(Ellipse(canvas.dc, -2000000000, -2000000000, 2000000000, 2000000000));
    MoveTo(canvas.dc, -2000000000, 0);
    EXPECT_TRUE(LineTo(canvas.dc, 2000000000, 0));
    // Only row 0, where the line runs, is compared; the pixels the ellipse leaves in the other
    // rows are not pinned down.
    EXPECT_EQ(gdi_test::Art(canvas).substr(0, 4), "####");
    POINT far[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
    HRGN rgn = CreatePolygonRgn(far, 3, ALTERNATE);
    // At y = 0, halfway down, the triangle still reaches from about -1000000000 to 1000000000, so
    // the origin lies well inside.
    EXPECT_TRUE(PtInRegion(rgn, 0, 0));
    DeleteObject(rgn);
    HPEN wide = CreatePen(PS_SOLID, 30000, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, wide);
    MoveTo(canvas.dc, 0, 0);
    EXPECT_TRUE(LineTo(canvas.dc, 3, 0));
    SelectObject(canvas.dc, old);
    DeleteObject(wide);
}

}  // namespace
