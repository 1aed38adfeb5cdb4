/*
 * Keeps live blocks in a map from buffer ID to heap pointer and hands the shell a procedure table
 * that works on that map. An allocation passes a failure countdown before it reaches the heap.
 * Install clears the countdown, so FailAfter has to come after it.
 */
#include "test_memory.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "shell/pixel_memory.h"
#include "shell/result_codes.h"

namespace test_memory {
namespace {

std::unordered_map<BufferID, void*> live;
int failAfter = -1;
int allocations = 0;
BufferID nextId = 1;

int16_t Allocate(int64_t size, BufferID* id)
{
    // FailAfter(2) lets two calls through, 2 to 1 to 0; the third is refused and puts the plan
    // back to -1.
    if (failAfter == 0) {
        failAfter = -1;
        return kResultOutOfMemory;
    }
    if (failAfter > 0)
        --failAfter;
    if (size < 0)
        return kResultOutOfMemory;
    // aligned_alloc wants a multiple of the alignment; the extra 16 keeps size 0 from asking for
    // nothing. Size 20 gives 48.
    void* p = std::aligned_alloc(16, static_cast<std::size_t>((size + 15) / 16 * 16 + 16));
    if (p == nullptr)
        return kResultOutOfMemory;
    std::memset(p, 0xA5, static_cast<std::size_t>(size));  // host blocks are not zero-filled
    ++allocations;
    *id = nextId++;
    live[*id] = p;
    return 0;
}
void* Lock(BufferID id, uint8_t)
{
    auto it = live.find(id);
    return it == live.end() ? nullptr : it->second;
}
void Unlock(BufferID) {}
void Free(BufferID id)
{
    auto it = live.find(id);
    if (it == live.end())
        std::abort();  // a block freed twice, or never allocated here
    std::free(it->second);
    live.erase(it);
}
int32_t Space()
{
    return 0x7FFFFFFF;
}

BufferProcs table {kCurrentBufferProcsVersion, kCurrentBufferProcsCount, Allocate, Lock, Unlock, Free, Space};

}  // namespace

void Install()
{
    InstallBufferProcs(&table);
    failAfter = -1;
    // Blocks still live stay in the map and keep counting.
    allocations = 0;
}

int LiveBlocks()
{
    return static_cast<int>(live.size());
}
void FailAfter(int successes)
{
    failAfter = successes;
}
int Allocations()
{
    return allocations;
}

PixelBuffer* NewPlane(const Rect32& r, int planes, int bytesPerChannel)
{
    PixelBuffer* b = nullptr;
    if (NewBuffer(&b, &r, static_cast<int16_t>(planes), static_cast<int16_t>(bytesPerChannel)) != 0)
        std::abort();
    return b;
}

}  // namespace test_memory
