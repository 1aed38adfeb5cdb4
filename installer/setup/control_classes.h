// The installer's control classes: the bitmap and shadow buttons, the textured dialog background,
// the frame, the one- and multi-line texts, the progress bar and the check box, registered with
// the installer's own instance, which also serves their bitmaps and cursors. Reference counted:
// the first CreateControlClasses makes the control manager (control font height 12) and the
// registrars, the DestroyControlClasses that balances the last one deletes them again.
#pragma once

#include <windows.h>

#include <cstdint>

// The installer's instance; its resources serve the dialogs, strings and controls.
extern HINSTANCE moduleInstance;
// How many CreateControlClasses are not yet balanced.
extern std::int16_t controlClassCount;

// Each answers 1.
BOOL CreateControlClasses();
BOOL DestroyControlClasses();
