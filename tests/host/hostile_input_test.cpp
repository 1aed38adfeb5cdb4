// painthost apply under input a hostile user hands it: files that are not files, devices
// without end, links, a PNG that lies about its size, too little memory. Nothing aborts, the
// message says what went wrong, and no file changes that must not.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <zlib.h>

#include "painthost_runner.h"
#include "test_effect_params.h"

namespace fs = std::filesystem;

namespace {

// The options go in unquoted, so a case can write '' or ' 1,2,3,4' and have the shell pass exactly
// that text as one argument.
std::string Apply(const std::string& options, const std::string& in, const std::string& out)
{
    return "apply --plugins " + Quote(ZT_TEST_PLUGIN_DIR) + " --filter zttest16 " + options + " " +
        Quote(in) + " " + Quote(out);
}

void WriteParams(const std::string& path, const TestEffectParams& p)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(&p), sizeof p);
}

// Appends one PNG chunk: the length, the four-letter type, the data and a checksum. The length
// counts the data alone, while the checksum covers type and data, which is why those two are
// joined in `body` first.
void AppendChunk(std::string& png, const char* type, const std::string& data)
{
    // Writes the highest byte first, as PNG requires: 30000 is 0x7530 and becomes 00 00 75 30.
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            png += static_cast<char>(v >> s);
    };
    be32(static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A valid header declaring `width` by `height` grey pixels over a few bytes of data.
std::string ShortPng(uint32_t width, uint32_t height)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    for (uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8)
            header += static_cast<char>(v >> s);
    // Five bytes after the two sizes complete the 13-byte header: 8 bits per sample, colour type 0
    // for grey, and three zeros. The length is given because the text holds zero bytes.
    header += std::string("\x08\x00\x00\x00\x00", 5);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    AppendChunk(png, "IEND", "");
    return png;
}

class HostileInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = ScratchDir();
        in = scratch + "/in.png";
        out = scratch + "/out.png";
        Save(Pattern(60, 40, 3), in);
        // Known text in the output file, which a refused or failed run must leave in place.
        std::ofstream(out) << "previous contents";
    }
    std::string scratch, in, out;
};

