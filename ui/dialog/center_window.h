// The shared placement of every dialog: centred on the screen, size kept, moved without
// repainting ((screen - window) / 2, truncating toward zero).
#pragma once

#include <windows.h>

#include <cstdint>

void CenterWindow(HWND window);

// Puts the dialog's frame panels ("VornelleFrame") under every other control. The shared
// templates list a frame before the controls it groups, and a control listed earlier lies
// higher; the panel would otherwise paint over its group.
void LowerFramePanels(HWND dialog);
