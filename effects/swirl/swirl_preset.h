// Swirl's preset text: the six fields in record order, "whirlpoolSpacing, smearLength, twist,
// streakDetail, warp, smooth", as the settings file keeps them.
#pragma once

#include <windows.h>

#include "swirl_params.h"

// What a missing field of a preset text becomes; these differ from a new record's fields.
inline constexpr SwirlParams kSwirlParseDefaults = {0, 20, 9, 70, 60, 1, 0};

// Preset text -> record: each field through NextIntField with its parse default and range (a
// field without digits reads as 0 and is clamped). The text is cut in place; the head is left
// alone. A null text reads as the empty text.
void SwirlParseParams(LPSTR text, void* record);
// Record -> "%d, %d, %d, %d, %d, %d", cut to size - 1 characters (nothing written when size < 1).
void SwirlFormatParams(const void* record, LPSTR buffer, int size);
