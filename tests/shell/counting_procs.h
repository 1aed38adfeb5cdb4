// A host buffer table for the tests: counts live blocks and fails on demand.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <set>

#include "filter_record.h"
#include "shell/result_codes.h"

struct CountingProcs {
    static inline std::set<void*> live;
    static inline int64_t allocations = 0;
    static inline int64_t failAfter = -1;  // fail every allocation after this many

    static int16_t Allocate(int64_t size, BufferID* id)
    {
        // Counts successes since the last Reset, so with failAfter 2 two calls succeed and every
        // later one fails; 0 fails the first and a negative value fails none.
        if (failAfter >= 0 && allocations >= failAfter)
            return kResultOutOfMemory;
        // aligned_alloc wants a size that is a multiple of the alignment: 20 bytes become 32 + 16
        // = 48, and a request for 0 still gets 16.
        void* p = std::aligned_alloc(16, static_cast<size_t>((size + 15) / 16 * 16 + 16));
        live.insert(p);
        ++allocations;
        *id = reinterpret_cast<BufferID>(p);
        return 0;
    }
    static void* Lock(BufferID id, uint8_t) { return reinterpret_cast<void*>(id); }
    static void Unlock(BufferID) {}
    static void Free(BufferID id)
    {
        live.erase(reinterpret_cast<void*>(id));
        std::free(reinterpret_cast<void*>(id));
    }
    static int32_t Space() { return 1 << 30; }

    static BufferProcs Table(int16_t version = 2, int16_t count = 5)
    {
        return BufferProcs {version, count, Allocate, Lock, Unlock, Free, Space};
    }
    static void Reset(int64_t fail = -1)
    {
        // Blocks a failed test left behind are freed here, so they do not count against the next
        // one.
        for (void* p : live)
            std::free(p);
        live.clear();
        allocations = 0;
        failAfter = fail;
    }
};
