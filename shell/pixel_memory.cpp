/*
 * Hands out and takes back memory through one table of five procedures, the host's or the shell's
 * own. BindHostCallbacks picks the table for a run, and BufferNew falls back to the own one when
 * none is set. Each block carries its buffer id just before the data, so BufferFree needs only the
 * pointer, but it frees through the table in force at that moment; blocks must therefore be freed
 * before the table changes. The own procedures wrap memory handles, whose master block points at a
 * separate data block.
 */
#include "pixel_memory.h"

#include <cstring>
#include <limits>

#include "host_detection.h"
#include "win/kernel.h"

namespace {

// The five procedures in force; the shell calls only through this copy.
struct InstalledProcs {
    AllocateBufferProc allocateProc;
    LockBufferProc lockProc;
    UnlockBufferProc unlockProc;
    FreeBufferProc freeProc;
    BufferSpaceProc spaceProc;
    bool fromHost;
};

InstalledProcs procs;
AbortProc hostAbort;
ProgressProc hostProgress;
int16_t memLastError;

// The host kind that always gets the shell's own handle service.
constexpr int16_t kHostKindOwnBuffers = 3;

int16_t OwnAllocate(int64_t size, BufferID* id)
{
    MemHandle h = NewMemHandle(size);
    *id = reinterpret_cast<BufferID>(h);
    return h ? 0 : kResultOutOfMemory;
}
// The data block is locked once, when the handle is made, so locking only looks up the pointer and
// OwnUnlock has nothing to do.
void* OwnLock(BufferID id, uint8_t)
{
    return MemHandleData(reinterpret_cast<MemHandle>(id));
}
void OwnUnlock(BufferID) {}
void OwnFree(BufferID id)
{
    DisposeMemHandle(reinterpret_cast<MemHandle>(id));
}
int32_t OwnSpace()
{
    return std::numeric_limits<int32_t>::max();
}

void InstallOwnProcs()
{
    procs = InstalledProcs {OwnAllocate, OwnLock, OwnUnlock, OwnFree, OwnSpace, false};
}

// The global block that holds `pointer`, or 0.
HGLOBAL BlockOf(const void* pointer)
{
    return pointer ? static_cast<HGLOBAL>(GlobalHandle(pointer) & 0xFFFF) : 0;
}

void ReleaseBlock(HGLOBAL block)
{
    if (block) {
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

}  // namespace

void InstallBufferProcs(BufferProcs* hostTable)
{
    // The own procedures go in first so that each early return leaves a complete table. A host
    // table with more procedures than needed is accepted; one of another version is not.
    InstallOwnProcs();
    if (!hostTable || hostTable->bufferProcsVersion != kCurrentBufferProcsVersion ||
        hostTable->numBufferProcs < kCurrentBufferProcsCount)
        return;
    if (IsHostKind(kHostKindOwnBuffers))
        return;
    procs = InstalledProcs {hostTable->allocateProc, hostTable->lockProc,  hostTable->unlockProc,
                            hostTable->freeProc,     hostTable->spaceProc, true};
}

bool UsingHostBufferProcs()
{
    return procs.allocateProc && procs.fromHost;
}

void BindHostCallbacks(FilterRecord* record)
{
    hostAbort = record->abortProc;
    hostProgress = record->progressProc;
    InstallBufferProcs(record->bufferProcs);
}

AbortProc HostAbortProc()
{
    return hostAbort;
}
ProgressProc HostProgressProc()
{
    return hostProgress;
}

bool HostAskedToStop()
{
    return hostAbort && hostAbort() != 0;
}

void ReportProgress(int32_t done, int32_t total)
{
    if (hostProgress)
        hostProgress(done, total);
}

int16_t BufferNew(void** pointer, int64_t size)
{
    *pointer = nullptr;
    // Also replaces a host table whose allocateProc is null.
    if (!procs.allocateProc)
        InstallOwnProcs();
    // Keeps the sum with the prefix from overflowing; a request for 100 bytes asks the procedure
    // for 116.
    if (size < 0 || size > std::numeric_limits<int64_t>::max() - kBufferPrefixBytes)
        return kResultOutOfMemory;
    BufferID id = 0;
    if (procs.allocateProc(size + kBufferPrefixBytes, &id) != 0)
        return kResultOutOfMemory;
    auto* block = static_cast<uint8_t*>(procs.lockProc(id, 1));
    if (!block) {
        procs.freeProc(id);
        return kResultOutOfMemory;
    }
    // The id goes directly below the returned pointer, where BufferFree reads it back.
    std::memcpy(block + kBufferPrefixBytes - sizeof(BufferID), &id, sizeof(BufferID));
    *pointer = block + kBufferPrefixBytes;
    return 0;
}

void BufferFree(void* pointer)
{
    if (!pointer)
        return;
    BufferID id;
    std::memcpy(&id, static_cast<uint8_t*>(pointer) - sizeof(BufferID), sizeof(BufferID));
    procs.unlockProc(id);
    procs.freeProc(id);
}

MemHandle NewMemHandle(int64_t size)
{
    memLastError = 0;
    // The global heap takes 32-bit sizes; a zero-sized block is made one byte long.
    if (size < 0 || size > static_cast<int64_t>(std::numeric_limits<DWORD>::max())) {
        memLastError = kResultOutOfMemory;
        return nullptr;
    }
    HGLOBAL masterBlock = GlobalAlloc(GHND, sizeof(MemHandleMaster));
    auto* master = masterBlock ? static_cast<MemHandleMaster*>(GlobalLock(masterBlock)) : nullptr;
    if (!master) {
        if (masterBlock)
            GlobalFree(masterBlock);
        memLastError = kResultOutOfMemory;
        return nullptr;
    }
    HGLOBAL dataBlock = GlobalAlloc(GHND, static_cast<DWORD>(size > 0 ? size : 1));
    void* data = dataBlock ? GlobalLock(dataBlock) : nullptr;
    if (!data) {
        if (dataBlock)
            GlobalFree(dataBlock);
        ReleaseBlock(masterBlock);
        memLastError = kResultOutOfMemory;
        return nullptr;
    }
    master->data = data;
    std::memcpy(master->tag, kMemHandleTag, sizeof master->tag);
    return master;
}

void* MemHandleData(MemHandle handle)
{
    if (!handle || std::memcmp(handle->tag, kMemHandleTag, sizeof handle->tag) != 0)
        return nullptr;
    return handle->data;
}

int64_t GetMemHandleSize(MemHandle handle)
{
    memLastError = 0;
    HGLOBAL block = BlockOf(MemHandleData(handle));
    // Even a zero-sized request has a one-byte block, so a size of 0 here means a bad handle.
    // GlobalSize may report more than was asked for.
    DWORD size = block ? GlobalSize(block) : 0;
    if (size == 0)
        memLastError = kResultBadHandle;
    return size;
}

void DisposeMemHandle(MemHandle handle)
{
    memLastError = 0;
    if (!handle) {
        memLastError = kResultBadHandle;
        return;
    }
    // The data block goes first, because the pointer to it lives in the master.
    ReleaseBlock(BlockOf(handle->data));
    handle->data = nullptr;
    ReleaseBlock(BlockOf(handle));
}

int16_t MemHandleLastError()
{
    return memLastError;
}

// With the table cleared BufferFree has no procedures to call, so outstanding blocks must be freed
// beforehand; the next BufferNew installs the own table.
void ResetPixelMemory()
{
    procs = InstalledProcs {};
    hostAbort = nullptr;
    hostProgress = nullptr;
    memLastError = 0;
}
