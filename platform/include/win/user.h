// USER: window classes, windows, the message queue, painting, input, timers, cursors and icons,
// system colours and metrics, and menus as data.
//
// Window longs and pointers. LONG is 32-bit here while pointers are 64-bit, so a window long
// cannot hold a pointer. Two families of accessors exist:
//   - GetWindowLong/SetWindowLong and GetClassLong keep their 32-bit LONG values (styles, ids,
//     numbers kept in the extra bytes);
//   - GetWindowLongPtr/SetWindowLongPtr and GetClassLongPtr take and answer LONG_PTR, a
//     pointer-sized integer. GWL_WNDPROC and GCL_WNDPROC answer 0 through the 32-bit calls (a
//     procedure pointer does not fit); use the LONG_PTR calls for them. In the window extra
//     bytes, offset 0 of a window whose class asks for 4 or more extra bytes holds a full native
//     pointer through SetWindowLongPtr(hwnd, 0, ...), so the common "object pointer at offset 0"
//     pattern of 4 extra bytes works unchanged. GetWindowLong at that offset reads the low 32
//     bits of the stored value. A pointer-sized value takes 8 bytes: when more values follow it
//     in the extra bytes, keep the pointer in the last 4-byte slot (or give it 8 bytes).
#pragma once

#include "win/types.h"

using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// ---- Window messages -----------------------------------------------------------------------
#define WM_NULL              0x0000
#define WM_CREATE            0x0001
#define WM_DESTROY           0x0002
#define WM_MOVE              0x0003
#define WM_SIZE              0x0005
#define WM_ACTIVATE          0x0006
#define WM_SETFOCUS          0x0007
#define WM_KILLFOCUS         0x0008
#define WM_ENABLE            0x000A
#define WM_SETREDRAW         0x000B
#define WM_SETTEXT           0x000C
#define WM_GETTEXT           0x000D
#define WM_GETTEXTLENGTH     0x000E
#define WM_PAINT             0x000F
#define WM_CLOSE             0x0010
#define WM_QUERYENDSESSION   0x0011
#define WM_QUIT              0x0012
#define WM_QUERYOPEN         0x0013
#define WM_ERASEBKGND        0x0014
#define WM_SYSCOLORCHANGE    0x0015
#define WM_ENDSESSION        0x0016
#define WM_SHOWWINDOW        0x0018
#define WM_CTLCOLOR          0x0019
#define WM_WININICHANGE      0x001A
#define WM_ACTIVATEAPP       0x001C
#define WM_FONTCHANGE        0x001D
#define WM_CANCELMODE        0x001F
#define WM_SETCURSOR         0x0020
#define WM_MOUSEACTIVATE     0x0021
#define WM_CHILDACTIVATE     0x0022
#define WM_GETMINMAXINFO     0x0024
#define WM_PAINTICON         0x0026
#define WM_ICONERASEBKGND    0x0027
#define WM_NEXTDLGCTL        0x0028
#define WM_DRAWITEM          0x002B
#define WM_MEASUREITEM       0x002C
#define WM_DELETEITEM        0x002D
#define WM_VKEYTOITEM        0x002E
#define WM_CHARTOITEM        0x002F
#define WM_SETFONT           0x0030
#define WM_GETFONT           0x0031
#define WM_QUERYDRAGICON     0x0037
#define WM_COMPAREITEM       0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED  0x0047
#define WM_NCCREATE          0x0081
#define WM_NCDESTROY         0x0082
#define WM_NCCALCSIZE        0x0083
#define WM_NCHITTEST         0x0084
#define WM_NCPAINT           0x0085
#define WM_NCACTIVATE        0x0086
#define WM_GETDLGCODE        0x0087
#define WM_NCMOUSEMOVE       0x00A0
#define WM_NCLBUTTONDOWN     0x00A1
#define WM_NCLBUTTONUP       0x00A2
#define WM_NCLBUTTONDBLCLK   0x00A3
#define WM_NCRBUTTONDOWN     0x00A4
#define WM_NCRBUTTONUP       0x00A5
#define WM_NCRBUTTONDBLCLK   0x00A6
#define WM_NCMBUTTONDOWN     0x00A7
#define WM_NCMBUTTONUP       0x00A8
#define WM_NCMBUTTONDBLCLK   0x00A9
#define WM_KEYFIRST          0x0100
#define WM_KEYDOWN           0x0100
#define WM_KEYUP             0x0101
#define WM_CHAR              0x0102
#define WM_DEADCHAR          0x0103
#define WM_SYSKEYDOWN        0x0104
#define WM_SYSKEYUP          0x0105
#define WM_SYSCHAR           0x0106
#define WM_SYSDEADCHAR       0x0107
#define WM_KEYLAST           0x0108
#define WM_INITDIALOG        0x0110
#define WM_COMMAND           0x0111
#define WM_SYSCOMMAND        0x0112
#define WM_TIMER             0x0113
#define WM_HSCROLL           0x0114
#define WM_VSCROLL           0x0115
#define WM_INITMENU          0x0116
#define WM_INITMENUPOPUP     0x0117
#define WM_MENUSELECT        0x011F
#define WM_MENUCHAR          0x0120
#define WM_ENTERIDLE         0x0121
#define WM_MOUSEFIRST        0x0200
#define WM_MOUSEMOVE         0x0200
#define WM_LBUTTONDOWN       0x0201
#define WM_LBUTTONUP         0x0202
#define WM_LBUTTONDBLCLK     0x0203
#define WM_RBUTTONDOWN       0x0204
#define WM_RBUTTONUP         0x0205
#define WM_RBUTTONDBLCLK     0x0206
#define WM_MBUTTONDOWN       0x0207
#define WM_MBUTTONUP         0x0208
#define WM_MBUTTONDBLCLK     0x0209
#define WM_MOUSELAST         0x0209
#define WM_PARENTNOTIFY      0x0210
#define WM_ENTERMENULOOP     0x0211
#define WM_EXITMENULOOP      0x0212
#define WM_CUT               0x0300
#define WM_COPY              0x0301
#define WM_PASTE             0x0302
#define WM_CLEAR             0x0303
#define WM_UNDO              0x0304
#define WM_USER              0x0400

