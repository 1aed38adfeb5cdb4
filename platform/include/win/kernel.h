// KERNEL: modules and resources, global memory, private profile files, atoms, the tick count,
// string formatting and arithmetic helpers.
#pragma once

#include "win/types.h"

#include <cstdarg>

// ---- Modules -----------------------------------------------------------------------------
// A module is an ELF object (executable, plug-in or resource-only library) whose resources
// are a standard .res image embedded at build time. LoadLibrary is reference counted;
// resource-only libraries are read as data.
WINAPI_EXPORT HINSTANCE LoadLibrary(LPCSTR path);  // < 32 on failure (2: file not found, 11: bad format)
WINAPI_EXPORT void FreeLibrary(HINSTANCE module);
WINAPI_EXPORT HMODULE
GetModuleHandle(LPCSTR name);  // name: file name without path, any case; NULL: the program
WINAPI_EXPORT int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size);
WINAPI_EXPORT int GetModuleUsage(HINSTANCE module);
WINAPI_EXPORT FARPROC GetProcAddress(HINSTANCE module, LPCSTR name);
// A procedure bound to a module instance, for callbacks the system makes. Here the procedure
// itself; null when it is null or the instance is not a loaded module.
WINAPI_EXPORT FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE instance);
WINAPI_EXPORT void FreeProcInstance(FARPROC procedure);

// ---- Resources ---------------------------------------------------------------------------
#define RT_CURSOR       MAKEINTRESOURCE(1)
#define RT_BITMAP       MAKEINTRESOURCE(2)
#define RT_ICON         MAKEINTRESOURCE(3)
#define RT_MENU         MAKEINTRESOURCE(4)
#define RT_DIALOG       MAKEINTRESOURCE(5)
#define RT_STRING       MAKEINTRESOURCE(6)
#define RT_FONTDIR      MAKEINTRESOURCE(7)
#define RT_FONT         MAKEINTRESOURCE(8)
#define RT_ACCELERATOR  MAKEINTRESOURCE(9)
#define RT_RCDATA       MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON   MAKEINTRESOURCE(14)

// Names and types: a string (compared without regard to case, "#123" means number 123) or
// MAKEINTRESOURCE(n).
WINAPI_EXPORT HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type);
WINAPI_EXPORT HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
WINAPI_EXPORT void* LockResource(HGLOBAL resource);
WINAPI_EXPORT BOOL UnlockResource(HGLOBAL resource);
WINAPI_EXPORT BOOL FreeResource(HGLOBAL resource);
WINAPI_EXPORT DWORD SizeofResource(HINSTANCE module, HRSRC resource);
// Copies string `id` (embedded NULs kept up to the string's length), truncated to size - 1,
// NUL-terminated; returns the number of characters copied, 0 when there is no such string.
WINAPI_EXPORT int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size);

// ---- Global memory -----------------------------------------------------------------------
#define GMEM_FIXED       0x0000
#define GMEM_MOVEABLE    0x0002
#define GMEM_NOCOMPACT   0x0010
#define GMEM_NODISCARD   0x0020
#define GMEM_ZEROINIT    0x0040
#define GMEM_MODIFY      0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE       0x2000
#define GMEM_DDESHARE    0x2000
#define GHND             (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR             (GMEM_FIXED | GMEM_ZEROINIT)

// Sizes are 32-bit on the interface; blocks may be larger than 64 KB.
WINAPI_EXPORT HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
WINAPI_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
WINAPI_EXPORT void* GlobalLock(HGLOBAL block);  // nullptr for a handle that is not a live block
WINAPI_EXPORT BOOL GlobalUnlock(HGLOBAL block);
WINAPI_EXPORT HGLOBAL GlobalFree(HGLOBAL block);  // 0 on success, the handle when refused
WINAPI_EXPORT DWORD GlobalSize(HGLOBAL block);    // 0 for a handle that is not a live block
// The handle of the block that holds `pointer` (in the low word; 0 when none), as the original.
WINAPI_EXPORT DWORD GlobalHandle(const void* pointer);
WINAPI_EXPORT UINT GlobalFlags(HGLOBAL block);

// ---- Private profile (INI) files ---------------------------------------------------------
// A bare file name lives in the Windows directory. Sections and keys match without regard to
// ASCII case; every other section, key, comment and line survives every write.
WINAPI_EXPORT int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                          int size, LPCSTR file);
WINAPI_EXPORT UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
WINAPI_EXPORT BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
WINAPI_EXPORT int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
WINAPI_EXPORT UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
WINAPI_EXPORT BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
WINAPI_EXPORT UINT GetWindowsDirectory(LPSTR buffer, UINT size);
WINAPI_EXPORT UINT GetSystemDirectory(LPSTR buffer, UINT size);

