// painthost apply: exit statuses, messages, files left alone on failure, parameter blocks,
// the buffer procedures and the release of everything a failed run holds.
#include <png.h>

#include <cstring>
#include <functional>

#include "painthost_runner.h"
#include "test_effect_params.h"

namespace {

// Paths are quoted here, but the options go in as they are, so a caller must quote the paths
// inside them.
std::string Apply(const std::string& options, const std::string& in, const std::string& out)
{
    return "apply --plugins " + Quote(ZT_TEST_PLUGIN_DIR) + " --filter zttest16 " + options + " " +
        Quote(in) + " " + Quote(out);
}

// Writes the record's bytes as they lie in memory. The stream is a temporary that closes at the
// end of the statement, so the file is complete before painthost starts.
void WriteParams(const std::string& path, const TestEffectParams& p)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(&p), sizeof p);
}

// Counts whole lines that are equal to the given one, so "End" inside a longer line does not
// count. Each comparison adds 0 or 1.
int Count(const std::string& text, const std::string& line)
{
    int n = 0;
    for (const std::string& l : Lines(text))
        n += l == line;
    return n;
}

// Each test gets a 260 by 140 colour input and an output file that already holds known text. A run
// that fails must leave that text as it is, which OutputUntouched checks; a run that succeeds
// replaces it.
class ApplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = ScratchDir();
        in = scratch + "/in.png";
        out = scratch + "/out.png";
        Save(Pattern(260, 140, 3), in);
        std::ofstream(out) << "previous contents";
    }
    bool OutputUntouched() const { return ReadText(out) == "previous contents"; }
    std::string scratch, in, out;
};

TEST_F(ApplyTest, BadInputIsRefusedAndChangesNoFile)
{
    // The PNG signature at the start is intact, so the expected message is "damaged PNG" and not
    // "not a PNG".
    std::ofstream(scratch + "/corrupt.png") << "\x89PNG\r\n\x1a\n and then garbage";
    Save(Pattern(10, 10, 1), scratch + "/small-mask.png");
    struct Case {
        const char* what;
        std::string args;
        const char* message;
    };
    // The selections are judged against the 260 by 140 input: 200,100,300,150 passes its right and
    // bottom edges, and 20,20,20,30 has equal left and right. The 10 by 10 mask is refused for its
    // size, which the message names.
    const Case cases[] = {
        {"missing input", Apply("", scratch + "/none.png", out), "cannot open"},
        {"corrupt input", Apply("", scratch + "/corrupt.png", out), "damaged PNG"},
        {"not a PNG", Apply("", scratch + "/stderr.txt", out), "not a PNG"},
        {"mask of the wrong size", Apply("--mask " + Quote(scratch + "/small-mask.png"), in, out),
         "the mask is 10 by 10"},
        {"missing mask", Apply("--mask " + Quote(scratch + "/none.png"), in, out), "cannot open"},
        {"unknown filter",
         "apply --plugins " + Quote(ZT_TEST_PLUGIN_DIR) + " --filter nosuch " + Quote(in) + " " + Quote(out),
         "unknown filter"},
        {"selection outside the image", Apply("--select 200,100,300,150", in, out), "outside"},
        {"empty selection", Apply("--select 20,20,20,30", in, out), "empty"},
        {"malformed selection", Apply("--select 1,2,3", in, out), "L,T,R,B"},
        {"unknown mode", Apply("--mode hsv", in, out), "unknown mode"},
        {"unknown option", Apply("--frobnicate", in, out), "unknown option"},
        {"float without a selection", Apply("--float", in, out), "--float needs a selection"},
        {"missing output name",
         "apply --plugins " + Quote(ZT_TEST_PLUGIN_DIR) + " --filter zttest16 " + Quote(in),
         "IN.png OUT.png"},
    };
    for (const Case& c : cases) {
        HostRun run = RunPainthost(c.args, scratch);
        // Status 1 is for arguments or input that are refused. A filter that starts and then fails
        // gives 2, as the tests below show.
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_TRUE(OutputUntouched()) << c.what;
    }
}