// WM_CTLCOLOR: the kind of control in HIWORD(lParam).
#define CTLCOLOR_MSGBOX    0
#define CTLCOLOR_EDIT      1
#define CTLCOLOR_LISTBOX   2
#define CTLCOLOR_BTN       3
#define CTLCOLOR_DLG       4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC    6

// WM_ACTIVATE wParam.
#define WA_INACTIVE    0
#define WA_ACTIVE      1
#define WA_CLICKACTIVE 2

// WM_MOUSEACTIVATE results.
#define MA_ACTIVATE         1
#define MA_ACTIVATEANDEAT   2
#define MA_NOACTIVATE       3
#define MA_NOACTIVATEANDEAT 4

// WM_SIZE wParam.
#define SIZE_RESTORED  0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// WM_NCHITTEST results.
#define HTERROR       (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE     0
#define HTCLIENT      1
#define HTCAPTION     2
#define HTSYSMENU     3
#define HTSIZE        4
#define HTGROWBOX     4
#define HTMENU        5
#define HTHSCROLL     6
#define HTVSCROLL     7
#define HTMINBUTTON   8
#define HTREDUCE      8
#define HTMAXBUTTON   9
#define HTZOOM        9
#define HTLEFT        10
#define HTRIGHT       11
#define HTTOP         12
#define HTTOPLEFT     13
#define HTTOPRIGHT    14
#define HTBOTTOM      15
#define HTBOTTOMLEFT  16
#define HTBOTTOMRIGHT 17
#define HTBORDER      18

// WM_SYSCOMMAND wParam.
#define SC_SIZE       0xF000
#define SC_MOVE       0xF010
#define SC_MINIMIZE   0xF020
#define SC_MAXIMIZE   0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE      0xF060
#define SC_KEYMENU    0xF100
#define SC_RESTORE    0xF120
#define SC_TASKLIST   0xF130
#define SC_MOUSEMENU  0xF090

// Mouse key flags in wParam.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT   0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// ---- Window styles ---------------------------------------------------------------------------
#define WS_OVERLAPPED   0x00000000L
#define WS_POPUP        0x80000000L
#define WS_CHILD        0x40000000L
#define WS_MINIMIZE     0x20000000L
#define WS_VISIBLE      0x10000000L
#define WS_DISABLED     0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE     0x01000000L
#define WS_CAPTION      0x00C00000L
#define WS_BORDER       0x00800000L
#define WS_DLGFRAME     0x00400000L
#define WS_VSCROLL      0x00200000L
#define WS_HSCROLL      0x00100000L
#define WS_SYSMENU      0x00080000L
#define WS_THICKFRAME   0x00040000L
#define WS_GROUP        0x00020000L
#define WS_TABSTOP      0x00010000L
#define WS_MINIMIZEBOX  0x00020000L
#define WS_MAXIMIZEBOX  0x00010000L
#define WS_TILED        WS_OVERLAPPED
#define WS_ICONIC       WS_MINIMIZE
#define WS_SIZEBOX      WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW                                                                                  \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW

