// The screen: one framebuffer of 0x00RRGGBB pixels that every window is composed into, its
// size, a snapshot to PNG, the damage a display back end presents, and GDI's live-object
// counts for tests.
#pragma once

#include "win/types.h"

// Screen size in pixels: 1024 x 768 unless the environment variable ZT_SCREEN=WxH says otherwise
// or the program sets it. Changing the size clears the screen to black. Answers FALSE (and keeps
// the old size) for sizes outside 16..8192.
WINAPI_EXPORT BOOL ZtSetScreenSize(int width, int height);
WINAPI_EXPORT int ZtScreenWidth();
WINAPI_EXPORT int ZtScreenHeight();
// Row-major pixels, ZtScreenWidth() per row; valid until the next ZtSetScreenSize.
WINAPI_EXPORT const std::uint32_t* ZtScreenPixels();
WINAPI_EXPORT std::uint32_t ZtScreenPixel(int x, int y);  // 0 outside the screen

// Writes the screen (or the part `area` covers, clipped to the screen) as an RGB PNG.
WINAPI_EXPORT BOOL ZtSaveScreenPng(LPCSTR path);
WINAPI_EXPORT BOOL ZtSaveScreenAreaPng(LPCSTR path, const RECT* area);
// The screen as a person sees it: with the current cursor drawn over it at the cursor position,
// as the SDL2 window shows it.
WINAPI_EXPORT BOOL ZtSaveScreenWithCursorPng(LPCSTR path);
// Writes a bitmap (colour or monochrome) as an RGB PNG.
WINAPI_EXPORT BOOL ZtSaveBitmapPng(HBITMAP bitmap, LPCSTR path);

// Damage: every change to the screen grows the damaged rectangle and steps the generation
// counter. A back end polls the generation and takes (and clears) the damage when it presents.
WINAPI_EXPORT DWORD ZtScreenGeneration();
WINAPI_EXPORT BOOL ZtTakeScreenDamage(LPRECT damaged);  // FALSE (and an empty rect) when none
// Called after each change with the changed screen rectangle; one hook, null to remove.
using ZtScreenDamageHook = void (*)(const RECT* changed, void* context);
WINAPI_EXPORT void ZtSetScreenDamageHook(ZtScreenDamageHook hook, void* context);

// Live GDI objects created by the program (pens, brushes, fonts, bitmaps, regions, palettes,
// metafiles; stock objects not counted), live memory and information DCs, and live screen DCs.
WINAPI_EXPORT int ZtGdiLiveObjectCount();
WINAPI_EXPORT int ZtGdiLiveDCCount();
WINAPI_EXPORT int ZtGdiLiveScreenDCCount();
