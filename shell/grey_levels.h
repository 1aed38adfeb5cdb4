// Grey levels as bytes of the host's image mode, and the host's colours for the dialogs.
// Built in single or double precision per module (shell_single / shell_double).
#pragma once

#include <cstdint>

// The request handed to the host's colorServices procedure (the host's format, 36 bytes).
#pragma pack(push, 1)
struct ColourConvertRequest {
    int32_t size;          // 36
    int16_t selector;      // kColourConvert
    int16_t sourceSpace;   // kColourSpaceGrey
    int16_t resultSpace;   // kColourSpaceCMYK
    uint8_t hostBytes[2];  // the host may fill these; not read
    int32_t reserved12;
    int32_t reserved16;
    int16_t colour[4];  // in: the grey level first; out: C, M, Y, K
    int32_t reserved28;
    int32_t reserved32;
};
#pragma pack(pop)
static_assert(sizeof(ColourConvertRequest) == 36, "the host's request layout");

inline constexpr int16_t kColourConvert = 1;
inline constexpr int16_t kColourSpaceCMYK = 2;
inline constexpr int16_t kColourSpaceGrey = 4;

// Writes at most `count` bytes (none when count <= 0): CMYK (4) takes the four bytes of the
// module's grey table, Lab (9) grey, 127, 127, HSL (5) and HSB (6) hue 0, saturation 0 and the
// grey as lightness or brightness (three bytes at most in these three modes), any other mode the
// grey level in every byte.
// Grey levels outside 0 to 255 are clamped.
void GreyToNative(int16_t imageMode, int16_t count, int16_t grey, uint8_t* out);

// The host's colours as 0x00BBGGRR, filled by FetchHostColours.
extern uint32_t gHostForeColour;
extern uint32_t gHostBackColour;
void FetchHostColours();
// Copies the record's foreground and background (red, green, blue, 16 bits each); a null
// place is skipped.
void GetHostColourRecords(uint16_t* foreground, uint16_t* background);
// 24-bit colour from a host colour record: the 8-bit values in the low bytes of the components
// when lowBytes is set, in the high bytes otherwise.
uint32_t HostColourValue(const uint16_t* components, bool lowBytes);

// Forgets the grey table (as at module load).
void ResetGreyTable();
