// Private profile files: reads, key lists, writes that leave every other byte of the file as
// it was, deletion, the Windows directory and DOS paths.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the private profile calls against real files in a throwaway Windows directory and compares
// both the returned strings and the bytes left on disk. The fixture class makes a fresh directory
// for a test, points the platform at it and stores the text below there as Vornell2.INI. The
// helpers put and get go to the file directly, so a test sees exactly what a profile call did to
// it. The text holds a quoted value, blanks around a key, a comment inside a section, an empty
// value, a line without an equals sign and a last line without an ending; the counts expected
// later depend on these details.
const std::string fixture = "; Settings of the filters\r\n"
                            "[Glass 2.0]\r\n"
                            "Typical=30, 3, 50\r\n"
                            "  Soft = 10, 2 \r\n"
                            "; a comment inside\r\n"
                            "Light_Pos=\"12 34\"\r\n"
                            "\r\n"
                            "[temp]\r\n"
                            "Save=\r\n"
                            "[Other]\r\n"
                            "orphan line\r\n"
                            "x=1";

// The Windows directory and the drive table are set in the platform, not in this object, so they
// would outlive a test. SetUp therefore sets both from scratch and TearDown resets both before it
// removes the directory they may name.
class Profile : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time in separate
        // directories. A directory left by an earlier run with the same id is removed first.
        windir = fs::path(testing::TempDir()) /
            ("windir_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(windir);
        fs::create_directories(windir);
        ZtSetWindowsDirectory(windir.c_str());
        ZtClearDrives();
        put("Vornell2.INI", fixture);
    }
    void TearDown() override
    {
        ZtSetWindowsDirectory(nullptr);
        ZtClearDrives();
        fs::remove_all(windir);
    }
    // Replaces the whole file. Binary mode keeps CR LF as written, and the temporary stream closes
    // at the end of the statement, so the bytes are in the file before the next profile call looks
    // at it.
    void put(const std::string& name, const std::string& bytes)
    {
        std::ofstream(windir / name, std::ios::binary) << bytes;
    }
    // Gives a marker text for a file that cannot be opened, so that a missing file and an empty
    // one do not look alike. The name is the host's own spelling, relative to windir.
    std::string get(const std::string& name)
    {
        std::ifstream in(windir / name, std::ios::binary);
        if (!in)
            return "<absent>";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path windir;
};

// Sections and keys match in any case and with blanks around the name ignored; values lose their
// outer blanks and a surrounding pair of quotes. An empty value such as Save= counts as found and
// gives "", not the default "x". A comment or a line without an equals sign is no key, so asking
// for it gives the default.
TEST_F(Profile, ReadsKeysWithoutRegardToCase)
{
    // The size includes the terminator, the count does not. With size 5, "30, 3, 50" is cut to the
    // four characters "30, " and a terminator; with size 1 only the terminator fits and the count
    // is 0. A default is cut the same way: size 4 leaves "def".
    struct Case {
        LPCSTR section;
        LPCSTR key;
        LPCSTR defaultValue;
        int size;
        int count;
        std::string text;
    } cases[] = {
        {"glass 2.0", "TYPICAL", "", 80, 9, "30, 3, 50"},
        {"GLASS 2.0", "soft", "", 80, 5, "10, 2"},
        {"Glass 2.0", "light_pos", "", 80, 5, "12 34"},
        {"Glass 2.0", "Typical", "", 5, 4, "30, "},
        {"Glass 2.0", "Typical", "", 1, 0, ""},
        {"Glass 2.0", "Missing", "dflt", 80, 4, "dflt"},
        {"Glass 2.0", "Missing", "default", 4, 3, "def"},
        {"Nope", "Typical", nullptr, 80, 0, ""},
        {"Temp", "save", "x", 80, 0, ""},
        {"Other", "orphan line", "d", 80, 1, "d"},
        {"other", "X", "", 80, 1, "1"},
        {"Glass 2.0", "; a comment inside", "d", 80, 1, "d"},
        {" Glass 2.0 ", " Typical ", "", 80, 9, "30, 3, 50"},
    };
    for (const Case& c : cases) {
        char buffer[101];
        // The filler makes stray writes visible: buffer[c.size] is the first byte the call may not
        // touch and must still be '#'. It also shows a missing terminator, because the string
        // built from the buffer would then run on into the filler.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, c.size, "Vornell2.INI"),
                  c.count)
            << c.section << "/" << c.key << " size " << c.size;
        EXPECT_EQ(std::string(buffer), c.text) << c.section << "/" << c.key;
        EXPECT_EQ(buffer[c.size], '#');
    }
    EXPECT_EQ(get("Vornell2.INI"), fixture) << "reading changes nothing";
}

