/*
 * Reads Swirl's preset text into a record and prints it back, both in record order: spacing, smear
 * length, twist, streak detail, warp, smooth.
 */
#include "swirl_preset.h"

#include <cstdio>

#include "record_write.h"
#include "ui/dialog/preset_fields.h"

namespace {

std::int16_t NextField(PresetFieldCursor* cursor, std::int16_t fallback, SwirlFieldRange range)
{
    return NextIntField(cursor, fallback, range.low, range.high);
}

}  // namespace

void SwirlParseParams(LPSTR text, void* record)
{
    // The field reader cuts its text in place, so it needs a writable buffer even for a null text;
    // a text passed in is itself changed.
    char empty[1] = {};
    PresetFieldCursor cursor {text ? text : empty, nullptr};
    // The six held fields are all replaced below, so a missing one takes its parse default, not
    // its current value.
    SwirlParams p = HeldRecord(record, kSwirlDefaultRecord);
    p.whirlpoolSpacing = NextField(&cursor, kSwirlParseDefaults.whirlpoolSpacing, kSwirlSpacingRange);
    p.smearLength = NextField(&cursor, kSwirlParseDefaults.smearLength, kSwirlSmearLengthRange);
    p.twist = NextField(&cursor, kSwirlParseDefaults.twist, kSwirlTwistRange);
    p.streakDetail = NextField(&cursor, kSwirlParseDefaults.streakDetail, kSwirlStreakDetailRange);
    p.warp = NextField(&cursor, kSwirlParseDefaults.warp, kSwirlFlagRange);
    p.smooth = NextField(&cursor, kSwirlParseDefaults.smooth, kSwirlFlagRange);
    WriteFieldsAfterHead(record, p);
}

void SwirlFormatParams(const void* record, LPSTR buffer, int size)
{
    if (size < 1)
        return;
    SwirlParams p = HeldRecord(record, kSwirlDefaultRecord);
    std::snprintf(buffer, static_cast<size_t>(size), "%d, %d, %d, %d, %d, %d", p.whirlpoolSpacing,
                  p.smearLength, p.twist, p.streakDetail, p.warp, p.smooth);
}