TEST_F(ApplyTest, FilterNameIsTheFileTheStemOrTheMenuNameInAnyCase)
{
    // The menu name carries its own single quotes, because it holds blanks and must reach
    // painthost as one argument.
    for (const char* name :
         {"zttest16", "ZTTEST16", "zttest16.8bf", "ZtTest16.8BF", "'test EFFECT 2.0/16...'"}) {
        HostRun run = RunPainthost("apply --plugins " + Quote(ZT_TEST_PLUGIN_DIR) + " --filter " + name +
                                       " " + Quote(in) + " " + Quote(out),
                                   scratch);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    }
}

// Hosts call no Finish after a non-zero result: the shell itself must call End and free every
// buffer, and the output file stays as it was.
TEST_F(ApplyTest, FailedAndCancelledRunsLeakNothing)
{
    struct Case {
        const char* what;
        // These go into the parameter block, so the effect itself produces the failure. The two
        // host abort cases leave them at 0 and stop the run from outside.
        int16_t failRender, failBegin, failCode;
        const char* extra;
        const char* told;  // the result as painthost names it
        // The number of "End" lines expected in the log: one when Begin succeeded, none when Begin
        // itself failed and there is nothing to end.
        int ends;
    };
    // A code returned by the effect is passed on as it is, such as 7 or -4000, while a cancelled
    // run is reported as 5. The last case repeats the abort without the host's buffer procedures,
    // so that the release is checked for both sources of memory.
    const Case cases[] = {
        {"Render fails", 2, 0, 7, "", "failed: result 7", 1},
        {"Begin fails", 0, 1, -4000, "", "failed: result -4000", 0},
        {"host abort", 0, 0, 0, "--abort-after 3", "failed: cancelled (5)", 1},
        {"host abort, own memory", 0, 0, 0, "--abort-after 3 --buffer-procs none", "failed: cancelled (5)",
         1},
    };
    for (const Case& c : cases) {
        TestEffectParams p = kTestEffectDefaults;
        p.failRender = c.failRender;
        p.failBegin = c.failBegin;
        p.failCode = c.failCode;
        WriteParams(scratch + "/params.bin", p);
        std::string log = scratch + "/log.txt";
        // Removes the log of the case before, so the "End" count belongs to this run alone.
        std::remove(log.c_str());
        HostRun run = RunPainthost(
            Apply("--params " + Quote(scratch + "/params.bin") + " " + c.extra, in, out), scratch, log);
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.told), std::string::npos) << c.what << ": " << run.err;
        // The test takes the word "left" in the messages as the sign of something not released, so
        // it must not appear.
        EXPECT_EQ(run.err.find("left"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(Count(ReadText(log), "End"), c.ends) << c.what;
        EXPECT_TRUE(OutputUntouched()) << c.what;
    }
}

// Raises n until a run gets through, so the failure moves step by step through the allocations of
// a whole run, dialog included. Every n before that must end in the out of memory message with
// nothing left over and the output unchanged.
TEST_F(ApplyTest, InjectedAllocationFailuresGiveOutOfMemoryAndLeakNothing)
{
    for (const char* procs : {"full", "none"}) {
        bool succeeded = false;
        // The limit of 400 keeps the loop finite. If no run succeeds by then, the check on
        // `succeeded` below fails.
        for (int n = 0; n < 400 && !succeeded; ++n) {
            HostRun run = RunPainthost(Apply("--dialog --buffer-procs " + std::string(procs) +
                                                 " --fail-alloc-after " + std::to_string(n),
                                             in, out),
                                       scratch);
            if (run.status == 0) {
                succeeded = true;
                break;
            }
            EXPECT_EQ(run.status, 2) << procs << " " << n << ": " << run.err;
            EXPECT_NE(run.err.find("failed: out of memory (-108)"), std::string::npos)
                << procs << " " << n << ": " << run.err;
            EXPECT_EQ(run.err.find("left"), std::string::npos) << procs << " " << n << ": " << run.err;
            EXPECT_TRUE(OutputUntouched()) << procs << " " << n;
        }
        EXPECT_TRUE(succeeded) << procs;
        // The run that succeeded has replaced the output, so the known text must be put back
        // before the second round.
        std::ofstream(out) << "previous contents";
    }
}

