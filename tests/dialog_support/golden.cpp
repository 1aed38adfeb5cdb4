/*
 * Saves a screen area as a picture, then compares the live screen pixel by pixel with the golden
 * file. The shot is written first, so it is there to look at even when the golden cannot be used.
 */
#include "golden.h"

#include <cstdint>
#include <cstdlib>

#include "image.h"
#include "png_io.h"
#include "zt/display.h"

int ScreenAreaAgainstGolden(const RECT& area, const std::string& shot, const std::string& golden,
                            const RECT* ignore)
{
    ZtSaveScreenAreaPng(shot.c_str(), &area);
    // Written before the golden is read, so an updating run compares against the picture it has
    // just saved.
    if (std::getenv("ZT_UPDATE_GOLDEN"))
        ZtSaveScreenAreaPng(golden.c_str(), &area);
    Image want;
    std::string error;
    if (!ReadPng(golden, want, error) || want.width != area.right - area.left ||
        want.height != area.bottom - area.top || want.planes != 3)
        return -1;
    int differing = 0;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            const POINT at {area.left + x, area.top + y};
            if (ignore != nullptr && PtInRect(ignore, at))
                continue;
            const std::uint8_t* p = want.Row(y) + x * 3;
            // Packs the bytes as 0xRRGGBB to match the masked screen pixel: 255, 128, 0 becomes
            // 0xFF8000.
            const std::uint32_t rgb = (std::uint32_t(p[0]) << 16) | (p[1] << 8) | p[2];
            differing += (ZtScreenPixel(at.x, at.y) & 0xFFFFFF) != rgb;
        }
    return differing;
}
