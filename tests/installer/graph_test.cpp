// The progress bar and the installer's button variants, in windows on the headless screen.
#include <windows.h>

#include "installer/controls/graph.h"
#include "installer/setup/control_classes.h"
#include "installer/setup/dialogs.h"
#include "installer/setup/resource_ids.h"
#include "installer/setup/setup_state.h"
#include "setup_test_util.h"
#include "ui/controls/button.h"
#include "ui/controls/control_mgr.h"
#include "zt/display.h"
#include "zt/test_driver.h"

namespace {

using setuptest::SetupTest;

// Fixture for a single bar in a window of its own. The control classes are created after the base
// set-up and go before the base tear-down, which expects the class count to be 0 again. The bar is
// destroyed ahead of its class.
class GraphTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        CreateControlClasses();
    }
    void TearDown() override
    {
        if (bar)
            DestroyWindow(bar);
        DestroyControlClasses();
        SetupTest::TearDown();
    }
    // WS_POPUP without a border makes the client area as large as the window, so the default bar
    // is exactly 200 pixels wide and the tests can count in its coordinates. The pump lets the
    // waiting messages run before a test looks at the bar.
    MyGraphCtl* Open(int width = 200, int height = 20)
    {
        bar = CreateWindow(MyGraphCtl::kClassName, "Title", WS_POPUP | WS_VISIBLE, 40, 40, width, height, 0,
                           0, moduleInstance, nullptr);
        ZtTestPumpUntilIdle();
        return static_cast<MyGraphCtl*>(ControlOf(bar));
    }
    void Range(int minimum, int maximum)
    {
        // Both limits share one LPARAM, 16 bits each. A minimum of -100 travels as the word
        // 0xFF9C, so the case -100..100 holds only if the receiver takes the words as signed.
        SendMessage(bar, kGraphSetRange, TRUE, MAKELONG(minimum, maximum));
    }
    LRESULT Position(int position) { return SendMessage(bar, kGraphSetPos, TRUE, MAKELONG(position, 0)); }
    LRESULT Read() { return SendMessage(bar, kGraphGetPos, 0, 0); }

    HWND bar = 0;
};

TEST_F(GraphTest, ANewBarStandsAtHalfItsRange)
{
    MyGraphCtl* graph = Open();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(controlMgr->fontHeight, MyControlMgr::kInstallerFontHeight);
    EXPECT_EQ(Read(), 50);
    EXPECT_EQ(graph->Percent(), 50);
    // The bar runs inside a margin of 2 pixels at each side: half of the 196 between them is 98,
    // and the left margin brings the right end to 100.
    EXPECT_EQ(GraphBarRight(*graph), MulDiv(50, 200 - 4, 100) + 2);
}

TEST_F(GraphTest, PositionsAreClampedToTheRange)
{
    struct Case {
        int minimum, maximum, position, stored;
    } const cases[] = {
        {0, 100, 150, 100}, {0, 100, -5, 0},       {0, 100, 37, 37},
        {10, 20, 5, 10},    {-100, 100, -50, -50}, {20, 10, 15, 10},  // no range: the maximum
    };
    Open();
    // One bar serves every case, so each starts with the position the last one left. Range goes
    // first because Position is clamped against the limits in force when it arrives.
    for (const Case& c : cases) {
        Range(c.minimum, c.maximum);
        EXPECT_EQ(Position(c.position), 1);
        EXPECT_EQ(Read(), c.stored) << c.minimum << ".." << c.maximum << " at " << c.position;
    }
}

TEST_F(GraphTest, TheBarEndsAtItsShareOfTheRange)
{
    struct Case {
        int minimum, maximum, position, right, percent;
    } const cases[] = {
        {0, 100, 0, 2, 0},     {0, 100, 100, 198, 100},
        {0, 100, 50, 100, 50}, {100, 200, 150, 100, 50},  // the share counts from the minimum
        {100, 200, 100, 2, 0}, {7, 7, 7, 198, 100},       // an empty range: full, no division by zero
    };
    MyGraphCtl* graph = Open(200, 20);
    // In a window 200 wide the end lies between 2 and 198. For 100..200 at 150 the share is 50 of
    // 100, so 98 + 2 = 100, the same as 0..100 at 50.
    for (const Case& c : cases) {
        Range(c.minimum, c.maximum);
        Position(c.position);
        EXPECT_EQ(GraphBarRight(*graph), c.right) << c.minimum << ".." << c.maximum << " at " << c.position;
        EXPECT_EQ(graph->Percent(), c.percent);
    }
}

