// The global heap: zero-filled and large blocks, handles from inner pointers, refusal of
// handles that are not live blocks, reallocation, injected failures and leak counts.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// These tests take blocks from the global heap and check size, contents, lock count and the
// mapping between handles and addresses. A block is allocated, locked to get its address, and
// freed by handle; GlobalHandle goes the other way, from an address back to the handle. The live
// block count and the failure countdown are shared by the whole process, so tests that use them
// compare with a count taken at the start and must free everything and leave no failure pending.
TEST(GlobalMemory, ZeroFilledBlocksOfEverySize)
{
    int before = ZtLiveGlobalBlocks();
    // The sizes lie on both sides of 64 KB, the limit of a 16-bit size, and go up to 3 MB.
    for (DWORD size : {1u, 100u, 65535u, 65536u, 70000u, 3u << 20}) {
        HGLOBAL h = GlobalAlloc(GHND, size);
        ASSERT_NE(h, 0) << size;
        EXPECT_EQ(GlobalSize(h), size);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        std::vector<unsigned char> zeros(size, 0);
        EXPECT_EQ(std::memcmp(p, zeros.data(), size), 0) << size;
        std::memset(p, 0xAB, size);  // the whole block is writable
        EXPECT_EQ(ZtLiveGlobalBlocks(), before + 1);
        GlobalUnlock(h);
        EXPECT_EQ(GlobalFree(h), 0);
    }
    EXPECT_EQ(ZtLiveGlobalBlocks(), before);
}

TEST(GlobalMemory, HandleFromAnyPointerIntoTheBlock)
{
    const DWORD size = 100000;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    HGLOBAL other = GlobalAlloc(GMEM_FIXED, 16);
    ASSERT_NE(h, 0);
    ASSERT_NE(other, 0);
    auto* p = static_cast<char*>(GlobalLock(h));
    // GlobalHandle carries the handle in its low word. The offsets cover the first byte, an inner
    // byte, one beyond 64 KB, and the last byte, 99999.
    for (DWORD offset : {0u, 1u, 65536u, size - 1})
        EXPECT_EQ(LOWORD(GlobalHandle(p + offset)), h) << offset;
    // The result is only required to differ from h, since another block might begin at that
    // address.
    EXPECT_NE(LOWORD(GlobalHandle(p + size)), h) << "one past the end is not in the block";
    EXPECT_EQ(LOWORD(GlobalHandle(GlobalLock(other))), other);
    int onStack = 0;
    EXPECT_EQ(GlobalHandle(&onStack), 0u);
    EXPECT_EQ(GlobalHandle(nullptr), 0u);
    GlobalFree(h);
    EXPECT_EQ(GlobalHandle(p), 0u) << "a freed block has no handle";
    GlobalFree(other);
}

TEST(GlobalMemory, HandlesThatAreNotLiveBlocksAreRefused)
{
    HGLOBAL h = GlobalAlloc(GHND, 32);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalFree(h), 0);
    for (HGLOBAL bad : {h, HGLOBAL(0), HGLOBAL(0xFFFF)}) {
        // GlobalFree answers 0 on success and the handle itself on refusal, so for the handle 0
        // the two answers look the same.
        EXPECT_EQ(GlobalFree(bad), bad);
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_FALSE(GlobalUnlock(bad));
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalFlags(bad), 0);
        EXPECT_EQ(GlobalReAlloc(bad, 64, GMEM_MOVEABLE), 0);
    }
    // Freed numbers are not handed out again at once, so the stale handle stays refused.
    std::vector<HGLOBAL> fresh;
    for (int i = 0; i < 100; ++i) {
        fresh.push_back(GlobalAlloc(GMEM_MOVEABLE, 8));
        EXPECT_NE(fresh.back(), h);
    }
    EXPECT_EQ(GlobalLock(h), nullptr);
    for (HGLOBAL f : fresh)
        GlobalFree(f);
}

TEST(GlobalMemory, LockCountsAndFlags)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 10);
    // The low byte of the flags is the lock count, still zero here, so the flag stands alone.
    EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDABLE);
    void* a = GlobalLock(h);
    void* b = GlobalLock(h);
    EXPECT_EQ(a, b);
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 2);
    // The answer tells whether the block is still locked: the count goes from 2 to 1 (true), then
    // to 0 (false), and a further unlock is false as well.
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)) << "not locked";
    // GMEM_MODIFY without GMEM_DISCARDABLE takes that flag away and keeps the handle.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY), h);
    EXPECT_EQ(GlobalFlags(h), 0);
    GlobalFree(h);
}

TEST(GlobalMemory, ReallocationKeepsTheContentsAndTheHandle)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(h), "abcd", 4);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalReAlloc(h, 200000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 200000u);
    // The address has to be fetched again after a reallocation, because the block may have moved.
    // The bytes from 4 up to 199999 are new and must be zero.
    auto* p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(p[199999], 0);
    EXPECT_EQ(LOWORD(GlobalHandle(p + 150000)), h);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalReAlloc(h, 2, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 2u);
    EXPECT_EQ(std::memcmp(GlobalLock(h), "ab", 2), 0);
    GlobalFree(h);
}

TEST(GlobalMemory, InjectedFailureHitsTheNthAllocation)
{
    int before = ZtLiveGlobalBlocks();
    // The countdown includes the failing call: a and b succeed, c fails, and d succeeds because
    // the failure is used up. Three new blocks are then live.
    ZtFailGlobalAllocAfter(3);
    HGLOBAL a = GlobalAlloc(GHND, 8);
    HGLOBAL b = GlobalAlloc(GHND, 8);
    HGLOBAL c = GlobalAlloc(GHND, 8);
    HGLOBAL d = GlobalAlloc(GHND, 8);
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_NE(d, 0) << "one failure only";
    EXPECT_EQ(ZtLiveGlobalBlocks(), before + 3);
    // Reallocations count as allocations, so the next one fails.
    ZtFailGlobalAllocAfter(1);
    EXPECT_EQ(GlobalReAlloc(a, 100, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalSize(a), 8u) << "a failed reallocation leaves the block";
    ZtFailGlobalAllocAfter(5);
    // -1 cancels the pending failure. Six allocations follow, one more than the five that would
    // have reached it.
    ZtFailGlobalAllocAfter(-1);
    HGLOBAL e[6];
    for (HGLOBAL& x : e)
        EXPECT_NE(x = GlobalAlloc(GHND, 8), 0);
    for (HGLOBAL x : {a, b, d})
        GlobalFree(x);
    for (HGLOBAL x : e)
        GlobalFree(x);
    EXPECT_EQ(ZtLiveGlobalBlocks(), before);
}

TEST(GlobalMemory, EmptyBlockIsStillABlock)
{
    HGLOBAL h = GlobalAlloc(GHND, 0);
    ASSERT_NE(h, 0);
    // A block of size 0 still locks to a non-null address, so callers can keep treating null as
    // failure.
    EXPECT_NE(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFree(h), 0);
}

}  // namespace
