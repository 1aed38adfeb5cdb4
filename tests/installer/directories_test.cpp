// The switches, the directory paths, the space figures and the search for the plug-in directory
// through the host's settings files and the drives.
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "installer/setup/directories.h"
#include "installer/setup/setup_state.h"
#include "setup_test_util.h"
#include "win/dos.h"
#include "zt/kernel_ext.h"

namespace {

using setuptest::SetupTest;

TEST(SetupSwitches, EachSwitchIsADashOrSlashAndALetter)
{
    // The rows fix the defaults and what each letter does: the search is on until s turns it off,
    // n selects the Windows directory and m asks for deletion before the copy. Case does not
    // matter, unknown letters change nothing, and a letter without a dash or slash is ignored.
    struct Case {
        const char* line;
        int autoSearch, toWindows, deleteFirst;
    } const cases[] = {
        {"", 1, 0, 0},      {"/s", 0, 0, 0},    {"-S", 0, 0, 0},   {"-n /M", 1, 1, 1},
        {"s n m", 1, 0, 0}, {"-x -q", 1, 0, 0}, {"-sn", 0, 0, 0},  // one letter per switch
        {"--s", 1, 0, 0},  // the second dash is the letter, then "s" is plain text
        {"-", 1, 0, 0},     {"/", 1, 0, 0},     {"-s -", 0, 0, 0},  // a dash at the end
        {"/m/", 1, 0, 1},
    };
    for (const Case& c : cases) {
        const SetupSwitches s = ParseSwitches(c.line);
        EXPECT_EQ(s.autoSearch, c.autoSearch) << '"' << c.line << '"';
        EXPECT_EQ(s.toWindowsDirectory, c.toWindows) << '"' << c.line << '"';
        EXPECT_EQ(s.deleteBeforeCopy, c.deleteFirst) << '"' << c.line << '"';
    }
    // A null command line must give the defaults, the same as an empty one.
    EXPECT_EQ(ParseSwitches(nullptr).autoSearch, 1);
}

TEST(SetupPaths, NormalizeEndsInABackslashAndLowerCases)
{
    // The last two rows pin the limit: 158 letters and the backslash make 159 characters, which
    // fit, while 159 letters leave no room. The call then answers FALSE, but the text has already
    // been lower-cased.
    struct Case {
        std::string in, out;
        BOOL fits;
    } const cases[] = {
        {"C:\\PhotoShp\\Plugins", "c:\\photoshp\\plugins\\", TRUE},
        {"c:\\plugins\\", "c:\\plugins\\", TRUE},
        {"", "", TRUE},  // nothing to end
        {"\\", "\\", TRUE},
        {std::string(158, 'A'), std::string(158, 'a') + "\\", TRUE},
        {std::string(159, 'A'), std::string(159, 'a'), FALSE},  // no room for the backslash
    };
    for (const Case& c : cases) {
        char buffer[kPathBuffer] = {};
        std::strcpy(buffer, c.in.c_str());
        EXPECT_EQ(NormalizeDirectory(buffer), c.fits) << c.in;
        EXPECT_EQ(std::string(buffer), c.out);
    }
}

TEST(SetupSpace, MegabytesKeepTheFractionsZeros)
{
    // The part after the point is the remainder of a division by 1000 with its leading zeros kept
    // and its trailing zeros dropped, down to one digit. So 1005 gives 1 and 005, 1050 gives 1 and
    // 05, and 2000 gives 1000 twice with nothing over, shown as 2.0.
    struct Case {
        DWORD kilobytes;
        const char* text;
    } const cases[] = {
        {2000, "2.0 MB"},  {2500, "2.5 MB"},  {1005, "1.005 MB"},  // not "1.5 MB"
        {1050, "1.05 MB"}, {999, "0.999 MB"}, {0, "0.0 MB"},      {2097120, "2097.12 MB"},
    };
    for (const Case& c : cases) {
        char buffer[32] = {};
        FormatMegabytes(c.kilobytes, buffer);
        EXPECT_STREQ(buffer, c.text) << c.kilobytes;
    }
}

class SetupDirectories : public SetupTest {};

TEST_F(SetupDirectories, DirectoryExistsOnAnyDriveLetterCase)
{
    std::filesystem::create_directories(driveC + "/plugins");
    std::filesystem::create_directories(root + "/d/tools");
    // Only C: and D: hold the folders made here; E: stays unmapped so that its row tests a drive
    // that is not there.
    ZtMapDrive('D', (root + "/d").c_str());
    struct Case {
        const char* path;
        BOOL exists;
    } const cases[] = {
        {"C:\\plugins", TRUE},  {"c:\\PLUGINS", TRUE},  {"  c:\\plugins", TRUE},
        {"D:\\tools", TRUE},    {"d:\\plugins", FALSE}, {"C:\\missing", FALSE},
        {"E:\\plugins", FALSE}, {"C:", TRUE},  // drive C:'s current directory

        {"\\plugins", TRUE},  // on the current drive
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectoryExists(c.path), c.exists) << c.path;
    // The current drive and its directory are as they were.
    EXPECT_EQ(_getdrive(), 3);
    char cwd[kPathBuffer];
    EXPECT_STREQ(_getcwd(cwd, sizeof cwd), "C:\\");
}

TEST_F(SetupDirectories, TheSearchTakesTheFirstUsualFolderFromDriveC)
{
    // The two folders sit so that the order of the loops shows: going drive by drive would meet
    // corel on D: first, going folder by folder meets photoshp on E: first.
    std::filesystem::create_directories(root + "/d/corel/plugins");
    std::filesystem::create_directories(root + "/e/photoshp/plugins");
    ZtMapDrive('D', (root + "/d").c_str());
    ZtMapDrive('E', (root + "/e").c_str());
    char found[kPathBuffer] = {};
    // Folders are tried in the table's order on all drives: photoshp on E: comes before corel.
    ProposePlugInDirectory(found);
    EXPECT_STREQ(found, "E:\\photoshp\\plugins") << "the directory as the drive reports it";
    EXPECT_EQ(_getdrive(), 3);

    // With the better match gone, the same buffer must be overwritten by the next folder in the
    // table.
    std::filesystem::remove_all(root + "/e/photoshp");
    ProposePlugInDirectory(found);
    EXPECT_STREQ(found, "D:\\corel\\plugins");
}
}  // namespace

