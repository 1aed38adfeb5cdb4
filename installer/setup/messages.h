// The installer's message boxes: the Alert box with a text, a string of the installer's own, or
// the message of a failed file expansion.
#pragma once

#include <windows.h>

#include <string>

// The Alert box, owned by the window with the keyboard focus; its result (1 for OK).
int ShowAlert(LPCSTR text);
// String `id` of the installer (at most 120 characters), or "Bad error (id)" when it has none.
int AlertFromString(UINT id);
// Shows the message of an expansion error code and answers the code reported, which is negative:
// -1 "Cannot open" with the file name, -4 "Disk full when copying" with the file name, -5 (and
// -6) "Insufficient memory"; any other code is reported as the read error -3, "Internal error (-3)".
int ReportCopyError(int code, LPCSTR fileName);
// A format of the installer's strings with its one "%s" or "%d" replaced by `argument`; no other
// "%" is interpreted, so a file name can never act as a format.
std::string FillMessage(LPCSTR format, const std::string& argument);
