// Glass's preset text: the eleven fields of a preset as decimal numbers joined by ", ", in the
// order width, dropoff, flaw spacing, flaw thickness, opacity, refraction, colour, highlight
// brightness, highlight sharpness, direction, angle. A text may come from a hand-edited settings
// file: a missing field takes its preset default, a field out of range is held to the range, and
// anything after the eleventh is ignored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glass_params.h"

// Reads `text` (null reads as empty; never written) into every field of `record` after its
// head, which is left as it is. Returns 1.
int16_t GlassParseParams(const char* text, GlassParams* record);
// Writes the record's fields after the head as preset text, cut to `size` - 1 characters and
// always ended (nothing is written when size is 0). Returns 1.
int16_t GlassFormatParams(const GlassParams* record, char* text, std::size_t size);

// The longest text GlassFormatParams writes for any record (eleven values of up to six
// characters and ten separators).
inline constexpr std::size_t kGlassPresetTextLength = 11 * 6 + 10 * 2;
