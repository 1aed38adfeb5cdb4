// The dialog manager, the standard EDIT, BUTTON and STATIC controls, popup menus, the system
// menu and the system message box.
//
// Dialog templates are the binary DIALOG resources that windres writes (style, extended style,
// item count, position and size in dialog units, menu, class, caption, DS_SETFONT point size
// and face, then each item DWORD-aligned). Dialog units map to pixels with fixed base units of
// 6 by 13 pixels: x * 6 / 4, y * 13 / 8.
#pragma once

#include "win/types.h"
#if __has_include("win/user.h")
#include "win/user.h"
#endif

// ---- Messages ----------------------------------------------------------------------------
#ifndef WM_NEXTDLGCTL
#define WM_NEXTDLGCTL 0x0028
#endif
#ifndef WM_GETDLGCODE
#define WM_GETDLGCODE 0x0087
#endif
#ifndef WM_INITDIALOG
#define WM_INITDIALOG 0x0110
#endif
#ifndef WM_COMMAND
#define WM_COMMAND 0x0111
#endif
#ifndef WM_SYSCOMMAND
#define WM_SYSCOMMAND 0x0112
#endif
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
#ifndef WM_SETFONT
#define WM_SETFONT 0x0030
#endif
#ifndef WM_GETFONT
#define WM_GETFONT 0x0031
#endif

// ---- Dialog styles and messages ----------------------------------------------------------
#define DS_ABSALIGN   0x01L
#define DS_SYSMODAL   0x02L
#define DS_LOCALEDIT  0x20L
#define DS_SETFONT    0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG  0x100L

#define DM_GETDEFID (0x0400 + 0)
#define DM_SETDEFID (0x0400 + 1)
#define DC_HASDEFID 0x534B

// Dialog codes answered to WM_GETDLGCODE.
#define DLGC_WANTARROWS      0x0001
#define DLGC_WANTTAB         0x0002
#define DLGC_WANTALLKEYS     0x0004
#define DLGC_WANTMESSAGE     0x0004
#define DLGC_HASSETSEL       0x0008
#define DLGC_DEFPUSHBUTTON   0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON     0x0040
#define DLGC_WANTCHARS       0x0080
#define DLGC_STATIC          0x0100
#define DLGC_BUTTON          0x2000

// Window-word offsets of a dialog (GetWindowLong / SetWindowLong on a dialog window).
#define DWL_MSGRESULT  0
#define DWL_DLGPROC    4
#define DWL_USER       8
#define DLGWINDOWEXTRA 30

// ---- Command identifiers -----------------------------------------------------------------
#define IDOK     1
#define IDCANCEL 2
#define IDABORT  3
#define IDRETRY  4
#define IDIGNORE 5
#define IDYES    6
#define IDNO     7

// ---- EDIT --------------------------------------------------------------------------------
#define ES_LEFT        0x0000L
#define ES_CENTER      0x0001L
#define ES_RIGHT       0x0002L
#define ES_MULTILINE   0x0004L
#define ES_UPPERCASE   0x0008L
#define ES_LOWERCASE   0x0010L
#define ES_PASSWORD    0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL   0x0100L
#define ES_OEMCONVERT  0x0400L
#define ES_READONLY    0x0800L
#define ES_WANTRETURN  0x1000L

#define EM_GETSEL              (0x0400 + 0)
#define EM_SETSEL              (0x0400 + 1)
#define EM_GETRECT             (0x0400 + 2)
#define EM_SETRECT             (0x0400 + 3)
#define EM_SETRECTNP           (0x0400 + 4)
#define EM_LINESCROLL          (0x0400 + 6)
#define EM_GETMODIFY           (0x0400 + 8)
#define EM_SETMODIFY           (0x0400 + 9)
#define EM_GETLINECOUNT        (0x0400 + 10)
#define EM_LINEINDEX           (0x0400 + 11)
#define EM_LINELENGTH          (0x0400 + 17)
#define EM_REPLACESEL          (0x0400 + 18)
#define EM_GETLINE             (0x0400 + 20)
#define EM_LIMITTEXT           (0x0400 + 21)
#define EM_CANUNDO             (0x0400 + 22)
#define EM_UNDO                (0x0400 + 23)
#define EM_LINEFROMCHAR        (0x0400 + 25)
#define EM_SETPASSWORDCHAR     (0x0400 + 28)
#define EM_EMPTYUNDOBUFFER     (0x0400 + 29)
#define EM_GETFIRSTVISIBLELINE (0x0400 + 30)
#define EM_SETREADONLY         (0x0400 + 31)

#define EN_SETFOCUS  0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE    0x0300
#define EN_UPDATE    0x0400
#define EN_ERRSPACE  0x0500
#define EN_MAXTEXT   0x0501
#define EN_HSCROLL   0x0601
#define EN_VSCROLL   0x0602

// ---- BUTTON ------------------------------------------------------------------------------
#define BS_PUSHBUTTON      0x00L
#define BS_DEFPUSHBUTTON   0x01L
#define BS_CHECKBOX        0x02L
#define BS_AUTOCHECKBOX    0x03L
#define BS_RADIOBUTTON     0x04L
#define BS_3STATE          0x05L
#define BS_AUTO3STATE      0x06L
#define BS_GROUPBOX        0x07L
#define BS_USERBUTTON      0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW       0x0BL
#define BS_LEFTTEXT        0x20L

#define BM_GETCHECK (0x0400 + 0)
#define BM_SETCHECK (0x0400 + 1)
#define BM_GETSTATE (0x0400 + 2)
#define BM_SETSTATE (0x0400 + 3)
#define BM_SETSTYLE (0x0400 + 4)

