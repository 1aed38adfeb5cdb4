#include "hsbnoise_params.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "record_block.h"

namespace {

int16_t Clamp(int16_t v)
{
    return std::clamp(v, kHsbNoiseVariationLow, kHsbNoiseVariationHigh);
}

// The next comma-separated field of *text (runs of commas count as one), as the preset reader
// takes it: blanks skipped, the leading decimal number (none: 0), clamped. No field left: the
// default.
int16_t NextField(const char** text, int16_t fallback)
{
    const char* p = *text;
    while (*p == ',')
        ++p;
    if (*p == '\0') {
        *text = p;
        return fallback;
    }
    const char* end = std::strchr(p, ',');
    if (end == nullptr)
        end = p + std::strlen(p);
    *text = end;
    while (p < end && *p == ' ')
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = std::min(value * 10 + (*p - '0'), 1000000L);
    return Clamp(static_cast<int16_t>(std::clamp(negative ? -value : value, -32768L, 32767L)));
}

}  // namespace

HsbNoiseParams ClampedHsbNoiseParams(const void* record, size_t available)
{
    HsbNoiseParams p = RecordOverDefaults(record, available, kHsbNoiseDefaultRecord);
    p.hueVariation = Clamp(p.hueVariation);
    p.saturationVariation = Clamp(p.saturationVariation);
    p.brightnessVariation = Clamp(p.brightnessVariation);
    return p;
}

HsbNoiseParams ReadHsbNoiseParams(const void* record)
{
    return ClampedHsbNoiseParams(record, RecordBytesAvailable(record, sizeof(HsbNoiseParams)));
}

int16_t HsbNoiseParseParams(const char* text, HsbNoiseParams* record)
{
    const char* at = text != nullptr ? text : "";
    record->hueVariation = NextField(&at, kHsbNoiseParseDefaults.hueVariation);
    record->saturationVariation = NextField(&at, kHsbNoiseParseDefaults.saturationVariation);
    record->brightnessVariation = NextField(&at, kHsbNoiseParseDefaults.brightnessVariation);
    return 1;
}

int16_t HsbNoiseFormatParams(const HsbNoiseParams* record, char* text, size_t size)
{
    std::snprintf(text, size, "%d, %d, %d", record->hueVariation, record->saturationVariation,
                  record->brightnessVariation);
    return 1;
}
