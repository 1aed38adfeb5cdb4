// The C run-time's DOS services over the drive table.
#include "kernel/kernel_internal.h"

#include "win/dos.h"
#include "win/kernel.h"
#include "zt/kernel_ext.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Carries out the C run-time's drive, directory, file and file-time calls with the host's POSIX
// functions. Paths go through hostPath first, while the current drive and each drive's directory
// are kept behind the Zt calls. Drive 0 stands for the current drive, and when that is 0 too, the
// process's own working directory is used. The int calls that can fail return -1, the UINT calls
// return an error number with 0 for success.
constexpr UINT kDriveLetters = 26;

bool hostPath(const char* dos, std::string* host)
{
    return dos && *dos && ZtDosPathToHost(dos, host);
}

// The host directory that stands for a drive's free space: its current directory.
bool driveDirectory(UINT drive, std::string* host)
{
    if (drive == 0 && ZtCurrentDrive() == 0) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        *host = cwd;
        return true;
    }
    std::string dos = ZtDriveDirectory(drive);
    return !dos.empty() && ZtDosPathToHost(dos.c_str(), host);
}

}  // namespace

void _dos_getdrive(UINT* drive)
{
    if (drive)
        *drive = static_cast<UINT>(ZtCurrentDrive());
}

void _dos_setdrive(UINT drive, UINT* driveCount)
{
    ZtSetCurrentDrive(drive);
    // The count does not tell whether the change worked; a caller learns that by asking for the
    // drive again.
    if (driveCount)
        *driveCount = kDriveLetters;
}

int _getdrive()
{
    return ZtCurrentDrive();
}

int _chdrive(int drive)
{
    return ZtSetCurrentDrive(drive) ? 0 : -1;
}

char* _getdcwd(int drive, char* buffer, int maxlength)
{
    if (!buffer || maxlength <= 0)
        return nullptr;
    std::string dos;
    if (drive == 0 && ZtCurrentDrive() == 0) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return nullptr;
        dos = ZtHostPathToDos(cwd);
    } else {
        dos = ZtDriveDirectory(drive);
    }
    // The added 1 is the terminator: "C:\DOS" has 6 characters and needs a maxlength of 7.
    if (dos.empty() || dos.size() + 1 > static_cast<std::size_t>(maxlength))
        return nullptr;
    std::memcpy(buffer, dos.c_str(), dos.size() + 1);
    return buffer;
}

char* _getcwd(char* buffer, int maxlength)
{
    return _getdcwd(0, buffer, maxlength);
}

int _chdir(const char* path)
{
    return path && *path && ZtSetDriveDirectory(path) ? 0 : -1;
}

int _mkdir(const char* path)
{
    std::string host;
    return hostPath(path, &host) && mkdir(host.c_str(), 0755) == 0 ? 0 : -1;
}

int _rmdir(const char* path)
{
    std::string host;
    return hostPath(path, &host) && rmdir(host.c_str()) == 0 ? 0 : -1;
}

int _unlink(const char* path)
{
    std::string host;
    struct stat st {};
    // lstat looks at a link itself, so a link to a directory can be unlinked while a real
    // directory is refused.
    if (!hostPath(path, &host) || lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return unlink(host.c_str()) == 0 ? 0 : -1;
}

// An existing file under the new name is replaced, as the host's rename does.
int _dos_rename(const char* oldPath, const char* newPath)
{
    std::string from, to;
    struct stat st {};
    if (!hostPath(oldPath, &from) || !hostPath(newPath, &to) || lstat(from.c_str(), &st) != 0 ||
        S_ISDIR(st.st_mode))
        return -1;
    // A directory in the new name's place is never replaced.
    if (stat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return -1;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

UINT _dos_getdiskfree(UINT drive, diskfree_t* info)
{
    if (!info)
        return 1;
    std::string host;
    struct statvfs vfs {};
    if (!driveDirectory(drive, &host) || statvfs(host.c_str(), &vfs) != 0) {
        *info = diskfree_t {0, 0, 0xFFFF, 0};
        return 15;  // invalid drive
    }
    // 512-byte sectors, 64 to a cluster: 32 KB clusters, at most 65535 of them, as DOS reports.
    constexpr unsigned long long clusterBytes = 512ull * 64;
    // One million blocks of 4096 bytes make 125000 clusters, which is cut to 65535.
    auto clusters = [&](unsigned long long blocks) {
        unsigned long long n = blocks * vfs.f_frsize / clusterBytes;
        return static_cast<WORD>(n > 0xFFFF ? 0xFFFF : n);
    };
    info->total_clusters = clusters(vfs.f_blocks);
    info->avail_clusters = clusters(vfs.f_bavail);
    info->sectors_per_cluster = 64;
    info->bytes_per_sector = 512;
    return 0;
}

UINT _dos_getftime(HFILE file, UINT* date, UINT* time)
{
    struct stat st {};
    if (!zt::kernel::IsOpenFile(file) || fstat(file, &st) != 0)
        return 6;  // invalid handle
    std::tm local {};
    localtime_r(&st.st_mtime, &local);
    int year = local.tm_year + 1900;
    if (year < 1980) {  // the earliest a DOS date can say
        year = 1980;
        local.tm_mon = 0;
        local.tm_mday = 1;
        local.tm_hour = local.tm_min = local.tm_sec = 0;
    }
    if (year > 2107)
        year = 2107;
    // The year takes 7 bits, the month 4 and the day 5: 24 August 1995 gives (15 << 9) | (8 << 5)
    // | 24 = 0x1F18.
    if (date)
        *date = static_cast<UINT>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Seconds are kept in steps of two, so 31 is stored as 15 and reads back as 30.
    if (time)
        *time = static_cast<UINT>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return 0;
}

UINT _dos_setftime(HFILE file, UINT date, UINT time)
{
    if (!zt::kernel::IsOpenFile(file))
        return 6;
    std::tm local {};
    // tm_year counts from 1900 and the DOS field from 1980, hence 80.
    local.tm_year = ((date >> 9) & 0x7F) + 80;
    local.tm_mon = ((date >> 5) & 0x0F) - 1;
    local.tm_mday = date & 0x1F;
    local.tm_hour = (time >> 11) & 0x1F;
    local.tm_min = (time >> 5) & 0x3F;
    local.tm_sec = (time & 0x1F) * 2;
    // Lets mktime work out daylight saving for that date; a fixed 0 would shift summer times by an
    // hour.
    local.tm_isdst = -1;
    std::time_t when = mktime(&local);
    if (when == static_cast<std::time_t>(-1))
        return 1;
    struct timespec times[2];
    times[0].tv_sec = when;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return futimens(file, times) == 0 ? 0 : 1;
}