TEST_F(ApplyTest, HostBufferProceduresUsedOnlyFromAFullTable)
{
    struct Case {
        const char* form;
        bool hostUsed;
    };
    // Only the full table may be used. With no table or either of the other two forms the host
    // must count no allocations, and the run must still succeed.
    const Case cases[] = {{"full", true}, {"none", false}, {"v1", false}, {"four", false}};
    std::string first;
    for (const Case& c : cases) {
        std::string trace = scratch + "/trace-" + c.form + ".txt";
        HostRun run = RunPainthost(
            Apply("--buffer-procs " + std::string(c.form) + " --trace " + Quote(trace), in, out), scratch);
        // Stops the test here on failure, because the next line takes the last line of the trace
        // and needs one to exist.
        ASSERT_EQ(run.status, 0) << c.form << ": " << run.err;
        std::string last = Lines(ReadText(trace)).back();
        // The totals are on the trace's last line. find gives 0 when the line begins with a count
        // of zero, and npos when the text is absent, which is what the full table must give.
        EXPECT_EQ(last.find("buffers allocated=0 "), c.hostUsed ? std::string::npos : 0u)
            << c.form << ": " << last;
        // Whatever the form, nothing may still be held at the end.
        EXPECT_NE(last.find("live=0 global=0"), std::string::npos) << c.form << ": " << last;
        std::string result = ReadText(out);
        // The first form's output file becomes the reference. The others must match it byte for
        // byte, so where the buffers come from cannot affect the picture.
        if (first.empty())
            first = result;
        EXPECT_EQ(result, first) << c.form;
    }
}