// A null key asks for the key names, each followed by its own terminator, with one more terminator
// after the last. For Glass 2.0 that is 8 + 5 + 10 = 23 counted characters; the closing terminator
// is not counted, so a buffer of 24 just holds the list.
TEST_F(Profile, ListsSectionKeysInFileOrder)
{
    // A list that does not fit is cut to size - 2 characters and closed with two terminators. Size
    // 23 keeps 21, so Light_Pos loses its last letter; size 10 keeps the 8 of "Typical" and its
    // terminator; size 2 keeps none. The explicit string lengths are needed because the literals
    // contain zeros.
    struct Case {
        LPCSTR section;
        int size;
        int count;
        std::string bytes;  // the first count + 2 bytes of the buffer
    } cases[] = {
        {"glass 2.0", 100, 23, std::string("Typical\0Soft\0Light_Pos\0\0", 24)},
        {"Glass 2.0", 24, 23, std::string("Typical\0Soft\0Light_Pos\0\0", 24)},
        {"Glass 2.0", 23, 21, std::string("Typical\0Soft\0Light_Po\0\0", 23)},
        {"Glass 2.0", 10, 8, std::string("Typical\0\0\0", 10)},
        {"OTHER", 100, 2, std::string("x\0\0", 3)},
        {"Missing", 100, 0, std::string("\0\0", 2)},
        {"Glass 2.0", 2, 0, std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        char buffer[101];
        std::memset(buffer, '#', sizeof buffer);
        // The file on disk is spelled Vornell2.INI, so this call succeeds only if the file name is
        // looked up in any case, even on a host that tells the cases apart.
        EXPECT_EQ(GetPrivateProfileString(c.section, nullptr, "", buffer, c.size, "vornell2.ini"), c.count)
            << c.section << " size " << c.size;
        EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes) << c.section << " size " << c.size;
        EXPECT_EQ(buffer[c.size], '#');
    }
    // The section list has the form of a key list: "Glass 2.0", "temp" and "Other" with their
    // terminators make 10 + 5 + 6 = 21, in file order and with the file's spelling.
    char names[100];
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", names, sizeof names, "Vornell2.INI"), 21)
        << "without a section: the list of sections";
    EXPECT_EQ(std::string(names, 22), std::string("Glass 2.0\0temp\0Other\0\0", 22));
}

// A null value deletes the key and a null key deletes the section; deleting something absent
// succeeds and changes nothing. A rewritten line keeps the key's spelling but loses the blanks
// around it, so "  Soft = 10, 2 " becomes "Soft=". A new key goes after the last line of its
// section, before the blank line that follows.
TEST_F(Profile, WritesChangeOnlyTheirOwnLines)
{
    // An empty from means that the file must stay byte for byte as it was. In the rows that append
    // after "x=1", the expected text starts with a line ending because the fixture's last line has
    // none and must be closed before anything can follow it.
    struct Case {
        LPCSTR section;
        LPCSTR key;
        LPCSTR value;
        BOOL result;
        std::string from, to;  // the fixture with `from` replaced by `to`
    } cases[] = {
        {"GLASS 2.0", "typical", "1, 2", TRUE, "Typical=30, 3, 50\r\n", "Typical=1, 2\r\n"},
        {"Glass 2.0", "soft", "", TRUE, "  Soft = 10, 2 \r\n", "Soft=\r\n"},
        {"glass 2.0", "New", "5", TRUE, "\"12 34\"\r\n", "\"12 34\"\r\nNew=5\r\n"},
        {"Fresh", "k", "v", TRUE, "x=1", "x=1\r\n\r\n[Fresh]\r\nk=v\r\n"},
        {"other", "k", "v", TRUE, "x=1", "x=1\r\nk=v\r\n"},
        {"Glass 2.0", "SOFT", nullptr, TRUE, "  Soft = 10, 2 \r\n", ""},
        {"TEMP", nullptr, nullptr, TRUE, "[temp]\r\nSave=\r\n", ""},
        {"Glass 2.0", "Absent", nullptr, TRUE, "", ""},
        {"Absent", nullptr, nullptr, TRUE, "", ""},
        {nullptr, nullptr, nullptr, TRUE, "", ""},
        // Names and values that would change the file's structure are refused.
        {"Glass 2.0", "a=b", "v", FALSE, "", ""},
        {"Glass 2.0", "k", "v\r\n[Injected]", FALSE, "", ""},
        {"Glass 2.0", "; k", "v", FALSE, "", ""},
        {"Bad]Name", "k", "v", FALSE, "", ""},
        {"Glass 2.0", "", "v", FALSE, "", ""},
        {nullptr, "k", "v", FALSE, "", ""},
    };
    for (const Case& c : cases) {
        // The file is restored for each row, so that a row is judged against the plain fixture and
        // not against what the rows before it wrote.
        put("Vornell2.INI", fixture);
        std::string expected = fixture;
        // A from that is not empty has to occur in the fixture: find would otherwise give npos and
        // replace would throw. Only its first occurrence is replaced.
        if (!c.from.empty())
            expected.replace(expected.find(c.from), c.from.size(), c.to);
        // Some rows pass null names, and a null char pointer must not be streamed, hence the
        // substitutes in the message.
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, "Vornell2.INI"), c.result)
            << (c.section ? c.section : "null") << "/" << (c.key ? c.key : "null");
        EXPECT_EQ(get("Vornell2.INI"), expected)
            << (c.section ? c.section : "null") << "/" << (c.key ? c.key : "null");
    }
}

