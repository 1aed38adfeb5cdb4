// Motion trail's preset text: the four fields in record order, "length, opacity, direction,
// edgesOnly", as the settings file keeps them.
#pragma once

#include <windows.h>

#include "trail_params.h"

// What a missing field of a preset text becomes (the same values as a new record).
inline constexpr TrailParams kTrailParseDefaults = {0, 20, 100, 270, 1};

// Preset text -> record: each field through NextIntField with its parse default and range (a
// field without digits reads as 0 and is clamped). The text is cut in place; the head is left
// alone. A null text reads as the empty text.
void TrailParseParams(LPSTR text, void* record);
// Record -> "%d, %d, %d, %d", cut to size - 1 characters (nothing written when size < 1).
void TrailFormatParams(const void* record, LPSTR buffer, int size);
