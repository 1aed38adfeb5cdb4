// LZEXPAND as the installer uses it: LZOpenFile, CopyLZFile and LZClose over SZDD files made by
// our packer and by Debian's mscompress, checked byte for byte against the data and against
// msexpand; damaged files are refused with the codes the installer reports.
#include "lzexpand/szdd.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Packs data in memory, writes it to a temporary directory that is mapped as drive C:, expands it
// through the LZ calls and compares the result byte for byte. The fixture's Expand does the
// installer's whole sequence and returns either the expanded size or an error code, which the
// tests on damaged and missing files check. Where mscompress and msexpand are installed, the
// format is also checked against them in both directions. ReadBytes returns an empty vector for a
// file it cannot open, so a caller must rule that out where an empty result could mislead.
Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Replaces the file. The stream is closed on return, so the LZ calls that follow see all the
// bytes.
void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a person would pack: nothing, one byte, text, runs, noise, and sizes around the window.
Bytes Payload(const std::string& kind, std::size_t size)
{
    Bytes b(size);
    // The seed depends only on the size and the length of the kind's name, so a failing case
    // yields the same bytes on the next run.
    std::mt19937 random(static_cast<unsigned>(size) * 7 + static_cast<unsigned>(kind.size()));
    for (std::size_t i = 0; i < size; ++i) {
        if (kind == "noise")
            b[i] = static_cast<std::uint8_t>(random());
        else if (kind == "run")
            b[i] = i % 1000 < 900 ? ' ' : 'x';
        else if (kind == "text")
            b[i] = static_cast<std::uint8_t>("the quick brown fox jumps over the lazy dog\r\n"[i % 45]);
        else
            b[i] = static_cast<std::uint8_t>((i * i) >> 3);
    }
    return b;
}

// LZStart has to succeed before a test opens anything, and LZDone ends the session before the
// drive and its directory go. Because C: is mapped to root, a file written as root / "X" is the
// one that the LZ calls know as C:\X.
class LzExpand : public testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(testing::TempDir()) /
            ("lz_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        ZtClearDrives();
        ZtMapDrive('C', root.c_str());
        ASSERT_EQ(LZStart(), 1);
    }
    void TearDown() override
    {
        LZDone();
        ZtClearDrives();
        fs::remove_all(root);
    }
    // Expands C:\<source> into C:\<destination> as the installer does; the copy's result.
    LONG Expand(const char* source, const char* destination)
    {
        OFSTRUCT in {}, out {};
        std::string s = std::string("C:\\") + source, d = std::string("C:\\") + destination;
        HFILE from = LZOpenFile(s.data(), &in, OF_READ);
        // A negative result is already the error code, and it is passed on unchanged. Damage to a
        // file may thus be reported by the open or by the copy, and callers of Expand see no
        // difference.
        if (from < 0)
            return from;
        // OF_CREATE empties an existing file. The tests reuse one output name for payloads of
        // different sizes, and a longer earlier result would otherwise leave its tail behind.
        HFILE to = LZOpenFile(d.data(), &out, OF_CREATE);
        if (to < 0) {
            // The source is already open here and has to be closed before leaving. Whatever code
            // the failed open gave, the caller gets the one for a bad output handle.
            LZClose(from);
            return LZERROR_BADOUTHANDLE;
        }
        LONG result = CopyLZFile(from, to);
        LZClose(from);
        LZClose(to);
        return result;
    }
    fs::path root;
};

bool HaveMsTools()
{
    // Both tools must be present, since the comparison needs one for each direction.
    return std::system("command -v msexpand >/dev/null 2>&1 && command -v mscompress >/dev/null 2>&1") == 0;
}

// msexpand's expansion of a file (it reads standard input, writes standard output).
Bytes MsExpand(const fs::path& packed, const fs::path& scratch)
{
    const fs::path out = scratch / "msexpand.out";
    // The quotes keep a path with blanks in one piece for the shell.
    const std::string command = "msexpand < '" + packed.string() + "' > '" + out.string() + "' 2>/dev/null";
    // A failed run gives an empty result, which cannot be taken for success as long as the
    // expected data is not empty.
    if (std::system(command.c_str()) != 0)
        return {};
    return ReadBytes(out);
}

