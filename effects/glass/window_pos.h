// A window's place kept in the settings file as "left, top" (screen coordinates), so that a
// window the user moved comes back where it was left.
#pragma once

#include <windows.h>

// Stores the window's left and top under section/key and writes the file out. Returns 1.
BOOL SaveWindowPos(HWND window, LPCSTR section, LPCSTR key);
// Moves the window to the stored place, keeping its size, without repainting. A missing or
// empty value leaves it where it is, and a coordinate that does not read keeps the current one.
// The value may have been edited by hand (or stored on a larger screen): the place is held
// where the whole window is on the screen, or at least its top left corner when the window is
// larger than the screen. Returns 1.
BOOL RestoreWindowPos(HWND window, LPCSTR section, LPCSTR key);
