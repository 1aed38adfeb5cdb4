// The installer's program state: the command-line switches, the Installing dialog while files
// are copied, and what the directory search and the space figures remember between calls.
#pragma once

#include <windows.h>

#include <cstdint>

// Directory paths are at most this many characters (and a zero).
inline constexpr int kPathLength = 159;
inline constexpr int kPathBuffer = kPathLength + 1;

struct SetupSwitches {
    std::int16_t autoSearch = 1;          // s clears it: the PlugIn box starts empty
    std::int16_t toWindowsDirectory = 0;  // n: system-directory rows go to the Windows directory
    std::int16_t deleteBeforeCopy = 0;    // m: such a row's old file is deleted first
};

extern SetupSwitches switches;
extern HWND installingDialog;
extern std::int16_t stopFlag;
extern std::int16_t lastFreeSpaceDrive;
extern std::int16_t driveCount;
extern char browseFile[kPathBuffer];

// Back to the state at program start (tests run the flow more than once in one process).
void ResetSetupState();

// Reads the switches of a command line: each "-" or "/" followed by a letter, either case; other
// characters are skipped, unknown letters ignored. A "-" or "/" at the very end is no switch.
SetupSwitches ParseSwitches(LPCSTR commandLine);
