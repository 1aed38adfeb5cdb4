// How much of a parameter record the host's block really holds. The host hands back whatever
// block it kept from an earlier run, which may be shorter than the record the effect expects,
// so the hooks read no further than the end of the global memory block the record lies in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shell/pixel_memory.h"

// The bytes from `record` to the end of its global block, or `wanted` when the record does not
// lie in a global block (a record of the effect's own, a caller's copy). Null: 0.
size_t RecordBytesAvailable(const void* record, size_t wanted);

// A copy of `defaults` overlaid with what the block holds of the record, in whole fields only
// (the 32-bit head, then 16-bit fields): a field the block holds only part of keeps its default.
// Null: the defaults.
template <typename Record>
Record RecordOverDefaults(const void* record, size_t available, const Record& defaults)
{
    Record r = defaults;
    if (record == nullptr)
        return r;
    size_t bytes = std::min(available, sizeof r);
    if (bytes < sizeof r)
        bytes = bytes < 4 ? 0 : 4 + (bytes - 4) / 2 * 2;
    std::memcpy(&r, record, bytes);
    return r;
}

// The DefaultParams hook's work: a new block holding `defaults`, its size in *size. 0 or -108.
template <typename Record>
std::int16_t NewDefaultRecord(const Record& defaults, void** record, std::int16_t* size)
{
    void* block = nullptr;
    const std::int16_t code = BufferNew(&block, static_cast<std::int64_t>(sizeof defaults));
    if (code != 0)
        return code;
    std::memcpy(block, &defaults, sizeof defaults);
    *record = block;
    *size = static_cast<std::int16_t>(sizeof defaults);
    return 0;
}
