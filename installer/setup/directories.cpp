/*
 * Answers questions about drives, directories and files through DOS-style calls, and proposes a
 * plug-in directory from the answers. A directory is tested by changing into it, which moves the
 * current drive and directory of the process. Both must therefore be put back, the directory
 * first, while its drive is still current, and then the drive, by KeepCurrentDrive at the end of
 * the scope. The number of drives is asked once and then kept in driveCount.
 */
#include "installer/setup/directories.h"

#include <cctype>
#include <cstring>

#include "installer/setup/control_classes.h"
#include "installer/setup/messages.h"
#include "installer/setup/resource_ids.h"
#include "installer/setup/setup_state.h"
#include "win/dos.h"

namespace {

LPCSTR SkipBlanks(LPCSTR p)
{
    while (*p == ' ')
        ++p;
    return p;
}

// Lower-case drive letter to the drive number of _chdrive (1 = A:); 0 when it is none.
int DriveNumber(char letter)
{
    // tolower is undefined for negative values, so a character above 127 must pass through
    // unsigned char. "C" and "c" both give 3.
    const int c = std::tolower(static_cast<unsigned char>(letter));
    return c >= 'a' && c <= 'z' ? c - 'a' + 1 : 0;
}

void EnsureDriveCount()
{
    if (driveCount)
        return;
    UINT current = 0, count = 0;
    _dos_getdrive(&current);
    // Selecting the drive that is already current changes nothing, but the call also reports the
    // number of drives, which is what is wanted here.
    _dos_setdrive(current, &count);
    driveCount = static_cast<std::int16_t>(count);
}

// Remembers the current drive and puts it back at the end of the scope.
class KeepCurrentDrive {
public:
    KeepCurrentDrive() : drive_(_getdrive()) {}
    ~KeepCurrentDrive()
    {
        // _getdrive answers 0 when it fails; there is then no drive to go back to.
        if (drive_ > 0)
            _chdrive(drive_);
    }
    KeepCurrentDrive(const KeepCurrentDrive&) = delete;
    KeepCurrentDrive& operator=(const KeepCurrentDrive&) = delete;

private:
    int drive_;
};

// The usual plug-in folders of the paint programs, in the order they are tried.
constexpr LPCSTR kUsualPlugInFolders[] = {
    "\\photoshp\\plugins",
    "\\photoshp\\zsmodule",
    "\\ps25\\plugins",
    "\\pictpub5",
    "\\pictpub6",
    "\\corel50\\plugins",
    "\\corel\\plugins",
    "\\plugins",
    "\\corel50\\photopnt\\plugins",
    "\\corel\\photopnt\\plugins",
    "\\fauve\\plug_in",
    "\\kpt",
};
constexpr char kFallbackPlugInDirectory[] = "c:\\plugins";
constexpr char kHostSection[] = "Photoshop";
constexpr char kHostKey[] = "PlugInDirectory";
constexpr char kHostSettings[] = "photoshp.ini";
constexpr char kHost32Settings[] = "photos30.ini";

}  // namespace

