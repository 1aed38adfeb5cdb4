// Shared inside the dialog layer: the built-in classes, dialog state and helpers.
#pragma once

#include <windows.h>

#include <string>

namespace zt::dialog {

// Registers "#32770" (dialogs), EDIT, BUTTON, STATIC and the popup-menu class, and installs
// the dialog layer's hooks into USER. Safe to call any number of times.
void EnsureDialogLayer();

// The window class of dialogs whose template names none.
constexpr const char* kDialogClass = "#32770";
constexpr const char* kPopupMenuClass = "#32768";

// True when `hwnd` is a window the dialog manager created as a dialog.
bool IsDialogWindow(HWND hwnd);
// The dialog that `hwnd` belongs to (itself or its nearest dialog ancestor), or 0.
HWND DialogOf(HWND hwnd);

// Moves the focus to `control` as keyboard navigation does: an edit gets its text selected,
// the default push button follows the focus.
void DialogSetFocus(HWND dialog, HWND control);
// Called by push buttons and edits when they gain the focus by other means (a click).
void NoteFocusChange(HWND dialog, HWND newFocus);

// The text of a window as a std::string.
std::string WindowText(HWND hwnd);
std::string ClassNameOf(HWND hwnd);
bool ClassIs(HWND hwnd, const char* name);

// The font to draw a control with: the one set by WM_SETFONT, else the system font.
HFONT ControlFont(HFONT set);

// The character height in pixels of a font of `points` points on the 96-dpi screen.
constexpr int PointsToPixels(int points)
{
    return (points * 96 + 36) / 72;
}

// Whether a display shows the screen to a person (false: headless).
bool HaveDisplay();

// Runs one iteration of a modal loop's wait: answers false when nothing can ever arrive
// (headless, nothing queued, no timer, and the test driver's idle hook added nothing).
bool WaitForInput();

// Window procedures of the built-in controls.
LRESULT CALLBACK EditWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ButtonWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK PopupMenuWndProc(HWND, UINT, WPARAM, LPARAM);

// Keyboard routing of the test driver's pump and other loops: a message for a window inside
// a dialog goes through IsDialogMessage.
bool PreDispatchDialogMessage(MSG* msg);

// The system menu of a window (made on first use) and its tracking.
HMENU SystemMenuOf(HWND hwnd, bool create);
void TrackSystemMenu(HWND hwnd);

// Menu-bar drawing and tracking (USER calls these through its hooks).
void DrawMenuBarHook(HWND hwnd, HDC dc, const RECT& bar);
void TrackMenuBarHook(HWND hwnd, POINT screen);
void KeyMenuHook(HWND hwnd, UINT ch);
void TrackSystemMenuHook(HWND hwnd);
// Greys the system menu's items that do not apply to the window as it is now.
void PrepareSystemMenuFor(HWND hwnd, HMENU menu);

}  // namespace zt::dialog
