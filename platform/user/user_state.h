// The window system's state inside the platform library: classes, windows, the queue, timers,
// input state. Other parts of the platform (the dialog layer, the display back ends) use it.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "user/region.h"

namespace zt::user {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    std::string menuName;     // empty: none; "#n": a numbered resource
    std::vector<BYTE> extra;  // class extra bytes
    int windows = 0;          // live windows of the class
    bool system = false;      // built-in class, never unregistered
};

struct Property {
    std::string key;  // upper-cased name, or "#n" for an atom
    HANDLE data = 0;
};

// The range and position of one scroll bar.
struct ScrollState {
    int min = 0;
    int max = 100;
    int pos = 0;
    UINT disabled = 0;  // ESB_DISABLE_ flags
};

struct Window {
    HWND handle = 0;
    WindowClass* cls = nullptr;
    bool alive = true;
    bool destroying = false;
    HWND parent = 0;             // the desktop for top-level windows
    HWND owner = 0;              // top-level windows only
    std::vector<HWND> children;  // z-order: front() is on top
    DWORD style = 0;
    DWORD exStyle = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = 0;
    WORD id = 0;     // children: the control id
    HMENU menu = 0;  // top-level windows: the menu bar
    HMENU sysMenu = 0;
    Box rect;  // window rectangle in the parent's client coordinates
    std::string text;
    std::vector<BYTE> extra;  // window extra bytes (padded for a pointer at offset 0)
    std::vector<Property> props;
    Region update;  // client coordinates
    bool erasePending = false;
    bool ncPending = false;
    bool internalPaint = false;
    ScrollState hscroll, vscroll;        // the bars of WS_HSCROLL/WS_VSCROLL
    ScrollState ctlScroll {0, 0, 0, 0};  // a SCROLLBAR control's own
    Box restore;                         // the rectangle before maximising
    bool hasRestore = false;
};
using WindowPtr = std::shared_ptr<Window>;

struct Timer {
    HWND hwnd = 0;
    UINT id = 0;
    UINT elapse = 1;
    TIMERPROC proc = nullptr;
    DWORD last = 0;  // when it last fired (or was set)
};

// Raw input as a display or the test driver reports it; turned into a message when read.
struct InputEvent {
    UINT kind = 0;  // WM_MOUSEMOVE, WM_LBUTTONDOWN..., WM_KEYDOWN, WM_KEYUP
    int x = 0;      // screen position (mouse)
    int y = 0;
    UINT vk = 0;       // key events
    UINT keys = 0;     // MK_ flags at the time of the event (mouse)
    bool alt = false;  // the Alt key was down (keys)
    DWORD time = 0;
};

// Functions that other layers of the platform provide to USER.
struct Hooks {
    // Called when the queue finds nothing; `wait` asks it to block until something arrives
    // or `timeoutMs` passes. Answers true when it queued anything.
    bool (*pullEvents)(bool wait, DWORD timeoutMs) = nullptr;
    // Draws the menu bar of a window into its window DC; `bar` is in window coordinates.
    void (*drawMenuBar)(HWND hwnd, HDC dc, const RECT& bar) = nullptr;
    // A click in the menu bar (WM_NCLBUTTONDOWN with HTMENU): tracks the menu.
    void (*trackMenuBar)(HWND hwnd, POINT screen) = nullptr;
    // WM_SYSCOMMAND SC_KEYMENU: the menu bar (or, for ' ' and windows without a bar, the system
    // menu) tracked from the keyboard; `ch` the letter typed with Alt, 0 for Alt alone or F10.
    void (*keyMenu)(HWND hwnd, UINT ch) = nullptr;
    // A click on the caption's menu box.
    void (*trackSystemMenu)(HWND hwnd) = nullptr;
    // Offered every message that the test driver's pump takes, before it is dispatched
    // (dialog keyboard navigation): true when consumed.
    bool (*preDispatch)(MSG* msg) = nullptr;
    // Called when a window DC or paint DC is released, so that a display shows the change.
    void (*screenChanged)() = nullptr;
};

struct State {
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::unordered_map<HWND, WindowPtr> windows;
    HWND desktop = 0;
    HWND nextHandle = 0x0100;

    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    std::vector<Timer> timers;
    UINT nextTimerId = 0x7F00;
    std::vector<std::string> registeredMessages;  // ids 0xC000 + index