TEST_F(LzExpand, PackedFilesExpandToTheirBytes)
{
    // 4095, 4096 and 4097 lie around the 4096 byte window in which SZDD finds its matches. The
    // sizes 70000 and 200000 do not fit in 16 bits, so a length cut to 16 bits on the way would
    // show up in the result.
    const struct {
        const char* kind;
        std::size_t size;
    } cases[] = {{"text", 0},   {"text", 1},    {"text", 16},    {"noise", 17},    {"run", 4095},
                 {"run", 4096}, {"ramp", 4097}, {"text", 20000}, {"noise", 70000}, {"run", 200000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.size));
        const Bytes data = Payload(c.kind, c.size);
        WriteBytes(root / "PACKED._BF", zt::lz::Pack(data.data(), data.size(), 'f'));
        EXPECT_EQ(Expand("PACKED._BF", "OUT.8BF"), static_cast<LONG>(data.size()));
        EXPECT_EQ(ReadBytes(root / "OUT.8BF"), data);
    }
}

TEST_F(LzExpand, AgreesWithDebiansTools)
{
    if (!HaveMsTools())
        GTEST_SKIP() << "mscompress is not installed";
    for (const char* kind : {"text", "run", "noise", "ramp"}) {
        for (std::size_t size : {16u, 100u, 5000u, 60000u}) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(size));
            const Bytes data = Payload(kind, size);
            // Ours packed, msexpand expands.
            WriteBytes(root / "OURS._BF", zt::lz::Pack(data.data(), data.size(), 'f'));
            EXPECT_EQ(MsExpand(root / "OURS._BF", root), data);
            // mscompress packed (it names its output with a trailing "_"), ours expands.
            WriteBytes(root / "THEIRS.BIN", data);
            fs::remove(root / "THEIRS.BIN_");  // mscompress will not replace a file
            ASSERT_EQ(
                std::system(("mscompress '" + (root / "THEIRS.BIN").string() + "' >/dev/null 2>&1").c_str()),
                0);
            EXPECT_EQ(Expand("THEIRS.BIN_", "OUT.BIN"), static_cast<LONG>(data.size()));
            EXPECT_EQ(ReadBytes(root / "OUT.BIN"), data);
        }
    }
}

TEST_F(LzExpand, TheDistributionExpandsToTheModules)
{
    const fs::path dist = ZT_DIST_DIR;
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(dist)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        // The compressed name stands "_" for the first letter of the extension: "._bf", "._ll".
        std::string installed = name;
        // The underscore is the third character from the end: "x._ll" becomes "x.dll", and any
        // other ending gets an 8, as "x._bf" becomes "x.8bf".
        installed[installed.size() - 3] = name.substr(name.size() - 3) == "_ll" ? 'd' : '8';
        const Bytes module = ReadBytes(fs::path(ZT_PLUGIN_DIR) / installed);
        // A module that is missing from the plugin directory also reads as empty, so this stops
        // the test before it compares with nothing.
        ASSERT_FALSE(module.empty());
        fs::copy_file(entry.path(), root / name);
        EXPECT_EQ(Expand(name.c_str(), "OUT.BIN"), static_cast<LONG>(module.size()));
        EXPECT_EQ(ReadBytes(root / "OUT.BIN"), module);
        if (HaveMsTools()) {
            EXPECT_EQ(MsExpand(entry.path(), root), module);
        }
        ++seen;
    }
    // Without this check an empty distribution directory would pass, because the loop would never
    // run.
    EXPECT_GE(seen, 3);  // at least the modules this tree builds
}

