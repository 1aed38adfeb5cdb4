// Loading the controls' bitmaps and strings from a module instance (the shared resource library
// in the plug-ins, the program itself in the installer).
#pragma once

#include <windows.h>

// A bitmap loader: the bitmap resource `name` of `instance`, or 0.
using BitmapLoader = HBITMAP (*)(HINSTANCE instance, LPCSTR name);

HBITMAP LoadControlBitmap(HINSTANCE instance, LPCSTR name);
// String `id` into buffer: at most size - 1 characters and a terminating zero. Answers the
// number of characters, 0 when the string does not exist (or size is below 1).
int LoadControlString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
