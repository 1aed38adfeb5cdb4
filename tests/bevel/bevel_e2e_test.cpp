// Carve, Inner bevel and Outer bevel through painthost, as a user applies them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bevel_params.h"
#include "e2e_support.h"
#include "mask_neighbourhood.h"
#include "png_image.h"

namespace {

const std::string kSamples = ZT_SAMPLES_DIR;
const std::string kFixtures = ZT_BEVEL_FIXTURES_DIR;

// Every apply plays the 16-bit host whose menus carry the second pass of Outer bevel.
int Painthost(const std::vector<std::string>& args)
{
    return RunPainthost(AsSixteenBitHost(args));
}

void WriteParams(const std::string& path, const BevelParams& params)
{
    WriteBytes(path, &params, sizeof params);
}

struct Module {
    const char* name;
    bool raised;        // Inner and Outer bevel raise the selection; Carve sinks it
    bool drawsOutside;  // Outer bevel: the bevel lies outside the selection
};
void PrintTo(const Module& m, std::ostream* os)
{
    *os << m.name;
}

const Module kCarve {"zmscul16", false, false};
const Module kInner {"zmbvin16", true, false};
const Module kOuter {"zmbvex16", true, true};

const char* const kModes[] = {"gray", "rgb", "cmyk", "lab"};

double Luma(const PngImage& image, int x, int y)
{
    if (image.channels == 1)
        return image.at(x, y, 0);
    return 0.299 * image.at(x, y, 0) + 0.587 * image.at(x, y, 1) + 0.114 * image.at(x, y, 2);
}

class BevelSample : public ::testing::TestWithParam<std::tuple<Module, const char*>> {};

// The sample image through the filter, beside the same image through the host's mode
// conversion alone (a one-pixel selection in a corner that the test leaves out).
TEST_P(BevelSample, LitBevelAlongTheSelectionEdge)
{
    const Module module = std::get<0>(GetParam());
    const std::string mode = std::get<1>(GetParam());
    const std::string in = kSamples + "/sample.png", maskFile = kSamples + "/sample-mask.png";
    const std::string out = TempDir() + module.name + "-" + mode + ".png";
    const std::string base = TempDir() + module.name + "-" + mode + "-base.png";
    ASSERT_EQ(Painthost({"apply", "--filter", module.name, "--mode", mode, "--mask", maskFile, in, out}), 0)
        << LastStderr();
    ASSERT_EQ(Painthost({"apply", "--filter", module.name, "--mode", mode, "--select", "0,0,1,1", in, base}),
              0)
        << LastStderr();
    PngImage result, baseline, mask;
    ASSERT_TRUE(ReadPng(out, &result));
    ASSERT_TRUE(ReadPng(base, &baseline));
    ASSERT_TRUE(ReadPng(maskFile, &mask));
    ASSERT_EQ(result.width, mask.width);
    ASSERT_EQ(result.channels, baseline.channels);

    // Beyond width + smoothness + 1 of the default record from the edge nothing slopes.
    const int reach = kBevelDefaultRecord.width + kBevelDefaultRecord.smoothness + 2;
    const MaskNeighbourhood around(mask);
    int changedOutside = 0, interior = 0, exterior = 0;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (x < reach && y < reach)
                continue;  // the baseline's own one-pixel selection
            const bool selected = mask.at(x, y, 0) != 0;
            const bool same = SamePixel(result, baseline, x, y);
            if (!module.drawsOutside && !selected) {
                ASSERT_TRUE(same) << "outside the selection at " << x << "," << y;
            }
            if (module.drawsOutside && !selected && !same)
                ++changedOutside;
            if (around.NoneSelected(x, y, reach)) {
                ++exterior;
                ASSERT_TRUE(same) << "far outside the selection at " << x << "," << y;
            }
            if (around.AllSelected(x, y, reach)) {
                ++interior;
                if (module.raised) {
                    ASSERT_TRUE(same) << "flat interior at " << x << "," << y;
                } else if (Luma(baseline, x, y) > 40) {
                    ASSERT_LT(Luma(result, x, y), Luma(baseline, x, y))
                        << "Carve's floor at " << x << "," << y;
                }
            }
        }
    }
    EXPECT_GT(interior, 1000);
    EXPECT_GT(exterior, 1000);
    if (module.drawsOutside) {
        EXPECT_GT(changedOutside, 1000);
    }

    // The slopes at the upper left against those at the lower right, on the selection's
    // diagonals, a few pixels inside its edge (outside for Outer bevel).
    int top = mask.height, left = mask.width, bottom = 0, right = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.at(x, y, 0))
                top = std::min(top, y), left = std::min(left, x), bottom = std::max(bottom, y),
                right = std::max(right, x);
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    const double inset = module.drawsOutside ? -6 : 6;
    auto change = [&](double angle) {
        const double px = cx + (rx - inset) * std::cos(angle), py = cy + (ry - inset) * std::sin(angle);
        double sum = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int x = static_cast<int>(px) + dx, y = static_cast<int>(py) + dy;
                sum += Luma(result, x, y) - Luma(baseline, x, y);
            }
        return sum / 49;
    };
    const double pi = 3.14159265358979;
    const double upperLeft = change(pi * 1.25), lowerRight = change(pi * 0.25);
    if (module.raised) {
        EXPECT_GT(upperLeft, lowerRight + 20) << mode;
    } else {
        EXPECT_LT(upperLeft + 20, lowerRight) << mode;
    }
}

