// Fonts and text output.
#include "gdi/objects.h"

using namespace zt::gdi;

// Placeholders until the FreeType renderer is in: fonts are made, text draws nothing.
HFONT CreateFontIndirect(const LOGFONT* font)
{
    if (!font) return 0;
    auto f = std::make_unique<FontObject>();
    f->log = *font;
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    return AddObject(std::move(f));
}
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR face)
{
    LOGFONT lf{height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
               outPrecision, clipPrecision, quality, pitchAndFamily, {}};
    if (face)
        for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
    return CreateFontIndirect(&lf);
}
BOOL GetTextMetrics(HDC, LPTEXTMETRIC) { return FALSE; }
int GetTextFace(HDC, int, LPSTR) { return 0; }
BOOL TextOut(HDC, int, int, LPCSTR, int) { return FALSE; }
BOOL ExtTextOut(HDC, int, int, UINT, const RECT*, LPCSTR, UINT, const int*) { return FALSE; }
DWORD GetTextExtent(HDC, LPCSTR, int) { return 0; }
BOOL GetTextExtentPoint(HDC, LPCSTR, int, LPSIZE) { return FALSE; }
BOOL GetCharWidth(HDC, UINT, UINT, LPINT) { return FALSE; }
int DrawText(HDC, LPCSTR, int, LPRECT, UINT) { return 0; }
