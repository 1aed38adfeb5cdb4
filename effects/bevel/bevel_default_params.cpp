/*
 * Allocates a block holding the default bevel record; on failure returns the allocator's code and
 * leaves both outputs untouched.
 */
#include <cstring>

#include "bevel_params.h"
#include "shell/pixel_memory.h"

int16_t BevelDefaultParams(void** record, int16_t* size)
{
    void* block = nullptr;
    const int16_t code = BufferNew(&block, kBevelParamsSize);
    if (code != 0)
        return code;
    std::memcpy(block, &kBevelDefaultRecord, sizeof kBevelDefaultRecord);
    *record = block;
    *size = kBevelParamsSize;
    return 0;
}
