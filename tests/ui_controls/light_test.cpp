// The light-direction picker in a dialog with its edit boxes and the highlight sliders, as the
// bevel dialogs and the Glass Lighting toolbox hold it: the messages, clicks and drags on the
// sphere with the edit boxes in step, typing that moves the light, the shading, and pickers of
// every size.
#include "control_test_util.h"

#include <cmath>

using namespace ctltest;

namespace {

constexpr int kLight = 400, kDirectionEdit = 401, kAngleEdit = 402, kTiny = 405;
constexpr int kBrightness = 203, kBrightnessEdit = 303, kSharpness = 204, kSharpnessEdit = 304;
constexpr int kPictureTop = MyControlMgr::kPluginFontHeight + 4 + 2;

class LightTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        record.pairSliders = true;
        record.onCommand = [this](HWND h, WPARAM w, LPARAM l) {
            answers.push_back(MyLightClass::HandleLightingCommand(h, WM_COMMAND, w, l, kLight, kSharpnessEdit,
                                                                  kBrightnessEdit));
        };
        ASSERT_NE(Open("Light"), 0);
        light = Item(kLight);
        ctl = static_cast<MyLightCtl*>(ControlOf(light));
        ASSERT_NE(ctl, nullptr);
        tSliderClass->SetSlider(dialog, kBrightness, 60, 0, 100);
        tSliderClass->SetSlider(dialog, kSharpness, 10, 0, 100);
        MyLightClass::SetLightDirection(dialog, kLight, 135, TRUE);
        MyLightClass::SetLightAngle(dialog, kLight, 45, TRUE);
        ZtTestPumpUntilIdle();
        answers.clear();
        record.commands.clear();
    }
    int Edit(int id) const
    {
        BOOL ok = FALSE;
        int v = static_cast<std::int16_t>(GetDlgItemInt(dialog, id, &ok, TRUE));
        return ok ? v : -9999;
    }
    void Type(int id, LPCSTR text)
    {
        SetFocus(Item(id));
        SendDlgItemMessage(dialog, id, EM_SETSEL, 0, MAKELONG(0, -1));
        ZtTestType(text);
        Pump(dialog);
    }
    // The picture's grey level at (x, y) from its top-left corner, read from the screen.
    int Grey(int x, int y) const
    {
        POINT p = OnScreen(light, 2 + x, kPictureTop + y);
        return static_cast<int>(ZtScreenPixel(p.x, p.y) & 0xFF);
    }
    std::vector<std::uint32_t> Picture() const
    {
        ZtTestPumpUntilIdle();
        POINT o = OnScreen(light, 2, kPictureTop);
        RECT r;
        SetRect(&r, o.x, o.y, o.x + ctl->diameter, o.y + ctl->diameter);
        return ScreenArea(r);
    }
    void ClickAt(int dx, int dy)
    {
        ZtTestClickWindow(light, ctl->centreX + dx, ctl->centreY + dy, ZT_BUTTON_LEFT);
        ZtTestPumpUntilIdle();
        ZtTestAdvanceClock(1000);
    }
    std::size_t Changes() const
    {
        std::size_t n = 0;
        for (const Record::Command& c : record.commands)
            n += c.id == kLight && c.code == CN_CHANGE && c.low == 1;
        return n;
    }
    HWND light = 0;
    MyLightCtl* ctl = nullptr;
    std::vector<BOOL> answers;
};

TEST_F(LightTest, SetMessagesNormaliseAndLimitTheirValues)
{
    struct Case {
        UINT set, get;
        int value, stored;
    };
    const Case cases[] = {
        {LIGHT_SETDIRECTION, LIGHT_GETDIRECTION, -90, 270},
        {LIGHT_SETDIRECTION, LIGHT_GETDIRECTION, 725, 5},
        {LIGHT_SETDIRECTION, LIGHT_GETDIRECTION, 360, 0},
        {LIGHT_SETDIRECTION, LIGHT_GETDIRECTION, -32768, 352},
        {LIGHT_SETANGLE, LIGHT_GETANGLE, 100, 90},
        {LIGHT_SETANGLE, LIGHT_GETANGLE, -30, 90},
        {LIGHT_SETANGLE, LIGHT_GETANGLE, 45, 45},
        {LIGHT_SETANGLE, LIGHT_GETANGLE, 400, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.set) + " " + std::to_string(c.value));
        EXPECT_EQ(SendMessage(light, c.set, 1, static_cast<WORD>(c.value)), 1);
        EXPECT_EQ(SendMessage(light, c.get, 0, 0), c.stored);
    }
    struct Limit {
        UINT set;
        int value, stored;
        const std::int16_t* field;
    };
    const Limit limits[] = {{LIGHT_SETSHARPNESS, 150, 100, &ctl->sharpness},
                            {LIGHT_SETSHARPNESS, -5, 0, &ctl->sharpness},
                            {LIGHT_SETBRIGHTNESS, 101, 100, &ctl->brightness},
                            {LIGHT_SETBRIGHTNESS, 33, 33, &ctl->brightness}};
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.value);
        EXPECT_EQ(SendMessage(light, l.set, 0, static_cast<WORD>(l.value)), 1);
        EXPECT_EQ(*l.field, l.stored);
    }
    EXPECT_EQ(Changes(), 0u);  // set messages tell nobody
}

