// The host's displayPixels: draws a plug-in's pixel map (one byte per channel in the image mode)
// into a device context, converted to RGB. Answers 0, or 1 for a map it cannot draw.
#pragma once

#include <cstdint>

#include "shell/filter_record.h"

int16_t HostDisplayPixels(const HostPixelMap* source, const int32_t* srcRect, int32_t dstRow, int32_t dstCol,
                          intptr_t platformContext);
