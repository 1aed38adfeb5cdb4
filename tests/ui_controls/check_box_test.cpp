// The check box in a dialog: clicks that tick it with its animation and untick it at once, the
// notification after the animation, the messages, and how it looks plain and haloed.
#include "control_test_util.h"

using namespace ctltest;

namespace {

constexpr int kPlain = 800, kHaloed = 801, kHaloToken0 = 802;

// What the screen showed each time the box's sprite area changed.
struct FrameLog {
    HWND box = 0;
    MyCheckBoxCtl* ctl = nullptr;
    const Record* record = nullptr;
    struct Entry {
        int frame;
        DWORD tick;
        // The number of commands recorded when the frame appeared; 0 in every entry proves that
        // the notification came after the last frame.
        std::size_t commandsSoFar;
    };
    std::vector<Entry> entries;
};

// Called for each changed rectangle of the screen, with the FrameLog as its context. Changes
// outside the box are dropped.
void LogDamage(const RECT* changed, void* context)
{
    auto* log = static_cast<FrameLog*>(context);
    RECT box;
    GetWindowRect(log->box, &box);
    RECT overlap;
    if (!IntersectRect(&overlap, changed, &box))
        return;
    // One frame may reach the screen in several rectangles, so an entry is added only when the
    // frame number differs from the last one logged.
    if (log->entries.empty() || log->entries.back().frame != log->ctl->frame)
        log->entries.push_back({log->ctl->frame, ZtPeekTickCount(), log->record->commands.size()});
}

// Opens the "Checks" dialog and keeps the plain box with its control object. The tests click or
// send messages, then compare the tick, the frame shown and the notifications in `record`; the
// frame-by-frame test also hooks the screen to see the steps in between.
class CheckBoxTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        record.background = RGB(0, 128, 128);  // a dark dialog, so the halo shows
        ASSERT_NE(Open("Checks"), 0);
        box = Item(kPlain);
        ctl = static_cast<MyCheckBoxCtl*>(ControlOf(box));
        ASSERT_NE(ctl, nullptr);
    }
    void TearDown() override
    {
        // The hook's log lives in a test's body and is gone by now, so the hook must be off before
        // the base takes the dialog down.
        ZtSetScreenDamageHook(nullptr, nullptr);
        ControlTest::TearDown();
    }
    void Click(HWND target)
    {
        ZtTestClickWindow(target, 12, 15, ZT_BUTTON_LEFT);
        ZtTestPumpUntilIdle();
        ZtTestAdvanceClock(1000);  // no double click with the next one
    }
    // The box's notification carries neither a code nor its window, unlike the button's, so both
    // must be 0 for a command to count.
    std::size_t Notes(WORD id) const
    {
        std::size_t n = 0;
        for (const Record::Command& c : record.commands)
            n += c.id == id && c.code == 0 && c.low == 0;
        return n;
    }
    HWND box = 0;
    MyCheckBoxCtl* ctl = nullptr;
};

TEST_F(CheckBoxTest, AClickDrawsTheTickFrameByFrameThenNotifies)
{
    FrameLog log {box, ctl, &record, {}};
    ZtSetScreenDamageHook(LogDamage, &log);
    const DWORD before = ZtPeekTickCount();
    Click(box);
    ZtSetScreenDamageHook(nullptr, nullptr);
    // Five frames make four intervals, as the first frame appears without a wait. That is why the
    // whole tick is checked against four times the frame time below.
    ASSERT_EQ(log.entries.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log.entries[i].frame, i + 1);
        EXPECT_EQ(log.entries[i].commandsSoFar, 0u);  // nothing told before the tick is complete
        if (i > 0) {
            EXPECT_GE(log.entries[i].tick - log.entries[i - 1].tick, MyCheckBoxCtl::kFrameMilliseconds);
            // A few milliseconds are allowed above the frame time, but not enough to hide a
            // skipped or doubled wait.
            EXPECT_LT(log.entries[i].tick - log.entries[i - 1].tick, MyCheckBoxCtl::kFrameMilliseconds + 5);
        }
    }
    EXPECT_GE(log.entries.back().tick - before, 4 * MyCheckBoxCtl::kFrameMilliseconds);
    EXPECT_EQ(SendMessage(box, CHECKBOX_GETTICK, 0, 0), 1);
    EXPECT_EQ(Notes(kPlain), 1u);
    EXPECT_EQ(ctl->animating, 0);
    EXPECT_EQ(GetCapture(), 0);  // neither the mouse nor the focus is taken
    EXPECT_NE(GetFocus(), box);
    EXPECT_EQ(DifferenceFromGolden(dialog, "checkbox_ticked"), 0);
}