#define BN_CLICKED       0
#define BN_PAINT         1
#define BN_HILITE        2
#define BN_UNHILITE      3
#define BN_DISABLE       4
#define BN_DOUBLECLICKED 5

#define BST_UNCHECKED 0
#define BST_CHECKED   1

// ---- STATIC ------------------------------------------------------------------------------
#define SS_LEFT           0x00L
#define SS_CENTER         0x01L
#define SS_RIGHT          0x02L
#define SS_ICON           0x03L
#define SS_BLACKRECT      0x04L
#define SS_GRAYRECT       0x05L
#define SS_WHITERECT      0x06L
#define SS_BLACKFRAME     0x07L
#define SS_GRAYFRAME      0x08L
#define SS_WHITEFRAME     0x09L
#define SS_SIMPLE         0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX       0x80L

// ---- Message box -------------------------------------------------------------------------
#define MB_OK               0x0000
#define MB_OKCANCEL         0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL      0x0003
#define MB_YESNO            0x0004
#define MB_RETRYCANCEL      0x0005
#define MB_TYPEMASK         0x000F
#define MB_ICONHAND         0x0010
#define MB_ICONSTOP         MB_ICONHAND
#define MB_ICONQUESTION     0x0020
#define MB_ICONEXCLAMATION  0x0030
#define MB_ICONASTERISK     0x0040
#define MB_ICONINFORMATION  MB_ICONASTERISK
#define MB_ICONMASK         0x00F0
#define MB_DEFBUTTON1       0x0000
#define MB_DEFBUTTON2       0x0100
#define MB_DEFBUTTON3       0x0200
#define MB_DEFMASK          0x0F00
#define MB_APPLMODAL        0x0000
#define MB_SYSTEMMODAL      0x1000
#define MB_TASKMODAL        0x2000
#define MB_NOFOCUS          0x8000

// ---- Popup menus and the system menu -----------------------------------------------------
#define TPM_LEFTBUTTON  0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN   0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN  0x0008

// ---- Template records --------------------------------------------------------------------
// The fixed heads of the binary template; variable-length fields (menu, class, caption, font,
// item class, item text, creation data) follow each head as windres lays them out.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    std::int16_t x;
    std::int16_t y;
    std::int16_t cx;
    std::int16_t cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    std::int16_t x;
    std::int16_t y;
    std::int16_t cx;
    std::int16_t cy;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18);
static_assert(sizeof(DLGITEMTEMPLATE) == 18);

// ---- Dialog manager ----------------------------------------------------------------------
// Modeless: the dialog's window, or 0 when the template is missing or malformed or a control
// cannot be created. A popup's template position is relative to its owner's client area.
WINAPI_EXPORT HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
WINAPI_EXPORT HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                                     LPARAM param);
// `templateBytes` points at a template in the binary layout above, `size` bytes long.
WINAPI_EXPORT HWND CreateDialogIndirectParam(HINSTANCE instance, const void* templateBytes, DWORD size,
                                             HWND owner, DLGPROC proc, LPARAM param);
// Modal: the owner is disabled while the dialog runs; answers EndDialog's value, -1 when the
// dialog cannot be created.
WINAPI_EXPORT int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
WINAPI_EXPORT int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                                 LPARAM param);
WINAPI_EXPORT int DialogBoxIndirectParam(HINSTANCE instance, const void* templateBytes, DWORD size,
                                         HWND owner, DLGPROC proc, LPARAM param);
WINAPI_EXPORT void EndDialog(HWND dialog, int result);
WINAPI_EXPORT LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Keyboard handling of a dialog: Tab and Shift-Tab over WS_TABSTOP controls, arrows within a
// group, Enter to the default button, Esc to IDCANCEL, "&" mnemonics. When it answers TRUE the
// message has been handled (dispatched when it was not a navigation key).
WINAPI_EXPORT BOOL IsDialogMessage(HWND dialog, struct MSG* message);
WINAPI_EXPORT HWND GetDlgItem(HWND dialog, int id);
WINAPI_EXPORT int GetDlgCtrlID(HWND control);
WINAPI_EXPORT LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT void SetDlgItemText(HWND dialog, int id, LPCSTR text);
WINAPI_EXPORT int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
WINAPI_EXPORT void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Reads the control's text as a 16-bit number (signed: -32768..32767, else 0..65535). Leading
// and trailing blanks are allowed; anything else makes it invalid: *translated = FALSE, 0.
WINAPI_EXPORT UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
WINAPI_EXPORT void CheckDlgButton(HWND dialog, int id, UINT check);
WINAPI_EXPORT UINT IsDlgButtonChecked(HWND dialog, int id);
WINAPI_EXPORT HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
WINAPI_EXPORT HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
WINAPI_EXPORT void MapDialogRect(HWND dialog, RECT* rect);
WINAPI_EXPORT DWORD GetDialogBaseUnits();  // MAKELONG(6, 13)

// ---- Message box -------------------------------------------------------------------------
// A modal box with the caption, the text, an optional icon and the buttons of `type`; answers
// the chosen button's id (IDOK ...). Headless, the box is logged and answered by the test
// driver or by its default button.
WINAPI_EXPORT int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- Popup menus and the system menu -----------------------------------------------------
// Shows `menu` at (x, y) (screen coordinates) and runs its own modal loop; a chosen item posts
// WM_COMMAND (its id) to `owner`. TRUE when an item was chosen.
WINAPI_EXPORT BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                  const RECT* ignored);
// The window's system menu (Move, Close ...), created on the first call; revert = TRUE throws
// away the window's changes and answers 0. Items appended to it reach the window as
// WM_SYSCOMMAND with the item's id.
WINAPI_EXPORT HMENU GetSystemMenu(HWND window, BOOL revert);