BOOL NormalizeDirectory(char* buffer)
{
    const std::size_t length = std::strlen(buffer);
    if (length == 0)
        return TRUE;
    BOOL fits = TRUE;
    if (buffer[length - 1] != '\\') {
        // The backslash takes the place of the zero and the zero moves up by one, so the length
        // must be below kPathLength.
        if (length < static_cast<std::size_t>(kPathLength)) {
            buffer[length] = '\\';
            buffer[length + 1] = '\0';
        } else {
            fits = FALSE;
        }
    }
    for (char* p = buffer; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return fits;
}

BOOL DirectoryExists(LPCSTR path)
{
    path = SkipBlanks(path);
    EnsureDriveCount();
    // Declared before any drive change, so that every return below restores the drive.
    KeepCurrentDrive keep;
    if (std::strlen(path) > 2 && path[1] == ':') {
        const int drive = DriveNumber(path[0]);
        if (drive > 0 && drive <= driveCount && _chdrive(drive) != 0)
            return FALSE;
    }
    char previous[kPathBuffer];
    // Asked after the switch, so this is the current directory of the drive being tested, the one
    // that _chdir below changes.
    const bool known = _getcwd(previous, sizeof previous) != nullptr;
    const BOOL exists = _chdir(path) == 0;
    if (known)
        _chdir(previous);
    return exists;
}

BOOL FindDirectoryOnDrives(LPCSTR relative, char* result)
{
    // The loop below needs the count: with driveCount 5 it tries drives 3, 4 and 5, C: to E:.
    EnsureDriveCount();
    KeepCurrentDrive keep;
    result[0] = '\0';
    BOOL found = FALSE;
    for (int index = 2; index < driveCount && !found; ++index) {  // 2 is C:
        const int drive = index + 1;
        if (_chdrive(drive) != 0)
            continue;
        char remembered[kPathBuffer];
        // A drive whose current directory cannot be read is skipped, because it could not be
        // restored afterwards.
        if (!_getdcwd(drive, remembered, sizeof remembered))
            continue;
        // The leading backslash of relative makes this start at the root of the drive just
        // selected; _getcwd then supplies the full path with its drive letter.
        if (_chdir(relative) == 0) {
            found = _getcwd(result, kPathBuffer) != nullptr;
            if (!found)
                result[0] = '\0';
        }
        // Runs after a hit too, before the loop condition ends the search.
        _chdir(remembered);
    }
    return found;
}

BOOL ReadHostPlugInDirectory(char* buffer)
{
    buffer[0] = '\0';
    // The 32-bit settings must be read first: the second read overwrites the buffer, with an empty
    // string if it finds nothing, so their path never becomes the answer.
    if (GetPrivateProfileString(kHostSection, kHostKey, "", buffer, kPathBuffer, kHost32Settings) > 0)
        AlertFromString(kStringHost32Found);
    return GetPrivateProfileString(kHostSection, kHostKey, "", buffer, kPathBuffer, kHostSettings) > 0;
}

void ProposePlugInDirectory(char* buffer)
{
    if (ReadHostPlugInDirectory(buffer))
        return;
    // Folders form the outer loop, so the order of the list outweighs the drive:
    // "\photoshp\plugins" on D: wins over "\ps25\plugins" on C:.
    for (LPCSTR folder : kUsualPlugInFolders)
        if (FindDirectoryOnDrives(folder, buffer))
            return;
    std::strcpy(buffer, kFallbackPlugInDirectory);
}

DWORD FreeKilobytes(int drive)
{
    diskfree_t info {};
    _dos_getdiskfree(static_cast<UINT>(drive), &info);
    // The DOS call marks an invalid drive with 0xFFFF sectors per cluster.
    if (info.sectors_per_cluster == 0xFFFF)
        return 0;
    return static_cast<DWORD>(info.avail_clusters) * info.bytes_per_sector * info.sectors_per_cluster / 1024;
}

int DriveOfPath(LPCSTR path)
{
    path = SkipBlanks(path);
    return DriveNumber(path[0]);
}

void FormatMegabytes(DWORD kilobytes, char* buffer)
{
    char fraction[4];
    // Three digits keep the leading zeros: 1005 gives "005" and so "1.005", while 2500 gives
    // "500", which the loop cuts to "5".
    wsprintf(fraction, "%03d", static_cast<int>(kilobytes % 1000));
    int digits = 3;
    while (digits > 1 && fraction[digits - 1] == '0')
        --digits;
    fraction[digits] = '\0';
    wsprintf(buffer, "%ld.%s MB", static_cast<long>(kilobytes / 1000), fraction);
}

BOOL FileExists(LPCSTR path)
{
    OFSTRUCT info {};
    // OF_EXIST opens the file and closes it again, so no handle is left to release.
    return OpenFile(path, &info, OF_EXIST) != HFILE_ERROR;
}

namespace {

struct FileStamp {
    long date = 0, time = 0;
};

bool ReadStamp(LPCSTR path, FileStamp* stamp)
{
    OFSTRUCT info {};
    const HFILE file = OpenFile(path, &info, OF_READ);
    if (file == HFILE_ERROR)
        return false;
    UINT date = 0, time = 0;
    const bool ok = _dos_getftime(file, &date, &time) == 0;
    _lclose(file);
    if (!ok)
        return false;
    // DOS packs a date as 7 bits of years since 1980, 4 of month and 5 of day: 0x1C21 is year 14,
    // month 1, day 1.
    const long year = (date >> 9) & 0x7F, month = (date >> 5) & 0x0F, day = date & 0x1F;
    const long hours = (time >> 11) & 0x1F, minutes = (time >> 5) & 0x3F, twoSeconds = time & 0x1F;
    stamp->date = year * 365 + month * 30 + day;
    stamp->time = hours * 3600 + minutes * 60 + twoSeconds;
    return true;
}

}  // namespace

BOOL IsSourceNewer(LPCSTR source, LPCSTR destination)
{
    // Asked first because a missing destination would also fail in ReadStamp, where the answer is
    // FALSE.
    if (!FileExists(destination))
        return TRUE;
    FileStamp from, to;
    if (!ReadStamp(source, &from) || !ReadStamp(destination, &to))
        return FALSE;
    if (from.date != to.date)
        return from.date > to.date;
    return from.time > to.time;
}

std::string ProgramDirectory()
{
    char name[kPathBuffer * 2] = {};
    GetModuleFileName(moduleInstance, name, sizeof name);
    char* cut = std::strrchr(name, '\\');
    // The cut comes after the last backslash, so that a file name can be appended directly.
    // Without a backslash the result is empty.
    if (cut)
        cut[1] = '\0';
    else
        name[0] = '\0';
    std::string directory = name;
    for (char& c : directory)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return directory;
}
