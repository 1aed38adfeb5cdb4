/*
 * Tests the two sources of pixel memory, the host's buffer procedures and the shell's own blocks,
 * and then the shell's memory handles. Blocks from the host are seen in the counting table's live
 * set, handle blocks in the global block count. There is no fixture, so each buffer test resets
 * the counters first and calls ResetPixelMemory last, while the table it installed still exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "counting_procs.h"
#include "filter_record.h"
#include "pixel_memory.h"
#include "shell/result_codes.h"
#include "zt/kernel_ext.h"

namespace {

struct TableCase {
    const char* what;
    bool table;
    int16_t version;
    int16_t count;
    bool hostUsed;
};

TEST(PixelMemory, HostTableUsedOnlyWhenVersionTwoWithFiveProcedures)
{
    const TableCase cases[] = {
        {"no table", false, 2, 5, false},       {"version 1", true, 1, 5, false},
        {"four procedures", true, 2, 4, false}, {"version 2, five", true, 2, 5, true},
        {"version 2, six", true, 2, 6, true},
    };
    for (const TableCase& c : cases) {
        CountingProcs::Reset();
        BufferProcs table = CountingProcs::Table(c.version, c.count);
        FilterRecord record {};
        record.bufferProcs = c.table ? &table : nullptr;
        BindHostCallbacks(&record);
        EXPECT_EQ(UsingHostBufferProcs(), c.hostUsed) << c.what;
        void* p = nullptr;
        ASSERT_EQ(BufferNew(&p, 100), 0) << c.what;
        // The choice shows in where the block is counted: one live block if the host's table
        // served the request, none if the shell allocated it itself.
        EXPECT_EQ(CountingProcs::live.size(), c.hostUsed ? 1u : 0u) << c.what;
        if (!c.hostUsed) {
            // The shell's own blocks are zero-filled.
            const uint8_t* bytes = static_cast<const uint8_t*>(p);
            EXPECT_EQ(std::count(bytes, bytes + 100, 0), 100) << c.what;
        }
        BufferFree(p);
        EXPECT_TRUE(CountingProcs::live.empty()) << c.what;
        ResetPixelMemory();
    }
}

TEST(PixelMemory, PrefixHoldsThePointerSizedIdAndKeepsDataAligned)
{
    CountingProcs::Reset();
    BufferProcs table = CountingProcs::Table();
    InstallBufferProcs(&table);
    // Size 0 also has to give a real block, and 1 and 17 are not multiples of the alignment.
    for (int64_t size : {0, 1, 17, 4096}) {
        void* p = nullptr;
        ASSERT_EQ(BufferNew(&p, size), 0) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        BufferID id;
        // The id sits directly before the data. The counting table uses the block's address as its
        // id, so adding the prefix size must lead back to the data pointer.
        std::memcpy(&id, static_cast<uint8_t*>(p) - sizeof(BufferID), sizeof id);
        EXPECT_EQ(id + kBufferPrefixBytes, reinterpret_cast<BufferID>(p)) << size;
        BufferFree(p);
    }
    EXPECT_TRUE(CountingProcs::live.empty());
    ResetPixelMemory();
}

TEST(PixelMemory, FailuresAnswerOutOfMemory)
{
    CountingProcs::Reset(0);
    BufferProcs table = CountingProcs::Table();
    InstallBufferProcs(&table);
    // Starts as a non-null value to show that a failing BufferNew overwrites it with null.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(BufferNew(&p, 10), kResultOutOfMemory);
    EXPECT_EQ(p, nullptr);
    CountingProcs::Reset();
    // Allocation works again at this point, so it is the negative size itself that is refused.
    EXPECT_EQ(BufferNew(&p, -1), kResultOutOfMemory);
    EXPECT_TRUE(CountingProcs::live.empty());
    ResetPixelMemory();
}

TEST(PixelMemory, OwnHandles)
{
    const int blocksBefore = ZtLiveGlobalBlocks();
    MemHandle h = NewMemHandle(64);
    EXPECT_EQ(ZtLiveGlobalBlocks(), blocksBefore + 2);  // the master and the data
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemHandleLastError(), 0);
    EXPECT_EQ(std::memcmp(h->tag, "OTOF", 4), 0);
    const uint8_t* data = static_cast<const uint8_t*>(MemHandleData(h));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::count(data, data + 64, 0), 64);
    // The size may be reported larger than what was asked for, so this is a lower bound.
    EXPECT_GE(GetMemHandleSize(h), 64);
    DisposeMemHandle(h);
    EXPECT_EQ(MemHandleLastError(), 0);
    EXPECT_EQ(ZtLiveGlobalBlocks(), blocksBefore);

    // Either block failing: null, -108, nothing kept.
    for (int failing : {1, 2}) {
        // With 2 the first block already exists when the second fails, and it has to be given
        // back. Passing -1 ends the forced failures.
        ZtFailGlobalAllocAfter(failing);
        EXPECT_EQ(NewMemHandle(16), nullptr) << failing;
        EXPECT_EQ(MemHandleLastError(), kResultOutOfMemory) << failing;
        ZtFailGlobalAllocAfter(-1);
        EXPECT_EQ(ZtLiveGlobalBlocks(), blocksBefore) << failing;
    }

    DisposeMemHandle(nullptr);
    EXPECT_EQ(MemHandleLastError(), -109);
    // A null handle has size 0, and the error code tells this apart from a real size.
    EXPECT_EQ(GetMemHandleSize(nullptr), 0);
    EXPECT_EQ(MemHandleLastError(), -109);
    EXPECT_EQ(NewMemHandle(-5), nullptr);
    EXPECT_EQ(MemHandleLastError(), kResultOutOfMemory);
}

}  // namespace
