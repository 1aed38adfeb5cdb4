// Directories and files as the installer sees them: DOS paths through the platform's drives.
// Path buffers hold kPathLength characters and a zero (setup_state.h).
#pragma once

#include <windows.h>

#include <string>

// Ends the path in a backslash and lower-cases it. An empty path stays empty; a path with no room
// left for the backslash is left alone and answers FALSE.
BOOL NormalizeDirectory(char* buffer);
// Nonzero when the path (leading blanks skipped) is an existing directory; the current drive and
// its current directory are as they were afterwards.
BOOL DirectoryExists(LPCSTR path);
// The first drive from C: on whose root `relative` ("\dir\sub") is a directory: its full path
// in `result` (a path buffer), and nonzero. The current drive and directories are kept.
BOOL FindDirectoryOnDrives(LPCSTR relative, char* result);
// The plug-in directory the host's settings file "photoshp.ini" names, into `buffer` (a path
// buffer); nonzero when it names one. A name in "photos30.ini" only brings up the warning that the
// 32-bit host was found.
BOOL ReadHostPlugInDirectory(char* buffer);
// The search of the plug-in directory box: the host's settings, then the usual folders on every
// drive, then "c:\plugins". The answer always fills `buffer`.
void ProposePlugInDirectory(char* buffer);

// Free kilobytes of a drive (0 the current drive, 1 A:, 2 B:, ...); 0 when the system cannot tell.
DWORD FreeKilobytes(int drive);
// The drive a path is on, as FreeKilobytes counts: 1..26 for "x:..." (either case), else 0.
int DriveOfPath(LPCSTR path);
// Megabytes of 1000 kilobytes with the kilobytes as a decimal fraction, trailing zeros dropped but
// one: 2000 "2.0 MB", 2500 "2.5 MB", 1005 "1.005 MB". `buffer` holds at least 24 characters.
void FormatMegabytes(DWORD kilobytes, char* buffer);

BOOL FileExists(LPCSTR path);
// 1 when the destination is missing or older than the source; 0 otherwise, and when either file
// cannot be opened.
BOOL IsSourceNewer(LPCSTR source, LPCSTR destination);

// The directory of the running program ("x:\dir\", lower case), where the distribution lies.
std::string ProgramDirectory();
