// Writing a dialog's settings back into the host's parameter block. The host hands back whatever
// block it kept, which may be shorter than the record, so a writer stops at the end of the
// global block the record lies in, in whole fields, and never touches the head (the shell's
// word).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "record_block.h"

// The fields of `value` after its 32-bit head, as many whole 16-bit fields as the block holds.
template <typename Record> void WriteFieldsAfterHead(void* record, const Record& value)
{
    constexpr std::size_t kHead = 4;
    const std::size_t available = std::min(RecordBytesAvailable(record, sizeof value), sizeof value);
    if (record == nullptr || available <= kHead)
        return;
    const std::size_t bytes = (available - kHead) / 2 * 2;
    std::memcpy(static_cast<char*>(record) + kHead, reinterpret_cast<const char*>(&value) + kHead, bytes);
}
