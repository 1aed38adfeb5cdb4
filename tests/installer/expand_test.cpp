// Expansion of distribution files into place: exact bytes, the messages of each failure, no
// partial file after one, an old installation replaced only by a complete new file.
#include <windows.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "installer/setup/control_classes.h"
#include "installer/setup/expand.h"
#include "lzexpand/szdd.h"
#include "setup_test_util.h"
#include "win/lzexpand.h"
#include "zt/test_driver.h"

namespace {

using namespace setuptest;

// Every Alert box shown, read and closed as a person would with its OK button.
struct AlertLog {
    std::vector<std::string> texts;
};

// Runs as the idle hook while an Alert box waits for input inside ExpandFile. Without the click on
// OK the call under test would not get its answer, so the text is logged first and the box is
// closed after.
void CloseAlerts(void* context)
{
    auto* log = static_cast<AlertLog*>(context);
    const HWND box = GetActiveWindow();
    char caption[64] = {};
    GetWindowText(box, caption, sizeof caption);
    // The hook also runs when some other window, or none, is active; the caption keeps it from
    // clicking there.
    if (std::string(caption) != "Alert!")
        return;
    char text[300] = {};
    GetDlgItemText(box, 101, text, sizeof text);
    log->texts.push_back(text);
    const HWND ok = GetDlgItem(box, 1);
    RECT r;
    GetClientRect(ok, &r);
    ZtTestClickWindow(ok, r.right / 2, r.bottom / 2, ZT_BUTTON_LEFT);
}

std::vector<std::uint8_t> Pattern(std::size_t n)
{
    std::vector<std::uint8_t> bytes(n);
    // The multiplication alone would repeat every 256 bytes; mixing in i >> 5 stretches the period
    // to 8192. Byte 0 is 0, while byte 256 is 0 ^ 8 = 8, so data copied from the wrong offset is
    // likely to show up in a comparison.
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 5));
    return bytes;
}

// Gives each test a dist folder for packed sources, a plugins folder for results, and a hook that
// answers and records Alert boxes. Tests compare the whole listing of plugins, so a leftover file
// of any name fails them.
class ExpandTest : public SetupTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the folders below are made under its drive C:;
        // TearDown undoes things in the opposite order.
        SetupTest::SetUp();
        CreateControlClasses();
        ZtTestSetIdleHook(CloseAlerts, &alerts);
        std::filesystem::create_directories(driveC + "/dist");
        std::filesystem::create_directories(driveC + "/plugins");
    }
    void TearDown() override
    {
        DestroyControlClasses();
        SetupTest::TearDown();
    }
    // A packed file on drive C: under dist\, and its DOS name.
    std::string Packed(const std::string& name, const std::vector<std::uint8_t>& data)
    {
        WriteHostFile(driveC + "/dist/" + name, zt::lz::Pack(data.data(), data.size(), 'f'));
        return "C:\\dist\\" + name;
    }
    std::vector<std::string> Installed() { return FolderEntries(driveC + "/plugins"); }

    AlertLog alerts;
};

