// Glow, Cutout and Drop shadow through painthost, as a user applies them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "mask_neighbourhood.h"
#include "png_image.h"
#include "shadow_params.h"

namespace {

const std::string kSamples = ZT_SAMPLES_DIR;
const std::string kFixtures = ZT_SHADOW_FIXTURES_DIR;

// Runs `painthost apply` with the arguments as the given host kind (0, the 16-bit host whose
// menus carry the second pass, unless said), its Windows directory in the test's folder;
// returns the exit status (-1 when it did not exit).
int Apply(const std::vector<std::string>& args, const std::string& hostKind = "0")
{
    std::vector<std::string> all {"apply", "--host-kind", hostKind, "--windir",
                                  TempDir() + "windows-" + hostKind};
    all.insert(all.end(), args.begin(), args.end());
    return RunPainthost(all);
}

template <typename Record> std::string ParamsFile(const std::string& name, const Record& record)
{
    const std::string path = TempDir() + name + ".params";
    WriteBytes(path, &record, sizeof record);
    return path;
}

PngImage Read(const std::string& path)
{
    PngImage image;
    EXPECT_TRUE(ReadPng(path, &image)) << path;
    return image;
}

struct Module {
    const char* name;
    bool drawsOutside;  // Glow and Drop shadow: changes outside the selection, in a second pass
    int reach;          // beyond this many pixels from the selection nothing changes (defaults)
};
void PrintTo(const Module& m, std::ostream* os)
{
    *os << m.name;
}
const Module kGlow {"zmhalo16", true, kGlowDefaultRecord.width + 1};
const Module kCutout {"zmpnch16", false, 0};
const Module kDropShadow {"zmshdw16", true,
                          kDropShadowDefaultRecord.xOffset + kDropShadowDefaultRecord.blur + 1};

// Every mode the three modules accept (0x03FA).
const char* const kModes[] = {"gray", "rgb", "cmyk", "hsl", "hsb", "multichannel", "duotone", "lab"};

class ShadowSample : public ::testing::TestWithParam<std::tuple<Module, const char*>> {};

// The sample through the filter at its defaults beside the same image through the host's mode
// conversion alone (a one-pixel selection in a corner that the comparison leaves out).
TEST_P(ShadowSample, ChangesTheImageOnlyWhereItsShadowFalls)
{
    const Module module = std::get<0>(GetParam());
    const std::string mode = std::get<1>(GetParam());
    const std::string in = kSamples + "/sample.png", maskFile = kSamples + "/sample-mask.png";
    const std::string out = TempDir() + module.name + "-" + mode + ".png";
    const std::string base = TempDir() + module.name + "-" + mode + "-base.png";
    ASSERT_EQ(Apply({"--filter", module.name, "--mode", mode, "--mask", maskFile, in, out}), 0)
        << LastStderr();
    ASSERT_EQ(Apply({"--filter", module.name, "--mode", mode, "--select", "0,0,1,1", in, base}), 0)
        << LastStderr();
    const PngImage result = Read(out), baseline = Read(base), mask = Read(maskFile);
    ASSERT_EQ(result.width, mask.width);
    ASSERT_EQ(result.channels, baseline.channels);

    const int corner = 40;  // the baseline's own one-pixel selection and its shadow
    const MaskNeighbourhood around(mask);
    int changedOutside = 0, changedInside = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (x < corner && y < corner)
                continue;
            const bool same = SamePixel(result, baseline, x, y);
            const uint8_t selected = mask.at(x, y, 0);
            if (module.drawsOutside) {
                if (selected == 255) {
                    ASSERT_TRUE(same) << "inside the selection at " << x << "," << y;
                }
                if (around.NoneSelected(x, y, module.reach)) {
                    ASSERT_TRUE(same) << "beyond the shadow at " << x << "," << y;
                }
                changedOutside += !same && selected == 0;
            } else {
                if (selected == 0) {
                    ASSERT_TRUE(same) << "outside the selection at " << x << "," << y;
                }
                changedInside += !same;
            }
        }
    if (module.drawsOutside) {
        EXPECT_GT(changedOutside, 1000);
    } else {
        EXPECT_GT(changedInside, 10000);
    }
}

std::string SampleName(const ::testing::TestParamInfo<ShadowSample::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ShadowSample,
                         ::testing::Combine(::testing::Values(kGlow, kCutout, kDropShadow),
                                            ::testing::ValuesIn(kModes)),
                         SampleName);

