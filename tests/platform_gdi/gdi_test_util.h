// Helpers of the GDI tests: a memory canvas and pictures of its pixels as text.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace gdi_test {

// A memory DC holding a new bitmap (colour unless asked otherwise), filled white.
struct Canvas {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ previous = 0;
    int width, height;
    Canvas(int w, int h, bool mono = false) : width(w), height(h)
    {
        dc = CreateCompatibleDC(0);
        bitmap = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateBitmap(w, h, 1, 24, nullptr);
        previous = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    ~Canvas()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

// Rows of characters, one per pixel: '.' white, '#' black, 'r' red, 'g' green, 'b' blue,
// 'y' yellow, 'm' magenta, 'c' cyan, '?' anything else; rows separated by '|'.
inline char Letter(COLORREF c)
{
    switch (c) {
    case RGB(255, 255, 255): return '.';
    case RGB(0, 0, 0): return '#';
    case RGB(255, 0, 0): return 'r';
    case RGB(0, 255, 0): return 'g';
    case RGB(0, 0, 255): return 'b';
    case RGB(255, 255, 0): return 'y';
    case RGB(255, 0, 255): return 'm';
    case RGB(0, 255, 255): return 'c';
    default: return '?';
    }
}

inline std::string Art(HDC dc, int w, int h)
{
    std::string s;
    for (int y = 0; y < h; ++y) {
        if (y)
            s += '|';
        for (int x = 0; x < w; ++x)
            s += Letter(GetPixel(dc, x, y));
    }
    return s;
}

inline std::string Art(const Canvas& c)
{
    return Art(c.dc, c.width, c.height);
}

// Counts that every test leaves as it found them.
struct LiveCounts {
    int objects = ZtGdiLiveObjectCount();
    int dcs = ZtGdiLiveDCCount();
    int screenDcs = ZtGdiLiveScreenDCCount();
    void ExpectUnchanged() const
    {
        EXPECT_EQ(ZtGdiLiveObjectCount(), objects);
        EXPECT_EQ(ZtGdiLiveDCCount(), dcs);
        EXPECT_EQ(ZtGdiLiveScreenDCCount(), screenDcs);
    }
};

}  // namespace gdi_test