#define WS_EX_DLGMODALFRAME  0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST        0x00000008L
#define WS_EX_ACCEPTFILES    0x00000010L
#define WS_EX_TRANSPARENT    0x00000020L

// ---- Class styles ----------------------------------------------------------------------------
#define CS_VREDRAW         0x0001
#define CS_HREDRAW         0x0002
#define CS_KEYCVTWINDOW    0x0004
#define CS_DBLCLKS         0x0008
#define CS_OWNDC           0x0020
#define CS_CLASSDC         0x0040
#define CS_PARENTDC        0x0080
#define CS_NOKEYCVT        0x0100
#define CS_NOCLOSE         0x0200
#define CS_SAVEBITS        0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS     0x4000

// CreateWindow: the default position and size.
#define CW_USEDEFAULT (static_cast<int>(static_cast<std::int16_t>(0x8000)))

// ---- ShowWindow ------------------------------------------------------------------------------
#define SW_HIDE            0
#define SW_SHOWNORMAL      1
#define SW_NORMAL          1
#define SW_SHOWMINIMIZED   2
#define SW_SHOWMAXIMIZED   3
#define SW_MAXIMIZE        3
#define SW_SHOWNOACTIVATE  4
#define SW_SHOW            5
#define SW_MINIMIZE        6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA          8
#define SW_RESTORE         9

// ---- SetWindowPos ----------------------------------------------------------------------------
#define SWP_NOSIZE        0x0001
#define SWP_NOMOVE        0x0002
#define SWP_NOZORDER      0x0004
#define SWP_NOREDRAW      0x0008
#define SWP_NOACTIVATE    0x0010
#define SWP_FRAMECHANGED  0x0020
#define SWP_DRAWFRAME     0x0020
#define SWP_SHOWWINDOW    0x0040
#define SWP_HIDEWINDOW    0x0080
#define SWP_NOCOPYBITS    0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOREPOSITION  SWP_NOOWNERZORDER
#define HWND_TOP          (static_cast<HWND>(0))
#define HWND_BOTTOM       (static_cast<HWND>(1))
#define HWND_TOPMOST      (static_cast<HWND>(0xFFFF))
#define HWND_NOTOPMOST    (static_cast<HWND>(0xFFFE))

// ---- GetWindow -------------------------------------------------------------------------------
#define GW_HWNDFIRST 0
#define GW_HWNDLAST  1
#define GW_HWNDNEXT  2
#define GW_HWNDPREV  3
#define GW_OWNER     4
#define GW_CHILD     5

// ---- Window and class words and longs --------------------------------------------------------
#define GWL_WNDPROC    (-4)
#define GWW_HINSTANCE  (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID         (-12)
#define GWL_STYLE      (-16)
#define GWL_EXSTYLE    (-20)
#define GWL_ID         GWW_ID
#define GWL_HINSTANCE  GWW_HINSTANCE
#define GWL_HWNDPARENT GWW_HWNDPARENT

#define GCL_MENUNAME      (-8)
#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR       (-12)
#define GCW_HICON         (-14)
#define GCW_HMODULE       (-16)
#define GCW_CBWNDEXTRA    (-18)
#define GCW_CBCLSEXTRA    (-20)
#define GCL_WNDPROC       (-24)
#define GCW_STYLE         (-26)
#define GCW_ATOM          (-32)

// ---- Message queue ---------------------------------------------------------------------------
#define PM_NOREMOVE 0x0000
#define PM_REMOVE   0x0001
#define PM_NOYIELD  0x0002

// ---- Redrawing -------------------------------------------------------------------------------
#define RDW_INVALIDATE      0x0001
#define RDW_INTERNALPAINT   0x0002
#define RDW_ERASE           0x0004
#define RDW_VALIDATE        0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE         0x0020
#define RDW_NOCHILDREN      0x0040
#define RDW_ALLCHILDREN     0x0080
#define RDW_UPDATENOW       0x0100
#define RDW_ERASENOW        0x0200
#define RDW_FRAME           0x0400
#define RDW_NOFRAME         0x0800

