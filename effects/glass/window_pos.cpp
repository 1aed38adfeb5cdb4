#include "window_pos.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "ui/dialog/settings_file.h"

namespace {

// What the stored value holds at most (longer values are cut, as a fixed read buffer would).
constexpr std::size_t kStoredPlaceLength = 127;

// A decimal number after optional blanks, as "%d" reads one: none without a digit. Saturates
// far outside any screen coordinate.
std::optional<int> ReadCoordinate(const char** at)
{
    const char* p = *at;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return std::nullopt;
    long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        v = std::min(v * 10 + (*p - '0'), 1000000L);
    *at = p;
    return static_cast<int>(negative ? -v : v);
}

int HoldOnScreen(int place, int size, int screen)
{
    return std::max(0, std::min(place, screen - size));
}

}  // namespace

BOOL SaveWindowPos(HWND window, LPCSTR section, LPCSTR key)
{
    RECT r {};
    GetWindowRect(window, &r);
    char text[32];
    std::snprintf(text, sizeof text, "%d, %d", static_cast<int>(r.left), static_cast<int>(r.top));
    WriteSetting(section, key, text);
    FlushSettingsFile();
    return 1;
}

BOOL RestoreWindowPos(HWND window, LPCSTR section, LPCSTR key)
{
    std::string stored = ReadSetting(section, key, "");
    if (stored.size() > kStoredPlaceLength)
        stored.resize(kStoredPlaceLength);
    if (stored.empty())
        return 1;
    RECT r {};
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    int left = r.left, top = r.top;
    // "left, top": the second only after the first and its comma.
    const char* at = stored.c_str();
    if (std::optional<int> x = ReadCoordinate(&at)) {
        left = *x;
        if (*at == ',') {
            ++at;
            if (std::optional<int> y = ReadCoordinate(&at))
                top = *y;
        }
    }
    left = HoldOnScreen(left, width, GetSystemMetrics(SM_CXSCREEN));
    top = HoldOnScreen(top, height, GetSystemMetrics(SM_CYSCREEN));
    MoveWindow(window, left, top, width, height, FALSE);
    return 1;
}