TEST_F(HostileInput, InputThatIsNoFileOrLiesIsRefusedWithAMessage)
{
    fs::create_directory(scratch + "/dir");
    // Declares 900 million grey pixels. The whole file is 66 bytes: 8 of signature, then chunks of
    // 25, 21 and 12. The chunks and checksums are well formed, so only the comparison of size and
    // data can refuse it.
    std::ofstream(scratch + "/short.png", std::ios::binary) << ShortPng(30000, 30000);
    ASSERT_LT(fs::file_size(scratch + "/short.png"), 80u);
    struct Case {
        const char* what;
        std::string args;
        const char* message;
    };
    // /dev/zero gives bytes without end, so the reader must stop by its own limit. The selection
    // cases allow digits and commas only: a blank, a plus sign or an empty piece is refused, not
    // skipped.
    const Case cases[] = {
        {"--params a directory", Apply("--params " + Quote(scratch + "/dir"), in, out), "Is a directory"},
        {"--params without end", Apply("--params /dev/zero", in, out), "too large (more than 65535 bytes)"},
        {"the image a directory", Apply("", scratch + "/dir", out), "Is a directory"},
        {"a PNG declaring more than it holds", Apply("", scratch + "/short.png", out),
         "declares 30000 by 30000 pixels, more than its"},
        {"an empty selection text", Apply("--select ''", in, out), "four whole numbers"},
        {"a blank after the numbers", Apply("--select '1,2,3,4 '", in, out), "four whole numbers"},
        {"a blank before them", Apply("--select ' 1,2,3,4'", in, out), "four whole numbers"},
        {"a plus sign", Apply("--select +1,2,3,4", in, out), "four whole numbers"},
        {"an empty piece", Apply("--select 1,,3,4", in, out), "four whole numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostRun run = RunPainthost(c.args, scratch);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(ReadText(out), "previous contents");
    }
    // A well-formed selection inside the 60 by 40 image is accepted, so the refusals above are due
    // to the text itself.
    EXPECT_EQ(RunPainthost(Apply("--select 1,2,30,20", in, out), scratch).status, 0);
}

TEST_F(HostileInput, OutputGoesThroughLinksAndToDevicesAndNeverReplacesADirectory)
{
    fs::create_directories(scratch + "/real");
    // The target is relative to the link's own directory and does not exist yet. The first case
    // must create it through the link, and the second must overwrite it.
    fs::create_symlink("real/target.png", scratch + "/link.png");
    fs::create_directory(scratch + "/dir.png");
    struct Case {
        const char* what;
        std::string out;
        int status;
        std::string readFrom;  // where the written image is found ("" when nowhere)
    };
    const Case cases[] = {
        {"a link to a file not there yet", scratch + "/link.png", 0, scratch + "/real/target.png"},
        {"the same link again, now to a file", scratch + "/link.png", 0, scratch + "/real/target.png"},
        {"a device", "/dev/null", 0, ""},
        {"a directory", scratch + "/dir.png", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostRun run = RunPainthost(Apply("", in, c.out), scratch);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (!c.readFrom.empty())
            EXPECT_EQ(Load(c.readFrom).width, 60);
    }
    // The link must still be a link: putting a new file in its place would pass the checks on the
    // image but break it.
    EXPECT_TRUE(fs::is_symlink(scratch + "/link.png"));
    // One entry means that only the target is there and no temporary file stayed beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch + "/real"), {}), 1);
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    // A run with enough rights could replace the device with a plain file, so its type is checked
    // afterwards.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(fs::is_directory(scratch + "/dir.png"));
    // The directory must not have been used as a place for the output either.
    EXPECT_TRUE(fs::is_empty(scratch + "/dir.png"));
}

TEST_F(HostileInput, AFailedRunWritesNoParameterFile)
{
    TestEffectParams failing = kTestEffectDefaults;
    failing.failBegin = 1;
    failing.failCode = 7;
    const std::string params = scratch + "/params.bin";
    WriteParams(params, failing);
    struct Case {
        const char* what;
        std::string options;
        std::string out;
        int status;
    };
    const Case cases[] = {
        {"the filter fails", "", out, 2},
        {"the output cannot be written", "", scratch + "/no/such/dir/out.png", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case needs a filter that succeeds, so that writing the output is the step
        // that fails. The block that makes Begin fail is therefore replaced first.
        if (c.status == 4)
            WriteParams(params, kTestEffectDefaults);
        // Read just before the run, since the block differs between the two cases.
        const std::string kept = ReadText(params);
        HostRun run =
            RunPainthost(Apply("--dialog --params " + Quote(params) + c.options, in, c.out), scratch);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(ReadText(params), kept);
    }
    EXPECT_EQ(ReadText(out), "previous contents");

    // Under --dialog a block made by the plug-in is not saved when the output cannot be.
    const std::string fresh = scratch + "/fresh.bin";
    HostRun run =
        RunPainthost(Apply("--dialog --params " + Quote(fresh), in, scratch + "/no/dir/out.png"), scratch);
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(HostileInput, ASettingsFileThatIsADirectoryDoesNotStopARun)
{
    const std::string windir = scratch + "/windows";
    // A directory under the settings file's name, so it can be neither read nor written as a file.
    fs::create_directories(windir + "/Vornell2.INI");
    for (const char* kind : {"0", "patch", "none"}) {
        SCOPED_TRACE(kind);
        HostRun run =
            RunPainthost(Apply("--windir " + Quote(windir) + " --host-kind " + kind, in, out), scratch);
        EXPECT_EQ(run.status, 0) << run.err;
    }
    EXPECT_TRUE(fs::is_directory(windir + "/Vornell2.INI"));
}

TEST_F(HostileInput, RunningOutOfMemoryIsToldAndChangesNoFile)
{
    // Compresses well: a small file whose image needs about 200 MB.
    Image big;
    // 8000 by 8000 by 3 bytes is 192,000,000, close to the lower limit set below before anything
    // else is counted.
    ResizeImage(big, 8000, 8000, 3, 3);
    for (int32_t y = 0; y < big.height; ++y)
        for (int32_t x = 0; x < big.width * 3; ++x)
            big.Row(y)[x] = static_cast<uint8_t>(x * 7);
    const std::string bigFile = scratch + "/big.png";
    Save(big, bigFile);
    // Frees the test's own copy before painthost is started.
    big = Image();
    bool toldSome = false;
    for (const char* kilobytes : {"200000", "300000"}) {
        SCOPED_TRACE(kilobytes);
        // The shell sets the limit, in kilobytes, ahead of the command, so it holds for this run
        // and not for the test itself.
        HostRun run =
            RunPainthost(Apply("", bigFile, out), scratch, "", std::string("ulimit -v ") + kilobytes + "; ");
        if (run.status == 0)
            continue;  // a sanitizer's or allocator's reserve can make the limit meaningless
        toldSome = true;
        // Memory can run out at different steps, so three statuses are accepted, but the message
        // must speak of memory in each case.
        EXPECT_TRUE(run.status == 1 || run.status == 2 || run.status == 5) << run.err;
        EXPECT_NE(run.err.find("memory"), std::string::npos) << run.err;
        EXPECT_EQ(ReadText(out), "previous contents");
    }
    // At least one limit must have taken effect; otherwise the loop would have checked nothing.
    EXPECT_TRUE(toldSome);
}

}  // namespace
