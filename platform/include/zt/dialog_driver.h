// The test driver's side of message boxes and popup menus, which run modal loops of their own.
#pragma once

#include "win/types.h"

// Every MessageBox call is logged, oldest first (headless runs also print it on standard
// error). Strings are cut to their buffer sizes; FALSE for an index out of range.
WINAPI_EXPORT int ZtTestMessageBoxCount();
WINAPI_EXPORT BOOL ZtTestMessageBoxEntry(int index, LPSTR caption, int captionSize, LPSTR text, int textSize,
                                         UINT* type, int* answer);
WINAPI_EXPORT void ZtTestClearMessageBoxLog();
// Answers for the next message boxes, in order (IDOK, IDYES ...). A box with no queued
// answer is shown on a display and waits for the user; headless, its default button answers.
WINAPI_EXPORT void ZtTestQueueMessageBoxAnswer(int id);
// Headless, show message boxes as their dialogs anyway (answered through input like any
// modal dialog) instead of answering with the default button at once.
WINAPI_EXPORT void ZtTestShowMessageBoxes(BOOL show);

// The next TrackPopupMenu (or menu-bar menu) chooses the enabled item with this command id,
// looked up in the menu and its submenus, without waiting for input; 0, or an id the menu
// does not offer, cancels it. Choices are used in the order queued.
WINAPI_EXPORT void ZtTestQueuePopupChoice(UINT id);
// How many popup menus have been opened (tracked) so far, and the menu last opened.
WINAPI_EXPORT int ZtTestPopupMenuCount();
WINAPI_EXPORT HMENU ZtTestLastPopupMenu();
// The window of the popup menu that is open now (0 when none), for tests that click on it.
WINAPI_EXPORT HWND ZtTestOpenPopupWindow();