// ---- Menus -----------------------------------------------------------------------------------
#define MF_INSERT          0x0000
#define MF_CHANGE          0x0080
#define MF_APPEND          0x0100
#define MF_DELETE          0x0200
#define MF_REMOVE          0x1000
#define MF_BYCOMMAND       0x0000
#define MF_BYPOSITION      0x0400
#define MF_SEPARATOR       0x0800
#define MF_ENABLED         0x0000
#define MF_GRAYED          0x0001
#define MF_DISABLED        0x0002
#define MF_UNCHECKED       0x0000
#define MF_CHECKED         0x0008
#define MF_USECHECKBITMAPS 0x0200
#define MF_STRING          0x0000
#define MF_BITMAP          0x0004
#define MF_OWNERDRAW       0x0100
#define MF_POPUP           0x0010
#define MF_MENUBARBREAK    0x0020
#define MF_MENUBREAK       0x0040
#define MF_UNHILITE        0x0000
#define MF_HILITE          0x0080
#define MF_SYSMENU         0x2000
#define MF_HELP            0x4000
#define MF_MOUSESELECT     0x8000
#define MF_END             0x0080  // last item of a level in a menu template

// ---- Cursors and icons -----------------------------------------------------------------------
#define IDC_ARROW    MAKEINTRESOURCE(32512)
#define IDC_IBEAM    MAKEINTRESOURCE(32513)
#define IDC_WAIT     MAKEINTRESOURCE(32514)
#define IDC_CROSS    MAKEINTRESOURCE(32515)
#define IDC_UPARROW  MAKEINTRESOURCE(32516)
#define IDC_SIZE     MAKEINTRESOURCE(32640)
#define IDC_ICON     MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE   MAKEINTRESOURCE(32644)
#define IDC_SIZENS   MAKEINTRESOURCE(32645)

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND        MAKEINTRESOURCE(32513)
#define IDI_QUESTION    MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK    MAKEINTRESOURCE(32516)

// ---- System colours --------------------------------------------------------------------------
#define COLOR_SCROLLBAR           0
#define COLOR_BACKGROUND          1
#define COLOR_ACTIVECAPTION       2
#define COLOR_INACTIVECAPTION     3
#define COLOR_MENU                4
#define COLOR_WINDOW              5
#define COLOR_WINDOWFRAME         6
#define COLOR_MENUTEXT            7
#define COLOR_WINDOWTEXT          8
#define COLOR_CAPTIONTEXT         9
#define COLOR_ACTIVEBORDER        10
#define COLOR_INACTIVEBORDER      11
#define COLOR_APPWORKSPACE        12
#define COLOR_HIGHLIGHT           13
#define COLOR_HIGHLIGHTTEXT       14
#define COLOR_BTNFACE             15
#define COLOR_BTNSHADOW           16
#define COLOR_GRAYTEXT            17
#define COLOR_BTNTEXT             18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT        20
#define COLOR_ENDCOLORS           COLOR_BTNHIGHLIGHT

// ---- System metrics --------------------------------------------------------------------------
#define SM_CXSCREEN          0
#define SM_CYSCREEN          1
#define SM_CXVSCROLL         2
#define SM_CYHSCROLL         3
#define SM_CYCAPTION         4
#define SM_CXBORDER          5
#define SM_CYBORDER          6
#define SM_CXDLGFRAME        7
#define SM_CYDLGFRAME        8
#define SM_CYVTHUMB          9
#define SM_CXHTHUMB          10
#define SM_CXICON            11
#define SM_CYICON            12
#define SM_CXCURSOR          13
#define SM_CYCURSOR          14
#define SM_CYMENU            15
#define SM_CXFULLSCREEN      16
#define SM_CYFULLSCREEN      17
#define SM_CYKANJIWINDOW     18
#define SM_MOUSEPRESENT      19
#define SM_CYVSCROLL         20
#define SM_CXHSCROLL         21
#define SM_DEBUG             22
#define SM_SWAPBUTTON        23
#define SM_CXMIN             28
#define SM_CYMIN             29
#define SM_CXSIZE            30
#define SM_CYSIZE            31
#define SM_CXFRAME           32
#define SM_CYFRAME           33
#define SM_CXMINTRACK        34
#define SM_CYMINTRACK        35
#define SM_CXDOUBLECLK       36
#define SM_CYDOUBLECLK       37
#define SM_CXICONSPACING     38
#define SM_CYICONSPACING     39
#define SM_MENUDROPALIGNMENT 40
#define SM_PENWINDOWS        41
#define SM_DBCSENABLED       42
#define SM_CMETRICS          43

// ---- MessageBeep -----------------------------------------------------------------------------
#define MB_OK              0x0000
#define MB_ICONHAND        0x0010
#define MB_ICONQUESTION    0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK    0x0040

