// The shared placement of every dialog: centred on the screen, size kept, moved without
// repainting ((screen - window) / 2, truncating toward zero).
#pragma once

#include <windows.h>

#include <cstdint>

void CenterWindow(HWND window);
