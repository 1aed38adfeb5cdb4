// painthost playing each host kind: the refusals of Prepare, the re-run of host kind 3, and the
// two-pass run of an effect that draws outside the selection, with the host carrying out the
// commands the filter posts.
#include <cstdio>
#include <cstring>
#include <regex>

#include "painthost_runner.h"

namespace {

// The image leaves room for the shifted selection, whose right and bottom edges move to 235 and
// 145, so the shadow is not cut off at the border.
constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr int kShift = 5;
// The selection: 200 x 100 (two mask tiles), grown by the shift two render tiles.
constexpr int kTop = 40, kLeft = 30, kBottom = 140, kRight = 230;

// What the tests compare from one painthost run. The lists cover all invocations of the filter in
// order, so the length of prepareResults tells how often it was started.
struct Trace {
    std::vector<std::pair<int, int>> progress;
    std::vector<std::string> commands;  // "id name"
    std::vector<int> prepareResults;
    int maskTileRequests = 0;  // Continue calls of the first invocation that deliver a mask tile
};

// Sorts the trace lines by pattern. A pattern has to match the whole line, and lines that match
// none are passed over.
Trace ReadTrace(const std::string& path)
{
    Trace t;
    bool firstInvocation = true;
    std::regex progress("progress (-?[0-9]+) (-?[0-9]+)");
    std::regex command("command ([0-9]+ [a-z-]+)");
    std::regex prepare("result 2 (-?[0-9]+)");
    // The four mask numbers are the requested mask rectangle. The first and third are its top and
    // bottom, and when they are equal the rectangle is empty and the call delivers no mask tile.
    std::regex call("call 4 in=.* mask=(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)");
    for (const std::string& line : Lines(ReadText(path))) {
        std::smatch m;
        if (std::regex_match(line, m, progress)) {
            t.progress.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
        } else if (std::regex_match(line, m, command)) {
            t.commands.push_back(m[1]);
            // The filter is run again through a posted command, so the first command line marks
            // the end of the first invocation and of the mask tile count.
            firstInvocation = false;
        } else if (std::regex_match(line, m, prepare)) {
            t.prepareResults.push_back(std::stoi(m[1]));
        } else if (firstInvocation && std::regex_match(line, m, call) && m[1] != m[3]) {
            ++t.maskTileRequests;
        }
    }
    return t;
}

// Blends a byte with its inverse by the mask: 0 keeps s, 255 gives 255 - s, and s = 100 with m =
// 128 gives (12700 + 19840) / 255 = 127. The division cuts off the fraction, which matters because
// results are compared byte for byte.
uint8_t ShiftPixel(uint8_t s, uint8_t m)
{
    return static_cast<uint8_t>((s * (255 - m) + (255 - s) * m) / 255);
}

// Prepares a patterned source image, a soft mask and a private Windows directory for each test.
// Apply runs painthost on them, ReadTrace and Load fetch what it did, and Expected computes the
// picture to compare with.
class HostKindRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = ScratchDir();
        in = scratch + "/in.png";
        maskFile = scratch + "/mask.png";
        out = scratch + "/out.png";
        trace = scratch + "/trace.txt";
        windir = scratch + "/windows";
        EXPECT_EQ(std::system(("mkdir -p " + Quote(windir)).c_str()), 0);
        source = Pattern(kWidth, kHeight, 3);
        Save(source, in);
        ResizeImage(mask, kWidth, kHeight, 1, 1);
        std::fill(mask.pixels.begin(), mask.pixels.end(), 0);
        for (int y = kTop; y < kBottom; ++y) {
            for (int x = kLeft; x < kRight; ++x) {
                // The distance to the nearest side makes a soft edge: 40 on the outermost pixels,
                // 9 more per pixel inwards, and 255 from distance 24 on, where 40 + 216 is capped.
                // No selected pixel is 0, so the mask covers exactly the selection rectangle.
                int edge = std::min({x - kLeft, kRight - 1 - x, y - kTop, kBottom - 1 - y});
                mask.Row(y)[x] = static_cast<uint8_t>(std::min(255, 40 + edge * 9));
            }
        }
        Save(mask, maskFile);
    }

    HostRun Apply(const std::string& filter, const std::string& options)
    {
        // Removes the trace of an earlier run, so a run that writes none cannot be judged by old
        // lines. The settings file in windir does stay between runs.
        std::remove(trace.c_str());
        std::string args = "apply --plugins " + Quote(ZT_SHELLRUN_PLUGIN_DIR) + " --filter " + filter +
            " --windir " + Quote(windir) + " --trace " + Quote(trace) + " " + options + " " + Quote(in) +
            " " + Quote(out);
        return RunPainthost(args, scratch);
    }

    // Replaces the whole file. The stream is a temporary that closes at the end of the statement,
    // so the text is on disk before painthost starts.
    void WriteSettings(const std::string& text) { std::ofstream(windir + "/Vornell2.INI") << text; }

    // What one pass of the effect over the whole affected area gives, with `maskOf` the
    // selection's mask value at a pixel.
    Image Expected(uint8_t (*maskOf)(const Image&, int, int)) const
    {
        Image expected = source;
        for (int y = kTop; y < std::min(kHeight, kBottom + kShift); ++y) {
            for (int x = kLeft; x < std::min(kWidth, kRight + kShift); ++x) {
                // The effect moves the mask right and down, so a pixel looks up the mask 5 to the
                // left and 5 above: (35, 45) takes the corner value 40 of (30, 40). Pixels that
                // look up a 0 keep the source.
                uint8_t m = maskOf(mask, x - kShift, y - kShift);
                for (int c = 0; c < 3; ++c) {
                    expected.Row(y)[x * 3 + c] = ShiftPixel(source.Row(y)[x * 3 + c], m);
                }
            }
        }
        return expected;
    }

    std::string scratch, in, maskFile, out, trace, windir;
    Image source, mask;
};

