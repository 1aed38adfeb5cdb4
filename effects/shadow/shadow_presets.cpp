/*
 * Turns the three effects' records into preset texts and back. Parsing puts a private copy of the
 * text behind a cursor and takes one field per call, so the order of the calls is the text format.
 * Formatting prints the same fields in the same order through one bounded helper, so a change of
 * order on one side must be made on the other too.
 */
#include "shadow_presets.h"

#include <cstdio>
#include <string>

#include "ui/dialog/preset_fields.h"

namespace {

// The field reader cuts its text in place, so it works on a copy: the caller's text may be a
// string constant, and no fixed buffer limits how long a hand-edited text may be.
class PresetFields {
public:
    // A std::string must not be built from a null pointer, so null becomes the empty text and the
    // fields fall back to their parse defaults.
    explicit PresetFields(const char* text) : copy(text != nullptr ? text : ""), cursor {copy.data(), nullptr}
    {
    }
    int16_t Next(int16_t fallback, ShadowFieldRange range)
    {
        return NextIntField(&cursor, fallback, range.low, range.high);
    }

private:
    // Must stay declared before cursor: members are initialised in this order, and cursor points
    // into this string's characters.
    std::string copy;
    PresetFieldCursor cursor;
};

// The five fields Cutout's and Drop shadow's records begin with, in the order of their texts.
template <typename Record> void ReadShadowFields(PresetFields* fields, const Record& d, Record* record)
{
    record->xOffset = fields->Next(d.xOffset, kShadowOffsetRange);
    record->yOffset = fields->Next(d.yOffset, kShadowOffsetRange);
    record->blur = fields->Next(d.blur, kShadowBlurRange);
    record->opacity = fields->Next(d.opacity, kOpacityRange);
    record->shadowColor = fields->Next(d.shadowColor, kShadowColourRange);
}

template <typename... Fields> int16_t Format(char* text, int size, const char* format, Fields... fields)
{
    if (text == nullptr || size <= 0)
        return 1;
    // Cuts a text that does not fit: with size 8, "20, 100, 2, 0" comes out as "20, 100" and the
    // NUL.
    std::snprintf(text, static_cast<size_t>(size), format, static_cast<int>(fields)...);
    return 1;
}

}  // namespace

// The text "25" gives width 25, then opacity 100, color 2 and dropoff 1 from the parse defaults; a
// leading 0 is raised to width 1.
int16_t GlowParseParams(const char* text, GlowParams* record)
{
    PresetFields fields(text);
    const GlowParams& d = kGlowParseDefaults;
    record->width = fields.Next(d.width, kGlowWidthRange);
    record->opacity = fields.Next(d.opacity, kOpacityRange);
    record->color = fields.Next(d.color, kGlowColourRange);
    record->dropoff = fields.Next(d.dropoff, kGlowDropoffRange);
    return 1;
}

int16_t CutoutParseParams(const char* text, CutoutParams* record)
{
    PresetFields fields(text);
    const CutoutParams& d = kCutoutParseDefaults;
    ReadShadowFields(&fields, d, record);
    // A text with only five fields gets 0 (no fill) here, although a new Cutout record starts with
    // 3 (white).
    record->fillColor = fields.Next(d.fillColor, kFillColourRange);
    return 1;
}

int16_t DropShadowParseParams(const char* text, DropShadowParams* record)
{
    PresetFields fields(text);
    ReadShadowFields(&fields, kDropShadowParseDefaults, record);
    return 1;
}

int16_t GlowFormatParams(const GlowParams* r, char* text, int size)
{
    return Format(text, size, "%d, %d, %d, %d", r->width, r->opacity, r->color, r->dropoff);
}

int16_t CutoutFormatParams(const CutoutParams* r, char* text, int size)
{
    return Format(text, size, "%d, %d, %d, %d, %d, %d", r->xOffset, r->yOffset, r->blur, r->opacity,
                  r->shadowColor, r->fillColor);
}

int16_t DropShadowFormatParams(const DropShadowParams* r, char* text, int size)
{
    return Format(text, size, "%d, %d, %d, %d, %d", r->xOffset, r->yOffset, r->blur, r->opacity,
                  r->shadowColor);
}
