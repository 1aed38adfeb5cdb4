/*
 * Serves plug-ins malloc-backed buffers through a table of procedures and counts what they do.
 * Allocate enters each record in the live set; Lock, Unlock and Free look the id up there first,
 * so an unknown id is ignored. ResetHostBuffers has to come before a run, since it fills the
 * table, sets the failure point and clears the counts that the procedures then share.
 * HostBufferTable hands out the one static table, which a later reset rewrites in place.
 */
#include "buffer_procs.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <unordered_set>

namespace {

// A buffer: its id is the address of this record; the block follows it, 16-byte aligned.
struct alignas(16) HostBuffer {
    int64_t size;
    int32_t locks;
    uint32_t magic;
};
constexpr uint32_t kBufferMagic = 0x48425546;  // "HBUF"

BufferProcs table;
BufferTableForm tableForm = BufferTableForm::Full;
int64_t failAfterCount = -1;
HostBufferStats stats;
std::unordered_set<HostBuffer*> live;

HostBuffer* FromId(BufferID id)
{
    auto* b = reinterpret_cast<HostBuffer*>(id);
    // The set compares addresses and reads nothing behind them, so 0 or an id never handed out
    // gives null.
    return live.count(b) ? b : nullptr;
}

int16_t Allocate(int64_t size, BufferID* id)
{
    *id = 0;
    // Half the int64 range leaves room to add the record's size below without overflow.
    if (size < 0 || size > std::numeric_limits<int64_t>::max() / 2)
        return -108;
    // With failAfterCount 2, two allocations succeed and later ones fail, even after a Free, which
    // leaves stats.allocations alone.
    if (failAfterCount >= 0 && stats.allocations >= failAfterCount) {
        ++stats.failedAllocations;
        return -108;
    }
    void* block = std::malloc(sizeof(HostBuffer) + static_cast<size_t>(size));
    if (!block) {
        ++stats.failedAllocations;
        return -108;
    }
    auto* b = new (block) HostBuffer {size, 0, kBufferMagic};
    live.insert(b);
    ++stats.allocations;
    ++stats.liveBuffers;
    stats.liveBytes += size;
    if (stats.liveBytes > stats.peakBytes)
        stats.peakBytes = stats.liveBytes;
    *id = reinterpret_cast<BufferID>(b);
    return 0;
}

void* Lock(BufferID id, uint8_t)
{
    HostBuffer* b = FromId(id);
    if (!b)
        return nullptr;
    ++b->locks;
    return b + 1;
}

void Unlock(BufferID id)
{
    if (HostBuffer* b = FromId(id); b && b->locks > 0)
        --b->locks;
}

void Free(BufferID id)
{
    HostBuffer* b = FromId(id);
    if (!b)
        return;
    live.erase(b);
    --stats.liveBuffers;
    stats.liveBytes -= b->size;
    b->magic = 0;
    std::free(b);
}

int32_t Space()
{
    return std::numeric_limits<int32_t>::max();
}

}  // namespace

void ResetHostBuffers(BufferTableForm form, int64_t failAfter)
{
    // Must empty the live set before the counts are cleared: a buffer still in it could later be
    // freed and take liveBuffers below zero.
    FreeLeftoverHostBuffers();
    stats = HostBufferStats {};
    tableForm = form;
    failAfterCount = failAfter;
    table = BufferProcs {
        kCurrentBufferProcsVersion, kCurrentBufferProcsCount, Allocate, Lock, Unlock, Free, Space};
    if (form == BufferTableForm::Version1)
        table.bufferProcsVersion = 1;
    if (form == BufferTableForm::FourProcs) {
        table.numBufferProcs = 4;
        table.spaceProc = nullptr;
    }
}

BufferProcs* HostBufferTable()
{
    return tableForm == BufferTableForm::None ? nullptr : &table;
}

HostBufferStats GetHostBufferStats()
{
    return stats;
}

int64_t FreeLeftoverHostBuffers()
{
    int64_t n = static_cast<int64_t>(live.size());
    for (HostBuffer* b : live)
        std::free(b);
    live.clear();
    stats.liveBuffers = 0;
    stats.liveBytes = 0;
    return n;
}