TEST_F(GraphTest, TheFigureIsInvertedOverTheBarAndBesideIt)
{
    Open(200, 20);
    Range(0, 100);
    Position(50);
    ZtTestPumpUntilIdle();
    RECT r;
    GetWindowRect(bar, &r);
    // Across the middle rows: dark bar to x 100, window colour after it; the figure "50%" starts
    // left of the middle and ends right of it, so both sides hold inverted pixels.
    int lightOnBar = 0, darkBeside = 0;
    // The rows and columns nearest the edge are skipped, so that the frame of the bar is not
    // counted as part of the figure.
    for (int y = r.top + 4; y < r.bottom - 4; ++y)
        for (int x = r.left + 3; x < r.right - 3; ++x) {
            const std::uint32_t p = ZtScreenPixel(x, y);
            // The three colour channels added up give 0 for black and 765 for white; above 450
            // counts as light, below 150 as dark.
            const int sum = ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
            if (x < r.left + 99 && sum > 450)
                ++lightOnBar;
            // Columns 99 to 101 belong to neither count, so the boundary at x 100 cannot pass for
            // inverted text.
            if (x > r.left + 101 && sum < 150)
                ++darkBeside;
        }
    EXPECT_GT(lightOnBar, 5);
    EXPECT_GT(darkBeside, 5);
    // The far ends show no figure: bar dark, rest light.
    const std::uint32_t left = ZtScreenPixel(r.left + 5, r.top + 10);
    const std::uint32_t right = ZtScreenPixel(r.right - 6, r.top + 10);
    // Only the two lower channels are added here, so the sum ends at 510 and 300 lies a little
    // above its middle.
    EXPECT_LT((left & 255) + ((left >> 8) & 255), 300);
    EXPECT_GT((right & 255) + ((right >> 8) & 255), 300);
}

class InstallingBoxTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        CreateControlClasses();
        // The classes must be registered by now: a dialog whose template names an unknown control
        // class is not created. The handle goes into the installer's own global, which Pump and
        // the tests read.
        installingDialog = CreateDialogParam(moduleInstance, "Installing", 0, INSTALLDLGPROC, 0);
        Pump();
    }
    void TearDown() override
    {
        if (installingDialog)
            DestroyWindow(installingDialog);
        // The global outlives this fixture, so it is cleared and no later code finds the handle of
        // a destroyed window.
        installingDialog = 0;
        DestroyControlClasses();
        SetupTest::TearDown();
    }
    void Pump()
    {
        MSG msg;
        // PeekMessage returns at once when the queue is empty, so the loop ends by itself. A
        // message IsDialogMessage has taken is already dispatched, and sending it on again would
        // handle it twice.
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(installingDialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
    }
};

TEST_F(InstallingBoxTest, TheBarStartsEmptyWithTheFocusOnCancel)
{
    ASSERT_NE(installingDialog, 0);
    // A bar on its own starts at 50, as the first test shows, so a 0 here comes from the dialog's
    // start-up.
    EXPECT_EQ(SendDlgItemMessage(installingDialog, kIdProgress, kGraphGetPos, 0, 0), 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(installingDialog, kIdCancel));
}

TEST_F(InstallingBoxTest, HoldingTheSpaceBarPressesCancelAndReleasingItStops)
{
    const HWND cancel = GetDlgItem(installingDialog, kIdCancel);
    ASSERT_EQ(GetFocus(), cancel);
    ZtTestKeyDown(VK_SPACE);
    Pump();
    EXPECT_EQ(SendMessage(cancel, kButtonIsLatched, 0, 0), 1) << "held down, the button shows itself pressed";
    EXPECT_EQ(stopFlag, 0);
    ZtTestKeyDown(VK_SPACE);  // a key repeat changes nothing
    Pump();
    EXPECT_EQ(SendMessage(cancel, kButtonIsLatched, 0, 0), 1);
    EXPECT_EQ(stopFlag, 0);
    ZtTestKeyUp(VK_SPACE);
    Pump();
    EXPECT_EQ(SendMessage(cancel, kButtonIsLatched, 0, 0), 0);
    // The stop comes with the release, not with the press: the flag was still 0 after both
    // key-down messages.
    EXPECT_EQ(stopFlag, 1);
}

TEST_F(InstallingBoxTest, ADisabledButtonIgnoresTheSpaceBar)
{
    const HWND cancel = GetDlgItem(installingDialog, kIdCancel);
    EnableWindow(cancel, FALSE);
    SetFocus(cancel);
    ZtTestKey(VK_SPACE);
    Pump();
    // Latch and stop flag are checked apart, since a button could keep its looks and still stop
    // the installation.
    EXPECT_EQ(SendMessage(cancel, kButtonIsLatched, 0, 0), 0);
    EXPECT_EQ(stopFlag, 0);
}

}  // namespace