TEST_F(CheckBoxTest, AClickOnATickedBoxClearsItAtOnceAndNotifies)
{
    SendMessage(box, CHECKBOX_SETTICK, 1, 0);
    ZtTestPumpUntilIdle();
    const DWORD before = ZtPeekTickCount();
    Click(box);
    // Click itself moves the clock on by 1000, so the limit leaves less than one frame's time to
    // the box.
    EXPECT_LT(ZtPeekTickCount() - before, 1000 + MyCheckBoxCtl::kFrameMilliseconds);  // no waiting
    EXPECT_EQ(SendMessage(box, CHECKBOX_GETTICK, 0, 0), 0);
    EXPECT_EQ(ctl->frame, 0);
    EXPECT_EQ(Notes(kPlain), 1u);
    EXPECT_EQ(DifferenceFromGolden(dialog, "checkbox_normal"), 0);
}

TEST_F(CheckBoxTest, SetTickShowsTheStateAtOnceAndAnswersThePreviousOne)
{
    struct Case {
        WPARAM state;
        LRESULT answer;  // the state before
        int frame;
    };
    // Each answer is the state of the case before: 0 on the new box, then 1, 1, 0 and 0. Setting
    // the state it already has changes nothing, and a ticked box shows frame 5 at once.
    const Case cases[] = {{1, 0, 5}, {1, 1, 5}, {0, 1, 0}, {0, 0, 0}, {1, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const DWORD before = ZtPeekTickCount();
        EXPECT_EQ(SendMessage(box, CHECKBOX_SETTICK, c.state, 0), c.answer);
        EXPECT_LT(ZtPeekTickCount() - before, MyCheckBoxCtl::kFrameMilliseconds);
        EXPECT_EQ(ctl->frame, c.frame);
        EXPECT_EQ(SendMessage(box, CHECKBOX_GETTICK, 0, 0), c.state);
    }
    ZtTestPumpUntilIdle();
    // A state set by message sends no notification, so a dialog can fill in its controls without
    // being told of its own changes.
    EXPECT_TRUE(record.commands.empty());
    EXPECT_EQ(DifferenceFromGolden(dialog, "checkbox_ticked"), 0);
}

TEST_F(CheckBoxTest, DisabledBoxesAndDoubleClicksDoNotToggleAgain)
{
    EnableWindow(box, FALSE);
    Click(box);
    EXPECT_EQ(SendMessage(box, CHECKBOX_GETTICK, 0, 0), 0);
    EnableWindow(box, TRUE);
    // Down, up, double click, up: one toggle, the double click reaches nothing.
    POINT p = OnScreen(box, 12, 15);
    ZtTestDoubleClick(p.x, p.y, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(SendMessage(box, CHECKBOX_GETTICK, 0, 0), 1);
    EXPECT_EQ(Notes(kPlain), 1u);
    // Covers the click on the disabled box too: it sent nothing of any kind.
    EXPECT_TRUE(record.commands.size() == 1);
}

TEST_F(CheckBoxTest, TheTemplateDecidesTheHaloAndTheLabel)
{
    struct Case {
        int id;
        int outlined;
        const char* label;
    };
    // The halo is drawn or not as the template says, and that part must not show up in the label
    // read back.
    const Case cases[] = {
        {kPlain, 0, "Lighting toolbox"},
        {kHaloed, 1, "Edges only"},
        {kHaloToken0, 0, "Smooth"},  // the text after a second comma is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* each = static_cast<MyCheckBoxCtl*>(ControlOf(Item(c.id)));
        ASSERT_NE(each, nullptr);
        EXPECT_EQ(each->outlined, c.outlined);
        char text[80];
        GetWindowText(Item(c.id), text, sizeof text);
        EXPECT_STREQ(text, c.label);
    }
    EXPECT_EQ(DifferenceFromGolden(dialog, "checkbox_normal"), 0);
}

TEST_F(CheckBoxTest, TheDialogMayDestroyTheBoxWhileHandlingItsNotification)
{
    // The notification comes at the end of the animation, so the box's code has to stop there
    // without using its window or object again.
    record.onCommand = [](HWND h, WPARAM w, LPARAM) { DestroyWindow(GetDlgItem(h, static_cast<int>(w))); };
    Click(box);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(Notes(kPlain), 1u);
}

}  // namespace
