// The Alert (a message and OK) and Question (a message, Yes and No) boxes of the resource
// library, and the About box. Each holds the control library while it is up. Results: 1 OK,
// 6 Yes, 7 No, 2 Escape, -1 when the box cannot be made (the library is missing); callers take
// anything but 6 as No.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

enum BoxItem : int {
    kBoxMessageText = 101,
    kAboutVersionText = 20001,
    kAboutNameText = 20002,
};
inline constexpr int kMessageLength = 239;
inline constexpr char kAboutVersion[] = "v2.0 16-bit";
inline constexpr char kBadErrorFormat[] = "Bad error (%d)";

int AlertBox(LPCSTR text);
int QuestionBox(LPCSTR text);
BOOL CALLBACK ALERTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The About box, owned by the window with the focus. Nothing when the library cannot start.
void ShowAboutBox();
// The filter's name without its version: trailing digits, blanks, "." and "/" removed.
std::string StripFilterName(LPCSTR name);
// The text of message `id`: the resource library's string, else the module's, else
// "Bad error (id)"; cut to kMessageLength characters.
std::string MessageText(int id);
