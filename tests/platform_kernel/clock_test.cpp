// The tick count: real by default; the virtual clock moves by ZtAdvanceClock and by every
// reading, so that a polling wait ends.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

class VirtualClock : public testing::Test {
protected:
    void SetUp() override { ZtUseVirtualClock(TRUE); }
    void TearDown() override { ZtUseVirtualClock(FALSE); }
};

TEST_F(VirtualClock, MovesOnlyWhenAskedOrRead)
{
    DWORD start = ZtPeekTickCount();
    EXPECT_EQ(ZtPeekTickCount(), start) << "peeking does not move it";
    ZtAdvanceClock(250);
    EXPECT_EQ(ZtPeekTickCount(), start + 250);
    DWORD read = GetTickCount();
    EXPECT_GT(read, start + 250);
    EXPECT_LE(read, start + 251);
    EXPECT_EQ(GetCurrentTime(), read + 1);
}

TEST_F(VirtualClock, PollingWaitComesToAnEnd)
{
    DWORD start = GetTickCount();
    int polls = 0;
    while (GetTickCount() - start < 90)
        ++polls;
    EXPECT_GE(polls, 1);
    EXPECT_LE(polls, 90);
    EXPECT_GE(ZtPeekTickCount() - start, 90u);
}

TEST(RealClock, IsMonotonicMilliseconds)
{
    ASSERT_FALSE(ZtVirtualClockInUse());
    DWORD a = GetTickCount();
    DWORD b = GetTickCount();
    EXPECT_LE(b - a, 1000u);
    ZtAdvanceClock(100000);  // no effect on the real clock
    EXPECT_LT(GetTickCount() - a, 50000u);
}

}  // namespace
