// The slider and its paired edit box in a dialog: messages, the mouse, typing, the dialog
// operations, and the degenerate ranges and widths.
#include "control_test_util.h"

using namespace ctltest;

namespace {

constexpr int kSlider = 300, kEdit = 400, kNarrow = 301;
// 120 dialog units wide: 180 pixels, so the track runs from 9 to 171 (162 pixels); 24 high: 39
// pixels, the band from 19 - 8 to 19 + 8.
constexpr int kTrackLeft = 9, kTrackLength = 162, kMid = 19;

class SliderTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        record.pairSliders = true;
        ASSERT_NE(Open("Sliders"), 0);
        slider = Item(kSlider);
        ctl = static_cast<MySliderCtl*>(ControlOf(slider));
        ASSERT_NE(ctl, nullptr);
    }
    int EditValue(int id = kEdit) const
    {
        BOOL ok = FALSE;
        int v = static_cast<std::int16_t>(GetDlgItemInt(dialog, id, &ok, TRUE));
        return ok ? v : -9999;
    }
    // The thumb's grip (a dark line over a white one, 4 and 5 rows below its top) centred on x.
    bool ThumbDrawnAt(int x) const
    {
        ZtTestPumpUntilIdle();
        POINT dark = OnScreen(slider, x, kMid - 8 + 4), white = OnScreen(slider, x, kMid - 8 + 5);
        return ZtScreenPixel(dark.x, dark.y) == 0x808080 && ZtScreenPixel(white.x, white.y) == 0xFFFFFF;
    }
    static int PixelOf(int v, int lo, int hi) { return MulDiv(v - lo, kTrackLength, hi - lo) + kTrackLeft; }
    HWND slider = 0;
    MySliderCtl* ctl = nullptr;
};

TEST_F(SliderTest, MessagesSetTheRangeAndClampTheValue)
{
    struct Case {
        int minimum, maximum, value, expected;
    };
    const Case cases[] = {
        {0, 100, 50, 50},         {0, 100, -5, 0}, {0, 100, 250, 100},
        {-50, 50, -20, -20},      {10, 0, 5, 0},  // minimum above maximum: the maximum wins
        {-300, -100, -150, -150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum) + " " +
                     std::to_string(c.value));
        EXPECT_EQ(SendMessage(slider, kSliderSetMinimum, 0, static_cast<WORD>(c.minimum)), 1);
        EXPECT_EQ(SendMessage(slider, kSliderSetMaximum, 0, static_cast<WORD>(c.maximum)), 1);
        EXPECT_EQ(SendMessage(slider, kSliderSetValue, 1, static_cast<WORD>(c.value)), 1);
        EXPECT_EQ(SendMessage(slider, kSliderGetValue, 0, 0), c.expected);  // negative as a negative number
    }
    // A new range does not re-clamp the value; nothing set by a message notifies.
    SendMessage(slider, kSliderSetMinimum, 0, 0);
    SendMessage(slider, kSliderSetMaximum, 0, 10);
    EXPECT_EQ(sliderClass->GetSlider(dialog, kSlider), -150);
    SliderScalePoint point {50, 7};
    EXPECT_EQ(SendMessage(slider, kSliderAddScalePoint, 0, reinterpret_cast<LPARAM>(&point)), 0);
    EXPECT_EQ(sliderClass->AddSliderBreakpoint(dialog, kSlider, 50, 7), 0);
    EXPECT_EQ(sliderClass->GetSlider(dialog, kSlider), -150);
    EXPECT_TRUE(record.sliderNotes.empty());
}

TEST_F(SliderTest, SetSliderShowsTheClampedValueOnTheSliderAndTheGivenOneInTheEdit)
{
    EXPECT_TRUE(sliderClass->SetSlider(dialog, kSlider, 150, 0, 100));
    ZtTestPumpUntilIdle();
    EXPECT_EQ(sliderClass->GetSlider(dialog, kSlider), 100);
    EXPECT_EQ(EditValue(), 150);
    EXPECT_TRUE(record.sliderNotes.empty());
}

