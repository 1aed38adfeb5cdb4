#include <windows.h>

#include <cstdint>
#include <cstring>

#include "glass_params.h"
#include "shell/pixel_memory.h"

GlassParams ReadGlassParams(const void* record)
{
    size_t available = sizeof(GlassParams);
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
    return ClampedGlassParams(record, available);
}

int16_t GlassDefaultParams(void** record, int16_t* size)
{
    void* block = nullptr;
    const int16_t code = BufferNew(&block, kGlassParamsSize);
    if (code != 0)
        return code;
    std::memcpy(block, &kGlassDefaultRecord, sizeof kGlassDefaultRecord);
    *record = block;
    *size = kGlassParamsSize;
    return 0;
}
