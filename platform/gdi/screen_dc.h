// Inside the platform: the screen framebuffer and the device contexts that draw on it, on which
// USER builds GetDC, BeginPaint and ReleaseDC. Exported for the platform's own tests; not part of
// the public interface.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <vector>

namespace zt::gdi {

struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row-major
};

// The one screen; its size is a setting (default 1024 x 768).
WINAPI_EXPORT Framebuffer& Screen();

// Reports a change of the screen rectangle [left, right) x [top, bottom) to the back end. GDI
// calls it for its own output; USER calls it when it changes the framebuffer directly.
WINAPI_EXPORT void NoteScreenDamage(int left, int top, int right, int bottom);

// A DC that draws on the screen: logical (0,0) is screen point `origin`; all output is clipped
// to `visible`, a list of disjoint screen rectangles. A clip region selected into it
// intersects with `visible`.
WINAPI_EXPORT HDC CreateScreenDC(POINT origin, const std::vector<RECT>& visible);
WINAPI_EXPORT void SetScreenDCVisible(HDC dc, const std::vector<RECT>& visible);
WINAPI_EXPORT BOOL DeleteScreenDC(HDC dc);
WINAPI_EXPORT bool IsScreenDC(HDC dc);

}  // namespace zt::gdi
