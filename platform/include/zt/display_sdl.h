// The SDL2 display back end: the screen shown in a real window, whose mouse and keyboard
// input reaches the platform's queue (PeekMessage and GetMessage pull the window's events).
#pragma once

#include "win/types.h"

// Opens the window (the size of the screen) and makes it the display. FALSE when SDL2 is not
// built in, no video device can be opened, or the only one SDL2 finds shows nothing (its
// offscreen and dummy drivers): the platform stays headless.
WINAPI_EXPORT BOOL ZtOpenSdlDisplay(LPCSTR title);
WINAPI_EXPORT void ZtCloseSdlDisplay();
WINAPI_EXPORT BOOL ZtSdlDisplayOpen();
// Shows the screen's latest state in the window now. Answers the number of frames shown so far.
WINAPI_EXPORT DWORD ZtSdlPresent();
