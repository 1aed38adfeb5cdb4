// Reading a dialog's settings from, and writing them back into, the host's parameter block. The
// host hands back whatever block it kept, which may be shorter than the record, so the hooks go
// no further than the end of the global block the record lies in, in whole fields, and a writer
// never touches the head (the shell's word).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "record_block.h"

// The bytes of a `Record` its block holds in whole fields (the 32-bit head, then 16-bit fields);
// 0 when it holds less than the head. Null: 0.
template <typename Record> std::size_t FieldBytesHeld(const void* record)
{
    const std::size_t bytes = std::min(RecordBytesAvailable(record, sizeof(Record)), sizeof(Record));
    return bytes < 4 ? 0 : 4 + (bytes - 4) / 2 * 2;
}

// The record as far as its block holds it; the fields it lacks read as `defaults`'.
template <typename Record> Record HeldRecord(const void* record, const Record& defaults = Record {})
{
    return RecordOverDefaults(record, FieldBytesHeld<Record>(record), defaults);
}

// The fields of `value` after its 32-bit head, as many whole 16-bit fields as the block holds.
template <typename Record> void WriteFieldsAfterHead(void* record, const Record& value)
{
    constexpr std::size_t kHead = 4;
    const std::size_t held = FieldBytesHeld<Record>(record);
    if (record == nullptr || held <= kHead)
        return;
    std::memcpy(static_cast<char*>(record) + kHead, reinterpret_cast<const char*>(&value) + kHead,
                held - kHead);
}
