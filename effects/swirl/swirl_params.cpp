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
    SwirlParams p = kSwirlDefaultRecord;
    if (record == nullptr)
        return p;
    size_t bytes = std::min(available, sizeof p);
    if (bytes < sizeof p)
        bytes = bytes < 4 ? 0 : 4 + (bytes - 4) / 2 * 2;  // whole fields only
    std::memcpy(&p, record, bytes);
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
    return ClampedSwirlParams(record, RecordBytesAvailable(record, sizeof(SwirlParams)));
}

int16_t SwirlDefaultParams(void** record, int16_t* size)
{
    void* block = nullptr;
    const int16_t code = BufferNew(&block, kSwirlParamsSize);
    if (code != 0)
        return code;
    std::memcpy(block, &kSwirlDefaultRecord, sizeof kSwirlDefaultRecord);
    *record = block;
    *size = kSwirlParamsSize;
    return 0;
}
