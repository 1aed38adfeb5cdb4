// The installer's program: its entry point and its main window, which covers the screen with
// the blue texture, the maker's logo and the title line, and runs the installation once it is
// shown.
#pragma once

#include <windows.h>

inline constexpr char kSetupClassName[] = "VNSetupWClass";
inline constexpr char kSetupWindowTitle[] = "Vornelle 2.0 Setup";

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL RegisterSetupClass(HINSTANCE instance);
BOOL InitSetupWindow(HINSTANCE instance, int showCommand);
void PaintSetupBackground(HWND window, HDC dc);
// The placeable metafile resource `name` (type "METAFILE") as a metafile; 0 when it is missing
// or malformed.
HMETAFILE LoadLogoMetafile(HINSTANCE instance, LPCSTR name);
HFONT CreateTitleFont(int pixelHeight);
// The registered message "VNSetup" that starts the installation.
UINT SetupStartMessage();
// The title font while the window lives (0 before the first paint), for tests.
HFONT SetupTitleFont();
