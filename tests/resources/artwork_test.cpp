// The artwork as the controls use it: sizes, depths and colour tables, transparent grounds in
// the key colour, textures that tile without a seam, and frames that show what they stand for.
#include <gtest/gtest.h>

#include <windows.h>

#include "dib_reader.h"

#include <cstdlib>

namespace {

enum class Ground { opaque, magenta, white };

struct BitmapCase {
    const char* name;
    int width, height, bitsPerPixel, frames;
    Ground ground;
};

const BitmapCase kBitmaps[] = {
    {"ABOUT", 314, 136, 8, 2, Ground::magenta},      {"ABOUTOK", 70, 44, 8, 1, Ground::magenta},
    {"ALERT", 160, 86, 8, 2, Ground::magenta},       {"QUESTION", 160, 86, 8, 2, Ground::magenta},
    {"ZELTRA", 80, 69, 4, 1, Ground::magenta},       {"VNSWIRL", 128, 128, 8, 1, Ground::opaque},
    {"BLUETEX", 128, 128, 8, 1, Ground::opaque},     {"BEVELS", 128, 32, 8, 4, Ground::white},
    {"CHECKBOX", 180, 22, 8, 6, Ground::white},      {"OKBUTTON", 54, 32, 4, 1, Ground::magenta},
    {"CANCELBUTTON", 78, 20, 4, 1, Ground::magenta}, {"NEWBUTTON", 32, 44, 8, 1, Ground::magenta},
    {"DELETEBUTTON", 32, 44, 8, 1, Ground::magenta}, {"SPRITETHUMB", 18, 18, 8, 1, Ground::magenta},
    {"CIRCLEBACK", 62, 62, 4, 1, Ground::magenta},   {"CIRCLETHUMB", 16, 16, 8, 1, Ground::magenta},
};

class Artwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        library = LoadLibrary(ZtHostPathToDos(ZT_RESOURCE_LIBRARY).c_str());
        ASSERT_GE(library, 32) << ZtLastLoadLibraryError();
    }
    void TearDown() override { FreeLibrary(library); }
    PackedDib Bitmap(const char* name)
    {
        std::optional<PackedDib> d = ReadBitmapResource(library, name);
        EXPECT_TRUE(d) << name;
        return d ? *d : PackedDib {};
    }
    HINSTANCE library = 0;
};

COLORREF KeyOf(Ground g)
{
    return g == Ground::magenta ? RGB(255, 0, 255) : RGB(255, 255, 255);
}

int Count(const PackedDib& d, int frame, int frames, bool (*test)(COLORREF))
{
    int w = d.width / frames, n = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = frame * w; x < (frame + 1) * w; ++x)
            n += test(d.At(x, y));
    return n;
}

TEST_F(Artwork, HeadersAreExact)
{
    for (const BitmapCase& c : kBitmaps) {
        SCOPED_TRACE(c.name);
        PackedDib d = Bitmap(c.name);
        EXPECT_EQ(d.headerSize, 40u);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(d.compression, 0u);
        EXPECT_EQ(d.colours.size(), 1u << c.bitsPerPixel) << "a full colour table";
        EXPECT_EQ(d.width % c.frames, 0);
    }
}

TEST_F(Artwork, TransparentGroundIsTheKeyColourAndNothingElseIs)
{
    for (const BitmapCase& c : kBitmaps) {
        if (c.ground == Ground::opaque)
            continue;
        SCOPED_TRACE(c.name);
        PackedDib d = Bitmap(c.name);
        const COLORREF key = KeyOf(c.ground);
        // Every frame's corner lies outside its picture.
        for (int f = 0; f < c.frames; ++f)
            EXPECT_EQ(d.At(f * (c.width / c.frames), 0), key) << "frame " << f;
        // One palette entry holds the key, so no drawn pixel can turn transparent by sharing it.
        int keyEntries = 0;
        for (COLORREF colour : d.colours)
            keyEntries += colour == key;
        EXPECT_EQ(keyEntries, 1);
        // Every frame has a picture.
        for (int f = 0; f < c.frames; ++f)
            EXPECT_GT(Count(
                          d, f, c.frames,
                          c.ground == Ground::magenta ? +[](COLORREF p) { return p != RGB(255, 0, 255); }
                                                      : +[](COLORREF p) { return p != RGB(255, 255, 255); }),
                      0)
                << "frame " << f;
    }
}

