// KERNEL services of this platform that the original did not have: finding a module from an
// address, the Windows directory and the drive table, the clock for tests, and test hooks of
// the global heap.
#pragma once

#include "win/types.h"

#include <string>

// ---- Modules -----------------------------------------------------------------------------
// The instance of the module (program, plug-in or library) that holds `address`: code of a
// module loaded with dlopen directly finds its own instance this way. The module is entered
// in the module table when it was not there yet. 0 when the address is in no module.
WINAPI_EXPORT HINSTANCE ZtModuleFromAddress(const void* address);
// Why the last LoadLibrary failed (empty after a success).
WINAPI_EXPORT LPCSTR ZtLastLoadLibraryError();
// The host path of a module's file ("" when the handle is not a module).
WINAPI_EXPORT std::string ZtModuleHostPath(HINSTANCE module);

// ---- Files -------------------------------------------------------------------------------
// The Windows directory (a host directory; created when first needed). Unless set here, it is
// $ZT_WINDIR, else $XDG_CONFIG_HOME/zeltramor/windows (~/.config/zeltramor/windows).
WINAPI_EXPORT void ZtSetWindowsDirectory(LPCSTR hostPath);
WINAPI_EXPORT std::string ZtWindowsDirectoryHost();

// Drive table: each drive letter a host directory. A null or empty hostPath unmaps the drive.
WINAPI_EXPORT void ZtMapDrive(char drive, LPCSTR hostPath);
WINAPI_EXPORT BOOL ZtDriveMapped(char drive);
WINAPI_EXPORT void ZtClearDrives();
// Translates a DOS path to a host path. Backslashes and slashes both separate; names match
// existing host entries without regard to case.
//   "X:\DIR\FILE"    through the drive table (an unmapped drive fails); "X:FILE" is relative to
//                    drive X's current directory;
//   "\\dir\file"     (two separators) a host absolute path: how the platform writes a path that
//                    lies in no drive;
//   "\DIR\FILE"      the root of the current drive; without a drive table, a host absolute path;
//   "DIR\FILE"       the current directory of the current drive; without a drive table, the
//                    host's current directory.
// "." and ".." are resolved; a ".." that would climb above the drive's root (or above the host's
// current directory), or a symbolic link that leads out of the drive, fails. Returns FALSE and
// leaves *hostPath unchanged on failure.
WINAPI_EXPORT BOOL ZtDosPathToHost(LPCSTR dosPath, std::string* hostPath);
// A host path written as the platform hands paths to programs: through the drive table when a
// drive holds it ("C:\DIR\FILE"), else "\\" and the host path with backslashes.
WINAPI_EXPORT std::string ZtHostPathToDos(const std::string& hostPath);

// The current drive (1 = A:; 0 without a drive table): the one set, else C: when mapped, else
// the first mapped drive.
WINAPI_EXPORT int ZtCurrentDrive();
WINAPI_EXPORT BOOL ZtSetCurrentDrive(int drive);  // FALSE for an unmapped drive
// A drive's current directory as a DOS path ("C:\" at its root; drive 0: the current drive);
// "" for an unmapped drive.
WINAPI_EXPORT std::string ZtDriveDirectory(int drive);
// Makes a directory current on the drive that holds it; FALSE when it is not a directory.
// Without a drive table this changes the host's current directory.
WINAPI_EXPORT BOOL ZtSetDriveDirectory(LPCSTR dosPath);

// ---- Time --------------------------------------------------------------------------------
// One clock serves GetTickCount and the timers: real monotonic milliseconds by default. The
// virtual clock starts where the clock stands and moves only by ZtAdvanceClock, and by 1 ms at
// every GetTickCount, so that code waiting in a loop on GetTickCount still gets to its end.
WINAPI_EXPORT void ZtUseVirtualClock(BOOL on);
WINAPI_EXPORT BOOL ZtVirtualClockInUse();
WINAPI_EXPORT void ZtAdvanceClock(DWORD ms);
WINAPI_EXPORT DWORD ZtPeekTickCount();  // the clock without advancing it

// ---- Global heap test hooks --------------------------------------------------------------
// The n-th next GlobalAlloc or GlobalReAlloc (1 = the next one) fails; -1 turns failures off.
WINAPI_EXPORT void ZtFailGlobalAllocAfter(int n);
// Number of live blocks made by GlobalAlloc (not counting loaded resources).
WINAPI_EXPORT int ZtLiveGlobalBlocks();

// ---- Profile test hook -------------------------------------------------------------------
// How many times a profile file has been read and parsed in this process: once per change of
// the file, however many keys are asked for in between.
WINAPI_EXPORT long ZtProfileFileParses();
