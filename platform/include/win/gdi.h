// GDI: device contexts, bitmaps and DIBs, raster operations, pens, brushes, regions, fonts,
// palettes, metafiles, and the drawing helpers that work on a device context (FillRect,
// DrawText ...).
//
// The screen is true colour. Colour bitmaps hold 0x00RRGGBB pixels; monochrome bitmaps hold one
// bit per pixel. Every handle is a 16-bit value; a handle that is not a live object of the
// expected kind is refused with the function's error result.
#pragma once

#include "win/types.h"

// ---- Raster operations (ternary, for BitBlt / PatBlt / StretchBlt / DIB functions) ----------
#define SRCCOPY     0x00CC0020UL
#define SRCPAINT    0x00EE0086UL
#define SRCAND      0x008800C6UL
#define SRCINVERT   0x00660046UL
#define SRCERASE    0x00440328UL
#define NOTSRCCOPY  0x00330008UL
#define NOTSRCERASE 0x001100A6UL
#define MERGECOPY   0x00C000CAUL
#define MERGEPAINT  0x00BB0226UL
#define PATCOPY     0x00F00021UL
#define PATPAINT    0x00FB0A09UL
#define PATINVERT   0x005A0049UL
#define DSTINVERT   0x00550009UL
#define BLACKNESS   0x00000042UL
#define WHITENESS   0x00FF0062UL

// ---- Binary raster operations (pens) --------------------------------------------------------
#define R2_BLACK       1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN  3
#define R2_NOTCOPYPEN  4
#define R2_MASKPENNOT  5
#define R2_NOT         6
#define R2_XORPEN      7
#define R2_NOTMASKPEN  8
#define R2_MASKPEN     9
#define R2_NOTXORPEN   10
#define R2_NOP         11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN     13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN    15
#define R2_WHITE       16

// ---- Background modes, fill modes, stretch modes -------------------------------------------
#define TRANSPARENT    1
#define OPAQUE         2
#define NEWTRANSPARENT 3  // transparent copies by the display driver (never offered here: see CAPS1)
#define ALTERNATE      1
#define WINDING        2
#define BLACKONWHITE   1
#define WHITEONBLACK   2
#define COLORONCOLOR   3

// ---- Mapping modes ---------------------------------------------------------------------------
#define MM_TEXT        1
#define MM_LOMETRIC    2
#define MM_HIMETRIC    3
#define MM_LOENGLISH   4
#define MM_HIENGLISH   5
#define MM_TWIPS       6
#define MM_ISOTROPIC   7
#define MM_ANISOTROPIC 8

// ---- Stock objects -----------------------------------------------------------------------------
#define WHITE_BRUSH         0
#define LTGRAY_BRUSH        1
#define GRAY_BRUSH          2
#define DKGRAY_BRUSH        3
#define BLACK_BRUSH         4
#define NULL_BRUSH          5
#define HOLLOW_BRUSH        NULL_BRUSH
#define WHITE_PEN           6
#define BLACK_PEN           7
#define NULL_PEN            8
#define OEM_FIXED_FONT      10
#define ANSI_FIXED_FONT     11
#define ANSI_VAR_FONT       12
#define SYSTEM_FONT         13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE     15
#define SYSTEM_FIXED_FONT   16

// ---- Object types (GetObjectType) --------------------------------------------------------------
#define OBJ_PEN      1
#define OBJ_BRUSH    2
#define OBJ_DC       3
#define OBJ_METADC   4
#define OBJ_PAL      5
#define OBJ_FONT     6
#define OBJ_BITMAP   7
#define OBJ_REGION   8
#define OBJ_METAFILE 9
#define OBJ_MEMDC    10

// ---- Pens ----------------------------------------------------------------------------------------
#define PS_SOLID       0
#define PS_DASH        1
#define PS_DOT         2
#define PS_DASHDOT     3
#define PS_DASHDOTDOT  4
#define PS_NULL        5
#define PS_INSIDEFRAME 6

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // x is the width; y is not used
    COLORREF lopnColor;
};
using LPLOGPEN = LOGPEN*;

// ---- Brushes -------------------------------------------------------------------------------------
#define BS_SOLID      0
#define BS_NULL       1
#define BS_HOLLOW     BS_NULL
#define BS_HATCHED    2
#define BS_PATTERN    3
#define BS_INDEXED    4
#define BS_DIBPATTERN 5

#define HS_HORIZONTAL 0
#define HS_VERTICAL   1
#define HS_FDIAGONAL  2
#define HS_BDIAGONAL  3
#define HS_CROSS      4
#define HS_DIAGCROSS  5

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int lbHatch;  // hatch style; for BS_PATTERN the bitmap handle
};
using LPLOGBRUSH = LOGBRUSH*;