TEST_F(Profile, WriteIsReadBackAtOnce)
{
    ASSERT_TRUE(WritePrivateProfileString("Swirl", "Last Used", "~Typical", "Vornell2.INI"));
    char buffer[48];
    EXPECT_EQ(GetPrivateProfileString("SWIRL", "last used", "", buffer, sizeof buffer, "VORNELL2.INI"), 8);
    EXPECT_STREQ(buffer, "~Typical");
    // The key is found although its case differs, so the value is replaced in the existing line
    // and no second line is added.
    ASSERT_TRUE(WritePrivateProfileString("Swirl", "LAST USED", "30, 3", "Vornell2.INI"));
    EXPECT_EQ(GetPrivateProfileString("Swirl", "Last Used", "", buffer, sizeof buffer, "Vornell2.INI"), 5);
    EXPECT_STREQ(buffer, "30, 3");
    EXPECT_EQ(get("Vornell2.INI").find("LAST USED"), std::string::npos) << "the key keeps its first spelling";
}

// For reading, all three kinds behave like a file without the key: the string call gives the
// default and its length 4, the integer call gives 7. Writing must fail where the name leads to a
// directory, and the directory or link must still be there afterwards.
TEST_F(Profile, ASettingsFileThatIsNoFileReadsAsEmptyAndADirectoryIsNotReplaced)
{
    enum class Kind { Directory, Fifo, LinkToDirectory };
    struct Case {
        const char* name;
        Kind kind;
    } cases[] = {{"directory", Kind::Directory},
                 {"FIFO", Kind::Fifo},
                 {"link to a directory", Kind::LinkToDirectory}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = windir / "Vornell2.INI";
        fs::remove_all(path);
        switch (c.kind) {
        case Kind::Directory: fs::create_directory(path); break;
        case Kind::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
        case Kind::LinkToDirectory:
            fs::create_directories(windir / "elsewhere");
            fs::create_directory_symlink(windir / "elsewhere", path);
            break;
        }
        char buffer[32] = "unchanged";
        // Nobody has the other end of the FIFO open, so an ordinary blocking open for reading
        // would hang here. The call has to return at once with the default.
        EXPECT_EQ(
            GetPrivateProfileString("Glass 2.0", "Typical", "dflt", buffer, sizeof buffer, "Vornell2.INI"),
            4);
        EXPECT_STREQ(buffer, "dflt");
        EXPECT_EQ(GetPrivateProfileInt("Glass 2.0", "Typical", 7, "Vornell2.INI"), 7u);
        // A FIFO would be written directly, as every FIFO is (and wait for its reader).
        if (c.kind != Kind::Fifo)
            EXPECT_FALSE(WritePrivateProfileString("Glass 2.0", "Typical", "1", "Vornell2.INI"));
        // is_directory follows links, so this also holds for the link to a directory.
        EXPECT_EQ(fs::is_directory(path), c.kind != Kind::Fifo);
        EXPECT_EQ(fs::is_fifo(path), c.kind == Kind::Fifo);
        fs::remove_all(path);
    }
}

