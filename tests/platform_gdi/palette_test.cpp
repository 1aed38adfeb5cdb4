// Palettes on a true-colour screen: kept, selected and looked up; nothing needs realising.
#include "gdi_test_util.h"

#include <vector>

namespace {

// Builds a three-entry palette, selects it into a true-colour canvas, and checks lookup, entry
// access and device capabilities. The palette must be deselected before it can be deleted, and the
// counts are compared last.
TEST(Palette, SelectRealiseAndLookUp)
{
    gdi_test::LiveCounts counts;
    // LOGPALETTE already contains one entry, so room for two more makes three.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 3;
    lp->palPalEntry[0] = PALETTEENTRY {10, 20, 30, 0};
    reinterpret_cast<PALETTEENTRY*>(&lp->palPalEntry[0])[1] = PALETTEENTRY {200, 100, 0, 0};
    reinterpret_cast<PALETTEENTRY*>(&lp->palPalEntry[0])[2] = PALETTEENTRY {0, 0, 0, 0};
    HPALETTE pal = CreatePalette(lp);
    ASSERT_NE(pal, 0);
    {
        // The inner scope destroys the canvas, with its DC and bitmap, before the counts are
        // compared.
        gdi_test::Canvas c(2, 1);
        HPALETTE previous = SelectPalette(c.dc, pal, FALSE);
        EXPECT_EQ(previous, GetStockObject(DEFAULT_PALETTE));
        EXPECT_EQ(RealizePalette(c.dc), 0u);
        EXPECT_FALSE(DeleteObject(pal));  // selected
        // Palette-index colours go through the selected palette.
        SetPixel(c.dc, 0, 0, PALETTEINDEX(1));
        EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(200, 100, 0));
        EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(190, 90, 10)), 1u);
        PALETTEENTRY e[3];
        // Five entries are asked for from index 1, but only entries 1 and 2 exist, so the answer
        // is 2.
        EXPECT_EQ(GetPaletteEntries(pal, 1, 5, e), 2u);
        EXPECT_EQ(e[0].peRed, 200);
        // Without a buffer the call returns the total number of entries.
        EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 3u);
        EXPECT_EQ(SetPaletteEntries(pal, 2, 1, &e[0]), 1u);
        WORD entries = 0;
        EXPECT_EQ(GetObject(pal, sizeof entries, &entries), 2);
        EXPECT_EQ(entries, 3);
        EXPECT_EQ(GetDeviceCaps(c.dc, RASTERCAPS) & RC_PALETTE, 0);
        EXPECT_EQ(GetDeviceCaps(c.dc, SIZEPALETTE), 0);
        EXPECT_EQ(GetDeviceCaps(c.dc, BITSPIXEL), 24);
        EXPECT_EQ(GetDeviceCaps(c.dc, CAPS1) & C1_TRANSPARENT, 0);
        EXPECT_EQ(SelectPalette(c.dc, previous, FALSE), pal);
        EXPECT_TRUE(DeleteObject(pal));
    }
    // The same block with another version number is refused.
    lp->palVersion = 0x200;
    EXPECT_EQ(CreatePalette(lp), 0);
    counts.ExpectUnchanged();
}

}  // namespace
