// The test driver: input events, the clock and the screen, for tests and scripted runs.
//
// Events go into the same input queue as the input of a real display: they are hit-tested,
// captured and turned into messages when the program reads them from the queue, exactly as
// real input is. Nothing is dispatched until the program (or ZtTestPumpUntilIdle) reads the
// queue. Coordinates are screen coordinates unless a function takes a window.
#pragma once

#include "win/types.h"

// Mouse buttons.
#define ZT_BUTTON_LEFT   0
#define ZT_BUTTON_RIGHT  1
#define ZT_BUTTON_MIDDLE 2

WINAPI_EXPORT void ZtTestMouseMove(int x, int y);
WINAPI_EXPORT void ZtTestMouseDown(int button);
WINAPI_EXPORT void ZtTestMouseUp(int button);
// Move, press and release at (x, y).
WINAPI_EXPORT void ZtTestClick(int x, int y, int button);
// Two clicks at (x, y) within the double-click time. (Any two clicks on one spot of a
// CS_DBLCLKS window make a double click unless the clock moves on by the double-click time,
// 500 ms, between them.)
WINAPI_EXPORT void ZtTestDoubleClick(int x, int y, int button);
// Press at (x0, y0), move in `steps` equal steps (at least 1) to (x1, y1), release there.
WINAPI_EXPORT void ZtTestDrag(int x0, int y0, int x1, int y1, int steps, int button);
// The same, at a point given in the client coordinates of a window.
WINAPI_EXPORT void ZtTestClickWindow(HWND hwnd, int x, int y, int button);

WINAPI_EXPORT void ZtTestKeyDown(UINT virtualKey);
WINAPI_EXPORT void ZtTestKeyUp(UINT virtualKey);
WINAPI_EXPORT void ZtTestKey(UINT virtualKey);  // down then up
// Types printable ASCII text as key presses (with shift where the character needs it);
// '\n' is VK_RETURN, '\t' is VK_TAB, '\b' is VK_BACK.
WINAPI_EXPORT void ZtTestType(LPCSTR text);

// Selects a menu command of a window as a click in its menu would: refused (FALSE) when no
// item of the window's menu (submenus included) has the id, or the item is greyed or disabled;
// otherwise WM_INITMENU is sent and WM_COMMAND (id, 0) posted.
WINAPI_EXPORT BOOL ZtTestMenuCommand(HWND hwnd, UINT id);

// Moves the virtual clock forward (timers fall due; nothing is dispatched).
WINAPI_EXPORT void ZtTestAdvanceClock(DWORD ms);
// Dispatches posted and input messages, paints and due timers until none remain (or a safety
// limit of one million messages is reached, answered as -1). Answers the number dispatched.
WINAPI_EXPORT long ZtTestPumpUntilIdle();
// Writes the screen as a PNG file. FALSE when it cannot be written.
WINAPI_EXPORT BOOL ZtTestSnapshot(LPCSTR pngPath);

// Called while a GetMessage or WaitMessage would wait for input with nothing left to do (in a
// modal loop, for instance): the hook may queue events or post messages. NULL removes it.
using ZtIdleHook = void (*)(void* context);
WINAPI_EXPORT void ZtTestSetIdleHook(ZtIdleHook hook, void* context);

// Live object counts, for tests that check that everything made was freed.
WINAPI_EXPORT int ZtTestLiveWindowCount();
WINAPI_EXPORT int ZtTestLiveMenuCount();
WINAPI_EXPORT int ZtTestLiveDCCount();  // DCs from GetDC/GetWindowDC/BeginPaint not yet released
WINAPI_EXPORT int ZtTestLiveTimerCount();
WINAPI_EXPORT int ZtTestBeepCount();  // MessageBeep calls since the last reset
WINAPI_EXPORT void ZtTestResetBeepCount();
// Destroys every window and menu, clears the queue, the capture, the focus and the key state;
// window classes stay registered.
WINAPI_EXPORT void ZtTestResetWindows();
