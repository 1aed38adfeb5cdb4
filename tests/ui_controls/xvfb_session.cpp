// A slider dialog in a real SDL2 window under Xvfb, driven through the test driver while the
// modal dialog's own loop waits: the thumb dragged, a number typed into the paired edit box,
// the picture presented in the window.
#include "control_test_util.h"

#include "zt/display_sdl.h"

using namespace ctltest;

namespace {

struct Script {
    int step = 0;
    int dragged = 0, typed = 0;
    HWND dialog = 0;
};

BOOL CALLBACK SessionProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_INITDIALOG) {
        sliderClass->SetSlider(h, 300, 20, 0, 100);
        return TRUE;
    }
    return RecordingProc(h, m, w, l);
}

void Play(void* context)
{
    auto* s = static_cast<Script*>(context);
    HWND slider = GetDlgItem(s->dialog, 300);
    switch (s->step++) {
    case 0: {
        // 20 of 0..100 on a 162-pixel track starting at 9; dragged to 75.
        POINT from = OnScreen(slider, MulDiv(20, 162, 100) + 9, 19);
        POINT to = OnScreen(slider, MulDiv(75, 162, 100) + 9, 19);
        ZtTestDrag(from.x, from.y, to.x, to.y, 8, ZT_BUTTON_LEFT);
        break;
    }
    case 1:
        s->dragged = sliderClass->GetSlider(s->dialog, 300);
        SetFocus(GetDlgItem(s->dialog, 400));
        SendDlgItemMessage(s->dialog, 400, EM_SETSEL, 0, MAKELONG(0, -1));
        ZtTestType("42");
        break;
    case 2:
        s->typed = sliderClass->GetSlider(s->dialog, 300);
        ZtSdlPresent();
        ZtTestSnapshot(ZT_XVFB_SNAPSHOT);
        EndDialog(s->dialog, IDOK);
        break;
    default: EndDialog(s->dialog, IDCANCEL); break;
    }
}

class XvfbSession : public ControlTest {};

TEST_F(XvfbSession, ASliderDialogInARealWindowFollowsTheMouseAndTheKeyboard)
{
    ASSERT_TRUE(ZtOpenSdlDisplay("controls"));
    record.pairSliders = true;
    Script script;
    ZtTestSetIdleHook(
        [](void* c) {
            auto* s = static_cast<Script*>(c);
            if (!s->dialog)
                s->dialog = FindWindow(nullptr, "Sliders");
            Play(c);
        },
        &script);
    EXPECT_EQ(DialogBox(Self(), "Sliders", 0, SessionProc), IDOK);
    ZtTestSetIdleHook(nullptr, nullptr);
    EXPECT_EQ(script.dragged, 75);
    EXPECT_EQ(script.typed, 42);
    EXPECT_FALSE(record.sliderNotes.empty());
    EXPECT_EQ(record.sliderNotes.back().value, 75);
    EXPECT_GT(ZtSdlPresent(), 0u);
    ZtCloseSdlDisplay();
}

}  // namespace
