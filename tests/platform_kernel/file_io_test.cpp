// Files by DOS path: OpenFile's modes, the search for bare names, the _l functions, and
// handles the platform did not open.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The fixture builds a scratch directory per test and maps part of it as drive E: and part as the
// Windows directory, so that DOS names given to OpenFile and the handle calls land on real host
// files. The tests then check both sides: the handle results and error codes, and what exists
// under base. Drive table and Windows directory are process-wide settings, so SetUp clears the
// drives before mapping and TearDown undoes both before deleting the files.
class Files : public testing::Test {
protected:
    void SetUp() override
    {
        // The path is resolved first because a test compares host paths returned by the platform
        // with paths built from base. Test name and process id keep parallel runs apart.
        base = fs::weakly_canonical(
            fs::path(testing::TempDir()) /
            ("file_io_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(getpid())));
        fs::remove_all(base);
        fs::create_directories(base / "drive" / "DIR");
        fs::create_directories(base / "windows");
        ZtClearDrives();
        ZtMapDrive('E', (base / "drive").c_str());
        ZtSetWindowsDirectory((base / "windows").c_str());
    }
    void TearDown() override
    {
        ZtClearDrives();
        ZtSetWindowsDirectory(nullptr);
        fs::remove_all(base);
    }
    fs::path base;
};

TEST_F(Files, CreateWriteReadExistDelete)
{
    OFSTRUCT of {};
    HFILE f = OpenFile("E:\\dir\\NEW.TXT", &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "E:\\DIR\\NEW.TXT");
    EXPECT_EQ(_lwrite(f, "hello world", 11), 11);
    EXPECT_EQ(_llseek(f, 0, 2), 11);
    // Origin 2 counts from the end and 0 from the start. Eleven bytes were written, so offset 6
    // leaves the five bytes of "world", and the 16-byte read below returns 5.
    EXPECT_EQ(_llseek(f, 6, 0), 6);
    char buffer[16] = {};
    EXPECT_EQ(_lread(f, buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(_lclose(f), HFILE_ERROR) << "closed twice";
    EXPECT_TRUE(fs::exists(base / "drive" / "DIR" / "NEW.TXT"));

    EXPECT_NE(OpenFile("e:\\DIR\\new.txt", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_NE(OpenFile("E:\\DIR\\NEW.TXT", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(OpenFile("E:\\DIR\\NEW.TXT", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
}

TEST_F(Files, FailuresSetTheDosErrorCode)
{
    // Code 2 answers a missing file or directory and an empty name; code 3 answers an unmapped
    // drive or a path that climbs above the drive's root.
    struct Case {
        LPCSTR name;
        UINT style;
        UINT error;
    } cases[] = {
        {"E:\\DIR\\ABSENT.TXT", OF_READ, 2},
        {"E:\\NODIR\\X.TXT", OF_CREATE, 2},
        {"Z:\\X.TXT", OF_READ, 3},
        {"E:\\..\\X.TXT", OF_CREATE, 3},
        {"", OF_READ, 2},
    };
    for (const Case& c : cases) {
        OFSTRUCT of {};
        EXPECT_EQ(OpenFile(c.name, &of, c.style), HFILE_ERROR) << c.name;
        EXPECT_EQ(of.nErrCode, c.error) << c.name;
    }
    // The climbing path would have landed here, beside the drive directory, had it been followed.
    EXPECT_FALSE(fs::exists(base / "X.TXT"));
}

TEST_F(Files, BareNamesAreFoundInTheWindowsDirectory)
{
    std::ofstream(base / "windows" / "PHOTOSHP.INI") << "[Photoshop]\n";
    OFSTRUCT of {};
    HFILE f = OpenFile("photoshp.ini", &of, OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    // The buffer is one byte longer than the read, so its zero fill still ends the string.
    char buffer[12] = {};
    EXPECT_EQ(_lread(f, buffer, 11), 11u);
    EXPECT_STREQ(buffer, "[Photoshop]");
    _lclose(f);
    std::string host;
    ASSERT_TRUE(ZtDosPathToHost(of.szPathName, &host));
    EXPECT_EQ(fs::path(host), base / "windows" / "PHOTOSHP.INI");
    // With OF_REOPEN the name comes from the OFSTRUCT filled by the earlier open, so the name
    // argument may be null.
    EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_EXIST), 1) << "reopened by the name it found";
}

TEST_F(Files, HandlesNotOpenedHereAreRefused)
{
    char buffer[4];
    // 0, 1 and 2 are the host's standard streams: passing these numbers straight to the host would
    // close or write to the test's own streams.
    for (HFILE foreign : {0, 1, 2, 12345, HFILE_ERROR}) {
        EXPECT_EQ(_lclose(foreign), HFILE_ERROR) << foreign;
        EXPECT_EQ(_lread(foreign, buffer, 4), static_cast<UINT>(HFILE_ERROR)) << foreign;
        EXPECT_EQ(_lwrite(foreign, "x", 1), static_cast<UINT>(HFILE_ERROR)) << foreign;
        EXPECT_EQ(_llseek(foreign, 0, 0), HFILE_ERROR) << foreign;
    }
    HFILE f = _lcreat("E:\\c.bin", 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_hwrite(f, "abc", 3), 3);
    EXPECT_EQ(_llseek(f, 0, 3), HFILE_ERROR) << "no such origin";
    EXPECT_EQ(_lclose(f), 0);
    f = _lopen("E:\\C.BIN", OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "x", 1), static_cast<UINT>(HFILE_ERROR)) << "opened for reading";
    EXPECT_EQ(_hread(f, buffer, 4), 3);
    _lclose(f);
}

}  // namespace