// ---- Virtual keys ----------------------------------------------------------------------------
#define VK_LBUTTON  0x01
#define VK_RBUTTON  0x02
#define VK_CANCEL   0x03
#define VK_MBUTTON  0x04
#define VK_BACK     0x08
#define VK_TAB      0x09
#define VK_CLEAR    0x0C
#define VK_RETURN   0x0D
#define VK_SHIFT    0x10
#define VK_CONTROL  0x11
#define VK_MENU     0x12
#define VK_PAUSE    0x13
#define VK_CAPITAL  0x14
#define VK_ESCAPE   0x1B
#define VK_SPACE    0x20
#define VK_PRIOR    0x21
#define VK_NEXT     0x22
#define VK_END      0x23
#define VK_HOME     0x24
#define VK_LEFT     0x25
#define VK_UP       0x26
#define VK_RIGHT    0x27
#define VK_DOWN     0x28
#define VK_SELECT   0x29
#define VK_PRINT    0x2A
#define VK_EXECUTE  0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT   0x2D
#define VK_DELETE   0x2E
#define VK_HELP     0x2F
// '0' to '9' and 'A' to 'Z' are their own virtual keys.
#define VK_NUMPAD0    0x60
#define VK_NUMPAD1    0x61
#define VK_NUMPAD2    0x62
#define VK_NUMPAD3    0x63
#define VK_NUMPAD4    0x64
#define VK_NUMPAD5    0x65
#define VK_NUMPAD6    0x66
#define VK_NUMPAD7    0x67
#define VK_NUMPAD8    0x68
#define VK_NUMPAD9    0x69
#define VK_MULTIPLY   0x6A
#define VK_ADD        0x6B
#define VK_SEPARATOR  0x6C
#define VK_SUBTRACT   0x6D
#define VK_DECIMAL    0x6E
#define VK_DIVIDE     0x6F
#define VK_F1         0x70
#define VK_F2         0x71
#define VK_F3         0x72
#define VK_F4         0x73
#define VK_F5         0x74
#define VK_F6         0x75
#define VK_F7         0x76
#define VK_F8         0x77
#define VK_F9         0x78
#define VK_F10        0x79
#define VK_F11        0x7A
#define VK_F12        0x7B
#define VK_NUMLOCK    0x90
#define VK_SCROLL     0x91
#define VK_OEM_1      0xBA  // ;:
#define VK_OEM_PLUS   0xBB  // =+
#define VK_OEM_COMMA  0xBC  // ,<
#define VK_OEM_MINUS  0xBD  // -_
#define VK_OEM_PERIOD 0xBE  // .>
#define VK_OEM_2      0xBF  // /?
#define VK_OEM_3      0xC0  // `~
#define VK_OEM_4      0xDB  // [{
#define VK_OEM_5      0xDC  // backslash |
#define VK_OEM_6      0xDD  // ]}
#define VK_OEM_7      0xDE  // '"

// ---- Records ---------------------------------------------------------------------------------
struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
using LPWNDCLASS = WNDCLASS*;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

// ---- Window classes --------------------------------------------------------------------------
// Class names compare without regard to case. A class is found for a module by its own classes
// first, then the global (CS_GLOBALCLASS) classes of any module. Registering a name that the
// module (or, for a global class, any module) already has fails with 0.
WINAPI_EXPORT ATOM RegisterClass(const WNDCLASS* wc);
WINAPI_EXPORT BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);  // fails while windows of it exist
WINAPI_EXPORT BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
WINAPI_EXPORT int GetClassName(HWND hwnd, LPSTR buffer, int size);
WINAPI_EXPORT WORD GetClassWord(HWND hwnd, int index);
WINAPI_EXPORT WORD SetClassWord(HWND hwnd, int index, WORD value);
WINAPI_EXPORT LONG GetClassLong(HWND hwnd, int index);
WINAPI_EXPORT LONG SetClassLong(HWND hwnd, int index, LONG value);
WINAPI_EXPORT LONG_PTR GetClassLongPtr(HWND hwnd, int index);
WINAPI_EXPORT LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);

