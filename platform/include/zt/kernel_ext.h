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
// Translates a DOS path to a host path. "X:\DIR\FILE" goes through the drive table (an unmapped
// drive fails); a rooted path without drive ("\dir\file" or "/dir/file") is a host absolute
// path; other paths are relative to the host's current directory. Backslashes and slashes
// both separate; "." and ".." are resolved, and a ".." that would climb above the drive's root
// (above the current directory for a relative path) fails. Returns FALSE and leaves *hostPath
// unchanged on failure.
WINAPI_EXPORT BOOL ZtDosPathToHost(LPCSTR dosPath, std::string* hostPath);
// A host path written as the platform hands paths to programs: through the drive table when a
// drive holds it ("C:\DIR\FILE"), else the host path with backslashes.
WINAPI_EXPORT std::string ZtHostPathToDos(const std::string& hostPath);

// ---- Time --------------------------------------------------------------------------------
// One clock serves GetTickCount and the timers: real monotonic milliseconds by default. The
// virtual clock starts where the clock stands and moves only by ZtAdvanceClock, and by 1 ms at
// every GetTickCount, so that code waiting in a loop on GetTickCount still gets to its end.
WINAPI_EXPORT void ZtUseVirtualClock(BOOL on);
WINAPI_EXPORT BOOL ZtVirtualClockInUse();
WINAPI_EXPORT void ZtAdvanceClock(DWORD ms);
WINAPI_EXPORT DWORD ZtPeekTickCount(); // the clock without advancing it

// ---- Global heap test hooks --------------------------------------------------------------
// The n-th next GlobalAlloc or GlobalReAlloc (1 = the next one) fails; -1 turns failures off.
WINAPI_EXPORT void ZtFailGlobalAllocAfter(int n);
// Number of live blocks made by GlobalAlloc (not counting loaded resources).
WINAPI_EXPORT int ZtLiveGlobalBlocks();
