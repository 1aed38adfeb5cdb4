// Basic types of the 16-bit Windows programming interface as this platform provides it.
//
// Handles are 16-bit values, as on the original platform, so the Win16 message packing holds:
// WM_COMMAND carries the id in wParam and MAKELONG(hwnd, code) in lParam. WPARAM is 16-bit;
// LPARAM and LRESULT are pointer-sized, and LOWORD/HIWORD read their low 32 bits.
// Far pointers are native pointers.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(ZT_BUILDING_PLATFORM)
#define WINAPI_EXPORT __attribute__((visibility("default")))
#else
#define WINAPI_EXPORT
#endif

// Calling-convention keywords of the original interface carry no meaning here.
#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define _export
#define EXPORT

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = std::uint16_t;
using BOOL = int;
using ATOM = std::uint16_t;
using WPARAM = std::uint16_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPINT = int*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

using HANDLE = std::uint16_t;
using HWND = HANDLE;
using HDC = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HRSRC = HANDLE;
using HMENU = HANDLE;
using HGDIOBJ = HANDLE;
using HBITMAP = HANDLE;
using HBRUSH = HANDLE;
using HPEN = HANDLE;
using HFONT = HANDLE;
using HRGN = HANDLE;
using HPALETTE = HANDLE;
using HCURSOR = HANDLE;
using HICON = HANDLE;
using HMETAFILE = HANDLE;
using HTASK = HANDLE;
using HFILE = int;

using FARPROC = void (*)();
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

struct POINT {
    int x;
    int y;
};
using LPPOINT = POINT*;

struct SIZE {
    int cx;
    int cy;
};
using LPSIZE = SIZE*;

// Window rectangles: 16-bit left, top, right, bottom, as on the original platform.
struct RECT {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

constexpr WORD LOWORD(std::intptr_t l)
{
    return static_cast<WORD>(static_cast<std::uint32_t>(l) & 0xFFFF);
}
constexpr WORD HIWORD(std::intptr_t l)
{
    return static_cast<WORD>((static_cast<std::uint32_t>(l) >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(WORD w)
{
    return static_cast<BYTE>(w & 0xFF);
}
constexpr BYTE HIBYTE(WORD w)
{
    return static_cast<BYTE>((w >> 8) & 0xFF);
}
constexpr LPARAM MAKELONG(WORD lo, WORD hi)
{
    return static_cast<LPARAM>(static_cast<std::int32_t>((static_cast<std::uint32_t>(hi) << 16) | lo));
}
#define MAKELPARAM(lo, hi)  MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi))
#define MAKELRESULT(lo, hi) MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi))
constexpr WORD MAKEWORD(BYTE lo, BYTE hi)
{
    return static_cast<WORD>(lo | (hi << 8));
}

// Signed 16-bit coordinates packed into an LPARAM (mouse messages).
constexpr int GET_X_LPARAM(LPARAM l)
{
    return static_cast<std::int16_t>(LOWORD(l));
}
constexpr int GET_Y_LPARAM(LPARAM l)
{
    return static_cast<std::int16_t>(HIWORD(l));
}
// MAKEPOINT of the original: the point packed in an LPARAM.
inline POINT MAKEPOINT(LPARAM l)
{
    return POINT {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c)
{
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 16) & 0xFF);
}
constexpr COLORREF PALETTERGB(int r, int g, int b)
{
    return 0x02000000u | RGB(r, g, b);
}
constexpr COLORREF PALETTEINDEX(int i)
{
    return 0x01000000u | static_cast<COLORREF>(i & 0xFFFF);
}

// Resource names: a number below 65536 in place of a string pointer.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define MAKEINTATOM(i)     MAKEINTRESOURCE(i)
inline bool IS_INTRESOURCE(LPCSTR p)
{
    return (reinterpret_cast<std::uintptr_t>(p) >> 16) == 0;
}
