#include "bevel_presets.h"

#include <cstdio>

#include "record_write.h"
#include "ui/dialog/preset_fields.h"

namespace {

// The record is handed over as bytes the caller owns, with no alignment promise, in a block
// that may be shorter than the record: the fields it lacks read as the defaults.
BevelParams Load(const void* record)
{
    return HeldRecord(record, kBevelDefaultRecord);
}

void StoreFields(const BevelParams& p, void* record)
{
    WriteFieldsAfterHead(record, p);
}

std::int16_t Next(PresetFieldCursor* cursor, std::int16_t fallback, BevelFieldRange range)
{
    return NextIntField(cursor, fallback, range.low, range.high);
}

// The fields both orders share, after width and shadowDepth (and Carve's darkenDeep).
void ReadCommonTail(PresetFieldCursor* cursor, BevelParams* p)
{
    const BevelParams& d = kBevelPresetDefaults;
    p->dropoff = Next(cursor, d.dropoff, kBevelDropoffRange);
    p->smoothness = Next(cursor, d.smoothness, kBevelSmoothnessRange);
    p->highlightBrightness = Next(cursor, d.highlightBrightness, kBevelPresetBrightnessRange);
    p->highlightSharpness = Next(cursor, d.highlightSharpness, kBevelPresetSharpnessRange);
    p->direction = Next(cursor, d.direction, kBevelDirectionRange);
    p->angle = Next(cursor, d.angle, kBevelAngleRange);
}

// Reads `text` into the record: width and shadowDepth, Carve's darkenDeep (the other orders
// have none and leave it as it is), then the fields both orders share.
void ParseInto(char* text, void* record, bool withDarkenDeep)
{
    const BevelParams& d = kBevelPresetDefaults;
    BevelParams p = Load(record);
    char empty[1] = {};
    PresetFieldCursor cursor {text ? text : empty, nullptr};
    p.width = Next(&cursor, d.width, kBevelWidthRange);
    p.shadowDepth = Next(&cursor, d.shadowDepth, kBevelShadowDepthRange);
    if (withDarkenDeep)
        p.darkenDeep = Next(&cursor, d.darkenDeep, kBevelDarkenDeepRange);
    ReadCommonTail(&cursor, &p);
    StoreFields(p, record);
}

}  // namespace

void CarveParseParams(char* text, void* record)
{
    ParseInto(text, record, true);
}

void BevelParseParams(char* text, void* record)
{
    ParseInto(text, record, false);
}

void CarveFormatParams(const void* record, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const BevelParams p = Load(record);
    std::snprintf(buffer, static_cast<std::size_t>(size), "%d, %d, %d, %d, %d, %d, %d, %d, %d", p.width,
                  p.shadowDepth, p.darkenDeep, p.dropoff, p.smoothness, p.highlightBrightness,
                  p.highlightSharpness, p.direction, p.angle);
}

void BevelFormatParams(const void* record, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const BevelParams p = Load(record);
    std::snprintf(buffer, static_cast<std::size_t>(size), "%d, %d, %d, %d, %d, %d, %d, %d", p.width,
                  p.shadowDepth, p.dropoff, p.smoothness, p.highlightBrightness, p.highlightSharpness,
                  p.direction, p.angle);
}