// ---- Windows ---------------------------------------------------------------------------------
// Messages at creation: WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
// WM_PARENTNOTIFY to the parent, then showing when WS_VISIBLE. WM_NCCREATE answering 0 or
// WM_CREATE answering -1 refuses the window (CreateWindow answers 0).
// A new child goes below its siblings (the first child created is on top); a new top-level
// window goes on top.
WINAPI_EXPORT HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                                int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
WINAPI_EXPORT HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                                  int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                  LPVOID param);
// WM_DESTROY reaches the window before its children; WM_NCDESTROY reaches the children first.
// Owned windows are destroyed first. FALSE for a handle that is not a live window.
WINAPI_EXPORT BOOL DestroyWindow(HWND hwnd);
WINAPI_EXPORT BOOL IsWindow(HWND hwnd);
WINAPI_EXPORT BOOL IsChild(HWND parent, HWND hwnd);
WINAPI_EXPORT HWND GetParent(HWND hwnd);  // the parent of a child, the owner of a popup
WINAPI_EXPORT HWND SetParent(HWND hwnd, HWND parent);
WINAPI_EXPORT HWND GetWindow(HWND hwnd, UINT relation);
WINAPI_EXPORT HWND GetTopWindow(HWND hwnd);
WINAPI_EXPORT HWND GetNextWindow(HWND hwnd, UINT relation);
WINAPI_EXPORT HWND GetDesktopWindow();
WINAPI_EXPORT HWND FindWindow(LPCSTR className, LPCSTR windowName);
WINAPI_EXPORT BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
WINAPI_EXPORT BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
WINAPI_EXPORT BOOL EnumTaskWindows(HTASK task, WNDENUMPROC proc, LPARAM param);
WINAPI_EXPORT HTASK GetWindowTask(HWND hwnd);
WINAPI_EXPORT HWND GetDlgItem(HWND dialog, int id);
WINAPI_EXPORT int GetDlgCtrlID(HWND hwnd);

WINAPI_EXPORT BOOL ShowWindow(HWND hwnd, int command);  // the previous visibility
WINAPI_EXPORT BOOL IsWindowVisible(HWND hwnd);          // the window and all its ancestors visible
WINAPI_EXPORT BOOL IsIconic(HWND hwnd);
WINAPI_EXPORT BOOL IsZoomed(HWND hwnd);
WINAPI_EXPORT BOOL EnableWindow(HWND hwnd, BOOL enable);  // nonzero when it was disabled before
WINAPI_EXPORT BOOL IsWindowEnabled(HWND hwnd);
WINAPI_EXPORT void GetWindowRect(HWND hwnd, LPRECT rect);  // screen coordinates
WINAPI_EXPORT void GetClientRect(HWND hwnd, LPRECT rect);  // (0, 0, width, height)
WINAPI_EXPORT void ClientToScreen(HWND hwnd, LPPOINT point);
WINAPI_EXPORT void ScreenToClient(HWND hwnd, LPPOINT point);
WINAPI_EXPORT void MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
WINAPI_EXPORT void AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
WINAPI_EXPORT void AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
WINAPI_EXPORT BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
WINAPI_EXPORT BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
WINAPI_EXPORT BOOL BringWindowToTop(HWND hwnd);
WINAPI_EXPORT HWND WindowFromPoint(POINT point);  // skips hidden and disabled windows
WINAPI_EXPORT HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

WINAPI_EXPORT LONG GetWindowLong(HWND hwnd, int index);
WINAPI_EXPORT LONG SetWindowLong(HWND hwnd, int index, LONG value);
WINAPI_EXPORT LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
WINAPI_EXPORT LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
WINAPI_EXPORT WORD GetWindowWord(HWND hwnd, int index);
WINAPI_EXPORT WORD SetWindowWord(HWND hwnd, int index, WORD value);
WINAPI_EXPORT LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Properties: names compare without regard to case; MAKEINTATOM names are numbers.
WINAPI_EXPORT BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data);
WINAPI_EXPORT HANDLE GetProp(HWND hwnd, LPCSTR name);
WINAPI_EXPORT HANDLE RemoveProp(HWND hwnd, LPCSTR name);

WINAPI_EXPORT void SetWindowText(HWND hwnd, LPCSTR text);
WINAPI_EXPORT int GetWindowText(HWND hwnd, LPSTR buffer, int size);
WINAPI_EXPORT int GetWindowTextLength(HWND hwnd);

// ---- Messages --------------------------------------------------------------------------------
WINAPI_EXPORT LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL PostAppMessage(HTASK task, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT void PostQuitMessage(int exitCode);
// The order of retrieval: posted messages and input, then WM_PAINT, then WM_TIMER. A window
// filter matches that window only (not its children); first == last == 0 means every message.
WINAPI_EXPORT BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last);  // FALSE for WM_QUIT
WINAPI_EXPORT BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT flags);
WINAPI_EXPORT BOOL TranslateMessage(const MSG* msg);
WINAPI_EXPORT LRESULT DispatchMessage(const MSG* msg);
WINAPI_EXPORT BOOL WaitMessage();
WINAPI_EXPORT DWORD GetMessageTime();
WINAPI_EXPORT DWORD GetMessagePos();
WINAPI_EXPORT BOOL InSendMessage();
WINAPI_EXPORT DWORD GetQueueStatus(UINT flags);
WINAPI_EXPORT BOOL GetInputState();
// Shared by every module of the process; names compare without regard to case; ids from 0xC000.
WINAPI_EXPORT UINT RegisterWindowMessage(LPCSTR name);

