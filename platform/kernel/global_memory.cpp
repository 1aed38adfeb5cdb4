// The global heap: 16-bit handles to blocks of any size that fits a DWORD.
//
// Handles are numbered round the whole 16-bit range before a number is used again, so a stale
// handle kept after GlobalFree is refused for as long as possible instead of reaching a new block.
#include "kernel_internal.h"

#include "win/kernel.h"
#include "zt/kernel_ext.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Keeps every block in a table of 65536 slots indexed by handle, with a second index by address
// that leads from a pointer back to its handle. Allocated blocks, whose memory the heap owns,
// share the table with resource blocks, which merely point into a module's image and are counted
// by loads. Handles are checked through liveBlock, and an entry leaves through removeEntry, which
// keeps both indexes and the count of allocated blocks in step.
struct Block {
    bool live = false;
    bool resource = false;  // points into a module's resource image; owns nothing
    void* data = nullptr;
    std::size_t size = 0;
    UINT flags = 0;
    int locks = 0;
    int resourceLoads = 0;
    HINSTANCE module = 0;
};

struct Heap {
    // Slot 0 is never used, as handle 0 means failure. The vector never changes size, so pointers
    // to its entries stay valid.
    std::vector<Block> blocks = std::vector<Block>(0x10000);
    std::map<std::uintptr_t, HGLOBAL> byAddress;  // first byte of each block
    unsigned nextHandle = 1;
    int liveAllocated = 0;
    // -1 means that no failure is planned.
    int failCountdown = -1;
};

Heap& heap()
{
    static Heap* h = new Heap;  // lives to the end of the process: modules may free late
    return *h;
}

Block* liveBlock(HGLOBAL handle)
{
    if (handle == 0)
        return nullptr;
    Block& b = heap().blocks[handle];
    return b.live ? &b : nullptr;
}

HGLOBAL newHandle()
{
    Heap& h = heap();
    // Tries each handle from 1 to 0xFFFF once. The slot is only found, not claimed: the caller
    // must set live, and may drop the number if its allocation fails.
    for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
        unsigned candidate = h.nextHandle;
        h.nextHandle = candidate >= 0xFFFF ? 1 : candidate + 1;
        if (!h.blocks[candidate].live)
            return static_cast<HGLOBAL>(candidate);
    }
    return 0;
}

bool injectedFailure()
{
    Heap& h = heap();
    if (h.failCountdown < 0)
        return false;
    // With a count of 3, two calls succeed, the third fails, and the countdown then switches
    // itself off.
    if (--h.failCountdown == 0) {
        h.failCountdown = -1;
        return true;
    }
    return false;
}

void* allocateBytes(std::size_t size, bool zero)
{
    // An empty block still gets one byte, so it has an address of its own for byAddress.
    std::size_t n = size == 0 ? 1 : size;
    return zero ? std::calloc(n, 1) : std::malloc(n);
}

void removeEntry(HGLOBAL handle)
{
    Heap& h = heap();
    Block& b = h.blocks[handle];
    auto it = h.byAddress.find(reinterpret_cast<std::uintptr_t>(b.data));
    // Resource blocks that differ in module or size may start at the same address, and the index
    // holds only the latest. The entry is erased only if it is this block's own.
    if (it != h.byAddress.end() && it->second == handle)
        h.byAddress.erase(it);
    if (!b.resource) {
        std::free(b.data);
        --h.liveAllocated;
    }
    b = Block {};
}

}  // namespace