// ---- Bitmaps and DIBs ----------------------------------------------------------------------------
struct BITMAP {
    int bmType;
    int bmWidth;
    int bmHeight;
    int bmWidthBytes;  // bytes per row, rounded up to a whole WORD
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
};
using LPBITMAP = BITMAP*;

#define BI_RGB  0L
#define BI_RLE8 1L
#define BI_RLE4 2L

#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT       0x00000004L

// Layouts of the file format: 40, 4, 14 and 12 bytes, naturally aligned.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

// ---- Palettes ------------------------------------------------------------------------------------
#define PC_RESERVED   0x01
#define PC_EXPLICIT   0x02
#define PC_NOCOLLAPSE 0x04

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
using LPPALETTEENTRY = PALETTEENTRY*;

struct LOGPALETTE {
    WORD palVersion;  // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
using LPLOGPALETTE = LOGPALETTE*;

// ---- Fonts -----------------------------------------------------------------------------------------
#define LF_FACESIZE 32

#define FW_DONTCARE   0
#define FW_THIN       100
#define FW_EXTRALIGHT 200
#define FW_LIGHT      300
#define FW_NORMAL     400
#define FW_MEDIUM     500
#define FW_SEMIBOLD   600
#define FW_BOLD       700
#define FW_EXTRABOLD  800
#define FW_HEAVY      900

#define ANSI_CHARSET    0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET  2
#define OEM_CHARSET     255

#define OUT_DEFAULT_PRECIS    0
#define OUT_STRING_PRECIS     1
#define OUT_CHARACTER_PRECIS  2
#define OUT_STROKE_PRECIS     3
#define OUT_TT_PRECIS         4
#define OUT_DEVICE_PRECIS     5
#define OUT_RASTER_PRECIS     6
#define OUT_TT_ONLY_PRECIS    7
#define CLIP_DEFAULT_PRECIS   0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS    2
#define DEFAULT_QUALITY       0
#define DRAFT_QUALITY         1
#define PROOF_QUALITY         2

#define DEFAULT_PITCH  0
#define FIXED_PITCH    1
#define VARIABLE_PITCH 2
#define FF_DONTCARE    0x00
#define FF_ROMAN       0x10
#define FF_SWISS       0x20
#define FF_MODERN      0x30
#define FF_SCRIPT      0x40
#define FF_DECORATIVE  0x50

// lfHeight < 0: the character height (em) in pixels; > 0: the cell height (ascent + descent);
// 0: the default size.
struct LOGFONT {
    int lfHeight;
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
using LPLOGFONT = LOGFONT*;

struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
};
using LPTEXTMETRIC = TEXTMETRIC*;

// Text alignment
#define TA_NOUPDATECP 0
#define TA_UPDATECP   1
#define TA_LEFT       0
#define TA_RIGHT      2
#define TA_CENTER     6
#define TA_TOP        0
#define TA_BOTTOM     8
#define TA_BASELINE   24

#define ETO_GRAYED  0x0001
#define ETO_OPAQUE  0x0002
#define ETO_CLIPPED 0x0004

// DrawText
#define DT_TOP             0x0000
#define DT_LEFT            0x0000
#define DT_CENTER          0x0001
#define DT_RIGHT           0x0002
#define DT_VCENTER         0x0004
#define DT_BOTTOM          0x0008
#define DT_WORDBREAK       0x0010
#define DT_SINGLELINE      0x0020
#define DT_EXPANDTABS      0x0040
#define DT_TABSTOP         0x0080
#define DT_NOCLIP          0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT        0x0400
#define DT_NOPREFIX        0x0800
#define DT_INTERNAL        0x1000

// ---- Regions -------------------------------------------------------------------------------------
#define ERROR         0
#define NULLREGION    1
#define SIMPLEREGION  2
#define COMPLEXREGION 3

#define RGN_AND  1
#define RGN_OR   2
#define RGN_XOR  3
#define RGN_DIFF 4
#define RGN_COPY 5

// ---- Device capabilities -------------------------------------------------------------------------
#define DRIVERVERSION  0
#define TECHNOLOGY     2
#define HORZSIZE       4
#define VERTSIZE       6
#define HORZRES        8
#define VERTRES        10
#define BITSPIXEL      12
#define PLANES         14
#define NUMBRUSHES     16
#define NUMPENS        18
#define NUMMARKERS     20
#define NUMFONTS       22
#define NUMCOLORS      24
#define PDEVICESIZE    26
#define CURVECAPS      28
#define LINECAPS       30
#define POLYGONALCAPS  32
#define TEXTCAPS       34
#define CLIPCAPS       36
#define RASTERCAPS     38
#define ASPECTX        40
#define ASPECTY        42
#define ASPECTXY       44
#define LOGPIXELSX     88
#define LOGPIXELSY     90
#define CAPS1          94
#define C1_TRANSPARENT 0x0001
#define SIZEPALETTE    104
#define NUMRESERVED    106
#define COLORRES       108

#define DT_PLOTTER    0
#define DT_RASDISPLAY 1

#define RC_BITBLT       0x0001
#define RC_BANDING      0x0002
#define RC_SCALING      0x0004
#define RC_BITMAP64     0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP    0x0080
#define RC_PALETTE      0x0100
#define RC_DIBTODEV     0x0200
#define RC_BIGFONT      0x0400
#define RC_STRETCHBLT   0x0800
#define RC_FLOODFILL    0x1000
#define RC_STRETCHDIB   0x2000

// ---- Metafiles -----------------------------------------------------------------------------------
// A placeable metafile file starts with this 22-byte header (key 0x9AC6CDD7); the metafile proper
// (its 18-byte header and records) follows it.
#define ZT_PLACEABLE_METAFILE_KEY 0x9AC6CDD7UL

// ---- Device contexts -----------------------------------------------------------------------------
WINAPI_EXPORT HDC CreateCompatibleDC(HDC dc);  // dc 0: compatible with the screen
WINAPI_EXPORT HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output,
                           const void* initData);  // "DISPLAY" only