    HWND capture = 0;
    HWND focus = 0;
    HWND active = 0;
    POINT cursorPos {0, 0};
    HCURSOR cursor = 0;
    int cursorShow = 0;
    BYTE keyState[256] = {};       // as of the last message read: 0x80 down, 0x01 toggled
    BYTE asyncKeyState[256] = {};  // as of the last event queued
    // Double clicks.
    HWND lastClickWindow = 0;
    UINT lastClickButton = 0;
    DWORD lastClickTime = 0;
    POINT lastClickPos {0, 0};
    bool lastClickWasDouble = false;
    UINT doubleClickTime = 500;
    // A window being moved by its caption: the grab point relative to its corner.
    HWND moving = 0;
    POINT moveGrab {0, 0};
    // A window being sized by its frame: the hit-test code of the edge and the rectangle at the press.
    int sizingEdge = 0;
    Box sizeStart;
    POINT sizeGrab {0, 0};
    // The menu loop runs (mouse or keyboard): a lone Alt key-up does not start another.
    bool altAlone = false;
    // A caption box (minimise, maximise) held down by the mouse.
    HWND ncButton = 0;
    int ncButtonHit = 0;
    bool ncButtonDown = false;

    DWORD messageTime = 0;
    DWORD messagePos = 0;
    int beeps = 0;
    ZtIdleHook idleHook = nullptr;
    void* idleContext = nullptr;
    Hooks hooks;
};

State& S();
Hooks& GetHooks();
DWORD Now();

// Window lookup: null for a handle that is not a live window.
Window* Find(HWND hwnd);
WindowPtr Hold(HWND hwnd);
Window* Desktop();
bool IsDesktop(HWND hwnd);
bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);

// Geometry.
Box ClientInWindow(const Window* w);  // the client rectangle relative to the window corner
Box WindowOnScreen(const Window* w);
Box ClientOnScreen(const Window* w);
bool ReallyVisible(const Window* w);  // it and its ancestors
void NcInsets(DWORD style, DWORD exStyle, bool menu, int& left, int& top, int& right, int& bottom);
int CaptionHeight();

// Painting.
void InvalidateWindowTree(Window* w, const Region& screen, bool erase, bool allChildren);
void InvalidateBelow(Window* w, const Box& screenBox);  // what `w` no longer covers
void InvalidateWhole(Window* w);
Region VisibleRegion(const Window* w, bool client);
void ReleaseWindowDCs(HWND hwnd);
HWND FindPaintWindow(HWND filter, bool sendNcPaint);

// The window tree.
void MoveToZ(Window* w, HWND insertAfter);
void RaiseTopLevel(Window* w);
void FocusAwayFrom(Window* w);  // moves capture, focus and activation out of w's subtree
HWND HitTest(POINT screen);     // the deepest visible, enabled window under the point

// Classes.
WindowClass* FindClass(LPCSTR name, HINSTANCE instance);

// Timers and input on window destruction.
void KillWindowTimers(HWND hwnd);
void ForgetWindowInput(HWND hwnd);

// The queue.
bool PeekInternal(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
void QueueInput(InputEvent e);
// Turns a raw event into a message with the current capture and window positions; false when
// nobody takes it. `hit` receives the hit-test code of a mouse message.
bool CookInput(const InputEvent& e, MSG& out, int& hit);
// The work done when the program takes an input message off the queue: key state, double
// clicks, WM_SETCURSOR and WM_MOUSEACTIVATE. False when activation eats the message.
bool TakeInput(const InputEvent& e, MSG& msg, int hit);
bool AnythingPending();

// The boxes of a caption (window coordinates; empty when the window has none).
struct CaptionBoxes {
    Box sysMenu, minBox, maxBox;
};
CaptionBoxes CaptionBoxesOf(const Window* w);
void DrawNonClient(HWND hwnd);

// Scroll bars of windows: where they lie (window coordinates) and their hit test, drawing and
// tracking.
bool ScrollBarBox(const Window* w, int bar, Box& out);
void DrawWindowScrollBars(Window* w, HDC dc);
void TrackWindowScrollBar(HWND hwnd, int hit, POINT screen);
LRESULT CALLBACK ScrollBarControlProc(HWND, UINT, WPARAM, LPARAM);

// Menus destroyed with their window.
void DestroyWindowMenus(Window* w);

// Internal window classes (desktop).
void EnsureSystemClasses();

}  // namespace zt::user
