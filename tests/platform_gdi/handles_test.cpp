// Freed and foreign handles are refused with the error result, never used; counts balance.
#include "gdi/screen_dc.h"
#include "gdi_test_util.h"

namespace {

// Hands GDI calls handles that are freed, of the wrong kind, still selected or stock, and checks
// the value each call answers with. Tests that take a LiveCounts do so before creating anything
// and compare it at the very end, so an object or DC that was leaked or released twice shows up as
// a changed count.
TEST(Handles, FreedObjectsAndDCsAreRefused)
{
    gdi_test::LiveCounts counts;
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bm = CreateBitmap(4, 4, 1, 24, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HRGN rgn = CreateRectRgn(0, 0, 2, 2);
    HFONT font = CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    LOGPALETTE lp {0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE pal = CreatePalette(&lp);
    // The six are the bitmap, brush, pen, region, font and palette; the DC has a count of its own.
    EXPECT_EQ(ZtGdiLiveObjectCount(), counts.objects + 6);
    EXPECT_EQ(ZtGdiLiveDCCount(), counts.dcs + 1);
    // The bitmap is selected and therefore left out of the loop below, where a deletion would be
    // refused.
    HGDIOBJ oldBitmap = SelectObject(dc, bm);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(rgn),
                      static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(pal)}) {
        EXPECT_TRUE(DeleteObject(o));
        EXPECT_FALSE(DeleteObject(o)) << "freed twice";
        EXPECT_EQ(GetObjectType(o), 0);
    }
    // Use after free: every call answers its error result and leaves the DC as it was.
    RECT r {0, 0, 4, 4};
    EXPECT_EQ(SelectObject(dc, brush), 0);
    EXPECT_EQ(SelectObject(dc, pen), 0);
    EXPECT_EQ(SelectObject(dc, font), 0);
    EXPECT_EQ(FillRect(dc, &r, brush), 0);
    EXPECT_EQ(SelectClipRgn(dc, rgn), ERROR);
    EXPECT_EQ(CombineRgn(rgn, rgn, rgn, RGN_OR), ERROR);
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    EXPECT_EQ(SelectPalette(dc, pal, FALSE), 0);
    // This value was not returned by any create call here, so it stands for a handle that never
    // existed.
    EXPECT_EQ(CreatePatternBrush(bm + 1000), 0);
    // Getting bm back shows that the failed selections above did not disturb the DC. It also
    // releases the bitmap for deletion.
    EXPECT_EQ(SelectObject(dc, oldBitmap), bm);
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, BLACKNESS));
    EXPECT_FALSE(LineTo(dc, 1, 1));
    // The error value lies above 0xFFFFFF, the highest RGB colour, so it cannot be read as a
    // previous text colour.
    EXPECT_EQ(SetTextColor(dc, 0), 0x80000000u);
    EXPECT_EQ(SaveDC(dc), 0);
    // The stock brush is valid, so the failure comes from the freed DC alone.
    EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(TextOut(dc, 0, 0, "x", 1), FALSE);
    counts.ExpectUnchanged();
}

// Both handles stay alive until the end, so the refusals come from a wrong kind, a null argument
// or a made-up number and not from a freed handle.
TEST(Handles, KindsAreNotConfused)
{
    HDC dc = CreateCompatibleDC(0);
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_FALSE(DeleteObject(dc));  // a DC is not an object
    EXPECT_FALSE(DeleteDC(brush));   // nor an object a DC
    EXPECT_EQ(FillRect(dc, nullptr, brush), 0);
    RECT r {0, 0, 1, 1};
    EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(dc)), 0);
    EXPECT_FALSE(zt::gdi::DeleteScreenDC(dc));  // a memory DC is not a screen DC
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    EXPECT_EQ(SelectObject(0, brush), 0);
    EXPECT_EQ(SelectObject(dc, 0), 0);
    EXPECT_EQ(SelectObject(dc, 7), 0);  // a small number is never a handle
    DeleteObject(brush);
    DeleteDC(dc);
}

TEST(Handles, SelectedObjectsAreNotDeletedAndStockObjectsStay)
{
    gdi_test::LiveCounts counts;
    HDC dc = CreateCompatibleDC(0);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HGDIOBJ old = SelectObject(dc, pen);
    // A fresh memory DC starts with the stock black pen, which is what the first selection hands
    // back.
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen));
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    // Deleting a stock object does nothing and it stays usable.
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
    for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                  BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                  DEVICE_DEFAULT_FONT, DEFAULT_PALETTE, SYSTEM_FIXED_FONT})
        EXPECT_NE(GetStockObject(i), 0) << i;
    // Index 9 is a gap in the stock numbering, between NULL_PEN (8) and OEM_FIXED_FONT (10).
    EXPECT_EQ(GetStockObject(9), 0);
    LOGBRUSH lb {};
    EXPECT_EQ(GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
    DeleteDC(dc);
    counts.ExpectUnchanged();
}

TEST(Handles, ObjectsOfASavedStateThatAreGoneFallBackOnRestore)
{
    gdi_test::LiveCounts counts;
    HDC dc = CreateCompatibleDC(0);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HGDIOBJ old = SelectObject(dc, brush);
    SaveDC(dc);
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(brush));  // not selected now, though a saved state names it
    EXPECT_TRUE(RestoreDC(dc, -1));
    // Selecting is used here to read the current brush, as it returns the one it replaces. The
    // saved brush no longer exists, so the restore ends up with the default white one.
    HGDIOBJ current = SelectObject(dc, old);
    EXPECT_EQ(current, GetStockObject(WHITE_BRUSH));
    DeleteDC(dc);
    counts.ExpectUnchanged();
}

}  // namespace
