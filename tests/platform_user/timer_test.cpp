// Timers on the virtual clock.
#include "user_fixture.h"

#if __has_include("zt/kernel_ext.h")
#include "zt/kernel_ext.h"

using namespace usertest;

namespace {

// Runs timers on a clock that the tests move by hand, so due times are exact and nothing really
// waits. Advancing the clock only makes timers due; the pump then delivers WM_TIMER.
class TimerTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        ZtUseVirtualClock(TRUE);
        ZtTestPumpUntilIdle();
        Log().clear();
    }
    void TearDown() override
    {
        UserTest::TearDown();
        // Checked after the base teardown, so a timer left behind by any test fails that test.
        EXPECT_EQ(ZtTestLiveTimerCount(), 0);
    }
    // Counts the WM_TIMER messages logged for one window and timer id since the log was last
    // cleared.
    int Ticks(HWND hwnd, UINT id)
    {
        int n = 0;
        for (const Logged& l : Log())
            if (l.hwnd == hwnd && l.message == WM_TIMER && l.wParam == id)
                ++n;
        return n;
    }
};

TEST_F(TimerTest, FiresWhenDueAndOnlyOncePerPeriod)
{
    HWND w = Top();
    EXPECT_EQ(SetTimer(w, 1, 1000, nullptr), 1);
    ZtTestAdvanceClock(999);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(Ticks(w, 1), 0);
    // 999 + 1 reaches the period of 1000 exactly, and that is already due.
    ZtTestAdvanceClock(1);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(Ticks(w, 1), 1);
    // However long the wait, one WM_TIMER at a time.
    ZtTestAdvanceClock(5000);
    ZtTestPumpUntilIdle();
    // Five periods passed, but they add one tick and not five.
    EXPECT_EQ(Ticks(w, 1), 2);
    EXPECT_TRUE(KillTimer(w, 1));
    EXPECT_FALSE(KillTimer(w, 1));
    ZtTestAdvanceClock(5000);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(Ticks(w, 1), 2);
    DestroyWindow(w);
}

TEST_F(TimerTest, SettingAgainRestartsThePeriod)
{
    HWND w = Top();
    SetTimer(w, 1, 1000, nullptr);
    ZtTestAdvanceClock(600);
    SetTimer(w, 1, 1000, nullptr);  // a change pushes the timer back
    // 1200 have passed since the first call but only 600 since the second. The 400 below complete
    // the new period.
    ZtTestAdvanceClock(600);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(Ticks(w, 1), 0);
    ZtTestAdvanceClock(400);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(Ticks(w, 1), 1);
    // Setting the same id again replaced the timer instead of adding one.
    EXPECT_EQ(ZtTestLiveTimerCount(), 1);
    DestroyWindow(w);  // timers die with their window
    EXPECT_EQ(ZtTestLiveTimerCount(), 0);
}

TEST_F(TimerTest, TimersComeAfterPostedMessagesAndPaints)
{
    HWND w = Top();
    SetTimer(w, 7, 10, nullptr);
    // The timer is due before the message is posted and the window invalidated, yet it is
    // delivered last.
    ZtTestAdvanceClock(10);
    PostMessage(w, WM_USER, 0, 0);
    InvalidateRect(w, nullptr, FALSE);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(MessagesOf(w, {WM_USER, WM_PAINT, WM_TIMER}),
              (std::vector<UINT> {WM_USER, WM_PAINT, WM_TIMER}));
    MSG m;
    ZtTestAdvanceClock(10);
    ASSERT_TRUE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));  // still there
    // Removing the message uses up the tick; the next one needs another 10 on the clock.
    EXPECT_FALSE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
    KillTimer(w, 7);
    DestroyWindow(w);
}

int g_procCalls = 0;
UINT g_procId = 0;

// Called in place of a window procedure; keeps the id so that the test can compare it with the one
// SetTimer returned.
void TimerCallback(HWND, UINT message, UINT id, DWORD)
{
    if (message == WM_TIMER) {
        ++g_procCalls;
        g_procId = id;
    }
}

TEST_F(TimerTest, ProcedureTimersWithoutAWindow)
{
    g_procCalls = 0;
    // Without a window the id passed in is not used. The system picks one and returns it, and
    // KillTimer needs that value.
    UINT id = SetTimer(0, 0, 50, TimerCallback);
    ASSERT_NE(id, 0);
    EXPECT_EQ(SetTimer(0, 0, 50, nullptr), 0);  // neither window nor procedure
    ZtTestAdvanceClock(50);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(g_procCalls, 1);
    EXPECT_EQ(g_procId, id);
    EXPECT_TRUE(KillTimer(0, id));
}

}  // namespace

#endif