TEST_F(ApplyTest, ParametersBlockIsMadeOnceAndThenKept)
{
    // No block yet: Parameters makes it from the defaults, with a head of 0.
    std::string params = scratch + "/params.bin";
    HostRun run = RunPainthost(Apply("--dialog --params " + Quote(params), in, out), scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    TestEffectParams expected = kTestEffectDefaults;
    expected.head = 0;
    std::string made = ReadText(params);
    // The size is asserted first because memcmp would read past the end of a shorter file.
    ASSERT_EQ(made.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(made.data(), &expected, sizeof expected), 0);

    // A block the host keeps stays as it is, head and all.
    TestEffectParams kept = kTestEffectDefaults;
    // A head other than 0 tells a kept block from a newly made one, whose head is 0 as checked
    // above.
    kept.head = 0x11223344;
    kept.op = 0;
    WriteParams(params, kept);
    run = RunPainthost(Apply("--dialog --params " + Quote(params), in, out), scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string after = ReadText(params);
    ASSERT_EQ(after.size(), sizeof kept);
    EXPECT_EQ(std::memcmp(after.data(), &kept, sizeof kept), 0);
    EXPECT_EQ(Load(out).pixels, Load(in).pixels);  // op 0 copies: the kept settings were used

    // An empty file is refused with status 1. That is different from a missing one, which the
    // first run above filled with a new block.
    std::ofstream(params, std::ios::binary) << "";
    run = RunPainthost(Apply("--params " + Quote(params), in, out), scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("parameter file"), std::string::npos) << run.err;
}

TEST_F(ApplyTest, SelectorsOutOfRangeLeaveTheModuleIdle)
{
    // The run as a whole still succeeds. The trace must hold the result -30100 for the selector
    // exactly once, for instance "result 6 -30100".
    for (int selector : {6, -1, 255}) {
        std::string trace = scratch + "/trace.txt";
        std::remove(trace.c_str());
        HostRun run = RunPainthost(
            Apply("--dialog --probe-selector " + std::to_string(selector) + " --trace " + Quote(trace), in,
                  out),
            scratch);
        EXPECT_EQ(run.status, 0) << selector << ": " << run.err;
        std::string text = ReadText(trace);
        EXPECT_EQ(Count(text, "result " + std::to_string(selector) + " -30100"), 1) << selector << "\n"
                                                                                    << text;
    }
}

TEST_F(ApplyTest, EmptyAffectedRectangleCallsNeitherBeginNorEnd)
{
    TestEffectParams p = kTestEffectDefaults;
    // With this setting the effect has no area to work on. The log must stay empty, yet the output
    // is still written and equals the input.
    p.affect = 1;
    WriteParams(scratch + "/params.bin", p);
    std::string log = scratch + "/log.txt";
    HostRun run = RunPainthost(Apply("--params " + Quote(scratch + "/params.bin"), in, out), scratch, log);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadText(log), "");
    EXPECT_EQ(Load(out).pixels, Load(in).pixels);
}

TEST_F(ApplyTest, ImageModesRoundTrip)
{
    TestEffectParams p = kTestEffectDefaults;
    p.op = 0;  // copy: what comes back is the conversion there and back
    WriteParams(scratch + "/params.bin", p);
    Image rgb = Load(in);
    struct Case {
        const char* mode;
        int planes;  // of the written PNG
        // The largest difference allowed in any one sample, on the 0 to 255 scale.
        int tolerance;
    };
    // Lab: 8-bit L, a and b cannot hold every colour exactly.
    const Case cases[] = {{"rgb", 3, 0}, {"cmyk", 3, 0}, {"multichannel", 3, 0},
                          {"lab", 3, 8}, {"gray", 1, 0}, {"duotone", 1, 0}};
    for (const Case& c : cases) {
        HostRun run = RunPainthost(
            Apply("--params " + Quote(scratch + "/params.bin") + " --mode " + c.mode, in, out), scratch);
        ASSERT_EQ(run.status, 0) << c.mode << ": " << run.err;
        Image got = Load(out);
        // The plane count must be right before the rows are indexed below, as it decides how far
        // apart the pixels lie.
        ASSERT_EQ(got.planes, c.planes) << c.mode;
        // Keeps only the largest difference, so a bad conversion gives one failure per mode and
        // not one for each sample.
        int worst = 0;
        for (int32_t y = 0; y < rgb.height; ++y)
            for (int32_t x = 0; x < rgb.width; ++x) {
                const uint8_t* s = rgb.Row(y) + x * 3;
                if (c.planes == 1) {
                    // The weights add up to 1000, and the 500 rounds to the nearest whole number:
                    // pure green of 255 gives 149685 + 500, divided by 1000, so 150 and not 149.
                    int lum = (299 * s[0] + 587 * s[1] + 114 * s[2] + 500) / 1000;
                    worst = std::max(worst, std::abs(got.Row(y)[x] - lum));
                } else {
                    for (int k = 0; k < 3; ++k)
                        worst = std::max(worst, std::abs(got.Row(y)[x * 3 + k] - s[k]));
                }
            }
        EXPECT_LE(worst, c.tolerance) << c.mode;
    }
}

}  // namespace

namespace {

// Writes `pixels` (rows of width * channels bytes, 8 or 16 bits) in one of libpng's formats.
void WriteFormat(const std::string& path, uint32_t format, int width, int height, const void* pixels,
                 const void* colormap = nullptr, int colours = 0)
{
    // Emptied first, as libpng expects, and then given the version, without which libpng refuses
    // the structure.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colours);
    // The first 0 keeps 16-bit samples from being reduced to 8 bits, and the row stride of 0 means
    // rows without gaps. A failed ASSERT returns from this helper only, not from the test that
    // called it.
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, colormap), 0) << image.message;
}