double MeanStep(const PackedDib& d, int x0, int y0, int x1, int y1, bool rows)
{
    // The mean colour difference between two lines of pixels (two columns, or two rows).
    double sum = 0;
    int n = rows ? d.width : d.height;
    for (int i = 0; i < n; ++i) {
        COLORREF a = rows ? d.At(i, y0) : d.At(x0, i), b = rows ? d.At(i, y1) : d.At(x1, i);
        sum += std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
            std::abs(GetBValue(a) - GetBValue(b));
    }
    return sum / n;
}

TEST_F(Artwork, TexturesTileWithoutASeam)
{
    for (const char* name : {"BLUETEX", "VNSWIRL"}) {
        SCOPED_TRACE(name);
        PackedDib d = Bitmap(name);
        ASSERT_EQ(d.width, 128);
        // Across the wrap the texture changes no more than between neighbours inside it.
        double inside = 0;
        for (int i = 0; i < 127; ++i)
            inside += MeanStep(d, i, 0, i + 1, 0, false) + MeanStep(d, 0, i, 0, i + 1, true);
        inside /= 2 * 127;
        EXPECT_LE(MeanStep(d, 127, 0, 0, 0, false), 1.5 * inside);
        EXPECT_LE(MeanStep(d, 0, 127, 0, 0, true), 1.5 * inside);
        // Mid tones: the dialogs brighten them by half for the lit frame and darken them by 60
        // for the shaded frame and the shadows, so both variants must keep their detail.
        int outside = 0;
        for (std::uint8_t i : d.index) {
            COLORREF c = d.colours[i];
            double luminance = 0.3 * GetRValue(c) + 0.59 * GetGValue(c) + 0.11 * GetBValue(c);
            outside += luminance < 50 || luminance > 170;
        }
        EXPECT_LT(outside, static_cast<int>(d.index.size()) / 50);
    }
}

bool IsRed(COLORREF c)
{
    return GetRValue(c) > 150 && GetGValue(c) < 90 && GetBValue(c) < 90;
}

TEST_F(Artwork, CheckMarkGrowsStageByStage)
{
    PackedDib d = Bitmap("CHECKBOX");
    EXPECT_EQ(Count(d, 0, 6, IsRed), 0) << "frame 0 is the empty box";
    for (int f = 1; f < 6; ++f)
        EXPECT_GT(Count(d, f, 6, IsRed), Count(d, f - 1, 6, IsRed) + 4) << "frame " << f;
}

bool IsDrawn(COLORREF c)
{
    return c != RGB(255, 255, 255);
}

TEST_F(Artwork, BevelFramesFollowTheDropoffShapes)
{
    // The area under each profile: button 2/3, rounded 1/2, mesa 1/3, flat 1/2 of the frame's box.
    PackedDib d = Bitmap("BEVELS");
    int button = Count(d, 0, 4, IsDrawn), rounded = Count(d, 1, 4, IsDrawn), mesa = Count(d, 2, 4, IsDrawn),
        flat = Count(d, 3, 4, IsDrawn);
    EXPECT_GT(button, rounded + 40);
    EXPECT_GT(button, flat + 40);
    EXPECT_GT(rounded, mesa + 40);
    EXPECT_GT(flat, mesa + 40);
    EXPECT_NEAR(rounded, flat, 30);
}

TEST_F(Artwork, HeldDownFramesDifferFromTheUpFrames)
{
    for (const char* name : {"ABOUT", "ALERT", "QUESTION"}) {
        PackedDib d = Bitmap(name);
        int w = d.width / 2, differing = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < w; ++x)
                differing += d.At(x, y) != d.At(x + w, y);
        EXPECT_GT(differing, w * d.height / 20) << name;
    }
}

}  // namespace
