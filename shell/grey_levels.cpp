// Grey levels as bytes of the image mode (the CMYK grey table), and the host's colours.
#include "grey_levels.h"

#include <algorithm>

#include "host_detection.h"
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
uint8_t greyTable[256][4];  // C, M, Y, K; 255 means no ink

GreyReal Clamp01(GreyReal v)
{
    return v < 0 ? GreyReal(0) : (v > 1 ? GreyReal(1) : v);
}

void FormulaEntry(int i, uint8_t* entry)
{
    GreyReal t = GreyReal(i) / GreyReal(255);
    entry[0] = static_cast<uint8_t>(GreyReal(255) * Clamp01(GreyReal(0.6) * t + GreyReal(0.4)));
    uint8_t my = static_cast<uint8_t>(GreyReal(255) * Clamp01(GreyReal(0.5) * (GreyReal(1) + t)));
    entry[1] = my;
    entry[2] = my;
    entry[3] = static_cast<uint8_t>(i);
}

// One conversion of grey level i through the host; true when the host answered 0.
bool AskHost(ColorServicesProc service, int i, uint8_t* entry)
{
    ColourConvertRequest request {};
    request.size = sizeof request;
    request.selector = kColourConvert;
    request.sourceSpace = kColourSpaceGrey;
    request.resultSpace = kColourSpaceCMYK;
    request.colour[0] = static_cast<int16_t>(i);
    if (service(&request) != 0) {
        return false;
    }
    if (entry != nullptr) {
        for (int c = 0; c < 4; ++c) {
            entry[c] = static_cast<uint8_t>(request.colour[c] & 0xFF);
        }
    }
    return true;
}

// Built once per module life. The host's colour service is probed once; an entry whose own
// conversion fails later takes the formula rather than undefined components.
void BuildGreyTable()
{
    ColorServicesProc service = gRun.record != nullptr ? gRun.record->colorServices : nullptr;
    bool useService = service != nullptr && AskHost(service, 0, nullptr);
    for (int i = 0; i < 256; ++i) {
        if (!useService || !AskHost(service, i, greyTable[i])) {
            FormulaEntry(i, greyTable[i]);
        }
    }
}

}  // namespace

void ResetGreyTable()
{
    greyTableBuilt = false;
}

void GreyToNative(int16_t imageMode, int16_t count, int16_t grey, uint8_t* out)
{
    if (count <= 0 || out == nullptr) {
        return;
    }
    // The table is built at the first call of the module's life, whatever its mode, so that
    // it holds what the host's service answered then.
    if (!greyTableBuilt) {
        greyTableBuilt = true;  // before building: a failing service is not asked again
        BuildGreyTable();
    }
    uint8_t g = static_cast<uint8_t>(std::clamp<int16_t>(grey, 0, 255));
    uint8_t lab[3] = {g, 127, 127};
    // Hue and saturation 0: a grey level in every plane would be a saturated red.
    uint8_t hueSaturationLevel[3] = {0, 0, g};
    const uint8_t* bytes = nullptr;
    int available = 0;
    if (imageMode == kModeCMYKColor) {
        bytes = greyTable[g];
        available = 4;
    } else if (imageMode == kModeLabColor) {
        bytes = lab;
        available = 3;
    } else if (imageMode == kModeHSLColor || imageMode == kModeHSBColor) {
        bytes = hueSaturationLevel;
        available = 3;
    }
    if (bytes == nullptr) {
        std::fill(out, out + count, g);
        return;
    }
    std::copy(bytes, bytes + std::min<int>(count, available), out);
}

void GetHostColourRecords(uint16_t* foreground, uint16_t* background)
{
    const FilterRecord* record = gRun.record;
    for (int c = 0; c < 3; ++c) {
        if (foreground != nullptr) {
            foreground[c] = record != nullptr ? record->foreground[c] : 0;
        }
        if (background != nullptr) {
            background[c] = record != nullptr ? record->background[c] : 0;
        }
    }
}

uint32_t HostColourValue(const uint16_t* components, bool lowBytes)
{
    uint32_t value = 0;
    for (int c = 0; c < 3; ++c) {
        uint32_t byte = lowBytes ? (components[c] & 0xFFu) : (components[c] >> 8);
        value |= byte << (8 * c);
    }
    return value;
}

void FetchHostColours()
{
    uint16_t fore[3];
    uint16_t back[3];
    GetHostColourRecords(fore, back);
    // One host keeps each 8-bit value in the low byte of its 16-bit component.
    bool lowBytes = IsHostKind(3);
    gHostForeColour = HostColourValue(fore, lowBytes);
    gHostBackColour = HostColourValue(back, lowBytes);
}