// ---- Atoms -------------------------------------------------------------------------------
WINAPI_EXPORT ATOM GlobalAddAtom(LPCSTR name);
WINAPI_EXPORT ATOM GlobalFindAtom(LPCSTR name);
WINAPI_EXPORT ATOM GlobalDeleteAtom(ATOM atom);  // 0 on success
WINAPI_EXPORT UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);

// ---- Time --------------------------------------------------------------------------------
WINAPI_EXPORT DWORD GetTickCount();
WINAPI_EXPORT DWORD GetCurrentTime();

// ---- Strings and arithmetic --------------------------------------------------------------
// wsprintf of the original: %d %i %u %x %X %c %s %ld %lu %lx %lX with flags "-", "0", "#",
// width and precision; at most 1024 characters are written (plus the NUL).
WINAPI_EXPORT int wsprintf(LPSTR buffer, LPCSTR format, ...);
WINAPI_EXPORT int wvsprintf(LPSTR buffer, LPCSTR format, va_list args);
WINAPI_EXPORT int MulDiv(int number, int numerator, int denominator);  // rounded; -1 on division by 0
WINAPI_EXPORT LPSTR lstrcpy(LPSTR dest, LPCSTR src);
WINAPI_EXPORT LPSTR lstrcat(LPSTR dest, LPCSTR src);
// Copies at most size - 1 characters and a NUL.
WINAPI_EXPORT LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int size);
WINAPI_EXPORT int lstrlen(LPCSTR s);
WINAPI_EXPORT int lstrcmp(LPCSTR a, LPCSTR b);
WINAPI_EXPORT int lstrcmpi(LPCSTR a, LPCSTR b);
WINAPI_EXPORT LPSTR AnsiUpper(LPSTR s);
WINAPI_EXPORT LPSTR AnsiLower(LPSTR s);

WINAPI_EXPORT DWORD GetVersion();
WINAPI_EXPORT DWORD GetWinFlags();
WINAPI_EXPORT DWORD GetFreeSpace(UINT flags);
WINAPI_EXPORT void Yield();
WINAPI_EXPORT void OutputDebugString(LPCSTR text);  // to standard error

// ---- Files -------------------------------------------------------------------------------
// DOS paths go through the drive table (zt/kernel_ext.h); file handles are the platform's
// own, and a handle it did not open is refused.
#define HFILE_ERROR         (-1)
#define OF_READ             0x0000
#define OF_WRITE            0x0001
#define OF_READWRITE        0x0002
#define OF_SHARE_COMPAT     0x0000
#define OF_SHARE_EXCLUSIVE  0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ  0x0030
#define OF_SHARE_DENY_NONE  0x0040
#define OF_PARSE            0x0100
#define OF_DELETE           0x0200
#define OF_VERIFY           0x0400
#define OF_CANCEL           0x0800
#define OF_CREATE           0x1000
#define OF_PROMPT           0x2000
#define OF_EXIST            0x4000
#define OF_REOPEN           0x8000
#define OFS_MAXPATHNAME     128

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    UINT nErrCode;  // DOS error code of a failure: 2 file not found, 3 path not found, 5 access denied
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];  // the full DOS path of the file
};
using LPOFSTRUCT = OFSTRUCT*;

// A name without directory is looked for in the current directory, the Windows directory, the
// system directory and the program's directory (not when creating).
WINAPI_EXPORT HFILE OpenFile(LPCSTR fileName, OFSTRUCT* info, UINT style);
WINAPI_EXPORT HFILE _lopen(LPCSTR path, int mode);
WINAPI_EXPORT HFILE _lcreat(LPCSTR path, int attributes);
WINAPI_EXPORT UINT _lread(HFILE file, void* buffer, UINT bytes);  // HFILE_ERROR as UINT on failure
WINAPI_EXPORT UINT _lwrite(HFILE file, const void* buffer, UINT bytes);
WINAPI_EXPORT LONG _hread(HFILE file, void* buffer, LONG bytes);
WINAPI_EXPORT LONG _hwrite(HFILE file, const void* buffer, LONG bytes);
WINAPI_EXPORT LONG _llseek(HFILE file, LONG offset, int origin);  // origin 0 start, 1 current, 2 end
WINAPI_EXPORT HFILE _lclose(HFILE file);                          // 0, or HFILE_ERROR
