// Glass's Lighting toolbox: a small modeless dialog owned by the settings dialog, holding the
// highlight brightness and sharpness sliders and the light-direction picker. It is made hidden
// with the settings dialog, shown and hidden by the dialog's "Lighting toolbox" check box or its
// own close box, and goes with the settings dialog; its screen place is kept in the settings
// file under "Light_Pos" between dialogs. Its controls are part of the settings whether it is
// shown or not.
#pragma once

#include <windows.h>

// The toolbox of the settings dialog now up, or 0.
HWND GlassLightingToolbox();
// 1 while the toolbox is meant to be seen (its check box ticked), else 0.
BOOL GlassLightingToolboxVisible();

// The settings dialog's init hook: makes the toolbox, hidden. Returns 1.
BOOL GlassCreateLightingDialog(HWND dialog, void* params);
// Shows (nonzero) or hides the toolbox and keeps the visible flag.
void GlassShowLightingToolbox(BOOL show);

BOOL CALLBACK LIGHTINGDLGPROC(HWND toolbox, UINT message, WPARAM wParam, LPARAM lParam);
