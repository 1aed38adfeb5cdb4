#include <windows.h>

#include <cstdint>

#include "bevel_params.h"

BevelParams ReadBevelParams(const void* record)
{
    size_t available = sizeof(BevelParams);
    if (record != nullptr) {
        const HGLOBAL block = LOWORD(GlobalHandle(record));
        if (block != 0) {
            if (const void* base = GlobalLock(block)) {
                const auto start = reinterpret_cast<uintptr_t>(base);
                const auto at = reinterpret_cast<uintptr_t>(record);
                const uintptr_t end = start + GlobalSize(block);
                if (at >= start && at <= end)
                    available = end - at;
                GlobalUnlock(block);
            }
        }
    }
    return ClampedBevelParams(record, available);
}