WINAPI_EXPORT HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
WINAPI_EXPORT BOOL DeleteDC(HDC dc);
WINAPI_EXPORT int SaveDC(HDC dc);                 // the saved state's level, 0 on failure
WINAPI_EXPORT BOOL RestoreDC(HDC dc, int saved);  // saved < 0: relative to the current level
WINAPI_EXPORT int GetDeviceCaps(HDC dc, int index);
WINAPI_EXPORT DWORD GetDCOrg(HDC dc);  // screen position of device (0, 0), MAKELONG(x, y); 0 for memory DCs

// ---- Objects ---------------------------------------------------------------------------------------
WINAPI_EXPORT HGDIOBJ GetStockObject(int index);
WINAPI_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // the previous object; 0 on failure
                                                             // (a region answers its region kind)
WINAPI_EXPORT BOOL DeleteObject(HGDIOBJ object);             // refused while the object is selected into a DC
WINAPI_EXPORT int GetObject(HGDIOBJ object, int size, void* buffer);
WINAPI_EXPORT int GetObjectType(HGDIOBJ object);  // OBJ_*; 0 for no live object
WINAPI_EXPORT BOOL UnrealizeObject(HGDIOBJ object);
WINAPI_EXPORT BOOL IsGDIObject(HGDIOBJ object);

// ---- Pens and brushes ------------------------------------------------------------------------------
WINAPI_EXPORT HPEN CreatePen(int style, int width, COLORREF color);
WINAPI_EXPORT HPEN CreatePenIndirect(const LOGPEN* pen);
WINAPI_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
WINAPI_EXPORT HBRUSH CreateHatchBrush(int hatch, COLORREF color);
WINAPI_EXPORT HBRUSH CreatePatternBrush(HBITMAP bitmap);  // copies the bitmap
WINAPI_EXPORT HBRUSH CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage);
WINAPI_EXPORT HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
WINAPI_EXPORT DWORD SetBrushOrg(HDC dc, int x, int y);  // the previous origin, MAKELONG(x, y)
WINAPI_EXPORT DWORD GetBrushOrg(HDC dc);

// ---- Attributes ------------------------------------------------------------------------------------
WINAPI_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);  // the previous colour; 0x80000000 on failure
WINAPI_EXPORT COLORREF GetTextColor(HDC dc);
WINAPI_EXPORT COLORREF SetBkColor(HDC dc, COLORREF color);
WINAPI_EXPORT COLORREF GetBkColor(HDC dc);
WINAPI_EXPORT int SetBkMode(HDC dc, int mode);  // the previous mode; 0 on failure
WINAPI_EXPORT int GetBkMode(HDC dc);
WINAPI_EXPORT int SetROP2(HDC dc, int mode);
WINAPI_EXPORT int GetROP2(HDC dc);
WINAPI_EXPORT int SetPolyFillMode(HDC dc, int mode);
WINAPI_EXPORT int GetPolyFillMode(HDC dc);
WINAPI_EXPORT int SetStretchBltMode(HDC dc, int mode);
WINAPI_EXPORT int GetStretchBltMode(HDC dc);
WINAPI_EXPORT UINT SetTextAlign(HDC dc, UINT align);
WINAPI_EXPORT UINT GetTextAlign(HDC dc);
WINAPI_EXPORT COLORREF GetNearestColor(HDC dc, COLORREF color);