// ---- Painting --------------------------------------------------------------------------------
WINAPI_EXPORT void InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);  // rect NULL: the client area
WINAPI_EXPORT void InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
WINAPI_EXPORT void ValidateRect(HWND hwnd, LPCRECT rect);
WINAPI_EXPORT void ValidateRgn(HWND hwnd, HRGN region);
WINAPI_EXPORT BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
WINAPI_EXPORT void UpdateWindow(HWND hwnd);  // paints at once (the window and its children)
WINAPI_EXPORT BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags);
WINAPI_EXPORT HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
WINAPI_EXPORT void EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
WINAPI_EXPORT HDC GetDC(HWND hwnd);        // NULL: the whole screen
WINAPI_EXPORT HDC GetWindowDC(HWND hwnd);  // the whole window, frame included
WINAPI_EXPORT int ReleaseDC(HWND hwnd, HDC dc);
WINAPI_EXPORT HWND WindowFromDC(HDC dc);

// ---- Rectangles ------------------------------------------------------------------------------
WINAPI_EXPORT void SetRect(LPRECT rect, int left, int top, int right, int bottom);
WINAPI_EXPORT void SetRectEmpty(LPRECT rect);
WINAPI_EXPORT void CopyRect(LPRECT dest, LPCRECT src);
WINAPI_EXPORT BOOL IsRectEmpty(LPCRECT rect);
WINAPI_EXPORT BOOL PtInRect(LPCRECT rect, POINT point);
WINAPI_EXPORT void OffsetRect(LPRECT rect, int dx, int dy);
WINAPI_EXPORT void InflateRect(LPRECT rect, int dx, int dy);
WINAPI_EXPORT BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b);
WINAPI_EXPORT BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b);
WINAPI_EXPORT BOOL SubtractRect(LPRECT dest, LPCRECT a, LPCRECT b);
WINAPI_EXPORT BOOL EqualRect(LPCRECT a, LPCRECT b);

// ---- Input -----------------------------------------------------------------------------------
WINAPI_EXPORT HWND SetCapture(HWND hwnd);
WINAPI_EXPORT void ReleaseCapture();
WINAPI_EXPORT HWND GetCapture();
WINAPI_EXPORT HWND SetFocus(HWND hwnd);  // the window that had the focus
WINAPI_EXPORT HWND GetFocus();
WINAPI_EXPORT HWND SetActiveWindow(HWND hwnd);
WINAPI_EXPORT HWND GetActiveWindow();
WINAPI_EXPORT int GetKeyState(int virtualKey);  // high bit: down; low bit: toggled
WINAPI_EXPORT int GetAsyncKeyState(int virtualKey);
WINAPI_EXPORT void GetCursorPos(LPPOINT point);
WINAPI_EXPORT void SetCursorPos(int x, int y);
WINAPI_EXPORT UINT GetDoubleClickTime();
WINAPI_EXPORT void SetDoubleClickTime(UINT ms);

// ---- Timers ----------------------------------------------------------------------------------
// With a window: the id given, replacing a timer of the same window and id. Without a window
// (or with a TIMERPROC) the timer calls the procedure; without a window the id is made here.
// Answers 0 when refused. WM_TIMER comes when no other message is waiting, at most one per
// timer at a time; timers die with their window.
WINAPI_EXPORT UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);
WINAPI_EXPORT BOOL KillTimer(HWND hwnd, UINT id);

// ---- Cursors and icons -----------------------------------------------------------------------
// instance NULL: the stock cursors and icons (IDC_*, IDI_*). Otherwise from the module's
// RT_GROUP_CURSOR/RT_CURSOR (RT_GROUP_ICON/RT_ICON) resources, names compared without regard
// to case. Loading the same resource again answers the same handle.
WINAPI_EXPORT HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
WINAPI_EXPORT HCURSOR SetCursor(HCURSOR cursor);  // the previous cursor
WINAPI_EXPORT HCURSOR GetCursor();
WINAPI_EXPORT int ShowCursor(BOOL show);
WINAPI_EXPORT BOOL DestroyCursor(HCURSOR cursor);
WINAPI_EXPORT HICON LoadIcon(HINSTANCE instance, LPCSTR name);
WINAPI_EXPORT BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
WINAPI_EXPORT BOOL DestroyIcon(HICON icon);

// ---- System colours, metrics, sound ----------------------------------------------------------
WINAPI_EXPORT COLORREF GetSysColor(int index);
WINAPI_EXPORT void SetSysColors(int count, const int* indexes, const COLORREF* colors);
WINAPI_EXPORT int GetSystemMetrics(int index);
WINAPI_EXPORT void MessageBeep(UINT type);