// Checks just the lower bounds. Expected stops at the image's right and bottom edges before it
// subtracts the shift, so it does not ask for anything beyond them.
uint8_t SoftMaskAt(const Image& mask, int x, int y)
{
    return x < 0 || y < 0 ? 0 : mask.Row(y)[x];
}

// A hard selection without a mask file: full strength inside the rectangle, with right and bottom
// excluded. The image parameter is there to fit the signature that Expected takes.
uint8_t RectangleAt(const Image&, int x, int y)
{
    return x >= kLeft && x < kRight && y >= kTop && y < kBottom ? 255 : 0;
}

// The option takes left, top, right, bottom, here 30,40,230,140, while rectangles in the code
// start with top.
const std::string kSelect = "--select " + std::to_string(kLeft) + "," + std::to_string(kTop) + "," +
    std::to_string(kRight) + "," + std::to_string(kBottom);

TEST_F(HostKindRun, TwoPassRunPerHostKind)
{
    struct Case {
        const char* what;
        std::string options;
        const char* settings;
        std::vector<std::string> commands;
    };
    // The cases differ in which menu commands reach the host, and the ids depend on the host kind.
    // In the patch case the settings file names 101 and 113, and these are the ids expected for
    // deselect and undo-mask.
    const Case cases[] = {
        {"kind 0, the default", "", "", {"101 deselect", "200 rerun"}},
        {"kind 0", "--host-kind 0", "", {"101 deselect", "200 rerun"}},
        {"kind 0, German menus", "--host-kind 0 --german-menus", "", {"102 deselect", "200 rerun"}},
        {"kind 2", "--host-kind 2", "", {"111 deselect", "200 rerun"}},
        {"kind 4", "--host-kind 4", "", {"112 deselect", "200 rerun", "113 undo-mask"}},
        {"kind 5", "--host-kind 5", "", {"112 deselect", "200 rerun"}},
        {"patch kind",
         "--host-kind patch",
         "[Vornelle patch]\nPainthostPatchFrame=7\n[Vornelle patch 7]\nSelect=101\nRerun=0\nUndo_mask=113\n",
         {"101 deselect", "201 rerun", "113 undo-mask"}},
    };
    // Computed once for all cases, because the way a host is driven must not change the picture.
    const Image expected = Expected(SoftMaskAt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(c.settings);
        HostRun run = Apply("ztshifta", "--mask " + Quote(maskFile) + " " + c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        Trace t = ReadTrace(trace);
        EXPECT_EQ(t.maskTileRequests, 2);
        EXPECT_EQ(t.commands, c.commands);
        EXPECT_EQ(t.prepareResults, (std::vector<int> {0, 0}));
        // The second pass goes on counting from the mask tiles toward the same total.
        EXPECT_EQ(t.progress,
                  (std::vector<std::pair<int, int>> {{0, 4}, {1, 4}, {4, 4}, {2, 4}, {3, 4}, {4, 4}}));
        Image result = Load(out);
        EXPECT_TRUE(result.pixels == expected.pixels);
    }
    // Host kind 4 kept the state in the settings file, and emptied the entry when it was restored.
    WriteSettings("");
    // The settings are emptied first, so the Save entry examined below was written by this run and
    // not by the patch case.
    ASSERT_EQ(Apply("ztshifta", "--mask " + Quote(maskFile) + " --host-kind 4").status, 0);
    const std::string settings = ReadText(windir + "/Vornell2.INI");
    EXPECT_TRUE(std::regex_search(settings, std::regex("\\[Temp\\]\r?\nSave=\r?\n"))) << settings;
}

// Neither selection comes with a mask file, so no mask tile may be requested and the picture has
// to match a mask of 255 throughout the rectangle.
TEST_F(HostKindRun, RectangularAndFloatingSelectionsRenderWithAFullMask)
{
    const Image expected = Expected(RectangleAt);
    for (const std::string& options : {kSelect + " --host-kind 2", kSelect + " --float --host-kind 2"}) {
        SCOPED_TRACE(options);
        HostRun run = Apply("ztshifta", options);
        ASSERT_EQ(run.status, 0) << run.err;
        Trace t = ReadTrace(trace);
        EXPECT_EQ(t.maskTileRequests, 0);
        EXPECT_EQ(t.commands, (std::vector<std::string> {"111 deselect", "200 rerun"}));
        EXPECT_TRUE(Load(out).pixels == expected.pixels);
        bool floating = options.find("--float") != std::string::npos;
        // Compared with the flag in both directions: the message must appear for a floating
        // selection and must be absent for a plain one.
        EXPECT_EQ(run.err.find("message 16990") != std::string::npos, floating) << run.err;
    }
}

TEST_F(HostKindRun, Refusals)
{
    struct Case {
        const char* what;
        const char* filter;
        std::string options;
        int status;
        const char* stderrHas;
        const char* result;
    };
    const char* needsSelection = "message 16992: You must make a selection so this filter will know where to "
                                 "work.  Please select something "
                                 "and re-run the filter.\n";
    // Status 2 covers both a cancelled and a refused Prepare, so the result text is needed to tell
    // them apart. The two menu-state cases form a pair: a greyed command 114 stops the filter, a
    // disabled one does not. A selection of the full 300 by 200 image is treated like no
    // selection.
    const Case cases[] = {
        {"draws outside without a selection", "ztshifta", "--host-kind 2", 2, needsSelection,
         "cancelled (5)"},
        {"draws outside, the selection as large as the image", "ztshifta",
         "--select 0,0,300,200 --host-kind 2", 2, needsSelection, "cancelled (5)"},
        {"the 32-bit version of kind 0", "ztshift1", kSelect + " --host-kind 0 --host-32bit", 2,
         "Cannot run 16-bit filter:", "cancelled (5)"},
        {"kind 3 with a greyed transparency-mask command", "ztshift1",
         kSelect + " --host-kind 3 --menu-state 114=grey", 2,
         "message 17006: Please make your mask into a trasparency mask and re-run the filter.\n",
         "refused (1)"},
        {"kind 3 with a disabled transparency-mask command runs", "ztshift1",
         kSelect + " --host-kind 3 --menu-state 114=disabled", 0, "", ""},
        {"kind 3 removes the mask before the two-pass run can start", "ztshifta",
         "--mask " + Quote(maskFile) + " --host-kind 3", 2, needsSelection, "cancelled (5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostRun run = Apply(c.filter, c.options);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.stderrHas), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.result), std::string::npos) << run.err;
    }
}

TEST_F(HostKindRun, KindThreeRunsEveryFilterASecondTime)
{
    HostRun run = Apply("ztshift1", "--mask " + Quote(maskFile) + " --host-kind 3");
    ASSERT_EQ(run.status, 0) << run.err;
    Trace t = ReadTrace(trace);
    // The first Prepare answers 1, which ends that invocation before any rendering. The posted
    // deselect and rerun start the filter again, and this time Prepare answers 0, so the run as a
    // whole succeeds without a message.
    EXPECT_EQ(t.prepareResults, (std::vector<int> {1, 0}));
    EXPECT_EQ(t.commands, (std::vector<std::string> {"111 deselect", "200 rerun"}));
    EXPECT_EQ(run.err.find("message"), std::string::npos) << run.err;
}

TEST_F(HostKindRun, HostsWithoutTheCommandsEndAfterTheFirstPass)
{
    // Kind 1 has no commands, and a host the filter cannot find gets none posted: the first pass
    // keeps its state for a second run that never comes.
    HostRun run;
    for (const char* options : {"--host-kind 1", "--host-kind none"}) {
        SCOPED_TRACE(options);
        run = Apply("ztshifta", "--mask " + Quote(maskFile) + " " + options);
        // Status 3 is the outcome of a run that stopped between the passes, distinct from the 2 of
        // a refusal.
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_TRUE(ReadTrace(trace).commands.empty());
        // Told as what it is, not as memory left behind.
        EXPECT_NE(run.err.find("ztshifta.8bf ran its first pass and waits to be run again"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("left"), std::string::npos) << run.err;
    }
    // Without a deselect (disabled, or kind 6, which the filters take for kind 0 by its class
    // and which has no select menu) only the re-run is posted: it restores the state all the
    // same, but the host, still holding the selection, keeps the shadow inside it.
    const Image expected = Expected(SoftMaskAt);
    for (const char* options : {"--host-kind 2 --menu-state 111=disabled", "--host-kind 6"}) {
        SCOPED_TRACE(options);
        run = Apply("ztshifta", "--mask " + Quote(maskFile) + " " + options);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadTrace(trace).commands, (std::vector<std::string> {"200 rerun"}));
        Image result = Load(out);
        // Differences are counted over all 180000 bytes and checked once, so a wrong picture gives
        // two numbers instead of a flood of failures.
        int outsideChanged = 0, insideDiffers = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth * 3; ++x) {
                // Here x counts bytes, so x / 3 is the pixel column: bytes 90 to 689 of a row
                // belong to the selection.
                bool inside = y >= kTop && y < kBottom && x / 3 >= kLeft && x / 3 < kRight;
                // Outside the selection the source must be unchanged, because the host discards
                // what the filter drew there. Inside, the full result is required.
                outsideChanged += !inside && result.Row(y)[x] != source.Row(y)[x];
                insideDiffers += inside && result.Row(y)[x] != expected.Row(y)[x];
            }
        }
        EXPECT_EQ(outsideChanged, 0);
        EXPECT_EQ(insideDiffers, 0);
    }
}

