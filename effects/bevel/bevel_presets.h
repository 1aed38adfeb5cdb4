// The preset text of the bevel filters: the record's fields after its head as decimal numbers
// joined by ", ", in each filter's own order.
//
//   Carve:                  width, shadowDepth, darkenDeep, dropoff, smoothness,
//                           highlightBrightness, highlightSharpness, direction, angle
//   Inner and Outer bevel:  the same without darkenDeep, which they never read or write
//
// Reading takes each field with its preset default when the text has no more fields and clamps
// it into its preset range. The highlight ranges start at 1, though the dialog's sliders reach 0:
// a 0 the dialog stored as text reads back as 1, since a highlight exponent or strength of 0 was
// never meant as a preset. The readers cut the text in place and leave the record's head alone;
// a null text reads as an empty one. The writers never write past `size` - 1 characters and a NUL.
#pragma once

#include "bevel_params.h"

// Ranges of the preset text (the dialog's sliders are wider for the highlight fields).
inline constexpr BevelFieldRange kBevelPresetBrightnessRange = {1, 100};
inline constexpr BevelFieldRange kBevelPresetSharpnessRange = {1, 100};

// The preset defaults are the default record's fields.
inline constexpr const BevelParams& kBevelPresetDefaults = kBevelDefaultRecord;

void CarveParseParams(char* text, void* record);
void CarveFormatParams(const void* record, char* buffer, int size);
void BevelParseParams(char* text, void* record);
void BevelFormatParams(const void* record, char* buffer, int size);
