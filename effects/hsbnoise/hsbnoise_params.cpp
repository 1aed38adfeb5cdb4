/*
 * Turns the stored parameter record into values the render can use, and converts it to and from
 * preset text. For the render, the bytes the block really holds are laid over the defaults and
 * then clamped. Parsing and formatting handle the three variations in the same order and leave the
 * head alone, so a new field has to be added to both.
 */
#include "hsbnoise_params.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "record_block.h"
#include "ui/dialog/preset_fields.h"

namespace {

int16_t Clamp(int16_t v)
{
    return std::clamp(v, kHsbNoiseVariationLow, kHsbNoiseVariationHigh);
}

}  // namespace

HsbNoiseParams ClampedHsbNoiseParams(const void* record, size_t available)
{
    HsbNoiseParams p = RecordOverDefaults(record, available, kHsbNoiseDefaultRecord);
    // Clamped after the defaults are filled in, so a stored 250 reads as 100 and -3 as 0. The head
    // passes through unchanged.
    p.hueVariation = Clamp(p.hueVariation);
    p.saturationVariation = Clamp(p.saturationVariation);
    p.brightnessVariation = Clamp(p.brightnessVariation);
    return p;
}

HsbNoiseParams ReadHsbNoiseParams(const void* record)
{
    // The block may be shorter than the record, so its size is asked for first and the rest comes
    // from the defaults.
    return ClampedHsbNoiseParams(record, RecordBytesAvailable(record, sizeof(HsbNoiseParams)));
}

int16_t HsbNoiseParseParams(const char* text, HsbNoiseParams* record)
{
    // The field reader cuts its text in place: it works on a copy, so the caller's stays whole.
    std::string copy = text != nullptr ? text : "";
    PresetFieldCursor cursor {copy.data(), nullptr};
    // The three calls share one cursor, so their order is the order of the fields in the text. The
    // text "7" gives 7, 10, 10.
    record->hueVariation = NextIntField(&cursor, kHsbNoiseParseDefaults.hueVariation, kHsbNoiseVariationLow,
                                        kHsbNoiseVariationHigh);
    record->saturationVariation = NextIntField(&cursor, kHsbNoiseParseDefaults.saturationVariation,
                                               kHsbNoiseVariationLow, kHsbNoiseVariationHigh);
    record->brightnessVariation = NextIntField(&cursor, kHsbNoiseParseDefaults.brightnessVariation,
                                               kHsbNoiseVariationLow, kHsbNoiseVariationHigh);
    return 1;
}

int16_t HsbNoiseFormatParams(const HsbNoiseParams* record, char* text, size_t size)
{
    std::snprintf(text, size, "%d, %d, %d", record->hueVariation, record->saturationVariation,
                  record->brightnessVariation);
    return 1;
}
