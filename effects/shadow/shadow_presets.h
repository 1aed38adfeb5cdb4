// The preset texts of Glow, Cutout and Drop shadow: the fields after the head in record order,
// as decimal numbers joined by ", " (Glow "width, opacity, color, dropoff"; Cutout "xOffset,
// yOffset, blur, opacity, shadowColor, fillColor"; Drop shadow the same without fillColor).
//
// Parse: a missing field takes its parse default (shadow_params.h), a number outside its range is
// clamped, fields beyond the record's are ignored; the head is left alone. The text is read from
// a copy of its own, whatever its length, and is never changed. A null text reads as empty.
// Format: writes at most size - 1 characters and a NUL (nothing when size is not positive).
// Each answers 1, as the dialog's hooks do.
#pragma once

#include <cstdint>

#include "shadow_params.h"

int16_t GlowParseParams(const char* text, GlowParams* record);
int16_t CutoutParseParams(const char* text, CutoutParams* record);
int16_t DropShadowParseParams(const char* text, DropShadowParams* record);

int16_t GlowFormatParams(const GlowParams* record, char* text, int size);
int16_t CutoutFormatParams(const CutoutParams* record, char* text, int size);
int16_t DropShadowFormatParams(const DropShadowParams* record, char* text, int size);