// ---- Coordinates -------------------------------------------------------------------------------------
// The DWORD results pack the previous values as MAKELONG(x, y); 0 on failure.
WINAPI_EXPORT int SetMapMode(HDC dc, int mode);
WINAPI_EXPORT int GetMapMode(HDC dc);
WINAPI_EXPORT DWORD SetWindowOrg(HDC dc, int x, int y);
WINAPI_EXPORT DWORD GetWindowOrg(HDC dc);
WINAPI_EXPORT DWORD SetWindowExt(HDC dc, int x, int y);
WINAPI_EXPORT DWORD GetWindowExt(HDC dc);
WINAPI_EXPORT DWORD SetViewportOrg(HDC dc, int x, int y);
WINAPI_EXPORT DWORD GetViewportOrg(HDC dc);
WINAPI_EXPORT DWORD SetViewportExt(HDC dc, int x, int y);
WINAPI_EXPORT DWORD GetViewportExt(HDC dc);
WINAPI_EXPORT DWORD OffsetWindowOrg(HDC dc, int x, int y);
WINAPI_EXPORT DWORD OffsetViewportOrg(HDC dc, int x, int y);
WINAPI_EXPORT BOOL LPtoDP(HDC dc, LPPOINT points, int count);
WINAPI_EXPORT BOOL DPtoLP(HDC dc, LPPOINT points, int count);

// ---- Lines and shapes -------------------------------------------------------------------------------
// Lines exclude their last point. Rectangle and Ellipse cover (left, top) up to but excluding
// (right, bottom).
WINAPI_EXPORT DWORD MoveTo(HDC dc, int x, int y);  // the previous position, MAKELONG(x, y)
WINAPI_EXPORT BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
WINAPI_EXPORT DWORD GetCurrentPosition(HDC dc);
WINAPI_EXPORT BOOL LineTo(HDC dc, int x, int y);
WINAPI_EXPORT BOOL Polyline(HDC dc, const POINT* points, int count);
WINAPI_EXPORT BOOL Polygon(HDC dc, const POINT* points, int count);
WINAPI_EXPORT BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
WINAPI_EXPORT BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
WINAPI_EXPORT BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
WINAPI_EXPORT COLORREF SetPixel(HDC dc, int x, int y,
                                COLORREF color);        // the colour set; -1 (all bits) outside
WINAPI_EXPORT COLORREF GetPixel(HDC dc, int x, int y);  // -1 (all bits) outside the clip

// Drawing helpers on a device context (rectangles in logical coordinates).
WINAPI_EXPORT int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
WINAPI_EXPORT int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
WINAPI_EXPORT void InvertRect(HDC dc, const RECT* rect);
WINAPI_EXPORT void DrawFocusRect(HDC dc, const RECT* rect);

// ---- Bitmaps and block transfers ---------------------------------------------------------------------
// planes * bitsPerPixel of 1 gives a monochrome bitmap, anything else a colour bitmap.
// bits (may be null) are rows of bmWidthBytes bytes, top row first.
WINAPI_EXPORT HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
WINAPI_EXPORT HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// Monochrome when dc is a memory DC holding a monochrome bitmap (such as the initial 1 by 1 one),
// colour otherwise.
WINAPI_EXPORT HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
WINAPI_EXPORT HBITMAP CreateDiscardableBitmap(HDC dc, int width, int height);
WINAPI_EXPORT LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits);
WINAPI_EXPORT LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);
WINAPI_EXPORT HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);

WINAPI_EXPORT HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                     const BITMAPINFO* info, UINT usage);
WINAPI_EXPORT int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits,
                            BITMAPINFO* info, UINT usage);
WINAPI_EXPORT int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
                            const BITMAPINFO* info, UINT usage);
WINAPI_EXPORT int SetDIBitsToDevice(HDC dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc,
                                    UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                                    UINT usage);
// The source rectangle is in DIB coordinates: for a bottom-up DIB ySrc counts from the bottom row.
WINAPI_EXPORT int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                                int ySrc, int srcWidth, int srcHeight, const void* bits,
                                const BITMAPINFO* info, UINT usage, DWORD rop);

