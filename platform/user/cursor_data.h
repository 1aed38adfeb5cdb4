// Cursor and icon pictures, for DrawIcon and for display back ends that show the cursor.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace zt::user {

struct CursorImage {
    int width = 0;
    int height = 0;
    POINT hotspot {0, 0};
    bool icon = false;
    // Row-major, top row first. A pixel whose mask bit is set is transparent where its colour
    // is 0 and inverts the screen by its colour otherwise; one whose mask bit is clear shows
    // its colour.
    std::vector<std::uint32_t> color;  // 0x00RRGGBB
    std::vector<std::uint8_t> mask;    // 1: screen kept (xor)
};

// Null for a handle that is not a live cursor or icon.
const CursorImage* FindCursorImage(HANDLE cursorOrIcon);

// Draws the current cursor (when shown) at the cursor position into 0x00RRGGBB pixels of the
// screen's coordinates. False when there is no cursor to draw.
bool ComposeCursor(std::uint32_t* pixels, int width, int height, int stride);

}  // namespace zt::user
