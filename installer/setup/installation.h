// The installation flow: the Welcome box, the plug-in directory box, the expansion of every
// distribution file with the Installing box's progress bar and Cancel, and the final box.
#pragma once

#include <windows.h>

#include <cstdint>

struct InstallFile {
    LPCSTR compressedName;
    LPCSTR installedName;
    std::int16_t toSystem;     // into the system directory instead of the plug-in directory
    std::int16_t onlyIfNewer;  // only when the source is newer than an existing destination
    std::uint32_t platformMask;
};

inline constexpr int kInstallFileCount = 11;
extern const InstallFile InstallFileTable[kInstallFileCount];

// 1 when every file was installed, 0 otherwise. The main window is the owner of every box.
int RunInstallation(HWND owner);