// Colour to monochrome: source pixels equal to the source DC's background colour become 1, all
// others 0. Monochrome to colour: 0 bits take the destination's text colour, 1 bits its
// background colour. Only destination pixels whose source lies inside the source are written.
WINAPI_EXPORT BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                          DWORD rop);
WINAPI_EXPORT BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                              int srcWidth, int srcHeight, DWORD rop);
WINAPI_EXPORT BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// ---- Regions and clipping ----------------------------------------------------------------------------
// Region coordinates are device units; rectangles exclude their right and bottom edges.
WINAPI_EXPORT HRGN CreateRectRgn(int left, int top, int right, int bottom);
WINAPI_EXPORT HRGN CreateRectRgnIndirect(const RECT* rect);
WINAPI_EXPORT HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
WINAPI_EXPORT HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
WINAPI_EXPORT HRGN CreateEllipticRgnIndirect(const RECT* rect);
WINAPI_EXPORT void SetRectRgn(HRGN region, int left, int top, int right, int bottom);
WINAPI_EXPORT int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);  // region kind; ERROR on failure
WINAPI_EXPORT BOOL EqualRgn(HRGN a, HRGN b);
WINAPI_EXPORT int OffsetRgn(HRGN region, int dx, int dy);
WINAPI_EXPORT int GetRgnBox(HRGN region, LPRECT box);
WINAPI_EXPORT BOOL PtInRegion(HRGN region, int x, int y);
WINAPI_EXPORT BOOL RectInRegion(HRGN region, const RECT* rect);
WINAPI_EXPORT BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
WINAPI_EXPORT BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
WINAPI_EXPORT BOOL PaintRgn(HDC dc, HRGN region);
WINAPI_EXPORT BOOL InvertRgn(HDC dc, HRGN region);
// The DC keeps a copy; region 0 removes the clip region.
WINAPI_EXPORT int SelectClipRgn(HDC dc, HRGN region);
WINAPI_EXPORT int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
WINAPI_EXPORT int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
WINAPI_EXPORT int OffsetClipRgn(HDC dc, int dx, int dy);
WINAPI_EXPORT int GetClipBox(HDC dc, LPRECT box);  // logical coordinates
WINAPI_EXPORT BOOL PtVisible(HDC dc, int x, int y);
WINAPI_EXPORT BOOL RectVisible(HDC dc, const RECT* rect);

// ---- Palettes (bookkeeping on a true-colour screen) --------------------------------------------------
WINAPI_EXPORT HPALETTE CreatePalette(const LOGPALETTE* palette);
WINAPI_EXPORT HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
WINAPI_EXPORT UINT RealizePalette(HDC dc);  // entries mapped into the system palette: 0 on true colour
WINAPI_EXPORT UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
WINAPI_EXPORT UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
WINAPI_EXPORT UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
WINAPI_EXPORT BOOL ResizePalette(HPALETTE palette, UINT entries);
WINAPI_EXPORT void AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
WINAPI_EXPORT UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries);

// ---- Fonts and text ---------------------------------------------------------------------------------
// Faces map onto fixed font files rendered without anti-aliasing: "Helv", "MS Sans Serif",
// "Arial" and unknown faces onto a sans-serif face; "Courier" onto a monospaced one; "Tms Rmn" and
// "Times New Roman" onto a serif one.
WINAPI_EXPORT HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                               BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                               BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face);
WINAPI_EXPORT HFONT CreateFontIndirect(const LOGFONT* font);
WINAPI_EXPORT BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
WINAPI_EXPORT int GetTextFace(HDC dc, int size, LPSTR face);
WINAPI_EXPORT BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
WINAPI_EXPORT BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                              const int* dx);
WINAPI_EXPORT DWORD GetTextExtent(HDC dc, LPCSTR text, int count);  // MAKELONG(width, height)
WINAPI_EXPORT BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, LPSIZE size);
WINAPI_EXPORT BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT widths);
WINAPI_EXPORT int SetTextCharacterExtra(HDC dc, int extra);
WINAPI_EXPORT int GetTextCharacterExtra(HDC dc);
// count -1: the text is NUL-terminated. Answers the height of the drawn text; DT_CALCRECT sets
// rect's right and bottom edges and draws nothing.
WINAPI_EXPORT int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);

// ---- Metafiles --------------------------------------------------------------------------------------
// SetMetaFileBits takes ownership of a global block that holds a metafile (its 18-byte header and
// records, without the placeable header); DeleteMetaFile frees it.
WINAPI_EXPORT HMETAFILE SetMetaFileBits(HGLOBAL bits);
WINAPI_EXPORT HGLOBAL GetMetaFileBits(HMETAFILE metafile);
WINAPI_EXPORT BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);
WINAPI_EXPORT BOOL DeleteMetaFile(HMETAFILE metafile);
