// DOS paths on the host: drives, case, and paths that would leave their root.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The fixture builds a small host tree, maps part of it as drive C:, and the tests convert paths
// between DOS and host form. Going to the host, a name is resolved against the drive's root or
// current directory, existing names are matched without regard to case, and a result outside the
// root is refused. Going back, the drive table supplies the letter. Mappings, current drive and
// per-drive directories are shared process state, so the drives are cleared before and after each
// test.
class DosPaths : public testing::Test {
protected:
    void SetUp() override
    {
        // The root is resolved first, since the tests compare converted paths with it as text.
        root = fs::weakly_canonical(
            fs::path(testing::TempDir()) /
            ("dos_paths_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(getpid())));
        fs::remove_all(root);
        fs::create_directories(root / "drive_c" / "Plugins" / "Sub");
        fs::create_directories(root / "outside");
        std::ofstream(root / "drive_c" / "Plugins" / "ZMCOMN16.DLL") << "x";
        // This link lies inside the drive but leads out of it; the case "C:\link\file" depends on
        // it.
        fs::create_directory_symlink(root / "outside", root / "drive_c" / "link");
        ZtClearDrives();
        ZtMapDrive('c', (root / "drive_c").c_str());
    }
    void TearDown() override
    {
        ZtClearDrives();
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(DosPaths, DrivePathsStayUnderTheirRoot)
{
    const std::string c = (root / "drive_c").string();
    // Existing names take the host's spelling, while new.txt, which does not exist, keeps the one
    // given. "C:plugins" has no leading backslash and starts at the drive's current directory,
    // which is the root here.
    struct Case {
        LPCSTR dos;
        bool ok;
        std::string host;
    } cases[] = {
        {"C:\\", true, c},
        {"c:\\plugins\\zmcomn16.dll", true, c + "/Plugins/ZMCOMN16.DLL"},
        {"C:/PLUGINS/sub/", true, c + "/Plugins/Sub"},
        {"C:\\Plugins\\.\\Sub\\..\\new.txt", true, c + "/Plugins/new.txt"},
        {"C:plugins", true, c + "/Plugins"},
        {"C:\\..", false, ""},
        {"C:\\Plugins\\..\\..\\outside", false, ""},
        {"C:\\link\\file", false, ""},
        {"D:\\anything", false, ""},
        {"1:\\x", false, ""},
        {"", false, ""},
    };
    for (const Case& k : cases) {
        // The marker shows that a refused path leaves the output string untouched.
        std::string host = "unchanged";
        EXPECT_EQ(ZtDosPathToHost(k.dos, &host), k.ok ? TRUE : FALSE) << k.dos;
        EXPECT_EQ(host, k.ok ? k.host : std::string("unchanged")) << k.dos;
    }
    EXPECT_FALSE(ZtDosPathToHost(nullptr, nullptr));
}

TEST_F(DosPaths, HostPathsAreWrittenThroughTheDriveTable)
{
    EXPECT_EQ(ZtHostPathToDos((root / "drive_c" / "Plugins" / "a.8bf").string()), "C:\\Plugins\\a.8bf");
    EXPECT_EQ(ZtHostPathToDos((root / "drive_c").string()), "C:\\");
    std::string other = (root / "drive_cc" / "x").string();
    // A path outside the drives gets one more leading slash, and then all slashes are turned
    // round: /a/drive_cc/x becomes \\a\drive_cc\x.
    std::string expected = "/" + other;
    for (char& ch : expected)
        if (ch == '/')
            ch = '\\';
    EXPECT_EQ(ZtHostPathToDos(other), expected)
        << "outside every drive; a root is a whole directory, not a prefix of a name";
    std::string back;
    ASSERT_TRUE(ZtDosPathToHost(expected.c_str(), &back));
    EXPECT_EQ(back, other);
    // A null root removes the mapping, and the drive letter is accepted in either case.
    ZtMapDrive('C', nullptr);
    EXPECT_FALSE(ZtDriveMapped('c'));
}

TEST_F(DosPaths, RelativePathsStartAtTheCurrentDirectoryOfTheDrive)
{
    const std::string c = (root / "drive_c").string();
    fs::create_directories(root / "drive_d");
    ZtMapDrive('D', (root / "drive_d").c_str());
    EXPECT_EQ(ZtCurrentDrive(), 3) << "C: is current when mapped";
    // Drives are numbered from A: as 1, so C: is 3 and D: is 4; here 0 asks for the current drive.
    EXPECT_EQ(ZtDriveDirectory(0), "C:\\");
    ASSERT_TRUE(ZtSetDriveDirectory("c:\\PLUGINS"));
    EXPECT_EQ(ZtDriveDirectory(3), "C:\\Plugins");
    EXPECT_FALSE(ZtSetDriveDirectory("C:\\Plugins\\ZMCOMN16.DLL")) << "not a directory";
    EXPECT_FALSE(ZtSetDriveDirectory("C:\\Absent"));
    // The two refused changes must leave the directory as it was.
    EXPECT_EQ(ZtDriveDirectory(3), "C:\\Plugins");

    // All of these start with C:\Plugins as the current directory. "..\x" therefore reaches the
    // root of C:, and "..\..\x" would go one level above it and is refused. "D:x" uses the
    // directory of D:, still its root.
    struct Case {
        LPCSTR dos;
        bool ok;
        std::string host;
    } cases[] = {
        {"zmcomn16.dll", true, c + "/Plugins/ZMCOMN16.DLL"},
        {"sub", true, c + "/Plugins/Sub"},
        {"C:sub", true, c + "/Plugins/Sub"},
        {"\\plugins", true, c + "/Plugins"},
        {"..\\x", true, c + "/x"},
        {"..\\..\\x", false, ""},
        {"D:x", true, (root / "drive_d" / "x").string()},
    };
    for (const Case& k : cases) {
        std::string host = "unchanged";
        EXPECT_EQ(ZtDosPathToHost(k.dos, &host), k.ok ? TRUE : FALSE) << k.dos;
        EXPECT_EQ(host, k.ok ? k.host : std::string("unchanged")) << k.dos;
    }

    // 4 is D:, mapped above; 5 has no mapping. Unlike in ZtDriveDirectory, 0 is not accepted here.
    EXPECT_TRUE(ZtSetCurrentDrive(4));
    EXPECT_FALSE(ZtSetCurrentDrive(5));
    EXPECT_FALSE(ZtSetCurrentDrive(0));
    EXPECT_EQ(ZtCurrentDrive(), 4);
    std::string host;
    // With D: current, a bare name now resolves there and no longer in C:\Plugins.
    ASSERT_TRUE(ZtDosPathToHost("x", &host));
    EXPECT_EQ(host, (root / "drive_d" / "x").string());
    EXPECT_EQ(ZtDriveDirectory(3), "C:\\Plugins") << "each drive keeps its own directory";
    EXPECT_EQ(ZtDriveDirectory(5), "");

    // A path outside every drive travels as two backslashes and the host path.
    std::string outside = ZtHostPathToDos((root / "outside").string());
    ASSERT_EQ(outside.substr(0, 2), "\\\\");
    ASSERT_TRUE(ZtDosPathToHost(outside.c_str(), &host));
    EXPECT_EQ(host, (root / "outside").string());
}

}  // namespace
