#include "grey_levels.h"

#include "run_state.h"

#if defined(ZT_SHELL_DOUBLE)
using GreyReal = double;
#else
using GreyReal = float;
#endif

uint32_t gHostForeColour;
uint32_t gHostBackColour;

namespace {

bool greyTableBuilt;
uint8_t greyTable[256][4];

GreyReal Clamp01(GreyReal v) { return v < 0 ? GreyReal(0) : (v > 1 ? GreyReal(1) : v); }

// C, M, Y, K with 255 meaning no ink.
void BuildGreyTable()
{
    for (int i = 0; i < 256; ++i) {
        GreyReal t = GreyReal(i) / GreyReal(255);
        greyTable[i][0] = static_cast<uint8_t>(GreyReal(255) * Clamp01(GreyReal(0.6) * t + GreyReal(0.4)));
        uint8_t my = static_cast<uint8_t>(GreyReal(255) * Clamp01(GreyReal(0.5) * (GreyReal(1) + t)));
        greyTable[i][1] = my;
        greyTable[i][2] = my;
        greyTable[i][3] = static_cast<uint8_t>(i);
    }
}

}  // namespace

void GreyToNative(int16_t imageMode, int16_t count, int16_t grey, uint8_t* out)
{
    uint8_t g = static_cast<uint8_t>(grey);
    if (imageMode == 4) {
        if (!greyTableBuilt) {
            greyTableBuilt = true;
            BuildGreyTable();
        }
        for (int c = 0; c < 4; ++c)
            out[c] = greyTable[g][c];
    } else if (imageMode == 9) {
        out[0] = g;
        out[1] = 127;
        out[2] = 127;
    } else {
        for (int c = 0; c < count; ++c)
            out[c] = g;
    }
}

void GetHostColourRecords(uint16_t* foreground, uint16_t* background)
{
    const FilterRecord* record = gRun.record;
    for (int c = 0; c < 3; ++c) {
        if (foreground)
            foreground[c] = record ? record->foreground[c] : 0;
        if (background)
            background[c] = record ? record->background[c] : 0;
    }
}

void FetchHostColours()
{
    uint16_t fg[3], bg[3];
    GetHostColourRecords(fg, bg);
    auto pack = [](const uint16_t* c) {
        return static_cast<uint32_t>(c[0] >> 8) | (static_cast<uint32_t>(c[1] >> 8) << 8) |
               (static_cast<uint32_t>(c[2] >> 8) << 16);
    };
    gHostForeColour = pack(fg);
    gHostBackColour = pack(bg);
}
