// Script steps that let the clock run: two clicks on one spot within the double-click time
// (500 ms) make a double click, which a person's separate clicks never are.
#pragma once

#include <windows.h>

#include "dialog_script.h"

// Waits `ms` milliseconds of the clock.
DialogScript::Step Pause(DWORD ms);
// Waits until a click can no longer pair with the one before into a double click (which would
// step a pick list on instead of opening it).
DialogScript::Step PastDoubleClickTime();
