/*
 * Converts between preset text and the trail record, starting in both directions from HeldRecord's
 * copy of the record. Parsing takes the fields one after another through a shared cursor.
 */
#include "trail_preset.h"

#include <cstdio>

#include "record_write.h"
#include "ui/dialog/preset_fields.h"

namespace {

std::int16_t NextField(PresetFieldCursor* cursor, std::int16_t fallback, TrailFieldRange range)
{
    return NextIntField(cursor, fallback, range.low, range.high);
}

}  // namespace

void TrailParseParams(LPSTR text, void* record)
{
    char empty[1] = {};
    // Parsing writes into the text, so a null text is replaced by a writable local buffer, not a
    // literal.
    PresetFieldCursor cursor {text ? text : empty, nullptr};
    TrailParams p = HeldRecord(record, kTrailDefaultRecord);
    // Each call moves the cursor on, so these four lines must keep the order of the text.
    p.length = NextField(&cursor, kTrailParseDefaults.length, kTrailLengthRange);
    p.opacity = NextField(&cursor, kTrailParseDefaults.opacity, kTrailOpacityRange);
    p.direction = NextField(&cursor, kTrailParseDefaults.direction, kTrailDirectionRange);
    p.edgesOnly = NextField(&cursor, kTrailParseDefaults.edgesOnly, kTrailEdgesOnlyRange);
    WriteFieldsAfterHead(record, p);
}

void TrailFormatParams(const void* record, LPSTR buffer, int size)
{
    if (size < 1)
        return;
    TrailParams p = HeldRecord(record, kTrailDefaultRecord);
    std::snprintf(buffer, static_cast<size_t>(size), "%d, %d, %d, %d", p.length, p.opacity, p.direction,
                  p.edgesOnly);
}
