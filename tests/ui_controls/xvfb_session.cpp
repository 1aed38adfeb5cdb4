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

// The check box, the dial and the light picker of a trail or bevel dialog, in a real window.
struct ValuesScript {
    int step = 0;
    HWND dialog = 0;
    int ticked = 0, angle = 0, direction = 0, elevation = 0;
    int dialEdit = 0, directionEdit = 0;
};

BOOL CALLBACK ValuesProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_INITDIALOG) {
        circleClass->SetCircle(h, 202, 0);
        MyLightClass::SetLightDirection(h, 400, 135, TRUE);
        MyLightClass::SetLightAngle(h, 400, 45, TRUE);
        return TRUE;
    }
    if (m == WM_COMMAND && MyLightClass::HandleLightingCommand(h, m, w, l, 400, 0, 0))
        return TRUE;
    return RecordingProc(h, m, w, l);
}

void PlayValues(void* context)
{
    auto* s = static_cast<ValuesScript*>(context);
    HWND box = GetDlgItem(s->dialog, 800), dial = GetDlgItem(s->dialog, 202),
         light = GetDlgItem(s->dialog, 400);
    auto* dialCtl = static_cast<MyCircleCtl*>(ControlOf(dial));
    auto* lightCtl = static_cast<MyLightCtl*>(ControlOf(light));
    switch (s->step++) {
    case 0: {
        POINT p = OnScreen(box, 12, 15);
        ZtTestClick(p.x, p.y, ZT_BUTTON_LEFT);
        break;
    }
    case 1: {
        // The dial from pointing right round to straight up.
        POINT from = OnScreen(dial, dialCtl->centreX + 20, dialCtl->centreY);
        POINT to = OnScreen(dial, dialCtl->centreX, dialCtl->centreY - 20);
        ZtTestDrag(from.x, from.y, to.x, to.y, 6, ZT_BUTTON_LEFT);
        break;
    }
    case 2: {
        // The light from the centre out to the left and a little down.
        POINT from = OnScreen(light, lightCtl->centreX, lightCtl->centreY);
        POINT to = OnScreen(light, lightCtl->centreX - 12, lightCtl->centreY + 6);
        ZtTestDrag(from.x, from.y, to.x, to.y, 6, ZT_BUTTON_LEFT);
        break;
    }
    case 3: {
        s->ticked = static_cast<int>(SendDlgItemMessage(s->dialog, 800, CHECKBOX_GETTICK, 0, 0));
        s->angle = circleClass->GetCircle(s->dialog, 202);
        s->direction = static_cast<int>(SendMessage(light, LIGHT_GETDIRECTION, 0, 0));
        s->elevation = static_cast<int>(SendMessage(light, LIGHT_GETANGLE, 0, 0));
        BOOL ok = FALSE;
        s->dialEdit = static_cast<int>(GetDlgItemInt(s->dialog, 302, &ok, TRUE));
        s->directionEdit = static_cast<int>(GetDlgItemInt(s->dialog, 401, &ok, TRUE));
        ZtSdlPresent();
        ZtTestSnapshot(ZT_XVFB_VALUES_SNAPSHOT);
        EndDialog(s->dialog, IDOK);
        break;
    }
    default: EndDialog(s->dialog, IDCANCEL); break;
    }
}

TEST_F(XvfbSession, TheCheckBoxDialAndLightPickerFollowTheMouseInARealWindow)
{
    ASSERT_TRUE(ZtOpenSdlDisplay("controls"));
    ValuesScript script;
    ZtTestSetIdleHook(
        [](void* c) {
            auto* s = static_cast<ValuesScript*>(c);
            if (!s->dialog)
                s->dialog = FindWindow(nullptr, "Values");
            PlayValues(c);
        },
        &script);
    EXPECT_EQ(DialogBox(Self(), "Values", 0, ValuesProc), IDOK);
    ZtTestSetIdleHook(nullptr, nullptr);
    EXPECT_EQ(script.ticked, 1);
    EXPECT_EQ(script.angle, 90);
    EXPECT_EQ(script.dialEdit, 90);
    // Left and a little down from the centre: a direction a little past 180.
    EXPECT_GT(script.direction, 180);
    EXPECT_LT(script.direction, 225);
    EXPECT_EQ(script.directionEdit, script.direction);
    EXPECT_GT(script.elevation, 0);
    EXPECT_LT(script.elevation, 90);
    int boxNotes = 0;
    for (const Record::Command& c : record.commands)
        boxNotes += c.id == 800 && c.code == 0;
    EXPECT_EQ(boxNotes, 1);  // the check box's notification
    EXPECT_GT(ZtSdlPresent(), 0u);
    ZtCloseSdlDisplay();
}

}  // namespace
