#include "trail_params.h"

#include <algorithm>
#include <cstring>

#include "record_block.h"
#include "shell/pixel_memory.h"

namespace {

int16_t Clamp(int16_t value, TrailFieldRange range)
{
    return std::clamp(value, range.low, range.high);
}

}  // namespace

TrailParams ClampedTrailParams(const void* record, size_t available)
{
    TrailParams p = kTrailDefaultRecord;
    if (record == nullptr)
        return p;
    size_t bytes = std::min(available, sizeof p);
    if (bytes < sizeof p)
        bytes = bytes < 4 ? 0 : 4 + (bytes - 4) / 2 * 2;  // whole fields only
    std::memcpy(&p, record, bytes);
    p.length = Clamp(p.length, kTrailLengthRange);
    p.opacity = Clamp(p.opacity, kTrailOpacityRange);
    p.direction = Clamp(p.direction, kTrailDirectionRange);
    p.edgesOnly = Clamp(p.edgesOnly, kTrailEdgesOnlyRange);
    return p;
}

TrailParams ReadTrailParams(const void* record)
{
    return ClampedTrailParams(record, RecordBytesAvailable(record, sizeof(TrailParams)));
}

int16_t TrailDefaultParams(void** record, int16_t* size)
{
    void* block = nullptr;
    const int16_t code = BufferNew(&block, kTrailParamsSize);
    if (code != 0)
        return code;
    std::memcpy(block, &kTrailDefaultRecord, sizeof kTrailDefaultRecord);
    *record = block;
    *size = kTrailParamsSize;
    return 0;
}
