/*
 * Makes a Swirl record fit to use: stored bytes are laid over the defaults, then each field after
 * the head is clamped, so a twist of 120 becomes 90.
 */
#include "swirl_params.h"

#include <algorithm>
#include <cstring>

#include "record_block.h"
#include "shell/pixel_memory.h"

namespace {

int16_t Clamp(int16_t value, SwirlFieldRange range)
{
    return std::clamp(value, range.low, range.high);
}

}  // namespace

SwirlParams ClampedSwirlParams(const void* record, size_t available)
{
    SwirlParams p = RecordOverDefaults(record, available, kSwirlDefaultRecord);
    p.whirlpoolSpacing = Clamp(p.whirlpoolSpacing, kSwirlSpacingRange);
    p.smearLength = Clamp(p.smearLength, kSwirlSmearLengthRange);
    p.twist = Clamp(p.twist, kSwirlTwistRange);
    p.streakDetail = Clamp(p.streakDetail, kSwirlStreakDetailRange);
    p.warp = Clamp(p.warp, kSwirlFlagRange);
    p.smooth = Clamp(p.smooth, kSwirlFlagRange);
    return p;
}

SwirlParams ReadSwirlParams(const void* record)
{
    // The block's size is found first, so a record shorter than 16 bytes is filled up from the
    // defaults.
    return ClampedSwirlParams(record, RecordBytesAvailable(record, sizeof(SwirlParams)));
}

int16_t SwirlDefaultParams(void** record, int16_t* size)
{
    return NewDefaultRecord(kSwirlDefaultRecord, record, size);
}