TEST_F(LightTest, WithoutTheRedrawFlagOnlyTheFieldChanges)
{
    const auto before = Picture();
    SendMessage(light, LIGHT_SETDIRECTION, 0, 300);
    SendMessage(light, LIGHT_SETBRIGHTNESS, 0, 100);
    EXPECT_EQ(SendMessage(light, LIGHT_GETDIRECTION, 0, 0), 300);
    InvalidateRect(light, nullptr, FALSE);  // a repaint shows the old picture: it was not shaded again
    EXPECT_EQ(Picture(), before);
    SendMessage(light, LIGHT_SETANGLE, 1, 45);
    EXPECT_NE(Picture(), before);
}

TEST_F(LightTest, ClicksOnTheSphereSetDirectionAndElevation)
{
    const int rim = ctl->diameter / 2 + 3;
    struct Case {
        const char* where;
        int dx, dy;
        int direction, angle;
    };
    // pi taken as 3.1415927 leans every exact multiple of 45 one degree toward 0.
    const Case cases[] = {
        {"centre", 0, 0, 135, 90},
        {"right, outside the rim", rim, 0, 0, 0},
        {"straight above", 0, -10, 0, -1},
        {"one up, one right", 1, -1, 44, -1},
        {"one up, one left", -1, -1, 134, -1},
        {"one down, one right", 1, 1, 316, -1},
        {"one down, one left", -1, 1, 226, -1},
        {"straight left", -10, 0, 181, -1},
        {"straight right", 10, 0, 0, -1},
        {"straight below", 0, 12, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::size_t changes = Changes();
        ClickAt(c.dx, c.dy);
        EXPECT_EQ(ctl->direction, c.direction);
        if (c.angle >= 0) {
            EXPECT_EQ(ctl->angle, c.angle);
        }
        EXPECT_EQ(Changes(), changes + 1);
        EXPECT_EQ(Edit(kDirectionEdit), ctl->direction);  // the edit boxes follow
        EXPECT_EQ(Edit(kAngleEdit), ctl->angle);
    }
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(GetFocus(), light);
}

TEST_F(LightTest, DraggedAroundTheSphereTheEditBoxesStayInStep)
{
    const double d = ctl->diameter;
    POINT start = OnScreen(light, ctl->centreX, ctl->centreY);
    ZtTestMouseMove(start.x, start.y);
    ZtTestMouseDown(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    // Once around at a radius inside the rim, then out past it.
    for (int step = 0; step <= 36; ++step) {
        const double radius = step < 36 ? 0.35 * d : 0.6 * d;
        const double a = step * 10.0 * 3.14159265358979 / 180.0;
        const int dx = static_cast<int>(std::lround(radius * std::cos(a)));
        const int dy = static_cast<int>(std::lround(-radius * std::sin(a)));
        POINT p = OnScreen(light, ctl->centreX + dx, ctl->centreY + dy);
        ZtTestMouseMove(p.x, p.y);
        ZtTestPumpUntilIdle();
        SCOPED_TRACE(step);
        // The light comes from the point: its direction within a degree of the true one, its
        // elevation from the distance to the centre on the picture's scale.
        if (dx != 0) {
            double truth = std::atan2(-static_cast<double>(dy), dx) * 180.0 / 3.14159265358979;
            truth = truth < 0 ? truth + 360 : truth;
            EXPECT_LE(std::fabs(truth - ctl->direction), 1.0 + 1e-9);
        }
        const double n = std::hypot(dx * 2.2 / d, dy * 2.2 / d);
        const int angle =
            n > 1 ? 0 : 90 - static_cast<int>(std::acos(std::sqrt(1 - n * n)) * 180 / 3.1415927);
        EXPECT_EQ(ctl->angle, angle);
        EXPECT_EQ(Edit(kDirectionEdit), ctl->direction);
        EXPECT_EQ(Edit(kAngleEdit), ctl->angle);
    }
    EXPECT_EQ(ctl->angle, 0);
    EXPECT_EQ(Changes(), 38u);  // the press and every move
    ZtTestMouseUp(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(Changes(), 38u);
    EXPECT_EQ(ctl->dragging, 0);
    // The picker's change was handled; the edit boxes' own notifications while it wrote them
    // were nested and answered 0.
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back(), TRUE);
    EXPECT_NE(std::count(answers.begin(), answers.end(), FALSE), 0);
}

TEST_F(LightTest, TypingIntoTheEditBoxesMovesTheLight)
{
    const auto before = Picture();
    Type(kDirectionEdit, "200");
    EXPECT_EQ(ctl->direction, 200);
    Type(kAngleEdit, "30");
    EXPECT_EQ(ctl->angle, 30);
    EXPECT_NE(Picture(), before);
    Type(kAngleEdit, "-");  // not a number: nothing moves
    EXPECT_EQ(ctl->angle, 30);
    // The highlight sliders' edit boxes feed the picker, typed or slid.
    Type(kBrightnessEdit, "90");
    EXPECT_EQ(ctl->brightness, 90);
    EXPECT_EQ(tSliderClass->GetSlider(dialog, kBrightness), 90);
    auto* sharp = static_cast<MyTSliderCtl*>(ControlOf(Item(kSharpness)));
    RECT client;
    GetClientRect(Item(kSharpness), &client);
    ZtTestClickWindow(Item(kSharpness), sharp->ValueToPixel(70), client.bottom / 2, ZT_BUTTON_LEFT);
    Pump(dialog);
    EXPECT_EQ(ctl->sharpness, 70);
    EXPECT_EQ(Edit(kSharpnessEdit), 70);
    EXPECT_EQ(Changes(), 0u);
}

TEST_F(LightTest, TheSphereIsShadedFromTheLight)
{
    const int d = ctl->diameter;
    ZtTestPumpUntilIdle();
    // Around the sphere a flat 102 whatever the light.
    EXPECT_EQ(Grey(0, 0), 102);
    EXPECT_EQ(Grey(d - 1, d - 1), 102);
    EXPECT_EQ(Grey(0, d / 2), 102);
    // The defaults (135 degrees, 45 up) put the brightest part toward the upper left and leave
    // the far side at the ambient 51.
    int best = -1, bx = 0, by = 0, darkest = 256;
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            const int g = Grey(x, y);
            if (g > best)
                best = g, bx = x, by = y;
            const double nx = (x - d / 2) * 2.2 / d, ny = (y - d / 2) * 2.2 / d;
            if (nx * nx + ny * ny < 0.95)
                darkest = std::min(darkest, g);
        }
    EXPECT_LT(bx, d / 2);
    EXPECT_LT(by, d / 2);
    EXPECT_EQ(darkest, 51);
    // Straight on at full brightness and sharpness 0: the centre is lit fully.
    SendMessage(light, LIGHT_SETBRIGHTNESS, 0, 100);
    SendMessage(light, LIGHT_SETSHARPNESS, 0, 0);
    SendMessage(light, LIGHT_SETANGLE, 1, 90);
    ZtTestPumpUntilIdle();
    EXPECT_GE(Grey(d / 2, d / 2), 253);
    EXPECT_EQ(Grey(0, 0), 102);
}

TEST_F(LightTest, PickersOfEverySizeGetARowPaddingAndNoneTooSmallBreaks)
{
    struct Case {
        int width, height;
        int diameter, padding;
    };
    // The diameter is the smaller of width - 6 and height - 20; rows are padded to 4 bytes.
    // The largest picture holds more than 64 KB.
    const Case cases[] = {{47, 200, 41, 3}, {50, 200, 44, 0}, {200, 62, 42, 2}, {320, 330, 310, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diameter);
        HWND w = CreateWindow(MyLightCtl::kClassName, "Big", WS_CHILD | WS_VISIBLE, 0, 0, c.width, c.height,
                              dialog, static_cast<HMENU>(450), Self(), nullptr);
        ASSERT_NE(w, 0);
        auto* each = static_cast<MyLightCtl*>(ControlOf(w));
        ASSERT_NE(each, nullptr);
        EXPECT_EQ(each->diameter, c.diameter);
        EXPECT_EQ(each->rowPadding, c.padding);
        ZtTestPumpUntilIdle();
        // The top row (the end of the picture's memory) is the flat grey around the sphere.
        POINT top = OnScreen(w, 2 + c.diameter / 2, kPictureTop);
        EXPECT_EQ(ZtScreenPixel(top.x, top.y), 0x666666u);
        DestroyWindow(w);
    }
    // Too small for a picture: the bevel and the caption only, and the mouse changes nothing.
    auto* tiny = static_cast<MyLightCtl*>(ControlOf(Item(kTiny)));
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->diameter, 0);
    EXPECT_EQ(tiny->bits, nullptr);
    SendMessage(Item(kTiny), WM_LBUTTONDOWN, 0, MAKELONG(1, 1));
    SendMessage(Item(kTiny), WM_LBUTTONUP, 0, MAKELONG(1, 1));
    SendMessage(Item(kTiny), LIGHT_SETANGLE, 1, 10);
    EXPECT_EQ(tiny->direction, 135);
    EXPECT_EQ(tiny->angle, 10);
}

