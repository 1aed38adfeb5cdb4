// Glass through painthost, as a user applies it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "glass_params.h"
#include "png_image.h"

namespace {

const std::string kSamples = ZT_SAMPLES_DIR;
const std::string kFixtures = ZT_GLASS_FIXTURES_DIR;

// Runs painthost with the arguments, its standard output into out.txt.
int Painthost(const std::vector<std::string>& args)
{
    // Every call names the same out.txt, so a test that wants the listing has to read it before
    // the next Painthost call.
    return RunPainthost(args, TempDir() + "out.txt");
}

TEST(GlassList, ListedWithItsModes)
{
    ASSERT_EQ(Painthost({"list"}), 0) << LastStderr();
    // The tabs and the closing newline are part of the expected text, so a changed column or a
    // longer last column fails the match. The text before the module name is left free.
    EXPECT_NE(FileText(TempDir() + "out.txt").find("zmvitr16.8bf\tZeltramor\tGlass 2.0/16...\t0x019A\n"),
              std::string::npos)
        << FileText(TempDir() + "out.txt");
}

class GlassSample : public ::testing::TestWithParam<const char*> {};

// The sample image through the filter with its elliptical mask, beside the same image through
// the host's mode conversion alone (a one-pixel selection in a corner the test leaves out).
TEST_P(GlassSample, ChangesTheSelectionOnly)
{
    const std::string mode = GetParam();
    const std::string in = kSamples + "/sample.png", maskFile = kSamples + "/sample-mask.png";
    // The mode is part of both file names, so the parameterised runs do not overwrite each other's
    // images.
    const std::string out = TempDir() + "glass-" + mode + ".png";
    const std::string base = TempDir() + "glass-" + mode + "-base.png";
    // This run names the filter by its module and the next one by its menu text, so both spellings
    // must resolve to a filter for the test to pass.
    ASSERT_EQ(Painthost({"apply", "--filter", "zmvitr16", "--mode", mode, "--mask", maskFile, in, out}), 0)
        << LastStderr();
    // The baseline goes through the same mode conversion as the result. Whatever the conversion
    // alone does to the colours is therefore in both images and cannot count as a change.
    ASSERT_EQ(
        Painthost({"apply", "--filter", "Glass 2.0/16...", "--mode", mode, "--select", "0,0,1,1", in, base}),
        0)
        << LastStderr();
    PngImage result, baseline, mask;
    ASSERT_TRUE(ReadPng(out, &result));
    ASSERT_TRUE(ReadPng(base, &baseline));
    ASSERT_TRUE(ReadPng(maskFile, &mask));
    ASSERT_EQ(result.width, mask.width);
    ASSERT_EQ(result.channels, baseline.channels);
    // The box starts inverted, so the first selected pixel sets all four sides; bottom and right
    // are exclusive. An empty mask leaves it inverted: no pixel counts as inside, selected stays
    // 0, and the final check fails because 0 is not greater than 0.
    int top = mask.height, left = mask.width, bottom = 0, right = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.at(x, y, 0))
                top = std::min(top, y), left = std::min(left, x), bottom = std::max(bottom, y + 1),
                right = std::max(right, x + 1);
    int changedInside = 0, selected = 0;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (x < 2 && y < 2)
                continue;  // the baseline's own one-pixel selection
            const bool same = SamePixel(result, baseline, x, y);
            const bool inFilterRect = y >= top && y < bottom && x >= left && x < right;
            if (!inFilterRect) {
                ASSERT_TRUE(same) << "outside the filter rectangle at " << x << "," << y;
            } else if (mask.at(x, y, 0) == 0) {
                ASSERT_TRUE(same) << "outside the selection at " << x << "," << y;
            } else {
                // Any non-zero mask value counts as selected, the faint ones included, though
                // those may change a pixel too little to show.
                ++selected;
                changedInside += !same;
            }
        }
    }
    // The bound is in whole numbers: of 1000 selected pixels at least 901 must differ. A small
    // share may keep their value, since the effect can land on the colour that was there.
    EXPECT_GT(changedInside, selected * 9 / 10) << mode;
}

INSTANTIATE_TEST_SUITE_P(AcceptedModes, GlassSample,
                         ::testing::Values("gray", "rgb", "cmyk", "multichannel", "duotone"));

// Lab is missing from the accepted modes above because the run must end with a non-zero exit code
// and an error text that mentions the mode.
TEST(GlassModes, LabIsRefused)
{
    const std::string in = kFixtures + "/input.png", maskFile = kFixtures + "/mask.png";
    EXPECT_NE(Painthost({"apply", "--filter", "zmvitr16", "--mode", "lab", "--mask", maskFile, in,
                         TempDir() + "lab.png"}),
              0);
    EXPECT_NE(LastStderr().find("lab"), std::string::npos) << LastStderr();
}

