// DOS services over the drive table: the installer's drive search, directories, deletion,
// free space and file times.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test its own directory tree on the host, with one folder mapped as drive C and
// another as drive D, so the DOS calls work on real files. The folders differ in letter case
// between the drives, which lets the tests see how names are matched and reported.
class DosServices : public testing::Test {
protected:
    void SetUp() override
    {
        // Test name and process id together keep runs at the same time out of each other's files.
        root = fs::weakly_canonical(
            fs::path(testing::TempDir()) /
            ("dos_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(getpid())));
        fs::remove_all(root);
        fs::create_directories(root / "c" / "PHOTOSHP" / "PLUGINS");
        fs::create_directories(root / "d" / "ps25" / "plugins");
        // The drive table outlives a single test, so old mappings are dropped before C and D are
        // set.
        ZtClearDrives();
        ZtMapDrive('C', (root / "c").c_str());
        ZtMapDrive('D', (root / "d").c_str());
    }
    void TearDown() override
    {
        ZtClearDrives();
        fs::remove_all(root);
    }
    std::string cwd(int drive)
    {
        char buffer[160];
        return _getdcwd(drive, buffer, sizeof buffer) ? buffer : "<none>";
    }
    fs::path root;
};

TEST_F(DosServices, DriveSearchAsTheInstallerMakesIt)
{
    UINT count = 0, current = 0;
    _dos_getdrive(&current);
    // Drives count from 1, so 3 is C and 4 is D.
    EXPECT_EQ(current, 3u);
    _dos_setdrive(current, &count);
    EXPECT_EQ(count, 26u);

    struct Case {
        int drive;
        LPCSTR relative;
        bool found;
        std::string where;
    } cases[] = {
        {3, "\\photoshp\\plugins", true, "C:\\PHOTOSHP\\PLUGINS"},
        {3, "\\ps25\\plugins", false, ""},
        {4, "\\ps25\\plugins", true, "D:\\ps25\\plugins"},
        {4, "\\photoshp\\plugins", false, ""},
        {5, "\\photoshp\\plugins", false, ""},  // not a drive
    };
    for (const Case& c : cases) {
        UINT ignored;
        _dos_setdrive(static_cast<UINT>(c.drive), &ignored);
        // The result of _dos_setdrive is not used; a missing drive such as 5 shows up here and in
        // _getdrive. The && chain then skips _chdir.
        bool readable = cwd(0) != "<none>";
        bool found = readable && _getdrive() == c.drive && _chdir(c.relative) == 0;
        EXPECT_EQ(found, c.found) << c.drive << " " << c.relative;
        if (found) {
            // The path comes back in the case stored on disk, not as typed: \photoshp\plugins
            // reads C:\PHOTOSHP\PLUGINS.
            EXPECT_EQ(cwd(0), c.where);
            // Returns to the root, which the checks of C and D after the loop rely on.
            EXPECT_EQ(_chdir("\\"), 0);
        }
    }
    EXPECT_EQ(_chdrive(3), 0);
    EXPECT_EQ(_chdrive(26), -1);
    EXPECT_EQ(cwd(3), "C:\\");
    // D answers although C is current, because each drive keeps its own directory.
    EXPECT_EQ(cwd(4), "D:\\");
    EXPECT_EQ(cwd(9), "<none>");
    char tiny[3];
    EXPECT_EQ(_getdcwd(3, tiny, sizeof tiny), nullptr) << "\"C:\\\" needs four bytes";
}

TEST_F(DosServices, DirectoriesAndFiles)
{
    EXPECT_EQ(_mkdir("C:\\plugins"), 0);
    EXPECT_TRUE(fs::is_directory(root / "c" / "plugins"));
    EXPECT_EQ(_mkdir("C:\\plugins"), -1) << "already there";
    EXPECT_EQ(_mkdir("C:\\..\\escape"), -1);
    EXPECT_EQ(_mkdir("Q:\\x"), -1);
    // Had the ".." climbed out of drive C, the new directory would have appeared here, beside the
    // drive's folder.
    EXPECT_FALSE(fs::exists(root / "escape"));

    std::ofstream(root / "c" / "plugins" / "OLD.DLL") << "x";
    EXPECT_EQ(_unlink("c:\\PLUGINS\\old.dll"), 0);
    EXPECT_FALSE(fs::exists(root / "c" / "plugins" / "OLD.DLL"));
    EXPECT_EQ(_unlink("C:\\plugins\\old.dll"), -1);
    EXPECT_EQ(_unlink("C:\\plugins"), -1) << "a directory is not a file";
    // Works only because the file inside was deleted above.
    EXPECT_EQ(_rmdir("C:\\plugins"), 0);
    EXPECT_EQ(_chdir("C:\\plugins"), -1);
}

TEST_F(DosServices, FreeSpaceFitsTheFiguresOfADosDrive)
{
    diskfree_t info {};
    ASSERT_EQ(_dos_getdiskfree(3, &info), 0u);
    EXPECT_EQ(info.bytes_per_sector, 512);
    EXPECT_EQ(info.sectors_per_cluster, 64);
    EXPECT_LE(info.avail_clusters, info.total_clusters);
    // The installer's arithmetic: free kilobytes in 32 bits.
    DWORD kilobytes =
        static_cast<DWORD>(info.avail_clusters) * info.bytes_per_sector * info.sectors_per_cluster / 1024;
    // A cluster is 512 * 64 bytes, or 32 KB, and a 16-bit count stops at 65535. The product before
    // the division is then at most 2147450880, which fits in 32 bits.
    EXPECT_LE(kilobytes, 65535u * 32u);
    EXPECT_NE(_dos_getdiskfree(12, &info), 0u);
    EXPECT_EQ(info.sectors_per_cluster, 0xFFFF);
    EXPECT_EQ(_dos_getdiskfree(0, &info), 0u) << "the current drive";
}

TEST_F(DosServices, FileTimesArePackedAsDosPacksThem)
{
    HFILE f = _lcreat("C:\\stamp.txt", 0);
    ASSERT_NE(f, HFILE_ERROR);
    // Year since 1980 from bit 9, month from bit 5, day below: 7168 + 96 + 17 = 7281.
    const UINT date = ((1994 - 1980) << 9) | (3 << 5) | 17;  // 17 March 1994
    // Seconds are stored in steps of two, so only an even value such as 30 survives the round
    // trip: 26624 + 1440 + 15 = 28079.
    const UINT time = (13 << 11) | (45 << 5) | (30 / 2);     // 13:45:30
    EXPECT_EQ(_dos_setftime(f, date, time), 0u);
    UINT d = 0, t = 0;
    EXPECT_EQ(_dos_getftime(f, &d, &t), 0u);
    EXPECT_EQ(d, date);
    EXPECT_EQ(t, time);
    _lclose(f);
    EXPECT_NE(_dos_getftime(f, &d, &t), 0u) << "closed";
    EXPECT_NE(_dos_getftime(1, &d, &t), 0u) << "not a file the platform opened";
}

}  // namespace
