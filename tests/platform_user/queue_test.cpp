// The message queue: posting and peeking with filters, sending, registered messages, WM_CHAR.
#include "user_fixture.h"

using namespace usertest;

namespace {

// Tests the order and selection of queued messages, and calls that bypass the queue. Each test
// starts from an idle queue, since a leftover message would upset the exact sequences expected.
class QueueTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        ZtTestPumpUntilIdle();  // the desktop's first paint
    }
};

TEST_F(QueueTest, PeekFiltersByRangeAndWindowWithoutChildren)
{
    HWND top = Top();
    HWND child = Child(top, 1, 0, 0, 10, 10);
    ZtTestPumpUntilIdle();
    // The queue now holds, oldest first, the child's message, then two for the parent. The peeks
    // below depend on this order.
    PostMessage(child, WM_USER + 1, 1, 0);
    PostMessage(top, WM_USER + 2, 2, 0);
    PostMessage(top, WM_COMMAND, 3, 0);
    MSG m;
    // The window filter matches the window itself, not its children.
    ASSERT_TRUE(PeekMessage(&m, top, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2);
    // A range picks the first message inside it; PM_NOREMOVE leaves it queued.
    ASSERT_TRUE(PeekMessage(&m, 0, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 3);
    ASSERT_TRUE(PeekMessage(&m, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    // There was one WM_COMMAND and the call before removed it; had PM_NOREMOVE taken it, that call
    // would have failed.
    EXPECT_FALSE(PeekMessage(&m, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    // With no filter the oldest message comes first, so the peeks and the removal from the middle
    // did not disturb the rest.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, child);
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, top);
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    DestroyWindow(top);
}

TEST_F(QueueTest, GetMessageDeliversInOrderAndQuitEndsTheLoop)
{
    HWND w = Top();
    ZtTestPumpUntilIdle();
    Log().clear();
    for (WPARAM i = 0; i < 3; ++i)
        PostMessage(w, WM_USER, i, 0);
    PostQuitMessage(7);
    MSG m;
    // GetMessage returns zero for WM_QUIT, which ends the loop with the message still in m. Its
    // wParam is the exit code given to PostQuitMessage.
    while (GetMessage(&m, 0, 0, 0))
        DispatchMessage(&m);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7);
    ASSERT_EQ(Log().size(), 3u);
    for (WPARAM i = 0; i < 3; ++i)
        EXPECT_EQ(Log()[i].wParam, i);
    DestroyWindow(w);
}

TEST_F(QueueTest, MessagesOfADestroyedWindowAreDropped)
{
    HWND w = Top();
    PostMessage(w, WM_USER, 0, 0);
    DestroyWindow(w);
    MSG m;
    // The range keeps other messages out of the result; only the WM_USER posted to the dead window
    // could match.
    EXPECT_FALSE(PeekMessage(&m, 0, WM_USER, WM_USER, PM_REMOVE));
}

int g_depth = 0;
int g_maxDepth = 0;

// Window procedure that sends to itself to show nesting, and destroys its own window to show that
// a running handler survives it.
LRESULT Reentrant(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER) {
        ++g_depth;
        g_maxDepth = std::max(g_maxDepth, g_depth);
        // Each level adds 1 to the result of the level below, down to wParam 0. Sending 4 runs
        // levels 4, 3, 2, 1, 0, so both the result and the greatest depth are 5.
        LRESULT r = wParam == 0 ? 1 : 1 + SendMessage(hwnd, WM_USER, wParam - 1, 0);
        --g_depth;
        return r;
    }
    if (message == WM_USER + 1) {
        DestroyWindow(hwnd);  // destroyed while its own message runs
        // 2 means the handle was already dead when DestroyWindow returned, and not only after the
        // handler ended.
        return IsWindow(hwnd) ? 1 : 2;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(QueueTest, SendMessageIsSynchronousAndReentrant)
{
    ASSERT_TRUE(Register("Reentrant", Reentrant, 0, 0, 0));
    HWND w = Top("Reentrant");
    g_depth = g_maxDepth = 0;
    EXPECT_EQ(SendMessage(w, WM_USER, 4, 0), 5);
    EXPECT_EQ(g_maxDepth, 5);
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 2);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(QueueTest, RegisteredMessagesAreSharedAndCaseInsensitive)
{
    UINT a = RegisterWindowMessage("VN20SLIDER");
    UINT b = RegisterWindowMessage("vn20slider");
    UINT c = RegisterWindowMessage("VNForcePreview");
    // Registered messages get numbers from 0xC000 up, clear of WM_USER and the private messages
    // above it.
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(RegisterWindowMessage(""), 0);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0);
}

TEST_F(QueueTest, TranslateMakesCharactersFromKeyDowns)
{
    HWND w = Top();
    // Keyboard messages go to the window with the focus, so without this the log check by window
    // would find nothing.
    SetFocus(w);
    ZtTestPumpUntilIdle();
    Log().clear();
    ZtTestType("aB1!");
    ZtTestKey(VK_LEFT);  // no character
    ZtTestPumpUntilIdle();
    std::string chars;
    int keyDowns = 0;
    for (const Logged& l : Log()) {
        if (l.hwnd != w)
            continue;
        if (l.message == WM_CHAR)
            chars += static_cast<char>(l.wParam);
        if (l.message == WM_KEYDOWN)
            ++keyDowns;
    }
    EXPECT_EQ(chars, "aB1!");
    EXPECT_EQ(keyDowns, 4 + 2 + 1);  // four keys, shift twice, the arrow
    DestroyWindow(w);
}

TEST_F(QueueTest, ForgedTimerMessagesCallNothing)
{
    HWND w = Top();
    // The lParam of WM_TIMER names a callback. Dispatch must compare it with the live timers
    // first, since jumping to 0x1234 would crash.
    MSG forged {w, WM_TIMER, 1, 0x1234, 0, {0, 0}};
    EXPECT_EQ(DispatchMessage(&forged), 0);  // no live timer has that procedure
    DestroyWindow(w);
}

}  // namespace

namespace {

TEST_F(QueueTest, GetMessageWithNothingThatCouldArriveEndsInsteadOfHanging)
{
    ZtTestPumpUntilIdle();
    MSG m;
    // With no message, timer or idle hook nothing could ever wake the wait, so it ends as if by
    // WM_QUIT although nobody posted one.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_FALSE(WaitMessage());
}

int g_idleCalls = 0;
HWND g_idleTarget = 0;

// Posts one message per call, which is enough to let a waiting GetMessage return.
void PostFromIdle(void*)
{
    ++g_idleCalls;
    PostMessage(g_idleTarget, WM_USER + 5, 0, 0);
}

TEST_F(QueueTest, IdleHookFeedsAWaitingLoop)
{
    g_idleTarget = Top();
    g_idleCalls = 0;
    ZtTestPumpUntilIdle();
    // Set only after the pump, so that the single call counted below comes from GetMessage.
    ZtTestSetIdleHook(PostFromIdle, nullptr);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 5);
    EXPECT_EQ(g_idleCalls, 1);
    // The hook is removed before its target window goes, or a later wait would post to a dead
    // handle.
    ZtTestSetIdleHook(nullptr, nullptr);
    DestroyWindow(g_idleTarget);
}

}  // namespace
