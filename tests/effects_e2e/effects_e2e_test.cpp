// Motion trail, Swirl and HSB noise through painthost, as a user applies them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "png_image.h"

namespace {

const std::string kSamples = ZT_SAMPLES_DIR;

// Every apply plays the 16-bit host whose menus carry the second pass of a filter that draws
// outside the selection.
int Painthost(const std::vector<std::string>& args)
{
    return RunPainthost(AsSixteenBitHost(args));
}

void WriteBlock(const std::string& path, const std::vector<int16_t>& fields)
{
    std::ofstream out(path, std::ios::binary);
    const int32_t head = 0;
    out.write(reinterpret_cast<const char*>(&head), 4);
    out.write(reinterpret_cast<const char*>(fields.data()), static_cast<std::streamsize>(fields.size() * 2));
}

// The filter on the sample with its elliptical selection, and the sample through the host's
// mode conversion alone (a one-pixel selection in a corner, left out of the comparisons).
struct Applied {
    PngImage result, base, mask;
};
Applied Apply(const std::string& module, const std::string& mode, const std::vector<int16_t>& fields)
{
    const std::string in = kSamples + "/sample.png", maskFile = kSamples + "/sample-mask.png";
    std::string tag = module + "-" + mode;
    for (int16_t f : fields)
        tag += "-" + std::to_string(f);
    const std::string out = TempDir() + tag + ".png", base = TempDir() + tag + "-base.png";
    std::vector<std::string> args {"apply", "--filter", module, "--mode", mode, "--mask", maskFile};
    if (!fields.empty()) {
        WriteBlock(TempDir() + tag + ".bin", fields);
        args.insert(args.end(), {"--params", TempDir() + tag + ".bin"});
    }
    args.insert(args.end(), {in, out});
    Applied a;
    EXPECT_EQ(Painthost(args), 0) << LastStderr();
    EXPECT_EQ(Painthost({"apply", "--filter", module, "--mode", mode, "--select", "0,0,1,1", in, base}), 0)
        << LastStderr();
    EXPECT_TRUE(ReadPng(out, &a.result));
    EXPECT_TRUE(ReadPng(base, &a.base));
    EXPECT_TRUE(ReadPng(maskFile, &a.mask));
    return a;
}

bool Selected(const PngImage& mask, int x, int y)
{
    return x >= 0 && y >= 0 && x < mask.width && y < mask.height && mask.at(x, y, 0) != 0;
}

// Motion trail: every changed pixel outside the selection has selected pixels behind it along
// the trail, within its length; some pixels ahead of the selection change.
void ExpectTrail(const Applied& a, int direction, int length, const std::string& what)
{
    const double t = direction * 3.14159265358979 / 180, ux = std::cos(t), uy = -std::sin(t);
    int changedOutside = 0;
    for (int y = 2; y < a.mask.height; ++y)
        for (int x = 2; x < a.mask.width; ++x) {
            if (Selected(a.mask, x, y) || SamePixel(a.result, a.base, x, y))
                continue;
            ++changedOutside;
            bool fromSelection = false;
            // The lines run between pixels: a trail may spread a pixel to either side.
            for (int s = 0; s <= length + 2 && !fromSelection; ++s) {
                const int bx = static_cast<int>(std::lround(x - s * ux));
                const int by = static_cast<int>(std::lround(y - s * uy));
                for (int dy = -1; dy <= 1 && !fromSelection; ++dy)
                    for (int dx = -1; dx <= 1 && !fromSelection; ++dx)
                        fromSelection = Selected(a.mask, bx + dx, by + dy);
            }
            ASSERT_TRUE(fromSelection) << what << ": changed at " << x << ", " << y;
        }
    EXPECT_GT(changedOutside, 200) << what;
}

const char* const kTrailModes[] = {"gray", "rgb", "cmyk", "hsl", "hsb", "lab", "multichannel", "duotone"};

TEST(MotionTrailSample, TrailRunsOutOfTheSelectionInEveryMode)
{
    for (const char* mode : kTrailModes)
        for (int16_t edges : {1, 0}) {
            const Applied a = Apply("zmstrk16", mode, {20, 100, 270, edges});
            ExpectTrail(a, 270, 20, std::string(mode) + (edges ? " edges" : " box"));
        }
}

TEST(MotionTrailSample, TrailRunsTowardItsDirection)
{
    for (int16_t direction : {0, 45, 90, 137, 180, 270, 359})
        for (int16_t edges : {1, 0}) {
            const Applied a = Apply("zmstrk16", "rgb", {25, 90, direction, edges});
            ExpectTrail(a, direction, 25, std::to_string(direction) + (edges ? " edges" : " box"));
        }
}

TEST(MotionTrailSample, OutOfRangeAndShortBlocksAreClamped)
{
    // 5000 and 400 read as 999 and 359; a block of the head and one field reads zeros after it
    // (painthost pads what the file lacks with zeros): opacity 1, direction 0, box mode.
    const Applied wild = Apply("zmstrk16", "rgb", {5000, 300, 400, 9});
    const Applied held = Apply("zmstrk16", "rgb", {999, 100, 359, 1});
    EXPECT_EQ(wild.result.pixels, held.result.pixels);
    const Applied shortBlock = Apply("zmstrk16", "rgb", {30});
    const Applied zeros = Apply("zmstrk16", "rgb", {30, 1, 0, 0});
    EXPECT_EQ(shortBlock.result.pixels, zeros.result.pixels);
}

TEST(SwirlSample, SmearsInsideTheSelectionOnlyInEveryMode)
{
    for (const char* mode : kTrailModes) {
        const Applied a = Apply("zmtwst16", mode, {});
        int changedInside = 0;
        for (int y = 2; y < a.mask.height; ++y)
            for (int x = 2; x < a.mask.width; ++x) {
                const bool same = SamePixel(a.result, a.base, x, y);
                if (!Selected(a.mask, x, y)) {
                    ASSERT_TRUE(same) << mode << ": outside the selection at " << x << ", " << y;
                }
                changedInside += !same;
            }
        EXPECT_GT(changedInside, 10000) << mode;
    }
}

TEST(SwirlSample, OutOfRangeBlocksAreClamped)
{
    const Applied wild = Apply("zmtwst16", "rgb", {2, 200, -5, 101, 3, 9});
    const Applied held = Apply("zmtwst16", "rgb", {5, 100, 0, 100, 1, 1});
    EXPECT_EQ(wild.result.pixels, held.result.pixels);
}

TEST(HsbNoiseSample, VariesTheSelectedPixelsOfAnRgbImage)
{
    const Applied a = Apply("zmgran16", "rgb", {30, 90, 60});
    int changedInside = 0;
    for (int y = 2; y < a.mask.height; ++y)
        for (int x = 2; x < a.mask.width; ++x) {
            const bool same = SamePixel(a.result, a.base, x, y);
            if (!Selected(a.mask, x, y)) {
                ASSERT_TRUE(same) << "outside the selection at " << x << ", " << y;
            }
            changedInside += !same;
        }
    EXPECT_GT(changedInside, 20000);
}

TEST(HsbNoiseSample, OutOfRangeBlocksAreClamped)
{
    // With a block of its own the module never makes a default record, so its generator runs
    // from the state it has when loaded: the same bytes for the same settings.
    const Applied wild = Apply("zmgran16", "rgb", {200, -5, 101});
    const Applied held = Apply("zmgran16", "rgb", {100, 0, 100});
    EXPECT_EQ(wild.result.pixels, held.result.pixels);
}

TEST(HsbNoiseSample, OtherModesAreRefused)
{
    const std::string in = kSamples + "/sample.png";
    for (const char* mode : {"gray", "cmyk", "hsl", "hsb", "lab", "multichannel", "duotone"}) {
        const std::string out = TempDir() + "refused-" + mode + ".png";
        EXPECT_NE(Painthost({"apply", "--filter", "zmgran16", "--mode", mode, in, out}), 0) << mode;
        EXPECT_FALSE(std::filesystem::exists(out)) << mode;
    }
}

TEST(ThreeFilters, ListedWithTheirMenuNamesAndModes)
{
    const std::string listing = TempDir() + "list.txt";
    ASSERT_EQ(RunPainthost({"list"}, listing), 0) << LastStderr();
    const std::string text = FileText(listing);
    EXPECT_NE(text.find("zmstrk16.8bf\tZeltramor\tMotion trail 2.0/16...\t0x03FA"), std::string::npos)
        << text;
    EXPECT_NE(text.find("zmtwst16.8bf\tZeltramor\tSwirl 2.0/16...\t0x03FA"), std::string::npos) << text;
    EXPECT_NE(text.find("zmgran16.8bf\tZeltramor\tHSB Noise 2.0/16...\t0x0008"), std::string::npos) << text;
}

}  // namespace