TEST_F(ExpandTest, EveryDistributionFileExpandsToItsModule)
{
    ZtMapDrive('S', DistributionFolder().c_str());
    for (const auto& entry : std::filesystem::directory_iterator(DistributionFolder())) {
        const std::string name = entry.path().filename().string();
        // Takes names of eight characters, a dot and three more that start with an underscore,
        // such as zmhalo16._bf, where index 9 is the underscore. Other files in the folder are
        // passed over.
        if (name.size() != 12 || name[9] != '_')
            continue;
        const std::string source = "S:\\" + name;
        // Keeps the first nine characters, dot included, so zmhalo16._bf expands to zmhalo16.out.
        const std::string destination = "C:\\plugins\\" + name.substr(0, 9) + "out";
        EXPECT_EQ(ExpandFile(source.c_str(), destination.c_str()), 1) << name;
        const std::vector<std::uint8_t> packed = ReadHostFile(entry.path().string());
        zt::lz::Header header;
        ASSERT_EQ(zt::lz::ReadHeader(packed.data(), packed.size(), &header), zt::lz::HeaderStatus::ok);
        const std::vector<std::uint8_t> expanded =
            ReadHostFile(driveC + "/plugins/" + name.substr(0, 9) + "out");
        // The packed header states the expanded length, which gives a check even when there is no
        // built module to compare with.
        EXPECT_EQ(expanded.size(), header.length);
        // A built module comes out byte for byte.
        std::string module = name;
        // Puts back the character that the underscore replaced: an ending of "ll" becomes dll,
        // anything else 8bf.
        module.replace(9, 3, name.substr(10) == "ll" ? "dll" : "8bf");
        const std::vector<std::uint8_t> built = ReadHostFile(std::string(ZT_PLUGIN_DIR) + "/" + module);
        // An empty read means there is no built module to compare with, so the byte comparison is
        // skipped instead of failing.
        if (!built.empty()) {
            EXPECT_EQ(expanded, built) << module;
        }
    }
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(ExpandTest, SmallAndLargeFilesComeOutExactly)
{
    // 4095 and 4096 lie at the edge of the format's 4096-byte window, and 70000 passes 64 KB. Each
    // round writes the same destination, so from the second one on an existing file is replaced as
    // well.
    for (std::size_t n : {16u, 17u, 4095u, 4096u, 70000u}) {
        const std::vector<std::uint8_t> data = Pattern(n);
        const std::string source = Packed("data._bf", data);
        ASSERT_EQ(ExpandFile(source.c_str(), "C:\\plugins\\data.8bf"), 1) << n;
        EXPECT_EQ(ReadHostFile(driveC + "/plugins/data.8bf"), data) << n;
    }
    EXPECT_EQ(Installed(), std::vector<std::string> {"data.8bf"}) << "no temporary file is left";
}

TEST_F(ExpandTest, DamagedFilesAreRefusedAndLeaveTheOldFileAlone)
{
    // The temporary vector lives until Pack returns, so the pointer into it stays valid for the
    // call.
    const std::vector<std::uint8_t> good = zt::lz::Pack(Pattern(5000).data(), 5000, 'f');
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
    auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> b = good;
        b[at] = value;
        return b;
    };
    std::vector<std::uint8_t> plain = Pattern(300);
    // The rows damage the file from different sides: too few bytes, a wrong magic byte at index 7,
    // a wrong mode byte at index 8, and no header at all. Ten bytes end just before the length
    // field of the 14-byte header. All must give the same code and message, LZERROR_READ being -3.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int code;
        const char* message;
    } const cases[] = {
        {"truncated data", cut(good.size() / 2), LZERROR_READ, "Internal error (-3)"},
        {"truncated header", cut(10), LZERROR_READ, "Internal error (-3)"},
        {"magic's last byte wrong", changed(7, 0x34), LZERROR_READ, "Internal error (-3)"},
        {"unknown compression mode", changed(8, 'B'), LZERROR_READ, "Internal error (-3)"},
        {"no magic at all", plain, LZERROR_READ, "Internal error (-3)"},
        {"empty", {}, LZERROR_READ, "Internal error (-3)"},
    };
    // Written once, before the loop, so the old module must survive all the failures in turn and
    // not just one.
    WriteHostText(driveC + "/plugins/zmscul16.8bf", "the old module");
    for (const Case& c : cases) {
        // The log would otherwise add up over the rows and break the count of one alert for each.
        alerts.texts.clear();
        WriteHostFile(driveC + "/dist/zmscul16._bf", c.bytes);
        EXPECT_EQ(ExpandFile("C:\\dist\\zmscul16._bf", "C:\\plugins\\zmscul16.8bf"), c.code) << c.what;
        ASSERT_EQ(alerts.texts.size(), 1u) << c.what;
        EXPECT_EQ(alerts.texts[0], c.message) << c.what;
        EXPECT_EQ(Installed(), std::vector<std::string> {"zmscul16.8bf"}) << c.what;
        const std::vector<std::uint8_t> old = ReadHostFile(driveC + "/plugins/zmscul16.8bf");
        EXPECT_EQ(std::string(old.begin(), old.end()), "the old module") << c.what;
    }
}

TEST_F(ExpandTest, AMissingSourceOrAnUnwritableDirectoryCannotBeOpened)
{
    // A source and a destination that cannot be opened share one return code; the path in the
    // message is what tells them apart.
    EXPECT_EQ(ExpandFile("C:\\dist\\zmhalo16._bf", "C:\\plugins\\zmhalo16.8bf"), LZERROR_BADINHANDLE);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "Cannot open \"C:\\dist\\zmhalo16._bf\"");

    // A directory no one may write to (/proc refuses new files even to the superuser).
    alerts.texts.clear();
    ZtMapDrive('P', "/proc");
    const std::string source = Packed("zmhalo16._bf", Pattern(100));
    EXPECT_EQ(ExpandFile(source.c_str(), "P:\\zmhalo16.8bf"), LZERROR_BADINHANDLE);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "Cannot open \"P:\\zmhalo16.8bf\"");
}

TEST_F(ExpandTest, AShortWriteIsAFullDisk)
{
    // 200000 bytes expand well past the 65536-byte limit set below, so the failure comes in the
    // middle of the output.
    const std::string source = Packed("zmhalo16._bf", Pattern(200000));
    WriteHostText(driveC + "/plugins/zmhalo16.8bf", "the old module");
    // Files may grow to 64 KB only: the write that goes past it comes back short.
    struct sigaction ignore {
    }, previous {};
    // By default SIGXFSZ ends the process; when it is ignored, the write fails or comes back short
    // and ExpandFile can report it.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without privileges.
    small.rlim_cur = 65536;
    setrlimit(RLIMIT_FSIZE, &small);
    const int result = ExpandFile(source.c_str(), "C:\\plugins\\zmhalo16.8bf");
    // The limit and the signal handling are process-wide, so they are put back before the first
    // check; an assertion that returns early cannot leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(result, LZERROR_WRITE);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "Disk full when copying \"C:\\dist\\zmhalo16._bf\"");
    EXPECT_EQ(Installed(), std::vector<std::string> {"zmhalo16.8bf"}) << "no temporary file is left";
    const std::vector<std::uint8_t> kept = ReadHostFile(driveC + "/plugins/zmhalo16.8bf");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the old module");
}

TEST_F(ExpandTest, AnExistingInstallationIsReplacedWhole)
{
    WriteHostText(driveC + "/plugins/zmhalo16.8bf", "the old module");
    const std::vector<std::uint8_t> data = Pattern(9000);
    const std::string source = Packed("zmhalo16._bf", data);
    EXPECT_EQ(ExpandFile(source.c_str(), "C:\\plugins\\zmhalo16.8bf"), 1);
    EXPECT_EQ(ReadHostFile(driveC + "/plugins/zmhalo16.8bf"), data);
    // A single entry shows that neither a temporary file nor a copy of the old module stays behind
    // after a success.
    EXPECT_EQ(Installed(), std::vector<std::string> {"zmhalo16.8bf"});
}

}  // namespace
