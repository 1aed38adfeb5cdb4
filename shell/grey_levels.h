// Grey levels as bytes of the host's image mode, and the host's colours for the dialogs.
// Built in single or double precision per module (shell_single / shell_double).
#pragma once

#include <cstdint>

// CMYK (4): the four bytes of the module's grey table; Lab (9): grey, 127, 127; any other
// mode: the grey level in each of the first `count` bytes.
void GreyToNative(int16_t imageMode, int16_t count, int16_t grey, uint8_t* out);

// The host's colours as 0x00BBGGRR, filled by FetchHostColours.
extern uint32_t gHostForeColour;
extern uint32_t gHostBackColour;
void FetchHostColours();
// Copies the record's foreground and background (red, green, blue, 16 bits each); a null
// place is skipped.
void GetHostColourRecords(uint16_t* foreground, uint16_t* background);