// Small renders kept as images, checked by eye when they were made (make_goldens.py, whose
// records these are).
TEST(GlassGoldens, MatchTheKeptImages)
{
    // The record is written to the parameter file as raw bytes, so the numbers follow the struct's
    // field order. After the four-byte head come dropoff and width: "rgb" has dropoff 1 and width
    // 10, "gray-warped" 3 and 8.
    struct Golden {
        const char* name;
        const char* mode;
        GlassParams record;
    } goldens[] = {
        {"rgb", "rgb", {0, 1, 10, 30, 30, 50, 30, 100, 40, 135, 45, 0}},
        {"gray-warped", "gray", {0, 3, 8, 12, 60, 20, 70, 60, 50, 45, 60, 2}},
    };
    const std::string in = kFixtures + "/input.png", maskFile = kFixtures + "/mask.png";
    for (const Golden& g : goldens) {
        const std::string params = TempDir() + g.name + ".params", out = TempDir() + g.name + ".png";
        WriteBytes(params, &g.record, sizeof g.record);
        ASSERT_EQ(Painthost({"apply", "--filter", "zmvitr16", "--mode", g.mode, "--params", params, "--mask",
                             maskFile, in, out}),
                  0)
            << LastStderr();
        PngImage result, golden;
        ASSERT_TRUE(ReadPng(out, &result));
        ASSERT_TRUE(ReadPng(kFixtures + "/zmvitr16-" + g.name + ".png", &golden)) << g.name;
        // Width and channels are checked first so that a wrong shape is reported as such. The
        // comparison of the pixel vectors then covers their length as well, and allows no
        // tolerance.
        ASSERT_EQ(result.width, golden.width) << g.name;
        ASSERT_EQ(result.channels, golden.channels) << g.name;
        EXPECT_TRUE(result.pixels == golden.pixels) << g.name;
    }
}

TEST(GlassParameterBlock, OutOfRangeValuesAreClamped)
{
    const std::string in = kFixtures + "/input.png", maskFile = kFixtures + "/mask.png";
    // The third record is out of range too: a width of 0 lies below the least width 3, and a
    // spacing of 0 below 1.
    const GlassParams corrupt[] = {
        {0, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767},
        {0, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const GlassParams& bad : corrupt) {
        const std::string badFile = TempDir() + "bad.params", goodFile = TempDir() + "good.params";
        // The good record comes from the effect's own clamping function, so this test shows that
        // the filter applies it to a file's values. It does not pin the limits themselves.
        const GlassParams good = ClampedGlassParams(&bad);
        WriteBytes(badFile, &bad, sizeof bad);
        WriteBytes(goodFile, &good, sizeof good);
        const std::string badOut = TempDir() + "bad.png", goodOut = TempDir() + "good.png";
        ASSERT_EQ(
            Painthost({"apply", "--filter", "zmvitr16", "--params", badFile, "--mask", maskFile, in, badOut}),
            0)
            << LastStderr();
        ASSERT_EQ(Painthost({"apply", "--filter", "zmvitr16", "--params", goodFile, "--mask", maskFile, in,
                             goodOut}),
                  0)
            << LastStderr();
        PngImage a, b;
        ASSERT_TRUE(ReadPng(badOut, &a));
        ASSERT_TRUE(ReadPng(goodOut, &b));
        EXPECT_TRUE(a.pixels == b.pixels) << bad.width;
    }
}

// A parameter file shorter than the record: the host may hand the block over as it is (the
// effect then takes the defaults for the fields it lacks) or zero-filled beyond the file's
// bytes (the effect clamps the zeros); either way the run succeeds with one of the two.
TEST(GlassParameterBlock, ShortBlockRunsWithDefaultsOrZerosForWhatItLacks)
{
    const std::string in = kFixtures + "/input.png", maskFile = kFixtures + "/mask.png";
    // A failed ASSERT inside the lambda leaves only the lambda, and the loop goes on with that
    // image as it stands. ASSERT also requires the lambda to return nothing.
    auto run = [&](const std::string& name, const void* bytes, size_t size, PngImage* result) {
        const std::string file = TempDir() + name + ".params", out = TempDir() + name + ".png";
        WriteBytes(file, bytes, size);
        ASSERT_EQ(Painthost({"apply", "--filter", "zmvitr16", "--params", file, "--mask", maskFile, in, out}),
                  0)
            << name << " " << size << ": " << LastStderr();
        ASSERT_TRUE(ReadPng(out, result));
    };
    GlassParams record = kGlassDefaultRecord;
    record.dropoff = 1;  // the fields the longer cuts hold that differ from the defaults
    record.width = 9;
    for (size_t size : {1, 4, 5, 6, 8, 25}) {
        GlassParams withDefaults = kGlassDefaultRecord, withZeros {};
        // Only whole fields count here: four bytes of head, then two per field. Below 6 bytes no
        // field is complete and the defaults stay; 8 bytes bring dropoff and width; 25 round down
        // to 24, which leaves the last field at its default.
        std::memcpy(&withDefaults, &record, size < 6 ? 0 : size / 2 * 2);
        // The zero-filled variant keeps odd bytes as well. With 5 bytes the low byte of dropoff
        // arrives, giving dropoff 1 on a little-endian machine, and width stays 0 until the effect
        // clamps it.
        std::memcpy(&withZeros, &record, size);
        PngImage shortRun, defaultsRun, zerosRun;
        run("short", &record, size, &shortRun);
        run("defaults", &withDefaults, sizeof withDefaults, &defaultsRun);
        run("zeros", &withZeros, sizeof withZeros, &zerosRun);
        EXPECT_TRUE(shortRun.pixels == defaultsRun.pixels || shortRun.pixels == zerosRun.pixels) << size;
    }
}

}  // namespace