TEST_F(LzExpand, DamagedFilesAreRefused)
{
    const Bytes data = Payload("text", 3000);
    const Bytes good = zt::lz::Pack(data.data(), data.size(), 'f');
    // Returns a copy of the good file with one byte replaced, so that each case has a single
    // fault.
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    // The header has 14 bytes: eight of magic, the mode at offset 8, a letter at 9 and the
    // expanded length in four bytes from 10, lowest first. A file that begins with SZDD but has a
    // wrong byte later in the magic is refused and not copied as plain. The length 3000 is 0x0BB8,
    // so 0x7F at offset 11 makes it 0x7FB8, or 32696, more than the data can give.
    const struct {
        const char* what;
        Bytes file;
        LONG result;
    } cases[] = {
        {"header cut short", Bytes(good.begin(), good.begin() + 9), LZERROR_READ},
        {"magic's fifth byte wrong", with(4, 0x00), LZERROR_READ},
        {"magic's last byte wrong", with(7, 0x34), LZERROR_READ},
        {"unknown compression mode", with(8, 'B'), LZERROR_UNKNOWNALG},
        {"data cut after the header", Bytes(good.begin(), good.begin() + 14), LZERROR_READ},
        {"data cut in the middle", Bytes(good.begin(), good.begin() + good.size() / 2), LZERROR_READ},
        {"data cut one byte short", Bytes(good.begin(), good.end() - 1), LZERROR_READ},
        {"declared length beyond the data", with(11, 0x7F), LZERROR_READ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(root / "BAD._BF", c.file);
        EXPECT_EQ(Expand("BAD._BF", "OUT.8BF"), c.result);
    }
}

TEST_F(LzExpand, EveryCutOfAFileIsRefused)
{
    const Bytes data = Payload("noise", 300);
    const Bytes good = zt::lz::Pack(data.data(), data.size(), 'f');
    // The cuts start at 14, where the header is complete and declares 300 bytes, and go up to one
    // byte short of the whole file. At each of them the data must be found to end too early.
    for (std::size_t cut = 14; cut < good.size(); ++cut) {
        WriteBytes(root / "CUT._BF", Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
        ASSERT_EQ(Expand("CUT._BF", "OUT.8BF"), LZERROR_READ) << "cut at " << cut;
    }
}

TEST_F(LzExpand, AnUncompressedFileIsCopiedAsItIs)
{
    // An empty file and one shorter than the signature are plain files too, and so is one that
    // shares only the first three letters of SZDD.
    for (const char* text : {"", "SZD", "MZ plain module bytes", "SZDX not compressed"}) {
        SCOPED_TRACE(text);
        const Bytes data(text, text + std::strlen(text));
        WriteBytes(root / "PLAIN.BIN", data);
        EXPECT_EQ(Expand("PLAIN.BIN", "OUT.BIN"), static_cast<LONG>(data.size()));
        EXPECT_EQ(ReadBytes(root / "OUT.BIN"), data);
    }
}

TEST_F(LzExpand, MissingFilesAndBadHandles)
{
    EXPECT_EQ(Expand("NONE._BF", "OUT.8BF"), LZERROR_BADINHANDLE);
    const Bytes data = Payload("text", 100);
    WriteBytes(root / "GOOD._BF", zt::lz::Pack(data.data(), data.size(), 'f'));
    EXPECT_EQ(Expand("GOOD._BF", "NODIR\\OUT.8BF"), LZERROR_BADOUTHANDLE);
    // Both handles are bad here, and the input is the one reported. The output's code appears only
    // with a valid input handle, as in the call further down.
    EXPECT_EQ(CopyLZFile(9999, 9998), LZERROR_BADINHANDLE);
    OFSTRUCT of {};
    char name[] = "C:\\GOOD._BF";
    HFILE in = LZOpenFile(name, &of, OF_READ);
    ASSERT_GE(in, 0);
    EXPECT_EQ(CopyLZFile(in, 9998), LZERROR_BADOUTHANDLE);
    LZClose(in);
}

TEST_F(LzExpand, AFullDiskIsAWriteError)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const Bytes data = Payload("noise", 10000);
    WriteBytes(root / "GOOD._BF", zt::lz::Pack(data.data(), data.size(), 'f'));
    OFSTRUCT in {}, out {};
    char source[] = "C:\\GOOD._BF";
    // The name stands for the host's /dev/full, a device that can be opened but answers every
    // write with "no space left". It exists already and is opened with OF_WRITE, not created.
    char full[] = "\\\\dev\\full";
    HFILE from = LZOpenFile(source, &in, OF_READ);
    HFILE to = LZOpenFile(full, &out, OF_WRITE);
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    // Opening succeeds on both sides, so the error can only come from the copy itself.
    EXPECT_EQ(CopyLZFile(from, to), LZERROR_WRITE);
    LZClose(from);
    LZClose(to);
}

}  // namespace
