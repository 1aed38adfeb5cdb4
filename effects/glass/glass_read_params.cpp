/*
 * Measures how much of a record can be read before the clamping copy touches it, and makes new
 * default blocks.
 */
#include <cstdint>
#include <cstring>

#include "glass_params.h"
#include "record_block.h"
#include "shell/pixel_memory.h"

GlassParams ReadGlassParams(const void* record)
{
    return ClampedGlassParams(record, RecordBytesAvailable(record, sizeof(GlassParams)));
}

int16_t GlassDefaultParams(void** record, int16_t* size)
{
    return NewDefaultRecord(kGlassDefaultRecord, record, size);
}