TEST_F(Profile, WritesGoThroughALinkToItsTargetAndNeverThroughAPlantedOne)
{
    fs::create_directories(windir / "real");
    fs::rename(windir / "Vornell2.INI", windir / "real" / "settings.ini");
    // The target is relative to the directory that holds the link, not to the current directory of
    // the process.
    fs::create_symlink("real/settings.ini", windir / "Vornell2.INI");
    put("victim", "precious");
    // This link occupies a name beside the settings link. A write that opened that name and
    // followed it would overwrite victim, which is compared below.
    fs::create_symlink(windir / "victim", windir / "Vornell2.INI.zt-tmp");

    ASSERT_TRUE(WritePrivateProfileString("Other", "x", "2", "Vornell2.INI"));
    EXPECT_TRUE(fs::is_symlink(windir / "Vornell2.INI"));
    // The fixture ends without a line ending and the rewritten last line gets none either, so the
    // new value is the very end of the file.
    EXPECT_EQ(get("real/settings.ini").substr(get("real/settings.ini").size() - 3), "x=2");
    EXPECT_EQ(get("victim"), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(windir / "real"), {}), 1) << "no temporary left";
}

// If the three mark bytes were taken as part of the first line, that line would not begin with a
// bracket and section First would not be found. The byte comparison at the end shows that a write
// puts the mark back.
TEST_F(Profile, AUtf8ByteOrderMarkHidesNothingAndIsKept)
{
    put("bom.ini", "\xEF\xBB\xBF[First]\r\nkey=value\r\n");
    char buffer[32];
    EXPECT_EQ(GetPrivateProfileString("First", "key", "", buffer, sizeof buffer, "bom.ini"), 5);
    EXPECT_STREQ(buffer, "value");
    ASSERT_TRUE(WritePrivateProfileString("First", "key", "other", "bom.ini"));
    EXPECT_EQ(get("bom.ini"), "\xEF\xBB\xBF[First]\r\nkey=other\r\n");
}

TEST_F(Profile, AFileIsParsedOncePerChange)
{
    char buffer[32];
    // Seventeen reads over two sections and two kinds of call, which together may cost one parse
    // at most.
    auto readAll = [&] {
        for (int i = 0; i < 16; ++i)
            GetPrivateProfileString("Glass 2.0", "Typical", "", buffer, sizeof buffer, "Vornell2.INI");
        GetPrivateProfileInt("Other", "x", 0, "Vornell2.INI");
    };
    // The counter keeps running over the life of the process, so only the difference from this
    // value means anything.
    const long before = ZtProfileFileParses();
    readAll();
    EXPECT_EQ(ZtProfileFileParses() - before, 1);
    ASSERT_TRUE(WritePrivateProfileString("Other", "x", "2", "Vornell2.INI"));  // reads it (unchanged)
    readAll();
    EXPECT_EQ(ZtProfileFileParses() - before, 2);  // and once more after the write
    // The parse count alone would also fit a stale answer; this shows that the second parse saw
    // the written value.
    EXPECT_EQ(GetPrivateProfileInt("Other", "x", 0, "Vornell2.INI"), 2u);
}

TEST_F(Profile, AChangeByAnotherWriterIsSeenAtTheNextRead)
{
    char buffer[32];
    put("c.ini", "[S]\nk=aaaa\n");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buffer, sizeof buffer, "c.ini"), 4);
    // The same size, written in place: only the change time tells it apart.
    {
        // Opening with in and out together does not truncate, so the file keeps its size while
        // four bytes change.
        std::fstream f(windir / "c.ini", std::ios::in | std::ios::out | std::ios::binary);
        // Offset 6 is the first byte of the value, after the four bytes of "[S]" with its line end
        // and the two of "k=".
        f.seekp(6);
        f << "bbbb";
    }
    GetPrivateProfileString("S", "k", "", buffer, sizeof buffer, "c.ini");
    EXPECT_STREQ(buffer, "bbbb");
    put("c.ini", "[S]\nk=c\n");
    GetPrivateProfileString("S", "k", "", buffer, sizeof buffer, "c.ini");
    EXPECT_STREQ(buffer, "c");
}

// The line ending is taken from the file where it has one. In the LF file the new key a2 stands
// before the blank line that ends its section, and the new section C is set off by a blank line,
// all with bare LF.
TEST_F(Profile, NewFilesUseCrLfAndOldFilesKeepTheirEndings)
{
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", "new.ini"));
    ASSERT_TRUE(WritePrivateProfileString("S", "k2", "w", "new.ini"));
    EXPECT_EQ(get("new.ini"), "[S]\r\nk=v\r\nk2=w\r\n");

    put("unix.ini", "[A]\na=1\n\n[B]\nb=2\n");
    ASSERT_TRUE(WritePrivateProfileString("a", "a2", "x", "unix.ini"));
    ASSERT_TRUE(WritePrivateProfileString("C", "c", "3", "unix.ini"));
    EXPECT_EQ(get("unix.ini"), "[A]\na=1\na2=x\n\n[B]\nb=2\n\n[C]\nc=3\n");
}

