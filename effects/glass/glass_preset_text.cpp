#include "glass_preset_text.h"

#include <cstdio>
#include <string>

#include "ui/dialog/preset_fields.h"

namespace {

int16_t Next(PresetFieldCursor* cursor, const GlassPresetField& field)
{
    return NextIntField(cursor, field.presetDefault, field.range.low, field.range.high);
}

}  // namespace

int16_t GlassParseParams(const char* text, GlassParams* record)
{
    // The field reader cuts its text in place: it works on a copy of its own, so a text of any
    // length is read whole and the caller's is never changed.
    std::string copy = text != nullptr ? text : "";
    PresetFieldCursor cursor {copy.data(), nullptr};
    GlassParams p = *record;
    p.width = Next(&cursor, kGlassPresetWidth);
    p.dropoff = Next(&cursor, kGlassPresetDropoff);
    p.flawSpacing = Next(&cursor, kGlassPresetFlawSpacing);
    p.flawThickness = Next(&cursor, kGlassPresetFlawThickness);
    p.opacity = Next(&cursor, kGlassPresetOpacity);
    p.refraction = Next(&cursor, kGlassPresetRefraction);
    p.color = Next(&cursor, kGlassPresetColor);
    p.highlightBrightness = Next(&cursor, kGlassPresetBrightness);
    p.highlightSharpness = Next(&cursor, kGlassPresetSharpness);
    p.direction = Next(&cursor, kGlassPresetDirection);
    p.angle = Next(&cursor, kGlassPresetAngle);
    *record = p;
    return 1;
}

int16_t GlassFormatParams(const GlassParams* record, char* text, std::size_t size)
{
    if (size == 0)
        return 1;
    const GlassParams p = *record;
    std::snprintf(text, size, "%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d", p.width, p.dropoff, p.flawSpacing,
                  p.flawThickness, p.opacity, p.refraction, p.color, p.highlightBrightness,
                  p.highlightSharpness, p.direction, p.angle);
    return 1;
}
