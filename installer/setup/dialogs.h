// The installer's dialog boxes: their procedures, the modal run of a template of the installer's
// own resources, the placement on the screen and the space figures of the plug-in directory box.
#pragma once

#include <windows.h>

BOOL CALLBACK GENERICDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Creation parameter: the plug-in directory buffer (kPathBuffer characters).
BOOL CALLBACK PATHDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK INSTALLDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Creation parameter: the path that could not be made.
BOOL CALLBACK BADPATHDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Creation parameter: the text.
BOOL CALLBACK ALERTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The modal dialog `templateName` of the installer; its EndDialog value (-1 without template).
int RunResourceDialog(LPCSTR templateName, DLGPROC proc, HWND owner, LPARAM param);
// Centres the window on the screen, keeping its size, without repainting.
void CenterWindow(HWND window);
// Control 103 := the space the installation needs (path null); otherwise control 104 := the free
// space of the path's drive, "--" for an empty path or a drive that cannot tell. Nothing changes
// while the drive stays the one shown.
void ShowSpaceFigures(HWND dialog, LPCSTR path);
// The file-open box for a "*.8bf" file; 1 with the chosen file's directory in `path`, 0 when
// cancelled.
BOOL BrowseForPlugInDirectory(HWND owner, char* path);
// Dispatches every message waiting in the queue, without waiting.
void PumpMessages();