namespace zt::kernel {

HGLOBAL AddResourceBlock(HINSTANCE module, void* data, std::size_t size)
{
    Heap& h = heap();
    auto it = h.byAddress.find(reinterpret_cast<std::uintptr_t>(data));
    if (it != h.byAddress.end()) {
        Block& b = h.blocks[it->second];
        // Loading the same resource again returns the same handle and counts one more load, to be
        // matched by ReleaseResourceBlock.
        if (b.resource && b.module == module && b.size == size) {
            ++b.resourceLoads;
            return it->second;
        }
    }
    HGLOBAL handle = newHandle();
    if (handle == 0)
        return 0;
    Block& b = h.blocks[handle];
    b.live = true;
    b.resource = true;
    b.data = data;
    b.size = size;
    b.flags = GMEM_MOVEABLE;
    b.resourceLoads = 1;
    b.module = module;
    h.byAddress[reinterpret_cast<std::uintptr_t>(data)] = handle;
    return handle;
}

void DropResourceBlocks(HINSTANCE module)
{
    Heap& h = heap();
    // Goes through all the slots, whatever their load counts. The blocks point into the module's
    // image, so they must not outlive it.
    for (unsigned i = 1; i < 0x10000; ++i) {
        Block& b = h.blocks[i];
        if (b.live && b.resource && b.module == module)
            removeEntry(static_cast<HGLOBAL>(i));
    }
}

bool ReleaseResourceBlock(HGLOBAL block)
{
    Block* b = liveBlock(block);
    if (!b || !b->resource)
        return false;
    if (--b->resourceLoads <= 0)
        removeEntry(block);
    return true;
}

bool IsResourceBlock(HGLOBAL block)
{
    Block* b = liveBlock(block);
    return b && b->resource;
}

}  // namespace zt::kernel

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes)
{
    if (injectedFailure())
        return 0;
    HGLOBAL handle = newHandle();
    if (handle == 0)
        return 0;
    void* data = allocateBytes(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!data)
        return 0;
    Heap& h = heap();
    Block& b = h.blocks[handle];
    b.live = true;
    b.data = data;
    b.size = bytes;
    // GMEM_ZEROINIT is not kept: it applies to this call alone, and GlobalReAlloc looks at its own
    // flags.
    b.flags = flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_SHARE | GMEM_NODISCARD | GMEM_NOCOMPACT);
    h.byAddress[reinterpret_cast<std::uintptr_t>(data)] = handle;
    ++h.liveAllocated;
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags)
{
    Block* b = liveBlock(block);
    if (!b || b->resource)
        return 0;
    // With GMEM_MODIFY only the two attributes change; bytes is ignored and the data stays where
    // it is.
    if (flags & GMEM_MODIFY) {
        b->flags = static_cast<UINT>((b->flags & ~(GMEM_DISCARDABLE | GMEM_MOVEABLE)) |
                                     (flags & (GMEM_DISCARDABLE | GMEM_MOVEABLE)));
        return block;
    }
    if (injectedFailure())
        return 0;
    // The block may move, locked or not: callers take the pointer afresh after a reallocation.
    void* grown = allocateBytes(bytes, false);
    // The old block has not been touched yet, so on failure it stays valid under its handle.
    if (!grown)
        return 0;
    std::size_t keep = b->size < bytes ? b->size : bytes;
    if (keep)
        std::memcpy(grown, b->data, keep);
    // Only the added part is cleared: growing from 10 to 16 bytes zeroes bytes 10 to 15.
    if (bytes > b->size && (flags & GMEM_ZEROINIT))
        std::memset(static_cast<char*>(grown) + keep, 0, bytes - keep);
    Heap& h = heap();
    // The index is keyed by address, so the old key must go and the new one be added, or
    // GlobalHandle would lead to memory already freed.
    h.byAddress.erase(reinterpret_cast<std::uintptr_t>(b->data));
    std::free(b->data);
    b->data = grown;
    b->size = bytes;
    h.byAddress[reinterpret_cast<std::uintptr_t>(grown)] = block;
    return block;
}

void* GlobalLock(HGLOBAL block)
{
    Block* b = liveBlock(block);
    if (!b)
        return nullptr;
    // The count stops at 255, the most that the low byte returned by GlobalFlags can show.
    if (b->locks < 0xFF)
        ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL block)
{
    Block* b = liveBlock(block);
    if (!b || b->locks == 0)
        return FALSE;
    --b->locks;
    return b->locks > 0 ? TRUE : FALSE;  // TRUE while the block stays locked, as the original
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    Block* b = liveBlock(block);
    // Getting the handle back means that nothing was freed; resource blocks go through
    // ReleaseResourceBlock. Locks do not hold up a free.
    if (!b || b->resource)
        return block;
    removeEntry(block);
    return 0;
}

DWORD GlobalSize(HGLOBAL block)
{
    Block* b = liveBlock(block);
    return b ? static_cast<DWORD>(b->size) : 0;
}

DWORD GlobalHandle(const void* pointer)
{
    if (!pointer)
        return 0;
    Heap& h = heap();
    auto address = reinterpret_cast<std::uintptr_t>(pointer);
    // Finds the last block starting at or below the address: with blocks at 0x1000 and 0x2000,
    // 0x1800 first finds 0x2000 and then steps back to 0x1000. The extent test then refuses
    // addresses past that block's end.
    auto it = h.byAddress.upper_bound(address);
    if (it == h.byAddress.begin())
        return 0;
    --it;
    const Block& b = h.blocks[it->second];
    std::size_t extent = b.size == 0 ? 1 : b.size;
    if (address - it->first >= extent)
        return 0;
    // Low word: the handle; high word: the block's selector, which here is the handle as well.
    return static_cast<DWORD>(it->second) | (static_cast<DWORD>(it->second) << 16);
}

UINT GlobalFlags(HGLOBAL block)
{
    Block* b = liveBlock(block);
    if (!b)
        return 0;
    return static_cast<UINT>((b->flags & GMEM_DISCARDABLE) | (b->locks & 0xFF));
}

void ZtFailGlobalAllocAfter(int n)
{
    // Counts reallocations as well as allocations; 0 or less cancels a planned failure.
    heap().failCountdown = n > 0 ? n : -1;
}

int ZtLiveGlobalBlocks()
{
    // Resource blocks are not included, as the heap does not own their memory.
    return heap().liveAllocated;
}
