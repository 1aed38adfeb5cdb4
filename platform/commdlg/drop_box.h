// The closed drop-down lists of the file boxes (file types, drives): a white field with the
// choice and an arrow button at its right, as the original's drop-down combo boxes. A click,
// Space, F4 or Alt+Down asks the box to open the choices: WM_COMMAND (id, MAKELONG(hwnd,
// BN_CLICKED)) to the parent. The text is the window text.
#pragma once

namespace zt::commdlg {

constexpr const char* kDropBoxClass = "ZtDropBox";
void EnsureDropBoxClass();

}  // namespace zt::commdlg