TEST_F(SliderTest, APressOnTheTrackMovesTheThumbThereAndNotifiesOnce)
{
    sliderClass->SetSlider(dialog, kSlider, 10, 0, 200);
    const int x = PixelOf(120, 0, 200);
    ZtTestClickWindow(slider, x, kMid, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(sliderClass->GetSlider(dialog, kSlider), 120);
    ASSERT_EQ(record.sliderNotes.size(), 1u);
    EXPECT_EQ(record.sliderNotes[0].wParam, kSliderNotifyCode);
    EXPECT_EQ(record.sliderNotes[0].id, kSlider);
    EXPECT_EQ(record.sliderNotes[0].value, 120);
    EXPECT_EQ(EditValue(), 120);  // the dialog follows into the edit box
    EXPECT_TRUE(ThumbDrawnAt(x));
    EXPECT_EQ(GetFocus(), slider);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(ctl->ValueToPixel(120), x);
}

TEST_F(SliderTest, ADragPastBothEndsPinsTheValueAndNotifiesAtEveryMove)
{
    sliderClass->SetSlider(dialog, kSlider, 50, -20, 80);
    const POINT from = OnScreen(slider, PixelOf(50, -20, 80), kMid);
    const POINT right = OnScreen(slider, 240, kMid + 30);  // beyond the end, and below the band
    const POINT left = OnScreen(slider, -60, kMid);
    ZtTestMouseMove(from.x, from.y);
    ZtTestMouseDown(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) {
        ZtTestMouseMove(from.x + (right.x - from.x) * i / steps, from.y + (right.y - from.y) * i / steps);
        ZtTestPumpUntilIdle();
    }
    EXPECT_EQ(sliderClass->GetSlider(dialog, kSlider), 80);
    EXPECT_EQ(EditValue(), 80);
    ZtTestMouseMove(left.x, left.y);
    ZtTestPumpUntilIdle();
    ZtTestMouseMove(left.x - 5, left.y);  // a move that changes nothing still notifies
    ZtTestPumpUntilIdle();
    EXPECT_EQ(sliderClass->GetSlider(dialog, kSlider), -20);
    const std::size_t notes = record.sliderNotes.size();
    EXPECT_EQ(notes, 1u + steps + 2);
    EXPECT_EQ(record.sliderNotes.back().value, -20);
    ZtTestMouseUp(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(record.sliderNotes.size(), notes);  // never on release
    EXPECT_EQ(ctl->dragging, 0);
    EXPECT_EQ(EditValue(), -20);
    EXPECT_TRUE(ThumbDrawnAt(kTrackLeft));
}

TEST_F(SliderTest, TypingANumberIntoThePairedEditMovesTheSliderWithoutANotification)
{
    sliderClass->SetSlider(dialog, kSlider, 10, 0, 100);
    SetFocus(Item(kEdit));
    SendDlgItemMessage(dialog, kEdit, EM_SETSEL, 0, MAKELONG(0, -1));
    ZtTestType("75");
    Pump(dialog);
    EXPECT_EQ(EditValue(), 75);
    EXPECT_EQ(sliderClass->GetSlider(dialog, kSlider), 75);
    EXPECT_TRUE(ThumbDrawnAt(PixelOf(75, 0, 100)));
    EXPECT_FALSE(ThumbDrawnAt(PixelOf(10, 0, 100)));
    ZtTestType("0");  // 750: clamped on the slider, left as typed in the edit
    Pump(dialog);
    EXPECT_EQ(sliderClass->GetSlider(dialog, kSlider), 100);
    EXPECT_EQ(EditValue(), 750);
    SendDlgItemMessage(dialog, kEdit, EM_SETSEL, 0, MAKELONG(0, -1));
    ZtTestType("-");  // not a number: the slider stays
    Pump(dialog);
    EXPECT_EQ(sliderClass->GetSlider(dialog, kSlider), 100);
    EXPECT_FALSE(sliderClass->OnSliderEditChange(dialog, kEdit));
    EXPECT_TRUE(record.sliderNotes.empty());
}

TEST_F(SliderTest, APressWhileDisabledOrOutsideTheBandChangesNothing)
{
    sliderClass->SetSlider(dialog, kSlider, 40, 0, 100);
    ZtTestClickWindow(slider, 100, kMid + 12, ZT_BUTTON_LEFT);  // below the band
    ZtTestPumpUntilIdle();
    ZtTestAdvanceClock(1000);
    ZtTestClickWindow(slider, 1, kMid, ZT_BUTTON_LEFT);  // left of it
    ZtTestPumpUntilIdle();
    ZtTestAdvanceClock(1000);
    EXPECT_TRUE(sliderClass->EnableSlider(dialog, kSlider, FALSE));
    EXPECT_FALSE(IsWindowEnabled(Item(kEdit)));
    SendMessage(slider, WM_LBUTTONDOWN, 0, MAKELONG(100, kMid));
    SendMessage(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(120, kMid));
    SendMessage(slider, WM_LBUTTONUP, 0, MAKELONG(120, kMid));
    EXPECT_EQ(sliderClass->GetSlider(dialog, kSlider), 40);
    EXPECT_TRUE(record.sliderNotes.empty());
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_TRUE(sliderClass->EnableSlider(dialog, kSlider, TRUE));
    EXPECT_TRUE(sliderClass->EnableSlider(dialog, 999, TRUE));  // nothing there: still fine
}

TEST_F(SliderTest, ARangeOfOneValueOrATrackOfNoLengthGivesTheMinimum)
{
    // The narrow slider is 18 pixels wide: its track has no length.
    MySliderCtl* narrow = static_cast<MySliderCtl*>(ControlOf(Item(kNarrow)));
    ASSERT_NE(narrow, nullptr);
    sliderClass->SetSlider(dialog, kNarrow, 30, 20, 60);
    ZtTestClickWindow(Item(kNarrow), 12, kMid, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(sliderClass->GetSlider(dialog, kNarrow), 20);
    EXPECT_EQ(narrow->ValueToPixel(45), kTrackLeft);
    ZtTestAdvanceClock(1000);
    // A range of one value on the wide slider.
    sliderClass->SetSlider(dialog, kSlider, 7, 7, 7);
    EXPECT_EQ(ctl->ValueToPixel(7), kTrackLeft);
    ZtTestClickWindow(slider, 120, kMid, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(sliderClass->GetSlider(dialog, kSlider), 7);
    ASSERT_EQ(record.sliderNotes.size(), 2u);
    EXPECT_EQ(record.sliderNotes[1].value, 7);
    EXPECT_EQ(DifferenceFromGolden(dialog, "slider_degenerate"), 0);
}

TEST_F(SliderTest, LooksAsItsGoldensShowEnabledAndDisabled)
{
    sliderClass->SetSlider(dialog, kSlider, 30, 0, 100);
    sliderClass->SetSlider(dialog, kNarrow, 0, 0, 10);
    EXPECT_EQ(DifferenceFromGolden(dialog, "slider_normal"), 0);
    // Dragged to 80: the old thumb is wiped, the new one drawn.
    ZtTestDrag(OnScreen(slider, PixelOf(30, 0, 100), kMid).x, OnScreen(slider, 0, kMid).y,
               OnScreen(slider, PixelOf(80, 0, 100), kMid).x, OnScreen(slider, 0, kMid).y, 5, ZT_BUTTON_LEFT);
    EXPECT_EQ(DifferenceFromGolden(dialog, "slider_dragged"), 0);
    sliderClass->EnableSlider(dialog, kSlider, FALSE);
    InvalidateRect(slider, nullptr, FALSE);
    EXPECT_EQ(DifferenceFromGolden(dialog, "slider_disabled"), 0);
}

TEST_F(SliderTest, TheDialogMayDestroyTheSliderWhileHandlingItsNotification)
{
    static HWND target = 0;
    target = slider;
    ZtTestSetIdleHook(nullptr, nullptr);
    record.pairSliders = false;
    // A dialog procedure that closes the slider at its first notification.
    auto closing = [](HWND h, UINT m, WPARAM w, LPARAM l) -> BOOL {
        if (m == SliderNotifyMessage()) {
            DestroyWindow(target);
            return TRUE;
        }
        return RecordingProc(h, m, w, l);
    };
    HWND dlg = CreateDialog(Self(), "Sliders", 0, closing);
    target = GetDlgItem(dlg, kSlider);
    ZtTestPumpUntilIdle();
    ZtTestClickWindow(target, 60, kMid, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_FALSE(IsWindow(target));
    EXPECT_EQ(GetCapture(), 0);
}

}  // namespace
