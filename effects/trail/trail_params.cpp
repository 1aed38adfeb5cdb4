/*
 * Supplies the trail's settings as a clamped copy, so the geometry and the render can rely on the
 * ranges while the caller's record stays as it was.
 */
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
    TrailParams p = RecordOverDefaults(record, available, kTrailDefaultRecord);
    p.length = Clamp(p.length, kTrailLengthRange);
    p.opacity = Clamp(p.opacity, kTrailOpacityRange);
    // Angles are clamped, not wrapped: 400 becomes 359, not 40.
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
    return NewDefaultRecord(kTrailDefaultRecord, record, size);
}