TEST_F(LightTest, NoPictureSizeOrLightLeavesAPixelUnshaded)
{
    // Rounding can push 1 - x^2 - y^2 just below zero at the rim; such a pixel is still shaded
    // (at least the ambient 51), never the square root of a negative number.
    int unshaded = 0;
    for (int d = 1; d <= 120; ++d) {
        HWND w = CreateWindow(MyLightCtl::kClassName, "", WS_CHILD, 0, 0, d + 6, d + 20, dialog,
                              static_cast<HMENU>(450), Self(), nullptr);
        auto* each = static_cast<MyLightCtl*>(ControlOf(w));
        ASSERT_NE(each, nullptr);
        ASSERT_EQ(each->diameter, d);
        for (int angle : {0, 45, 90}) {
            SendMessage(w, LIGHT_SETANGLE, 1, angle);
            for (int y = 0; y < d; ++y)
                for (int x = 0; x < d; ++x)
                    unshaded += each->bits[static_cast<std::size_t>(y) * (d + each->rowPadding) + x] < 51;
        }
        DestroyWindow(w);
    }
    EXPECT_EQ(unshaded, 0);
}

TEST_F(LightTest, HandleLightingCommandAnswersOnlyForItsControls)
{
    EXPECT_FALSE(MyLightClass::HandleLightingCommand(dialog, WM_PAINT, kLight, MAKELONG(1, CN_CHANGE), kLight,
                                                     kSharpnessEdit, kBrightnessEdit));
    EXPECT_FALSE(MyLightClass::HandleLightingCommand(dialog, WM_COMMAND, 999, MAKELONG(1, CN_CHANGE), kLight,
                                                     kSharpnessEdit, kBrightnessEdit));
    EXPECT_FALSE(MyLightClass::HandleLightingCommand(dialog, WM_COMMAND, kLight, MAKELONG(1, CN_RELEASE),
                                                     kLight, kSharpnessEdit, kBrightnessEdit));
    SetDlgItemText(dialog, kDirectionEdit, "abc");
    EXPECT_TRUE(MyLightClass::HandleLightingCommand(
        dialog, WM_COMMAND, kDirectionEdit, MAKELONG(1, CN_CHANGE), kLight, kSharpnessEdit, kBrightnessEdit));
    EXPECT_EQ(ctl->direction, 135);  // no number: handled, nothing changed
}

TEST_F(LightTest, TheDialogMayDestroyThePickerWhileHandlingItsNotification)
{
    record.onCommand = [](HWND h, WPARAM w, LPARAM l) {
        if (w == kLight && HIWORD(l) == CN_CHANGE)
            DestroyWindow(GetDlgItem(h, kLight));
    };
    ClickAt(5, 5);
    EXPECT_FALSE(IsWindow(light));
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(LightTest, LooksAsItsGoldensShow)
{
    EXPECT_EQ(DifferenceFromGolden(dialog, "light_default"), 0);
    ClickAt(-8, 14);
    EXPECT_EQ(DifferenceFromGolden(dialog, "light_clicked"), 0);
}

}  // namespace
