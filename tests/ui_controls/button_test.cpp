// The bitmap push button in a dialog, pressed with the mouse and the keyboard.
#include "control_test_util.h"

using namespace ctltest;

namespace {

// Opens the "Buttons" dialog and works its button 100 with simulated input. The base fixture's
// `record` collects the commands the dialog receives; the tests pump the messages first and then
// read `record`, the button's own state or the screen.
class ButtonTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on the
        // dialog being there.
        ASSERT_NE(Open("Buttons"), 0);
        button = Item(100);
    }
    int Clicks(WORD id = 100) const
    {
        // Counts only BN_CLICKED from the given id. Other commands are passed over, so a test that
        // wants to rule them out must look at the size of record.commands as well.
        int n = 0;
        for (const Record::Command& c : record.commands)
            n += c.id == id && c.code == BN_CLICKED;
        return n;
    }
    HWND button = 0;
};

TEST_F(ButtonTest, TakesTheSizeOfOneFrameCentredOnItsTemplatePlace)
{
    RECT r;
    GetWindowRect(button, &r);
    POINT o {r.left, r.top};
    ScreenToClient(dialog, &o);
    // 8, 8 and 40 by 30 dialog units: 12, 13 and 60 by 48 pixels; the frame is 40 by 40.
    EXPECT_EQ(o.x, 12 + (60 - 40) / 2);
    // Only the horizontal place is centred. The top stays at 13, where centring 40 pixels within
    // 48 would give 17.
    EXPECT_EQ(o.y, 13);
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(r.bottom - r.top, 40);
    EXPECT_NE(ControlOf(Item(101)), nullptr);  // the class named in lower case
    // This answer makes the dialog manager treat the control as a push button that is not the
    // default, which Enter can press while it has the focus.
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(ButtonTest, LooksUpAndPressedAsItsGoldensShow)
{
    EXPECT_EQ(DifferenceFromGolden(dialog, "button_normal"), 0);
    POINT p = OnScreen(button, 20, 20);
    ZtTestMouseMove(p.x, p.y);
    // Press and release are sent apart, so that the held state can be compared with its golden in
    // between.
    ZtTestMouseDown(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(DifferenceFromGolden(dialog, "button_pressed"), 0);
    EXPECT_EQ(Clicks(), 0);  // nothing until the release
    ZtTestMouseUp(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(DifferenceFromGolden(dialog, "button_normal"), 0);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonTest, MouseGesturesClickOnlyWhenReleasedOnTheButton)
{
    struct Step {
        // Down and Up act where the mouse already is and ignore x and y, so each case starts with
        // a MoveTo.
        enum Kind { Down, Up, MoveTo } kind;
        int x, y;  // in the button's client area
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int clicks;
    };
    // The frame is 40 by 40, so (80, 20) lies to its right and (20, 60) below it. A click needs
    // both the press and the release on the button; leaving it in between does no harm.
    const Case cases[] = {
        {"press and release", {{Step::MoveTo, 20, 20}, {Step::Down, 0, 0}, {Step::Up, 0, 0}}, 1},
        {"drag out and release",
         {{Step::MoveTo, 20, 20}, {Step::Down, 0, 0}, {Step::MoveTo, 80, 20}, {Step::Up, 0, 0}},
         0},
        {"drag out and back",
         {{Step::MoveTo, 20, 20},
          {Step::Down, 0, 0},
          {Step::MoveTo, 80, 20},
          {Step::MoveTo, 30, 30},
          {Step::Up, 0, 0}},
         1},
        {"press outside, release on it",
         {{Step::MoveTo, 20, 60}, {Step::Down, 0, 0}, {Step::MoveTo, 20, 20}, {Step::Up, 0, 0}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one button and one record, so the clicks of the case before have to go.
        record.commands.clear();
        for (const Step& s : c.steps) {
            if (s.kind == Step::MoveTo) {
                POINT p = OnScreen(button, s.x, s.y);
                ZtTestMouseMove(p.x, p.y);
            } else if (s.kind == Step::Down) {
                ZtTestMouseDown(ZT_BUTTON_LEFT);
            } else {
                ZtTestMouseUp(ZT_BUTTON_LEFT);
            }
            ZtTestPumpUntilIdle();
        }
        EXPECT_EQ(Clicks(), c.clicks);
        // Together with the count above, this shows that a cancelled gesture sends no command of
        // another kind either.
        EXPECT_EQ(record.commands.size(), static_cast<std::size_t>(c.clicks));
        EXPECT_EQ(static_cast<MyButtonCtl*>(ControlOf(button))->state, 0);  // up again, frame 0
        // A capture left behind would send later mouse input to the button, wherever the mouse is.
        EXPECT_EQ(GetCapture(), 0);
        ZtTestAdvanceClock(1000);  // no double click across cases
    }
}

TEST_F(ButtonTest, ClickTellsTheDialogItsIdAndWindowOnce)
{
    ZtTestClickWindow(button, 20, 20, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    ASSERT_EQ(record.commands.size(), 1u);
    EXPECT_EQ(record.commands[0].id, 100);
    EXPECT_EQ(record.commands[0].code, BN_CLICKED);
    EXPECT_EQ(record.commands[0].low, button);
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(ButtonTest, ADoubleClickIsTwoClicks)
{
    POINT p = OnScreen(button, 20, 20);
    ZtTestDoubleClick(p.x, p.y, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    // The second press of a double click counts like the first, unlike on the check box, where it
    // is ignored.
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(ButtonTest, TheDialogManagerPressesTheFocusedButtonWithEnter)
{
    // Enter goes to the push button that has the focus, so the focus is set before the key is
    // sent.
    SetFocus(button);
    ZtTestKey(VK_RETURN);
    Pump(dialog);
    EXPECT_EQ(Clicks(), 1);
    // Tab moves on to the next button, which Enter then presses.
    ZtTestKey(VK_TAB);
    ZtTestKey(VK_RETURN);
    Pump(dialog);
    EXPECT_EQ(GetFocus(), Item(101));
    EXPECT_EQ(Clicks(101), 1);
    // Still 1 from the first Enter: the second one reached button 101 alone.
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonTest, ALatchedButtonShowsPressedAndIgnoresTheMouseUntilReleased)
{
    // The answer is the latch state before the call, 0 on a new button.
    EXPECT_EQ(SendMessage(button, kButtonSetLatch, 1, 0), 0);
    EXPECT_EQ(SendMessage(button, kButtonIsLatched, 0, 0), 1);
    EXPECT_EQ(DifferenceFromGolden(dialog, "button_pressed"), 0);
    ZtTestClickWindow(button, 20, 20, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(Clicks(), 0);
    SendMessage(button, kButtonSetLatch, 0, 0);
    EXPECT_EQ(SendMessage(button, kButtonIsLatched, 0, 0), 0);
    // Moves the clock on, so that the next click does not pair with the ignored one into a double
    // click.
    ZtTestAdvanceClock(1000);
    ZtTestClickWindow(button, 20, 20, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonTest, ADisabledButtonDoesNotClick)
{
    EnableWindow(button, FALSE);
    // The system gives a disabled window no mouse input, so this click does not test the button's
    // own check; the messages sent straight to it below do.
    ZtTestClickWindow(button, 20, 20, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    SendMessage(button, WM_LBUTTONDOWN, 0, MAKELONG(20, 20));  // even when a press reaches it
    SendMessage(button, WM_LBUTTONUP, 0, MAKELONG(20, 20));
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(ButtonTest, TheDialogMayDestroyTheButtonWhileHandlingItsClick)
{
    // The button's window is destroyed inside its own notification, so its code must not use the
    // window or its object once the dialog has returned.
    record.onCommand = [](HWND dlg, WPARAM id, LPARAM) { DestroyWindow(GetDlgItem(dlg, id)); };
    ZtTestClickWindow(button, 20, 20, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_FALSE(IsWindow(button));
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ButtonTest, AButtonWithoutABitmapNameDrawsNothing)
{
    HWND empty = Item(102);
    ASSERT_NE(empty, 0);
    auto* ctl = static_cast<MyButtonCtl*>(ControlOf(empty));
    ASSERT_NE(ctl, nullptr);
    // The sprite object exists even without a name; only its image handle is 0, and drawing has to
    // cope with that.
    EXPECT_TRUE(ctl->sprite != nullptr);
    EXPECT_EQ(ctl->sprite->image, 0);
}

}  // namespace