TEST(ApplyInput, PngFormatsAreRead)
{
    std::string scratch = ScratchDir();
    const int w = 40, h = 30;
    std::vector<uint8_t> rgba(w * h * 4), greyAlpha(w * h * 2), indexed(w * h);
    std::vector<uint16_t> rgb16(w * h * 3);
    for (int i = 0; i < w * h; ++i) {
        for (int c = 0; c < 3; ++c) {
            // The cast keeps the low eight bits, so the values wrap: pixel 100, channel 2 gives
            // 300, stored as 44.
            rgba[i * 4 + c] = static_cast<uint8_t>(i * (c + 1));
            // Multiplying by 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535.
            rgb16[i * 3 + c] = static_cast<uint16_t>(rgba[i * 4 + c] * 257);
        }
        rgba[i * 4 + 3] = static_cast<uint8_t>(i);  // transparency is dropped, the colour kept
        greyAlpha[i * 2] = static_cast<uint8_t>(i * 3);
        // Fully transparent throughout, so the check below fails if the grey values are blended
        // with their alpha.
        greyAlpha[i * 2 + 1] = 0;
        indexed[i] = static_cast<uint8_t>(i % 4);
    }
    const uint8_t palette[4 * 3] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 10, 20, 30};
    WriteFormat(scratch + "/rgba.png", PNG_FORMAT_RGBA, w, h, rgba.data());
    WriteFormat(scratch + "/ga.png", PNG_FORMAT_GA, w, h, greyAlpha.data());
    WriteFormat(scratch + "/rgb16.png", PNG_FORMAT_LINEAR_RGB, w, h, rgb16.data());
    WriteFormat(scratch + "/indexed.png", PNG_FORMAT_RGB_COLORMAP, w, h, indexed.data(), palette, 4);

    TestEffectParams p = kTestEffectDefaults;
    // The effect only copies, so any difference in the output comes from how the input was read or
    // the output written.
    p.op = 0;
    WriteParams(scratch + "/params.bin", p);
    struct Case {
        const char* file;
        int planes;
        // Gives the sample wanted for pixel i, channel c. The lambdas refer to the arrays above,
        // which outlive the loop.
        std::function<int(int i, int c)> expected;
    };
    const Case cases[] = {
        {"rgba.png", 3, [&](int i, int c) { return rgba[i * 4 + c]; }},
        {"ga.png", 1, [&](int i, int) { return greyAlpha[i * 2]; }},
        {"indexed.png", 3, [&](int i, int c) { return palette[(i % 4) * 3 + c]; }},
    };
    for (const Case& c : cases) {
        std::string out = scratch + "/out.png";
        HostRun run = RunPainthost(
            Apply("--params " + Quote(scratch + "/params.bin"), scratch + "/" + c.file, out), scratch);
        ASSERT_EQ(run.status, 0) << c.file << ": " << run.err;
        Image got = Load(out);
        ASSERT_EQ(got.planes, c.planes) << c.file;
        ASSERT_EQ(got.width, w);
        // ASSERT stops at the first wrong sample; with EXPECT a bad format could report up to 3600
        // of them.
        for (int i = 0; i < w * h; ++i)
            for (int k = 0; k < c.planes; ++k)
                ASSERT_EQ(got.pixels[i * c.planes + k], c.expected(i, k)) << c.file << " " << i << " " << k;
    }
    // 16-bit linear samples come back as 8-bit ones.
    HostRun run = RunPainthost(
        Apply("--params " + Quote(scratch + "/params.bin"), scratch + "/rgb16.png", scratch + "/o.png"),
        scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    // Only the plane count is checked here, not the sample values.
    EXPECT_EQ(Load(scratch + "/o.png").planes, 3);
}

}  // namespace

namespace {

TEST(ApplyInput, ShortParameterFileReadsAsZeros)
{
    // Two bytes of a 16-byte record: the rest reads as zero (grow 0, copy), nothing past the
    // block, and the file keeps its length.
    std::string scratch = ScratchDir();
    Save(Pattern(50, 40, 3), scratch + "/in.png");
    // The length is given because a string made from the literal alone would end at its first zero
    // byte. The file would then be empty, and an empty parameter file is refused.
    std::ofstream(scratch + "/params.bin", std::ios::binary) << std::string("\0\0", 2);
    HostRun run = RunPainthost(
        Apply("--params " + Quote(scratch + "/params.bin"), scratch + "/in.png", scratch + "/out.png"),
        scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Load(scratch + "/out.png").pixels, Load(scratch + "/in.png").pixels);
    EXPECT_EQ(ReadText(scratch + "/params.bin").size(), 2u);
}

}  // namespace
