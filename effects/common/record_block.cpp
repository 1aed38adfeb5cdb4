/*
 * Finds the global memory block that a record's address lies in and measures from that address to
 * the block's end, holding the lock only while base and size are read.
 */
#include "record_block.h"

#include <windows.h>

#include <cstdint>

size_t RecordBytesAvailable(const void* record, size_t wanted)
{
    if (record == nullptr)
        return 0;
    size_t available = wanted;
    const HGLOBAL block = LOWORD(GlobalHandle(record));
    if (block != 0) {
        if (const void* base = GlobalLock(block)) {
            const auto start = reinterpret_cast<uintptr_t>(base);
            const auto at = reinterpret_cast<uintptr_t>(record);
            const uintptr_t end = start + GlobalSize(block);
            // A record 4 bytes into a 34-byte block gives 30; one exactly at the end gives 0. The
            // result may exceed `wanted`, so callers cap it.
            if (at >= start && at <= end)
                available = end - at;
            GlobalUnlock(block);
        }
    }
    return available;
}