TEST_F(HostKindRun, ForgedHeadInAParameterFileIsNoState)
{
    // The test effect's record: the 32-bit head, then the shift.
    const std::string params = scratch + "/shift.params";
    // The head 0x12345678 in little-endian order, followed by the shift as a 16-bit value.
    const unsigned char forged[6] = {0x78, 0x56, 0x34, 0x12, kShift, 0};
    std::ofstream(params, std::ios::binary).write(reinterpret_cast<const char*>(forged), sizeof forged);
    HostRun run = Apply("ztshifta", "--host-kind 2 --params " + Quote(params));
    // Without a selection the run is refused as usual. Had the non-zero head been taken for a kept
    // state, the filter would have gone on as if this were its second pass.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("message 16992"), std::string::npos) << run.err;
    // The same file with a mask has to go through both passes and give the normal picture, so the
    // forged head does not disturb a real run either.
    run = Apply("ztshifta", "--mask " + Quote(maskFile) + " --host-kind 2 --params " + Quote(params));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Load(out).pixels == Expected(SoftMaskAt).pixels);
    std::string kept = ReadText(params);
    ASSERT_EQ(kept.size(), 6u);
    EXPECT_EQ(std::memcmp(kept.data(), "\0\0\0\0", 4), 0);  // the head is 0 again after the restore
}

}  // namespace
