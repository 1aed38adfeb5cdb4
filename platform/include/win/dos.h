// DOS services of the C run-time as programs for the original platform call them: drives and
// current directories, making and removing directories, deleting files, free disk space, and
// file dates and times. Paths are DOS paths through the drive table (zt/kernel_ext.h).
#pragma once

#include "win/types.h"

// Drive numbers: 1 = A:, 2 = B:, 3 = C:, ...; 0 in the calls that take one means the current drive.
struct diskfree_t {
    WORD total_clusters;
    WORD avail_clusters;
    WORD sectors_per_cluster;  // 0xFFFF when the drive cannot be asked
    WORD bytes_per_sector;
};

WINAPI_EXPORT void _dos_getdrive(UINT* drive);
WINAPI_EXPORT void _dos_setdrive(UINT drive, UINT* driveCount);  // driveCount: drive letters there are (26)
WINAPI_EXPORT int _getdrive();
WINAPI_EXPORT int _chdrive(int drive);  // 0, or -1 for a drive that is not there
// "C:\DIR" (at most maxlength - 1 characters and the NUL); null when the drive is not there or
// the buffer is too small.
WINAPI_EXPORT char* _getdcwd(int drive, char* buffer, int maxlength);
WINAPI_EXPORT char* _getcwd(char* buffer, int maxlength);
WINAPI_EXPORT int _chdir(const char* path);   // 0, or -1
WINAPI_EXPORT int _mkdir(const char* path);   // 0, or -1
WINAPI_EXPORT int _rmdir(const char* path);   // 0, or -1
WINAPI_EXPORT int _unlink(const char* path);  // 0, or -1
// Renames a file, replacing an existing file of the new name in one step (never a directory);
// 0, or -1.
WINAPI_EXPORT int _dos_rename(const char* oldPath, const char* newPath);
// 0 and the figures; otherwise nonzero, with sectors_per_cluster 0xFFFF. The figures are those a
// DOS drive of at most 2 GB would report: larger free space is reported as 2 GB.
WINAPI_EXPORT UINT _dos_getdiskfree(UINT drive, diskfree_t* info);
// Modification date and time of an open file (an HFILE of OpenFile, _lopen or _lcreat), packed as
// DOS packs them: date = (year - 1980) << 9 | month << 5 | day, time = hours << 11 | minutes << 5 |
// seconds / 2. 0 on success, nonzero for a handle that is not an open file.
WINAPI_EXPORT UINT _dos_getftime(HFILE file, UINT* date, UINT* time);
WINAPI_EXPORT UINT _dos_setftime(HFILE file, UINT date, UINT time);