namespace {

// Sets a file's DOS date and time.
void Stamp(LPCSTR path, int year, int month, int day, int hours, int minutes)
{
    OFSTRUCT info {};
    const HFILE file = OpenFile(path, &info, OF_READWRITE);
    // A failed assertion leaves only Stamp, not the test that called it.
    ASSERT_NE(file, HFILE_ERROR) << path;
    // The date packs years since 1980 from bit 9, the month from bit 5 and the day below; the time
    // packs hours from bit 11 and minutes from bit 5, with seconds zero. 12 May 1996 is 16 << 9 |
    // 5 << 5 | 12 = 8364, and 10:00 is 10 << 11 = 20480.
    _dos_setftime(file, static_cast<UINT>(((year - 1980) << 9) | (month << 5) | day),
                  static_cast<UINT>((hours << 11) | (minutes << 5)));
    _lclose(file);
}

TEST_F(SetupDirectories, ASourceIsNewerByItsDateThenItsTime)
{
    setuptest::WriteHostText(driveC + "/source.bin", "new");
    setuptest::WriteHostText(driveC + "/target.bin", "old");
    // In the first two rows the later day has the earlier hour, so comparing times before dates
    // would fail them. Equal stamps do not count as newer.
    struct Case {
        int sourceDay, sourceHour, targetDay, targetHour;
        BOOL newer;
    } const cases[] = {
        {12, 10, 11, 23, TRUE},
        {11, 23, 12, 10, FALSE},
        {12, 11, 12, 10, TRUE},
        {12, 10, 12, 10, FALSE},
    };
    for (const Case& c : cases) {
        Stamp("C:\\source.bin", 1996, 5, c.sourceDay, c.sourceHour, 0);
        Stamp("C:\\target.bin", 1996, 5, c.targetDay, c.targetHour, 0);
        EXPECT_EQ(IsSourceNewer("C:\\source.bin", "C:\\target.bin"), c.newer)
            << c.sourceDay << " " << c.sourceHour << " against " << c.targetDay << " " << c.targetHour;
    }
    EXPECT_TRUE(IsSourceNewer("C:\\source.bin", "C:\\missing.bin")) << "a missing destination";
    EXPECT_FALSE(IsSourceNewer("C:\\missing.bin", "C:\\target.bin")) << "a source that cannot be opened";
}

}  // namespace
