// COMMDLG: the file-open and file-save boxes, over the platform's drive table.
#pragma once

#include "win/types.h"

#define OFN_READONLY             0x00000001L
#define OFN_OVERWRITEPROMPT      0x00000002L
#define OFN_HIDEREADONLY         0x00000004L
#define OFN_NOCHANGEDIR          0x00000008L
#define OFN_SHOWHELP             0x00000010L
#define OFN_ENABLEHOOK           0x00000020L
#define OFN_ENABLETEMPLATE       0x00000040L
#define OFN_ENABLETEMPLATEHANDLE 0x00000080L
#define OFN_NOVALIDATE           0x00000100L
#define OFN_ALLOWMULTISELECT     0x00000200L
#define OFN_EXTENSIONDIFFERENT   0x00000400L
#define OFN_PATHMUSTEXIST        0x00000800L
#define OFN_FILEMUSTEXIST        0x00001000L
#define OFN_CREATEPROMPT         0x00002000L
#define OFN_SHAREAWARE           0x00004000L
#define OFN_NOREADONLYRETURN     0x00008000L
#define OFN_NOTESTFILECREATE     0x00010000L

// Control ids of the box (the file name edit, the two lists, the labels), for tests and hooks.
#define edt1 0x0480
#define lst1 0x0460
#define lst2 0x0461
#define stc1 0x0440
#define cmb1 0x0470
#define cmb2 0x0471

// Extended errors (CommDlgExtendedError).
#define CDERR_STRUCTSIZE     0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003

using LPOFNHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of "description\0pattern\0", ended by an extra "\0"
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based
    LPSTR lpstrFile;     // in: initial name; out: the chosen path (DOS form)
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // out: the file name alone
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    UINT nFileOffset;     // out: where the file name starts in lpstrFile
    UINT nFileExtension;  // out: where the extension starts (after the "."), 0 when none
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
using LPOPENFILENAME = OPENFILENAME*;

// A modal box listing a directory of the drive table with the chosen filter; TRUE with the
// path in lpstrFile when the user confirms, FALSE when cancelled or on an error
// (CommDlgExtendedError tells which).
WINAPI_EXPORT BOOL GetOpenFileName(OPENFILENAME* ofn);
WINAPI_EXPORT BOOL GetSaveFileName(OPENFILENAME* ofn);
WINAPI_EXPORT DWORD CommDlgExtendedError();