std::string SampleName(const ::testing::TestParamInfo<BevelSample::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(InsideTheSelection, BevelSample,
                         ::testing::Combine(::testing::Values(kCarve, kInner), ::testing::ValuesIn(kModes)),
                         SampleName);
// Outer bevel draws outside the selection: the host runs it twice, the second time over the
// whole image without its selection.
INSTANTIATE_TEST_SUITE_P(OutsideTheSelection, BevelSample,
                         ::testing::Combine(::testing::Values(kOuter), ::testing::ValuesIn(kModes)),
                         SampleName);

// Small renders kept as images, checked by eye when they were made (make_goldens.sh).
TEST(BevelGoldens, MatchTheKeptImages)
{
    const std::string in = kFixtures + "/input.png", maskFile = kFixtures + "/mask.png";
    for (const Module& module : {kCarve, kInner, kOuter}) {
        for (const char* mode : kModes) {
            const std::string name = std::string(module.name) + "-" + mode;
            const std::string params = TempDir() + name + ".params";
            BevelParams small = kBevelDefaultRecord;
            small.width = 8;
            small.smoothness = 2;
            WriteParams(params, small);
            const std::string out = TempDir() + name + ".png";
            ASSERT_EQ(Painthost({"apply", "--filter", module.name, "--mode", mode, "--params", params,
                                 "--mask", maskFile, in, out}),
                      0)
                << LastStderr();
            PngImage result, golden;
            ASSERT_TRUE(ReadPng(out, &result));
            ASSERT_TRUE(ReadPng(kFixtures + "/" + name + ".png", &golden)) << name;
            ASSERT_EQ(result.width, golden.width) << name;
            ASSERT_EQ(result.channels, golden.channels) << name;
            EXPECT_TRUE(result.pixels == golden.pixels) << name;
        }
    }
}

TEST(BevelParameterBlock, OutOfRangeValuesAreClamped)
{
    const std::string in = kFixtures + "/input.png", maskFile = kFixtures + "/mask.png";
    const BevelParams corrupt[] = {
        {0, 32767, -32768, 32767, -7, 32767, -32768, -32768, 32767, 32767},
        {0, -32768, 32767, -32768, 32767, -32768, 32767, 32767, -32768, -32768},
    };
    for (const Module& module : {kCarve, kInner, kOuter}) {
        for (const BevelParams& bad : corrupt) {
            const std::string badFile = TempDir() + "bad.params", goodFile = TempDir() + "good.params";
            WriteParams(badFile, bad);
            WriteParams(goodFile, ClampedBevelParams(&bad));
            const std::string badOut = TempDir() + "bad.png", goodOut = TempDir() + "good.png";
            ASSERT_EQ(Painthost({"apply", "--filter", module.name, "--params", badFile, "--mask", maskFile,
                                 in, badOut}),
                      0)
                << LastStderr();
            ASSERT_EQ(Painthost({"apply", "--filter", module.name, "--params", goodFile, "--mask", maskFile,
                                 in, goodOut}),
                      0)
                << LastStderr();
            PngImage a, b;
            ASSERT_TRUE(ReadPng(badOut, &a));
            ASSERT_TRUE(ReadPng(goodOut, &b));
            EXPECT_TRUE(a.pixels == b.pixels) << module.name;
        }
    }
}

// A parameter file shorter than the record: the host may hand the block over as it is (the
// effect then takes the defaults for the fields it lacks) or zero-filled beyond the file's
// bytes (the effect clamps the zeros); either way the run succeeds with one of the two.
TEST(BevelParameterBlock, ShortBlockRunsWithDefaultsOrZerosForWhatItLacks)
{
    const std::string in = kFixtures + "/input.png", maskFile = kFixtures + "/mask.png";
    auto run = [&](const std::string& name, const void* bytes, size_t size, PngImage* result) {
        const std::string file = TempDir() + name + ".params", out = TempDir() + name + ".png";
        WriteBytes(file, bytes, size);
        ASSERT_EQ(Painthost({"apply", "--filter", "zmbvin16", "--params", file, "--mask", maskFile, in, out}),
                  0)
            << name << " " << size << ": " << LastStderr();
        ASSERT_TRUE(ReadPng(out, result));
    };
    BevelParams record = kBevelDefaultRecord;
    record.width = 9;  // the one field the longer cuts hold that differs from the defaults
    for (size_t size : {1, 4, 5, 6, 21}) {
        BevelParams withDefaults = kBevelDefaultRecord, withZeros {};
        std::memcpy(&withDefaults, &record, size < 6 ? 0 : size / 2 * 2);
        std::memcpy(&withZeros, &record, size);
        PngImage shortRun, defaultsRun, zerosRun;
        run("short", &record, size, &shortRun);
        run("defaults", &withDefaults, sizeof withDefaults, &defaultsRun);
        run("zeros", &withZeros, sizeof withZeros, &zerosRun);
        EXPECT_TRUE(shortRun.pixels == defaultsRun.pixels || shortRun.pixels == zerosRun.pixels) << size;
    }
}

}  // namespace
