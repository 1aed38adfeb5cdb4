// The list control of the file boxes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zt::commdlg {

constexpr const char* kFileListClass = "ZtFileList";
// Notifications (high word of WM_COMMAND's lParam).
constexpr WORD kListSelChange = 1;
constexpr WORD kListActivate = 2;
// Messages: lParam a pointer to a std::vector<std::string>; the selected index (-1 none).
constexpr UINT kListSetLines = WM_USER + 0x40;
constexpr UINT kListGetSelected = WM_USER + 0x41;
constexpr UINT kListSetSelected = WM_USER + 0x42;
constexpr UINT kListGetCount = WM_USER + 0x43;

void EnsureFileListClass();
std::string ListLine(HWND list, int index);

}  // namespace zt::commdlg
