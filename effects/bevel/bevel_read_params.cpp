/*
 * Bounds the clamping read by the byte count RecordBytesAvailable reports.
 */
#include "bevel_params.h"
#include "record_block.h"

BevelParams ReadBevelParams(const void* record)
{
    return ClampedBevelParams(record, RecordBytesAvailable(record, sizeof(BevelParams)));
}