// Reading stops at the first character that is no digit, so "7x" gives 7; a leading blank and a
// minus sign are accepted. Keys that exist but hold no number, letters and empty, give the default
// just as a missing key does.
TEST_F(Profile, IntegersReadTheLeadingNumber)
{
    put("n.ini", "[N]\nplain=42\nword=7x\nblank= 9\nletters=abc\nempty=\nnegative=-3\n");
    struct Case {
        LPCSTR key;
        int expected;
    } cases[] = {
        {"plain", 42},   {"PLAIN", 42}, {"word", 7},      {"blank", 9},
        {"letters", -5}, {"empty", -5}, {"negative", -3}, {"missing", -5},
    };
    // The cast to a signed 16-bit number makes -3 and the default -5 compare as negative numbers.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<std::int16_t>(GetPrivateProfileInt("n", c.key, -5, "n.ini")), c.expected)
            << c.key;
}

// The calls without a file name work on WIN.INI in the Windows directory. SetUp does not create
// that file, so the first write has to, and its whole content is known.
TEST_F(Profile, WinIniIsTheProfile)
{
    ASSERT_TRUE(WriteProfileString("Windows", "Beep", "yes"));
    char buffer[10];
    EXPECT_EQ(GetProfileString("windows", "beep", "", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "yes");
    EXPECT_EQ(GetProfileInt("windows", "missing", 12), 12);
    EXPECT_EQ(get("WIN.INI"), "[Windows]\r\nBeep=yes\r\n");
}

TEST_F(Profile, FileNamesResolveInsideTheWindowsDirectory)
{
    fs::create_directories(windir / "SUB");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "1", "C:\\SUB\\X.INI"))
        << "no drive table: inside the Windows directory";
    EXPECT_EQ(get("SUB/X.INI"), "[S]\r\nk=1\r\n");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "2", "\\SUB\\x.ini")) << "the existing file, in any case";
    EXPECT_EQ(get("SUB/X.INI"), "[S]\r\nk=2\r\n");
    // Both names climb out of the Windows directory: the first directly, the second by entering
    // SUB and going up twice. They must fail without creating anything in the parent directory.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", "..\\escape.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", "C:\\SUB\\..\\..\\escape.ini"));
    EXPECT_FALSE(fs::exists(windir.parent_path() / "escape.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", "C:\\NODIR\\X.INI")) << "directories are not made";
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", ""));

    fs::path drive = windir / "drive_d";
    fs::create_directories(drive);
    // The drive is mapped by a small letter and used by a capital one. A mapped drive is a
    // boundary of its own, so going up from its root is refused as well.
    ZtMapDrive('d', drive.c_str());
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "3", "D:\\host.ini"));
    EXPECT_EQ(get("drive_d/host.ini"), "[S]\r\nk=3\r\n");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "3", "D:\\..\\out.ini"));

    char buffer[20];
    // Reading through a refused name acts like reading a missing file: the default comes back with
    // its length.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "none", buffer, sizeof buffer, "..\\escape.ini"), 4);
    EXPECT_STREQ(buffer, "none");
}

TEST_F(Profile, WindowsAndSystemDirectories)
{
    char buffer[300];
    UINT n = GetWindowsDirectory(buffer, sizeof buffer);
    ASSERT_GT(n, 0u);
    std::string host;
    // The call returns a DOS path, which is turned back into a host path before it can be compared
    // with windir.
    ASSERT_TRUE(ZtDosPathToHost(buffer, &host));
    EXPECT_EQ(fs::path(host), windir);
    char small[4];
    EXPECT_EQ(GetWindowsDirectory(small, sizeof small), n + 1) << "a short buffer gets the size it needs";
    n = GetSystemDirectory(buffer, sizeof buffer);
    ASSERT_GT(n, 0u);
    ASSERT_TRUE(ZtDosPathToHost(buffer, &host));
    EXPECT_EQ(fs::path(host), windir / "SYSTEM");
    // SetUp creates only windir itself, so the platform must have made SYSTEM.
    EXPECT_TRUE(fs::is_directory(windir / "SYSTEM"));

    fs::path drive = windir.parent_path();
    ZtMapDrive('C', drive.c_str());
    GetWindowsDirectory(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "C:\\" + windir.filename().string());
}

}  // namespace