// The hosts that run a filter twice through their own menus all end with the same image.
TEST(ShadowHosts, DropShadowGivesOneImageThroughHostKinds)
{
    const std::string in = kSamples + "/sample.png", maskFile = kSamples + "/sample-mask.png";
    std::vector<uint8_t> first;
    for (const char* kind : {"0", "2", "4", "5"}) {
        const std::string out = TempDir() + "drop-kind" + kind + ".png";
        ASSERT_EQ(Apply({"--filter", "Drop shadow 2.0/16...", "--mask", maskFile, in, out}, kind), 0)
            << kind << ": " << LastStderr();
        const PngImage image = Read(out);
        if (first.empty()) {
            first = image.pixels;
            EXPECT_FALSE(first == Read(in).pixels) << "a shadow was drawn";
        } else {
            EXPECT_TRUE(image.pixels == first) << "host kind " << kind;
        }
    }
}

// Offsets that move the whole shadow out of the image leave nothing to render: the two passes run
// and the image comes back as it was.
TEST(ShadowHosts, AShadowMovedOutOfTheImageChangesNothing)
{
    const std::string in = kSamples + "/sample.png", maskFile = kSamples + "/sample-mask.png";
    const DropShadowParams records[] = {{0, 600, 600, 5, 80, 2},
                                        {0, -600, 0, 20, 100, 2},
                                        {0, 0, -600, 0, 100, 0}};
    for (const DropShadowParams& record : records) {
        const std::string out = TempDir() + "drop-out.png";
        ASSERT_EQ(Apply({"--filter", "zmshdw16", "--params", ParamsFile("drop-out", record), "--mask",
                         maskFile, in, out}),
                  0)
            << LastStderr();
        EXPECT_TRUE(Read(out).pixels == Read(in).pixels) << record.xOffset << "," << record.yOffset;
    }
}

TEST(ShadowHosts, WithoutASelectionTheyRefuseAndWriteNothing)
{
    const std::string in = kSamples + "/sample.png";
    for (const char* module : {"zmhalo16", "zmshdw16"}) {
        const std::string out = TempDir() + module + "-nothing.png";
        EXPECT_NE(Apply({"--filter", module, in, out}), 0) << module;
        const std::string err = LastStderr();
        EXPECT_NE(err.find("message 16992"), std::string::npos) << err;
        EXPECT_NE(err.find("failed: cancelled (5)"), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(out)) << module;
    }
}

// painthost's foreground is black and its background white, in the bytes of the image's mode;
// every host kind hands them the same way. Kind 3 lifts the mask before any filter runs, so the
// whole image becomes the hole there.
TEST(ShadowHosts, HostColoursInEveryHostKind)
{
    const std::string in = kSamples + "/sample.png", maskFile = kSamples + "/sample-mask.png";
    const PngImage mask = Read(maskFile);
    struct Fill {
        FillColour fill;
        uint8_t rgb;  // the hole's colour deep inside, in every channel
    };
    for (const Fill& f : {Fill {FillColour::kForeground, 0}, Fill {FillColour::kBackground, 255}}) {
        for (const char* mode : {"rgb", "cmyk", "hsb"}) {
            CutoutParams params = kCutoutDefaultRecord;
            params.xOffset = params.yOffset = 0;
            params.blur = 0;
            params.fillColor = static_cast<int16_t>(f.fill);
            std::vector<uint8_t> first;
            for (const char* kind : {"0", "1", "2", "3", "4", "5", "6"}) {
                const std::string name = std::string("fill-") + mode + "-" + kind;
                const std::string out = TempDir() + name + ".png";
                ASSERT_EQ(Apply({"--filter", "cutout 2.0/16...", "--mode", mode, "--params",
                                 ParamsFile(name, params), "--mask", maskFile, in, out},
                                kind),
                          0)
                    << kind << ": " << LastStderr();
                const PngImage image = Read(out);
                const bool wholeImage = std::strcmp(kind, "3") == 0;
                for (int y = 0; y < mask.height; ++y)
                    for (int x = 0; x < mask.width; ++x) {
                        if (mask.at(x, y, 0) != 255 && !wholeImage)
                            continue;
                        for (int c = 0; c < image.channels; ++c)
                            ASSERT_EQ(image.at(x, y, c), f.rgb)
                                << mode << " kind " << kind << " at " << x << "," << y;
                    }
                if (wholeImage)
                    continue;
                if (first.empty())
                    first = image.pixels;
                EXPECT_TRUE(image.pixels == first) << mode << " kind " << kind;
            }
        }
    }
}