// ---- Menus -----------------------------------------------------------------------------------
// Menus are data here; drawing and tracking them belong to the dialog layer. AppendMenu with
// MF_POPUP takes the submenu's handle as its id. GetMenuState answers the item's flags (for a
// pop-up: the item count in the high byte), or (UINT)-1 when there is no such item; by command
// it searches the submenus too. GetMenuItemID answers (UINT)-1 for a pop-up item.
WINAPI_EXPORT HMENU CreateMenu();
WINAPI_EXPORT HMENU CreatePopupMenu();
WINAPI_EXPORT BOOL DestroyMenu(HMENU menu);  // its submenus too
WINAPI_EXPORT BOOL IsMenu(HMENU menu);
WINAPI_EXPORT BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
WINAPI_EXPORT BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text);
WINAPI_EXPORT BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text);
WINAPI_EXPORT BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a submenu
WINAPI_EXPORT BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // keeps a submenu
WINAPI_EXPORT int GetMenuItemCount(HMENU menu);                        // -1 for a handle that is not a menu
WINAPI_EXPORT UINT GetMenuItemID(HMENU menu, int position);
WINAPI_EXPORT int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
WINAPI_EXPORT UINT GetMenuState(HMENU menu, UINT item, UINT flags);
WINAPI_EXPORT HMENU GetSubMenu(HMENU menu, int position);
WINAPI_EXPORT UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);  // previous state or (UINT)-1
WINAPI_EXPORT BOOL CheckMenuItem(HMENU menu, UINT item, UINT flags);   // previous check state or -1
WINAPI_EXPORT HMENU GetMenu(HWND hwnd);
WINAPI_EXPORT BOOL SetMenu(HWND hwnd, HMENU menu);
WINAPI_EXPORT void DrawMenuBar(HWND hwnd);
WINAPI_EXPORT HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// Menu templates are in the form the resource compiler writes: a version and offset word, then
// per item its flags word (MF_END on the last of a level), its id word (not for MF_POPUP) and
// its zero-terminated UTF-16 text.
WINAPI_EXPORT HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
WINAPI_EXPORT HMENU LoadMenuIndirect(const void* menuTemplate);

// ---- Scroll bars -----------------------------------------------------------------------------
// The bars of a window with WS_HSCROLL/WS_VSCROLL (drawn in its frame, range 0 to 100 at first;
// an empty range hides them) and SCROLLBAR controls (SB_CTL, range 0 to 0 at first). A press on
// an arrow or the page area sends WM_HSCROLL/WM_VSCROLL at once and again while the button is
// held; a drag of the thumb sends SB_THUMBTRACK on each move and SB_THUMBPOSITION at the release;
// SB_ENDSCROLL ends every tracking. Win16 packing: wParam is the code, lParam MAKELONG(position,
// control) (control 0 for the bars of a window). The bar never moves its thumb itself: the
// program answers with SetScrollPos.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL  2
#define SB_BOTH 3

#define SB_LINEUP        0
#define SB_LINELEFT      0
#define SB_LINEDOWN      1
#define SB_LINERIGHT     1
#define SB_PAGEUP        2
#define SB_PAGELEFT      2
#define SB_PAGEDOWN      3
#define SB_PAGERIGHT     3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK    5
#define SB_TOP           6
#define SB_LEFT          6
#define SB_BOTTOM        7
#define SB_RIGHT         7
#define SB_ENDSCROLL     8

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

#define ESB_ENABLE_BOTH  0x0000
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_RTDN 0x0002
#define ESB_DISABLE_BOTH 0x0003

WINAPI_EXPORT int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // the previous position
WINAPI_EXPORT int GetScrollPos(HWND hwnd, int bar);
WINAPI_EXPORT void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
WINAPI_EXPORT void GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
WINAPI_EXPORT void ShowScrollBar(HWND hwnd, int bar, BOOL show);
WINAPI_EXPORT BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows);
// Moves the client area's pixels by (dx, dy) and invalidates what was uncovered; children move too
// when `scroll` is null.
WINAPI_EXPORT void ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scroll, LPCRECT clip);

// ---- Keyboard interface of menus --------------------------------------------------------------
// DefWindowProc turns Alt (pressed and released alone), F10, Alt+letter and Alt+Space into
// WM_SYSCOMMAND SC_KEYMENU (lParam the character, 0 for Alt or F10) and tracks the menu bar or the
// system menu from the keyboard, as the original does.
