// The field readers of the preset text: a filter's settings as decimal numbers joined by ", ".
// Each call takes the next comma-separated token (consecutive commas count as one); the first
// call of a series passes the text in *cursor, which is then set to null so that later calls go
// on in the same text, as strtok does (the text is cut in place). No token left: the default,
// unchanged. Otherwise leading blanks are skipped, the decimal number at the start is converted
// (no digits give 0; out of range saturates) and clamped to [lo, hi] when lo < hi.
#pragma once

#include <windows.h>

#include <cstdint>

struct PresetFieldCursor {
    LPSTR text;  // the text on the first call, then null
    LPSTR next;  // where the next token starts; the reader's own
};

std::int16_t NextIntField(PresetFieldCursor* cursor, std::int16_t fallback, std::int16_t lo, std::int16_t hi);
std::int32_t NextLongField(PresetFieldCursor* cursor, std::int32_t fallback, std::int32_t lo,
                           std::int32_t hi);