// Small renders kept as images, looked at when they were made (make_goldens.py holds the same
// table).
TEST(ShadowGoldens, MatchTheKeptImages)
{
    const std::string in = kFixtures + "/input.png", maskFile = kFixtures + "/mask.png";
    const std::vector<std::string> allModes = {"rgb", "cmyk", "hsb", "lab"}, rgbOnly = {"rgb"};
    struct Golden {
        const char* module;
        const char* name;
        std::string params;
        const std::vector<std::string>* modes;
    };
    const Golden goldens[] = {
        {"zmhalo16", "glow", ParamsFile("glow", GlowParams {0, 8, 100, 2, 0}), &allModes},
        {"zmhalo16", "glow-thin", ParamsFile("glow-thin", GlowParams {0, 10, 80, 0, 2}), &rgbOnly},
        {"zmhalo16", "glow-diffuse", ParamsFile("glow-diffuse", GlowParams {0, 30, 100, 2, 3}), &rgbOnly},
        {"zmpnch16", "cutout", ParamsFile("cutout", CutoutParams {0, 4, 3, 3, 90, 2, 3}), &allModes},
        {"zmpnch16", "cutout-unfilled", ParamsFile("cutout-unfilled", CutoutParams {0, -5, 4, 30, 100, 2, 0}),
         &rgbOnly},
        {"zmshdw16", "drop", ParamsFile("drop", DropShadowParams {0, 4, 3, 3, 90, 2}), &allModes},
        {"zmshdw16", "drop-far", ParamsFile("drop-far", DropShadowParams {0, -9, 7, 28, 100, 1}), &rgbOnly},
    };
    for (const Golden& g : goldens) {
        for (const std::string& mode : *g.modes) {
            const std::string name = std::string(g.name) + "-" + mode;
            const std::string out = TempDir() + name + ".png";
            // A copy of the block: painthost saves the block back into the file it came from.
            const std::string params = TempDir() + name + ".params";
            std::filesystem::copy_file(g.params, params, std::filesystem::copy_options::overwrite_existing);
            ASSERT_EQ(Apply({"--filter", g.module, "--mode", mode, "--params", params, "--mask", maskFile, in,
                             out}),
                      0)
                << name << ": " << LastStderr();
            const PngImage result = Read(out), golden = Read(kFixtures + "/" + name + ".png");
            ASSERT_EQ(result.width, golden.width) << name;
            ASSERT_EQ(result.channels, golden.channels) << name;
            EXPECT_TRUE(result.pixels == golden.pixels) << name;
        }
    }
}

// A user's parameter block: a broken one renders as its clamped copy.
TEST(ShadowParameterBlock, OutOfRangeValuesAreClamped)
{
    const std::string in = kSamples + "/sample.png", maskFile = kSamples + "/sample-mask.png";
    const GlowParams badGlow {0, -40, 900, 7, 12};
    const DropShadowParams badDrop {0, -9000, 9000, 300, -2, 44};
    const CutoutParams badCut {0, 700, -700, -3, 0, 9, -9};
    struct Case {
        const char* module;
        std::string bad, good;
    };
    const Case cases[] = {
        {"zmhalo16", ParamsFile("glow-bad", badGlow), ParamsFile("glow-good", ClampedGlowParams(&badGlow))},
        {"zmshdw16", ParamsFile("drop-bad", badDrop),
         ParamsFile("drop-good", ClampedDropShadowParams(&badDrop))},
        {"zmpnch16", ParamsFile("cut-bad", badCut), ParamsFile("cut-good", ClampedCutoutParams(&badCut))},
    };
    for (const Case& c : cases) {
        const std::string badOut = TempDir() + "bad.png", goodOut = TempDir() + "good.png";
        ASSERT_EQ(Apply({"--filter", c.module, "--params", c.bad, "--mask", maskFile, in, badOut}), 0)
            << LastStderr();
        ASSERT_EQ(Apply({"--filter", c.module, "--params", c.good, "--mask", maskFile, in, goodOut}), 0)
            << LastStderr();
        EXPECT_TRUE(Read(badOut).pixels == Read(goodOut).pixels) << c.module;
    }
}

}  // namespace
